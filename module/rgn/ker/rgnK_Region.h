#pragma once
// rgnK_Region: the region value. A set or surface of a part or of the
// assembly resolved against the model: the persistent description, the
// owner list that holds the set feature, the accessor list through which it
// is reached, the set feature itself, and the geometric components it
// covers per instance with their side codes and side names. Every
// region-taking method and procedure builds one, asks it what it is and what
// it holds, and passes it on. A region does not follow later model changes;
// rebuild it from its description.
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "gml_InstanceGC.h"
#include "mem_AllocationOperators.h"
#include "omu_Varray.h"
#include "rgnC_Region.h"
#include "rgnF_Set.h"

class gdy_DisplayRep;
class gdy_Editor;
class sesC_DisplayOptions;

class rgnK_Region : public mem_AllocationOperators {
public:
  using SideNames = cow_Map<int, cow_List<cow_String>>;
  using IdMap = cow_Map<int, cow_List<int>>;
  using NameMap = cow_Map<int, cow_List<cow_String>>;
  // How this region A relates to another region B.
  enum rgnK_ClashType { SAME = 0, SUBSET = 1, SUPERSET = 2, SHARES = 3, TOUCHES = 4, DISJOINT = 5 };
  // How many of the region's instances a viewport hides.
  enum rgnK_Visibility { NONE_HIDDEN = 0, SOME_HIDDEN = 1, ALL_HIDDEN = 2 };
  enum rgnK_DoRefreshEnm { NO_REFRESH = 0, REFRESH = 1 };
  // Which vectors come with the points at which symbols are drawn.
  enum rgnK_Vector { NORMALS = 0, TANGENTS = 1, NO_VECTORS = 2 };
  // Which mesh entities get symbols: 1 nodes only, 2 elements only, any
  // other value all of them.
  enum rgnK_DisplayFilter { ALL_ENTITIES = 0, NODES_ONLY = 1, ELEMENTS_ONLY = 2 };

  rgnK_Region();
  rgnK_Region(ftr_FeatureList const& list, cow_String const& ownerName, rgnF_Set const* set);
  rgnK_Region(ftr_FeatureList const& owner, ftr_FeatureList const& accessor, cow_List<cow_String> const& path,
              rgnF_Set const* set);
  // `modelName` names the model in which an instance's part is looked up.
  rgnK_Region(ftr_PrimaryObject const& object, cow_String const& modelName, rgnC_Region const& description);
  rgnK_Region(ftr_FeatureList const& owner, ftr_FeatureList const& accessor, rgnC_Region const& description);
  rgnK_Region(rgnK_Region const& o);
  rgnK_Region& operator=(rgnK_Region const& o);
  virtual ~rgnK_Region();

  rgnC_Region const& GetDescription() const { return description_; }
  ftr_FeatureList const* GetOwnerList() const { return owner_; }
  ftr_FeatureList const* GetAccessorList() const { return accessor_; }
  rgnF_Set const* GetSet() const { return set_; }
  double GetTimeStamp() const { return timeStamp_; }
  cow_List<gml_InstanceGC> const& GetComponents() const { return components_; }
  omu_Varray<int> const& GetSideCodes() const { return sideCodes_; }
  SideNames const& GetSideNames() const { return sideNames_; }
  cow_List<int> const& GetHiddenInstances() const { return hidden_; }
  void SetHiddenInstances(cow_List<int> const& ids) { hidden_ = ids; }

  // Kinds.
  bool IsValid() const { return set_ != nullptr; }
  bool IsGeomRegion() const { return (Flags() & rgnC_GEOMETRY) != 0; }
  bool IsMeshRegion() const { return (Flags() & (rgnC_NODES | rgnC_ELEMENTS)) != 0; }
  bool IsSurfaceRegion() const { return (Flags() & rgnC_SURFACE) != 0; }
  bool IsBodySet() const;
  bool IsPointSet() const;
  bool IsRefPointSet() const;
  bool IsNonMeshableWires() const;
  bool IsNonMeshableWiresOrAttachmentLines() const;
  bool IsReinforcement() const;
  bool IsAccessor(ftr_FeatureList const* list) const { return list == accessor_; }
  bool ContainsAnalRigidSurf() const;
  // The dimension of the region's parent entities (rgnK_GetRegionParentDim).
  int GetParentDim() const;
  bool IsSinglePoint() const;

  // Counts.
  int NumCells() const;
  int NumFaces() const;
  int NumEdges() const;
  int NumVertices() const;
  int NumRefPoints() const;
  int NumMeshNodes() const;
  int NumMeshElements() const;
  // Components that are attachment points, lines, or either; `others`
  // receives the number of the other components.
  int NumAttachmentPts(int& others) const;
  int NumAttachmentLines(int& others) const;
  int NumAttachments(int& others) const;

  // Deletes an internal set (not a skin or stringer) from the owner list and
  // forgets it; the region is then invalid.
  void DeleteSet();

  // Entities.
  void GetAllGeomComponents(cow_List<gml_InstanceGC>& components, omu_Varray<int>& sideCodes,
                            SideNames& sideNames) const;
  void GetAllGeomComponents(cow_List<gml_InstanceGC>& components, omu_Varray<int>& sideCodes) const;
  void GetGeomComponents(int instance, omu_Varray<gml_GeometricComponent*>& components, omu_Varray<int>& sideCodes,
                         SideNames& sideNames) const;
  cow_List<int> InstanceIds(bool withRefPoints) const;
  void GetRefPointInstanceIds(cow_List<int>& ids) const;
  cow_List<cow_String> GetPartInstanceNames(gdy_DisplayRep const* = nullptr) const;
  cow_List<int> GetEdgeJournalNumbers(unsigned instance) const;
  cow_List<int> GetFaceJournalNumbers(unsigned instance) const;
  cow_List<int> GetCellJournalNumbers(unsigned instance) const;

  // Hit records, added to `records`: one brp_HitRecord per entity and side
  // or rgnK_RefHitRecord per reference point of a geometric region; the
  // composite hits of a mesh region.
  void GetGeomHitRecords(int instance, gdy_HitRecordList& records) const;
  void GetGeomHitRecords(gdy_HitRecordList& records) const;
  void GetMeshHitRecords(gdy_HitRecordList& records, bool reinforcement) const;
  void GetHitRecords(gdy_HitRecordList& records, bool reinforcement) const;
  void GetCompositeHits(gdy_CompositeHitSet& set, bool passOn, bool withMesh, bool excluded,
                        bool reinforcement) const;
  void GetExcludedCompositeHits(gdy_CompositeHitSet& set, bool passOn, bool withMesh) const {
    GetCompositeHits(set, passOn, withMesh, true, true);
  }

  // Node and element ids; instance 1000 means every instance of the region.
  void GetNodeIds(IdMap& nodes, int instance, bool userLabels) const { GetNodeIds(nodes, instance, userLabels, false); }
  void GetNodeIds(IdMap& nodes, int instance, bool userLabels, bool porePressureOnly) const;
  void GetElementIds(IdMap& elements, NameMap& faceNames, int instance, bool userLabels) const;
  void GetElementIds(cow_List<int>& elements, cow_List<int>& faceNumbers, int instance, bool userLabels) const;
  void GetReinforcementElementIds(IdMap& elements, int instance, bool userLabels) const;
  bool GCsAssociatedWithMesh(bool& some) const;

  // Comparison: the verdict and, in `common`, records of the shared or
  // touching entities (brp_HitRecord / rgnK_RefHitRecord copies for
  // geometry, bit-vector composite hits for a mesh).
  // Invalid regions and regions of different kinds are disjoint.
  rgnK_ClashType Clash(rgnK_Region const& other, gdy_HitRecordList& common) const;
  // True when the region falls apart into pieces (always with two or more
  // instances).
  bool IsDisjoint() const;
  // Highlights (on) or unhighlights the region through the editor's geometry
  // editors; `style` is the highlight level.
  void Highlight(gdy_Editor* editor, bool on, int style, rgnK_DoRefreshEnm refresh, bool surface) const;
  // Stores the ids of the region's instances that the options hide (by
  // instance name in the accessor list) and tells how many are hidden.
  rgnK_Visibility SetDisplayVisibility(sesC_DisplayOptions const& options);
  bool ContainsOnlyFreeEdges() const;
  bool Is3DShellEdgeSurface() const;
  bool IsDoubleSided() const;
  bool OriginalPartInstancesStillExist() const;

protected:
  rgnK_ClashType GeomClash(rgnK_Region const& other, gdy_HitRecordList& common) const;
  rgnK_ClashType MeshClash(rgnK_Region const& other, gdy_HitRecordList& common) const;

private:
  bool Is3DShellEdge(int instance, gml_GeometricComponent const* gc) const;
  int Flags() const { return description_.GetFlags(); }
  bool TwoNamePath() const { return description_.PathLength() == 2; }
  int NamedInstanceId() const;
  rgnF_GeomSet const* GeomSet() const;
  rgnF_MeshSet const* MeshSet() const;
  void FindSet();
  void RebuildDescription(cow_List<cow_String> const& path);
  void Collect();
  int CountKind(int typeId) const;
  int CountAttachments(bool points, bool lines, int& others) const;
  cow_List<int> JournalNumbers(int typeId, unsigned instance) const;
  cow_List<int> GeomInstances() const;
  void MeshSetIds(IdMap& ids, int instance, bool userLabels, int entityClass, NameMap* names) const;
  // The instance a mesh record lies in: a part's records (1000) seen
  // through an instance lie in that instance.
  int RecordInstance(rgnF_MeshRecord const& r) const;

  rgnC_Region description_;
  ftr_FeatureList const* owner_ = nullptr;
  ftr_FeatureList const* accessor_ = nullptr;
  rgnF_Set const* set_ = nullptr;
  double timeStamp_ = 0.0;
  cow_List<int> hidden_;
  cow_List<gml_InstanceGC> components_;
  omu_Varray<int> sideCodes_;
  SideNames sideNames_;
};
