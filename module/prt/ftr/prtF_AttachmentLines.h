#pragma once
// prtF_AttachmentLines (component 607, class 52; feature type 97,
// "Attachment Lines"): straight wire edges from points on source faces (of
// the part and its instances, or element faces of meshes) to their
// projections on target faces, continued from layer to layer when several
// targets are crossed. The dots are projected onto the sources first; each
// source point is then projected along its face's normal, turned towards the
// targets. The lines join the part's model marked as attachment lines.
//
// Besides the geometry the feature keeps two results for its callers: the
// line records (both ends with their faces, element faces and vertices)
// and the patches (connected source or target faces with the line ends on
// them). Both are held in counted handles: the feature and each caller that
// took one share it, so nothing is freed under anyone and nothing leaks.
#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "brp_HitRecord.h"
#include "cow_COW.h"
#include "dbc_OldClassVersion.h"
#include "ftr_PrimaryObject.h"
#include "geu_GeomDescriptor.h"
#include "gml_ModelProperties.h"
#include "omi_BlkBitVect.h"
#include "prtF_AttachmentFeature.h"
#include "prtF_AttachmentUtils.h"
#include "prtF_WireDots.h"

class gdy_CompositeHitSet;

// One attachment line. An end lies on a face (instance not 0) or on an
// element face of a mesh (one quadruple); its vertex hit is set once the
// line is in the part's model.
struct prtF_AttachmentLineRec {
  std::shared_ptr<brp_HitRecord> startVertex;
  gsl_Point startPoint;
  gml_InstanceGC startFace;
  omu_Varray<int> startElementFace;
  std::shared_ptr<brp_HitRecord> endVertex;
  gsl_Point endPoint;
  gml_InstanceGC endFace;
  omu_Varray<int> endElementFace;
  // The models the faces belong to, kept alive with the record.
  std::vector<std::shared_ptr<gml_GeometricModel const>> models;
};

// One connected patch of source or target faces (of one instance) or
// element faces (of one mesh), with the vertex hits of the line ends on it.
struct prtF_AttachmentPatchRec {
  bool source = true;
  std::vector<std::shared_ptr<brp_HitRecord>> vertexHits;
  int id = 0;                       // the instance, or the mesh
  omi_BlkBitVect faceSet;           // face indices
  omi_BlkBitVect elementFaceSet;    // element-face words
  cow_List<gml_InstanceGC> faces;
  omu_Varray<int> elementFaces;     // quadruples
  // The models the faces belong to (patches grow over regenerations), kept
  // alive with the record.
  std::vector<std::shared_ptr<gml_GeometricModel const>> models;
};

// A source point with the points it was projected to, built while the
// feature regenerates. Element faces are those of the callback's records.
struct prtF_ProjectedPointRec {
  gsl_Point point;
  gml_InstanceGC face;
  omu_Varray<prtF_ElementFaceInfo const*> elementFaces;
  cls_xo1DArrayList<gsl_Point> projected;
  cow_List<gml_InstanceGC> projectedFaces;
  // One per projected point; null where the point lies on a face.
  omu_Varray<prtF_ElementFaceInfo const*> projectedElementFaces;
};

using prtF_AttachmentLinesData = std::vector<std::shared_ptr<prtF_AttachmentLineRec>>;
// Instance or mesh id to patches, keys in order, each key's patches in the
// order they were made.
using prtF_AttachmentPatchMap = std::multimap<int, std::shared_ptr<prtF_AttachmentPatchRec>>;

class prtF_AttachmentLines : public prtF_AttachmentFeature {
public:
  static unsigned TypeId() { return prtF_TypeId(52); }
  static constexpr int Version = 1142;
  static constexpr int FeatureType = 97;
  using DotHandle = cow_COW<gsl_Dot, cow_Virtual<gsl_Dot>>;

  // Takes the dots (null slots allowed). The face hits are picks of faces (null entries
  // give null descriptors); the hit sets may be null.
  prtF_AttachmentLines(unsigned id, ftr_PrimaryObject* primary, prtF_DotList dots,
                       omu_Varray<brp_HitRecord const*> const& sourceFaces,
                       omu_Varray<brp_HitRecord const*> const& targetFaces, bool flip,
                       gdy_CompositeHitSet const* sourceElementFaces, gdy_CompositeHitSet const* targetElementFaces,
                       prtF_ProjectionLayers layers, int numProjections, double distance,
                       prtF_ProjectionMethod sourceMethod, gsl_Dot const* startDot, gsl_Dot const* endDot);
  // A copy without results: no direction line, empty face lists, maps,
  // lines data and patches, and a new dots-list identifier.
  prtF_AttachmentLines(prtF_AttachmentLines const& o);
  // The same over this feature; its direction line, maps and results stay.
  prtF_AttachmentLines& operator=(prtF_AttachmentLines const& o);
  explicit prtF_AttachmentLines(cls_ReadVisitor const& r);
  ~prtF_AttachmentLines() override;

  void PreDelete() override { PreDelete(false, false); }
  // Empties the lines data; unless `keep`, removes this feature's
  // attachment lines from the part.
  void PreDelete(bool keep, bool);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<prtF_AttachmentLines>(*this); }
  void Suppress() override;
  bool IsOk() const override { return ok_; }
  bool Regenerate(ftr_FeatureList& list) override;
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;

  // Replace the source or the target data (descriptors, faces, element-face
  // quadruples and maps) and record the parents they depend on.
  void SetSourceData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& faces,
                     gdy_CompositeHitSet const* elementFaces, prtF_ProjectionMethod method, gsl_Dot const* startDot,
                     gsl_Dot const* endDot);
  void SetTargetData(ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& faces,
                     gdy_CompositeHitSet const* elementFaces, prtF_ProjectionLayers layers, int numProjections,
                     double distance);

  gsl_Dot** GetDots(int& count);
  // The dots of the n-th pair of non-null dots (n the coedge's
  // "VXM_ATTRIB_LWIRE_NUM", 0 when it has none); both null when there is
  // no such pair. A coedge or its edge may be given.
  void GetEndDots(gml_GeometricComponent const& coedge, gsl_Dot const*& first, gsl_Dot const*& second) const;
  // Appends the line records (shared with the feature).
  void GetLinesData(prtF_AttachmentLinesData& out) const;
  void EmptyLinesData() { lines_.clear(); }
  // Inserts every (id, patch) pair, keys in order.
  void GetSurfsVerticesData(prtF_AttachmentPatchMap& out) const;
  void EmptySurfsVerticesMap();
  void Print(std::ostream& out) const;

  bdo_Space ModellingSpace() const { return space_; }
  bool GetFlipDir() const { return flip_; }
  prtF_ProjectionMethod SourceMethod() const { return srcMethod_; }
  prtF_ProjectionLayers TargetLayers() const { return tgtLayers_; }
  int NumProjections() const { return numProjections_; }
  double ProjectionDistance() const { return distance_; }
  gsl_Dot const* StartDot() const { return startDot_.ConstGet(); }
  gsl_Dot const* EndDot() const { return endDot_.ConstGet(); }
  gsl_StLine const* SourceToTargetDirection() const { return direction_.get(); }
  int NumSourceDescriptors() const { return int(src_.descriptors.size()); }
  int NumTargetDescriptors() const { return int(tgt_.descriptors.size()); }
  geu_FaceDescriptor const* SourceDescriptor(int i) const { return src_.descriptors[std::size_t(i)].get(); }
  geu_FaceDescriptor const* TargetDescriptor(int i) const { return tgt_.descriptors[std::size_t(i)].get(); }
  omu_Varray<int> const& SourceElementFaces() const { return src_.elementFaces; }
  omu_Varray<int> const& TargetElementFaces() const { return tgt_.elementFaces; }
  // The faces found at construction or at the last regeneration.
  cow_List<gml_InstanceGC> const& SourceFaces() const { return src_.faces; }
  cow_List<gml_InstanceGC> const& TargetFaces() const { return tgt_.faces; }
  cls_Uid const& DotsUid() const { return dotsUid_; }

private:
  // One side's picks: descriptors, faces found, element faces and the maps.
  struct Side {
    std::vector<std::unique_ptr<geu_FaceDescriptor>> descriptors;
    omu_Varray<int> elementFaces;
    cow_List<gml_InstanceGC> faces;
    std::map<int, omi_BlkBitVect> faceMap;         // instance -> face indices
    std::map<int, omi_BlkBitVect> elementFaceMap;  // mesh -> element-face words
    cls_Uid descriptorsUid;
    mutable cls_Uid elementFacesUid;  // the quadruple list writes its identity back
    void Clear();
    // The element-face map of the quadruples.
    void MapElementFaces();
  };
  class PatchBuilder;

  void CopyFrom(prtF_AttachmentLines const& o);
  void SetSide(Side& side, ftr_FeatureList* list, omu_Varray<brp_HitRecord const*> const& faces,
               gdy_CompositeHitSet const* elementFaces);
  bool RegenerateDots(ftr_FeatureList& list);
  bool FindFaces(ftr_FeatureList& list, Side& side, char const* what);
  bool ProjectOntoTargets(ftr_FeatureList& list, prtF_HitRecords const& sources, gsl_StLine const& direction,
                          std::vector<prtF_ProjectedPointRec>& out);
  bool BuildLines(ftr_FeatureList& list, std::vector<prtF_ProjectedPointRec> const& projected,
                  std::vector<gsl_Point>& points);
  // Points the faces of the side lists and the line records at the model
  // that combining the lines made.
  void RemapFaces(gml_GeometricModel const* before, gml_GeometricModel const* now);
  void AssignVertices();
  void BuildPatches(ftr_FeatureList& list);

  bool ok_ = false;
  char const* reported_ = nullptr;  // the last report of a dot check
  bdo_Space space_ = bdo_THREE_D;
  prtF_DotList dots_;
  std::vector<gsl_Dot*> view_;
  Side src_, tgt_;
  prtF_ProjectionMethod srcMethod_ = PROJECT_BY_PROXIMITY;
  DotHandle startDot_, endDot_;
  prtF_ProjectionLayers tgtLayers_ = ALL_LAYERS;
  int numProjections_ = 0;
  double distance_ = 0.0;
  std::unique_ptr<gsl_StLine> direction_;  // read from storage only
  bool flip_ = false;
  prtF_AttachmentLinesData lines_;
  prtF_AttachmentPatchMap patches_;
  // Which patch (the first made) holds a face (kind 0) or element face
  // (kind 1) of an instance or mesh, and the order the patches were made.
  using PatchKey = std::tuple<int, int, uint32_t>;
  std::map<PatchKey, prtF_AttachmentPatchRec*> holders_;
  std::map<prtF_AttachmentPatchRec const*, long> patchOrder_;
  cls_Uid uid_, dotsUid_;
};

void prtF_AttachmentLinesMD(cls_ClassRegistrar& registrar);

// Readers of the stored versions 1129 and 1136.
class prtF_AttachmentLines_1129 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
class prtF_AttachmentLines_1136 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
