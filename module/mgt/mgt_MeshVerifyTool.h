#pragma once
// mgt_MeshVerifyTool: verification of the meshes of one part object (a part
// or the root assembly). A caller selects whole parts or part instances,
// geometric regions or picked elements, optionally one basic element shape,
// and asks for one quality criterion (gme_MQMType) at a time or for the
// analysis checks. Results are kept per instance id (1000 for a part, the
// instance's feature id in the assembly): one value per evaluated element
// in ascending element order and the number of selected elements that could
// not be evaluated. Statistics and queries read the selection and the
// results; with the report flag set, summaries go to the verbose channel.
// Nothing here throws on bad input: selection calls answer false, and the
// stable time calculation reports through the failure reason.
#include <vector>

#include "bme_FEMList.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gme_MeshQuality.h"
#include "gml_InstanceGC.h"
#include "mgt_MeshPartArray.h"
#include "omi_BlkBitVect.h"
#include "omu_Varray.h"

class bas_NewModel;
class bme_ElementClass;
class gme_Mesh;

// The basic shape of an element class by its type's topology code
// (shp_Topology::TopologyCode): 0 point, 1-2 line, 3-4 tri, 5-6 quad,
// 8-9 hex, 10-11 wedge, 12-13 tet; any other code no shape.
gme_BasicElementShape mgt_GetElementClassShape(int topologyCode);
gme_BasicElementShape mgt_GetElementClassShape(bme_ElementClass const& cls);
// A check value as the reports print it (formats by criterion and size).
cow_String mgt_FormatCheckValue(float value, int criterion);
// The shape's label ("Hex", "Tet", ...); empty for no shape.
void mgt_GetShapeLabel(atr_String& text, gme_BasicElementShape shape);
// Prints the no-mesh message of a part or part instance without mesh.
void mgt_ReportNoMesh(mgt_MeshPart const& part);

// Stable time failure reasons.
enum mgt_StableTimeFailure {
  mgt_STF_None = 0,
  mgt_STF_NegativeVolume = 1,
  mgt_STF_ElementType = 2,
  mgt_STF_Material = 3,
  mgt_STF_Section = 4
};

class mgt_MeshVerifyTool {
public:
  mgt_MeshVerifyTool(ftr_PrimaryObject const& object, bool report);
  mgt_MeshVerifyTool(mgt_MeshVerifyTool const&) = delete;
  mgt_MeshVerifyTool& operator=(mgt_MeshVerifyTool const&) = delete;

  // The model whose sections and materials the stable time reads, and its
  // name for resolving regions and instances.
  void SetModel(bas_NewModel const* model, cow_String const& modelName);

  // Selection. Each replaces the earlier selection and clears results;
  // false (selection unchanged) for a part of another object, an empty
  // array, an empty region list or an empty hit set.
  bool SetPart(mgt_MeshPart const& part);
  bool SetParts(mgt_MeshPartArray const& parts);
  // Whole element classes of the native meshes on the regions; instances
  // without a native mesh get an empty class set. A region with a
  // reinforcement id (one per region; ids of another count are not read)
  // stands for that reinforcement's elements on its face or edge, one with
  // id 0 for the region's own elements.
  bool SetRegions(cow_List<gml_InstanceGC> const& regions, cow_List<unsigned> const& reinforcementIds);
  // Picked elements (composite hits of kind 3) or picked geometry.
  bool SetRegions(gdy_CompositeHitSet const& hits);
  void AddElementHits(gdy_CompositeHit const* hit);
  void AddElements(int instance, bme_FEMElemList const& elements);
  void SetShape(gme_BasicElementShape shape);
  void ClearSelection();
  void ClearResults();
  void Reset();

  static bool LargerIsWorse(gme_MQMType criterion) {
    return criterion == gme_MQM_MaxAngle || criterion == gme_MQM_AspectRatio || criterion == gme_MQM_LongestEdge;
  }
  gme_MQMType GetCriterion() const { return criterion_; }
  gme_BasicElementShape GetShape() const { return shape_; }
  unsigned GetFailureReason() const { return failure_; }
  bool GetReport() const { return report_; }

  // Computation; each returns the number of elements that got a value.
  unsigned Compute(gme_MQMType criterion);
  unsigned Compute(unsigned instance, gme_MQMType criterion);
  unsigned ComputeSolverChecks(bool aspectCheck, bool angleCheck);
  unsigned ComputeSolverChecks(unsigned instance, bool aspectCheck, bool angleCheck);

  // Counts of the selection.
  void GetInstanceIds(omu_Varray<int>& ids) const;
  // Slots: points, lines, quads, tris, hexes, wedges, tets, nodes, tri
  // boundary preview elements (all preview elements in element mode),
  // quad boundary preview elements, meshed regions.
  bool GetStats(int stats[11]) const;
  // The slot of a shape (9999 for no shape).
  static int GetStatsIndex(gme_BasicElementShape shape);
  int NumRegions(int instance) const;
  bool Has2ndOrderElem() const;
  bool GetElementLibraries(int instance, bool& explicitLib, bool& standardFamily) const;
  bool GetElementLibraries(bool& explicitLib, bool& standardFamily) const;
  bool HasSectionAssignments(int instance) const;
  bool HasSectionAssignments() const;

  // Queries on the stored results.
  unsigned NumElements(unsigned instance) const;
  unsigned NumElements() const;
  bool GetValues(unsigned instance, cow_List<float>& values) const;
  bool UnsupportedElements(unsigned instance) const;
  bool UnsupportedElements() const;
  bool GetUnsupportedElements(unsigned instance, omu_Varray<int>& elements) const;
  bool GetFailedElements(unsigned instance, float threshold, omu_Varray<int>& elements) const;
  bool GetFailWarnElems(unsigned instance, omu_Varray<int>& errors, omu_Varray<int>& warnings) const;
  bool GetNumFailWarn(unsigned& errors, unsigned& warnings) const;
  bool GetAverageAndWorst(unsigned instance, float& average, float& worst, unsigned& worstElement) const;
  bool GetAverageAndWorst(float& average, float& worst, unsigned& worstElement, unsigned& worstInstance) const;

  // Reports (verbose channel).
  void WriteFailedElementsSummary(unsigned instance, float threshold, unsigned failed) const;
  void WriteAnalysisChecksSummary(unsigned instance, unsigned errors, unsigned warnings) const;
  void WriteAllElementChecks(unsigned instance, unsigned element) const;

  // The selected elements of a part (classes kept by the shape filter,
  // within the element selection when there is one).
  void GetSelectedElements(mgt_MeshPart const& part, bme_FEMElemList& out) const;
  bool IsClassSupported(gme_Mesh const& mesh, unsigned cls) const;

private:
  bool PartMode() const { return !parts_.IsEmpty(); }
  bool RegionMode() const { return !regions_.IsEmpty(); }
  bool ElementMode() const { return parts_.IsEmpty() && regions_.IsEmpty() && !elements_.IsEmpty(); }
  mgt_MeshPart PartOf(unsigned instance) const { return mgt_MeshPart(object_, instance); }
  bool Computed(unsigned instance) const { return evaluated_.Contains(instance); }
  bool SkipClass(bme_ElementClass const& cls) const;
  void SelectAllClasses(mgt_MeshPart const& part);
  unsigned ComputeQuality(unsigned instance);
  unsigned ComputeChecks(unsigned instance, bool aspectCheck, bool angleCheck);
  unsigned ComputeTimeIncrement(unsigned instance, bme_FEMElemList const& selected);
  void GetStatsByClass(unsigned instance, int stats[11]) const;
  void GetStatsByElem(unsigned instance, int stats[11]) const;
  bool Has2ndOrderElemByClass(unsigned instance) const;
  bool Has2ndOrderElemByElem(unsigned instance) const;
  void PrintHeader(unsigned instance, bool analysis) const;
  void Store(unsigned instance, std::vector<float> const& values, std::vector<int> const& ids, unsigned evaluated);

  ftr_PrimaryObject const* object_;
  bool report_;
  bas_NewModel const* model_ = nullptr;
  cow_String modelName_;
  mgt_MeshPartArray parts_;
  cow_List<gml_InstanceGC> regions_;
  cow_Map<int, omi_BlkBitVect> elements_;
  cow_Map<int, omi_BlkBitVect> classes_;
  gme_BasicElementShape shape_ = gme_NoShape;
  gme_MQMType criterion_ = gme_MQM_Distortion;
  cow_Map<int, cow_List<float>> values_;
  cow_Map<int, cow_List<int>> ids_;
  cow_Map<unsigned, unsigned> evaluated_;
  cow_Map<unsigned, unsigned> unsupported_;
  unsigned failure_ = mgt_STF_None;
};
