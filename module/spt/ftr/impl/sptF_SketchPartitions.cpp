#include "sptF_SketchPartitions.h"

#include <cmath>
#include <memory>
#include <utility>

#include "cls_ClassMetadata.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "gsl_Util.h"
#include "prtF_Persist.h"
#include "skc_Sketch.h"
#include "skm_Profile.h"
#include "sptF_DatumLine.h"
#include "sptF_InputSteps.h"
#include "sptF_LabelMap.h"
#include "sptF_ModelGroups.h"
#include "sptF_SplitSteps.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<sptF_FaceSketch::FaceSketchType, 1>::table[] = {
    {"PLANAR_TARGET_FACE", sptF_FaceSketch::PLANAR_TARGET_FACE},
    {"EXTRUDE_BY_DISTANCE", sptF_FaceSketch::EXTRUDE_BY_DISTANCE},
    {"EXTRUDE_THROUGH_ALL", sptF_FaceSketch::EXTRUDE_THROUGH_ALL},
    {"EXTRUDE_TO_REFERENCE_PT", sptF_FaceSketch::EXTRUDE_TO_REFERENCE_PT},
    {nullptr, 0}};

namespace {
// Feature types of the two leaves.
enum { TypeFaceSketch = 45, TypeCellSketch = 81 };

cls_FieldHandle const hOk("_ok", 0);
cls_FieldHandle const hMethod("_method", 1), hFacePlane("_sketch_plane", 2), hExtrude("_extrude_dist", 3),
    hRefPt("_ref_pt", 4), hFacePlacement("_placement", 5), hFaceUp("_up_direction", 6),
    hFaceOrientation("_orientation", 7), hFaceSketches("_sketches", 8), hFaceDatum("_sketch_datum", 9),
    hFaceDatumFlip("_sketch_datum_flip", 10);
cls_FieldHandle const hCellPlane("_sketch_plane", 1), hCellPlacement("_placement", 2), hCellUp("_up_direction", 3),
    hCellOrientation("_orientation", 4), hCellSketches("_sketches", 5), hCellDatum("_sketch_datum", 6),
    hCellDatumFlip("_sketch_datum_flip", 7);

char const* const distanceParam = "distance";

gml_SketchOrientation OrientationOf(int value) {
  return value >= gml_RIGHT && value <= gml_BOTTOM ? gml_SketchOrientation(value) : gml_RIGHT;
}

// The sketch's own axis that the orientation names, as a fixed line in the
// part: laying the sketch along it again keeps the sketch where it is.
std::unique_ptr<gsl_StLine> OwnAxis(gml_BaseSketch const& sketch, gml_SketchOrientation orientation) {
  gsl_Vector axes[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  return std::make_unique<gsl_StLine>(prtF_ToPart(sketch, gsl_Point(0, 0, 0)), prtF_ToPart(sketch, axes[orientation]));
}

gsl_Vector Unit(gsl_Vector const& v) {
  double length = v.Length();
  return length == 0.0 ? gsl_Vector() : gsl_Vector(v.x() / length, v.y() / length, v.z() / length);
}

// The size of the box of the list's geometry (every evaluated model).
double PartSize(ftr_FeatureList const& list) {
  gsl_BBox box;
  for (int id : list.ConstEvaluatedRep().Ids())
    if (gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), id))
      if (!m->IsEmpty()) box.Add(m->BBox());
  return box.IsEmpty() ? 0.0 : box.Size();
}

// The plane re-evaluated against the list: one on a face follows it; a
// fixed one stays. False for none, or a lost face.
bool UpdatePlane(sptF_PlaneHandle& plane, ftr_FeatureList const& list) {
  if (plane.IsNull()) return false;
  auto const* onFace = dynamic_cast<gmu_Plane const*>(plane.ConstGet());
  if (!onFace) return true;
  gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), onFace->Face().Owner());
  return plane.Get()->Regenerate(model);
}

void WritePlane(cls_WriteVisitor const& w, cls_FieldHandle const& h, sptF_PlaneHandle const& p) {
  if (p.IsNull()) w.WriteNullObject(h, gsl_Plane::TypeId());
  else gsl_WritePlane(cls_WriteVisitor(w, h, p.ShareCount()), *p.ConstGet());
}

sptF_PlaneHandle ReadPlane(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return r.ReadShared<gsl_Plane, cow_Virtual<gsl_Plane>>(h, gsl_Plane::TypeId());
}

std::unique_ptr<gml_BasePlacement> ReadPlacement(cls_ReadVisitor const& r, cls_FieldHandle const& h) {
  return r.ReadObject<gml_BasePlacement>(h, gml_BasePlacementTypeId);
}

int OwnerOf(gsl_Plane const* plane) { return plane ? plane->OwnerFeatureId() : 0; }
}  // namespace

// ---------------------------------------------------------------- shared

std::unique_ptr<gml_BasePlacement> sptF_SketchPlacing::PlacementFor(gml_BaseSketch const& sketch) {
  if (sketch.DynTypeId() == skc_Sketch::TypeId) return std::make_unique<skc_NewPlacement>(sketch.GetID());
  return std::make_unique<sktF_Placement>(sketch.GetID());
}

sptF_SketchPlacing::sptF_SketchPlacing(gmu_Feature& self, gml_BaseSketch const* sketch, gsl_StLine const* upEdge,
                                       int orientation)
    : prtF_SketchHolder(self), feature_(&self), orientation_(OrientationOf(orientation)) {
  if (!sketch) {
    placement_ = std::make_unique<sktF_Placement>();
    up_ = sptF_CopyLine(upEdge);
    return;
  }
  std::unique_ptr<gml_BaseSketch> held = sketch->DeepCopy();
  held->KeepIdentityOf(*sketch);
  SetSketch(std::move(held), 0);
  placement_ = PlacementFor(*sketch);
  up_ = upEdge ? sptF_CopyLine(upEdge) : sptF_LineHandle(OwnAxis(*sketch, orientation_));
}

sptF_SketchPlacing::sptF_SketchPlacing(sptF_SketchPlacing const& o, gmu_Feature& self)
    : prtF_SketchHolder(o, self),
      feature_(&self),
      plane_(o.plane_),
      datum_(o.datum_),
      datumFlip_(o.datumFlip_),
      placement_(o.placement_->Copy()),
      up_(o.up_),
      orientation_(o.orientation_) {}

sptF_SketchPlacing::sptF_SketchPlacing(cls_ReadVisitor const& r, gmu_Feature& self, sptF_PlaneHandle plane,
                                       std::unique_ptr<gml_BasePlacement> placement, sptF_LineHandle up,
                                       int orientation)
    : prtF_SketchHolder(r, self),
      feature_(&self),
      plane_(std::move(plane)),
      placement_(placement ? std::move(placement) : std::make_unique<sktF_Placement>()),
      up_(std::move(up)),
      orientation_(OrientationOf(orientation)) {}

void sptF_SketchPlacing::FollowDatumPlane(dtmF_Plane const& datum, bool otherSide) {
  datum_ = datum;
  datumFlip_ = otherSide;
  sptF_AppendOwner(*feature_, sptF_DatumParent(datum_));
}

bool sptF_SketchPlacing::UpdateSketchPlane(ftr_FeatureList const& list) {
  if (datum_.IsNull()) return UpdatePlane(plane_, list);
  if (!datum_.Regenerate(list)) return false;
  gsl_Matrix t = sptF_InstanceTransform(*feature_, datum_.InstanceId());
  gsl_Vector n = t.Apply(datum_.Plane().Direction());
  plane_ = sptF_PlaneHandle(std::make_unique<gsl_Plane>(t.Apply(datum_.Plane().PointOn()), datumFlip_ ? -n : n));
  return true;
}

void sptF_SketchPlacing::WriteDatum(cls_WriteVisitor const& w, cls_FieldHandle const& datum,
                                    cls_FieldHandle const& flip) const {
  if (datum_.IsNull()) return;
  datum_.DBWrite(cls_WriteVisitor(w, datum));
  w.WriteBool(flip, datumFlip_);
}

void sptF_SketchPlacing::ReadDatum(cls_ReadVisitor const& r, cls_FieldHandle const& datum, cls_FieldHandle const& flip) {
  if (!r.Has(datum)) return;
  datum_ = dtmF_Plane(cls_ReadVisitor(r, datum));
  datumFlip_ = r.Has(flip) && r.ReadBool(flip, false);
}

bool sptF_SketchPlacing::ReplacePlacement(std::unique_ptr<gml_BasePlacement> placement) {
  if (!placement) return false;
  placement_ = std::move(placement);
  return true;
}

bool sptF_SketchPlacing::Realign(gmu_Feature const& self, ftr_FeatureList& list, gsl_Plane const& plane) {
  gml_BaseSketch* sketch = GetSketch(0);
  if (!sketch || up_.IsNull()) return false;
  return sktF_RealignSketch(&self, &list, *sketch, *placement_, plane, *up_.ConstGet(), orientation_, true) &&
         sktF_RecalculateBackground(&self, &list, *sketch);
}

void sptF_SketchPlacing::WriteCommon(cls_WriteVisitor const& w, cls_FieldHandle const& placement,
                                     cls_FieldHandle const& up, cls_FieldHandle const& orientation) const {
  gml_WritePlacement(cls_WriteVisitor(w, placement), *placement_);
  sptF_WriteLine(w, up, up_);
  w.WriteInt(orientation, int(orientation_));
}

std::unique_ptr<gml_ToolGeometry> sptF_SweptProfiles(gml_BaseSketch const& sketch, gsl_Vector const& shift,
                                                     gsl_Vector const& sweep) {
  // One pass over the sketch finds every profile.
  skm_ProfileSet set = skm_Profile::Find(sketch);
  gsl_Matrix place = gsl_Matrix::Translation(shift) * prtF_SketchMatrix(sketch);
  std::vector<std::unique_ptr<gml_ToolGeometry>> swept;
  for (auto const* profiles : {&set.loops, &set.chains})
    for (std::vector<unsigned> const& chain : *profiles) {
      TopoDS_Wire wire = skm_Profile::Wire(sketch, chain);
      if (wire.IsNull()) return nullptr;
      gml_ToolGeometry placed(wire);
      placed.Transform(place);
      if (!placed.ApplyTransform()) return nullptr;
      std::unique_ptr<gml_ToolGeometry> body(gml_Construct::Prism(placed.Shape(), sweep));
      if (!body || !gml_Construct::Success()) return nullptr;
      swept.push_back(std::move(body));
    }
  if (swept.empty()) return nullptr;
  // Pairwise in a balanced tree: each body takes part in log k unions.
  while (swept.size() > 1) {
    std::vector<std::unique_ptr<gml_ToolGeometry>> next;
    next.reserve((swept.size() + 1) / 2);
    for (std::size_t i = 0; i + 1 < swept.size(); i += 2) {
      std::unique_ptr<gml_ToolGeometry> united(gml_Construct::Unite(*swept[i], *swept[i + 1]));
      if (!united || !gml_Construct::Success()) return nullptr;
      next.push_back(std::move(united));
    }
    if (swept.size() % 2 == 1) next.push_back(std::move(swept.back()));
    swept = std::move(next);
  }
  return std::move(swept.front());
}

// ---------------------------------------------------------------- faces

sptF_FaceSketch::sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                 gsl_StLine const* sketchUpEdge, int sketchOrientation, gml_BaseSketch const* sketch)
    : sptF_Face(list, faces), sptF_SketchPlacing(*this, sketch, sketchUpEdge, sketchOrientation) {
  gml_BaseIGC<gml_FaceGI> const& first = faces[0];  // an empty list throws here
  if (sketch && first.Get()) {
    gsl_Matrix t = GetTargetTransform(0);
    plane_ = sptF_PlaneHandle(PlaneOfFace(first.Get(), *sketch, t, first.Owner()));
  }
  sptF_AppendOwner(*this, sptF_LineParent(up_.ConstGet()));
  sptF_AppendOwner(*this, OwnerOf(plane_.ConstGet()));
  SetFeatureType(TypeFaceSketch);
}

sptF_FaceSketch::sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                 gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                                 gml_BaseSketch const* sketch, double distance)
    : sptF_Face(list, faces),
      sptF_SketchPlacing(*this, sketch, sketchUpEdge, sketchOrientation),
      method_(distance > 0.0 ? EXTRUDE_BY_DISTANCE : EXTRUDE_THROUGH_ALL),
      extrudeDist_(distance) {
  plane_ = sptF_PlaneHandle(sketchPlane ? sketchPlane->Copy() : nullptr);
  if (method_ == EXTRUDE_BY_DISTANCE) AddParam(ftr_Param(distanceParam, distance));
  sptF_AppendOwner(*this, OwnerOf(sketchPlane));
  sptF_AppendOwner(*this, sptF_LineParent(up_.ConstGet()));
  SetFeatureType(TypeFaceSketch);
}

sptF_FaceSketch::sptF_FaceSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_FaceGI>> const& faces,
                                 gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                                 gml_BaseSketch const* sketch, gsl_Dot const* point)
    : sptF_Face(list, faces),
      sptF_SketchPlacing(*this, sketch, sketchUpEdge, sketchOrientation),
      method_(EXTRUDE_TO_REFERENCE_PT),
      refPt_(sptF_CopyDot(point)) {
  plane_ = sptF_PlaneHandle(sketchPlane ? sketchPlane->Copy() : nullptr);
  sptF_AppendOwner(*this, OwnerOf(sketchPlane));
  sptF_AppendOwner(*this, sptF_LineParent(up_.ConstGet()));
  if (point) sptF_AppendOwner(*this, point->OwnerFeatID());
  SetFeatureType(TypeFaceSketch);
}

sptF_FaceSketch::sptF_FaceSketch(sptF_FaceSketch const& o)
    : sptF_Face(o),
      sptF_SketchPlacing(o, *this),
      ok_(o.ok_),
      method_(o.method_),
      extrudeDist_(o.extrudeDist_),
      refPt_(o.refPt_),
      uid_(o.uid_) {}

sptF_FaceSketch::sptF_FaceSketch(cls_ReadVisitor const& r)
    : sptF_Face(cls_ReadVisitor(r, sptF_Face::TypeId())),
      sptF_SketchPlacing(r, *this, ReadPlane(r, hFacePlane), ReadPlacement(r, hFacePlacement), sptF_ReadLine(r, hFaceUp),
                         r.ReadInt(hFaceOrientation)),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      method_(omu_PrimEnum<FaceSketchType, 1>(r.ReadString(hMethod)).Value()),
      extrudeDist_(r.ReadDouble(hExtrude)),
      refPt_(sptF_ReadDot(r, hRefPt)),
      uid_(r.GetUid()) {
  ReadDatum(r, hFaceDatum, hFaceDatumFlip);
}

cow_String sptF_FaceSketch::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_FACE_SKETCH); }

void sptF_FaceSketch::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Face::DBWrite(cls_WriteVisitor(w, sptF_Face::TypeId()));
  w.WriteBool(hOk, ok_);
  prtF_WriteEnum(w, hMethod, method_);
  WritePlane(w, hFacePlane, plane_);
  w.WriteDouble(hExtrude, extrudeDist_);
  sptF_WriteDot(w, hRefPt, refPt_);
  WriteCommon(w, hFacePlacement, hFaceUp, hFaceOrientation);
  WriteSketches(w);
  WriteDatum(w, hFaceDatum, hFaceDatumFlip);
}

bool sptF_FaceSketch::FaceNormalOpposesSketch(gml_FaceGI const* face, gml_BaseSketch const& sketch,
                                              gsl_Matrix const& instanceTransform) {
  if (!face) return false;
  gsl_Vector normal = instanceTransform.Apply(face->NormalAtPoint(face->Centroid()));
  // The normal seen in the sketch's frame: its z component.
  gsl_Vector sketchNormal = prtF_ToPart(sketch, gsl_Vector(0, 0, 1));
  return normal.Dot(sketchNormal) < 0.0;
}

std::unique_ptr<gsl_Plane> sptF_FaceSketch::PlaneOfFace(gml_FaceGI const* face, gml_BaseSketch const& sketch,
                                                        gsl_Matrix const& transform, int instance) const {
  bool flip = FaceNormalOpposesSketch(face, sketch, transform);
  gsl_Point c = face->Centroid();
  gsl_Vector n = face->NormalAtPoint(c);
  // The descriptor keeps the instance the face is seen in.
  auto placed = std::make_unique<gmu_Plane>(gsl_Plane(c, flip ? -n : n), geu_FaceDescriptor(*face, instance),
                                            sptF_PickOwner(GetFeatureList(), instance, face), flip);
  placed->ResetCentroid(prtF_ToPart(sketch, gsl_Point(0, 0, 0)));
  return placed;
}

bool sptF_FaceSketch::SweepLength(ftr_FeatureList& list, gsl_Point const& p0, gsl_Vector const& n, double& d) {
  switch (method_) {
    case PLANAR_TARGET_FACE: d = PartSize(list) / 30.0; break;
    case EXTRUDE_BY_DISTANCE: {
      ftr_Param const* p = GetParamByName(distanceParam);
      if (!p) return false;
      d = p->value;
      break;
    }
    case EXTRUDE_THROUGH_ALL: d = PartSize(list); break;
    case EXTRUDE_TO_REFERENCE_PT: {
      if (!sptF_UpdateDot(refPt_, list)) return false;
      d = -(refPt_.ConstGet()->Point() - p0).Dot(n);
      if (d < 0.0) return false;
      break;
    }
  }
  // A length equal to the resolution passes.
  return !(d < gsl_Util::DistanceResolution());
}

bool sptF_FaceSketch::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  gml_BaseSketch* sketch = GetSketch(0);
  if (!sketch || !sptF_UpdateLine(up_, list)) return false;
  // A failure in any group ends the regeneration: later groups are not cut
  // and the answer is false (groups cut before stay cut).
  bool failed = false;
  bool first = true;
  bool split = RegenerateGroups(nullptr, [&](std::vector<gml_FaceGI*> const& faces, int target) {
    GroupTool made;
    bool group0 = first;
    first = false;
    if (failed) return made;
    made.facesTransform = GetTargetTransform(target);
    if (method_ == PLANAR_TARGET_FACE && plane_.IsNull()) {
      plane_ = sptF_PlaneHandle(PlaneOfFace(faces[0], *sketch, made.facesTransform, GetTargetInstance(target)));
    } else if (group0 && !UpdateSketchPlane(list)) {
      failed = true;
      return made;
    }
    gsl_Point p0 = plane_.ConstGet()->PointOn();
    gsl_Vector n = Unit(plane_.ConstGet()->Direction());
    double d = 0.0;
    if ((group0 && !Realign(*this, list, *plane_.ConstGet())) || !SweepLength(list, p0, n, d)) {
      failed = true;
      return made;
    }
    // The sweep runs from the sketch's origin against the normal; on the
    // target face it reaches d to both sides.
    gsl_Vector shift = method_ == PLANAR_TARGET_FACE ? n * d : gsl_Vector();
    gsl_Vector sweep = method_ == PLANAR_TARGET_FACE ? n * (-2.0 * d) : n * -d;
    made.tool = sptF_SweptProfiles(*sketch, shift, sweep);
    failed = !made.tool;
    return made;
  });
  ok_ = split && !failed;
  return ok_;
}

// ---------------------------------------------------------------- cells

sptF_CellSketch::sptF_CellSketch(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CellGI>> const& cells,
                                 gsl_Plane const* sketchPlane, gsl_StLine const* sketchUpEdge, int sketchOrientation,
                                 gml_BaseSketch const* sketch)
    : sptF_Cell(list, cells), sptF_SketchPlacing(*this, sketch, sketchUpEdge, sketchOrientation) {
  plane_ = sptF_PlaneHandle(sketchPlane ? sketchPlane->Copy() : nullptr);
  sptF_AppendOwner(*this, OwnerOf(sketchPlane));
  sptF_AppendOwner(*this, sptF_LineParent(up_.ConstGet()));
  SetFeatureType(TypeCellSketch);
}

sptF_CellSketch::sptF_CellSketch(sptF_CellSketch const& o)
    : sptF_Cell(o), sptF_SketchPlacing(o, *this), ok_(o.ok_), uid_(o.uid_) {}

sptF_CellSketch::sptF_CellSketch(cls_ReadVisitor const& r)
    : sptF_Cell(cls_ReadVisitor(r, sptF_Cell::TypeId())),
      sptF_SketchPlacing(r, *this, ReadPlane(r, hCellPlane), ReadPlacement(r, hCellPlacement), sptF_ReadLine(r, hCellUp),
                         r.ReadInt(hCellOrientation)),
      ok_(r.ReadBool(hOk) && ReadIntact()),
      uid_(r.GetUid()) {
  ReadDatum(r, hCellDatum, hCellDatumFlip);
}

cow_String sptF_CellSketch::GetSpecDescription() const { return sptF_LabelMap::Label(sptF_LABEL_CELL_SKETCH); }

void sptF_CellSketch::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  sptF_Cell::DBWrite(cls_WriteVisitor(w, sptF_Cell::TypeId()));
  w.WriteBool(hOk, ok_);
  WritePlane(w, hCellPlane, plane_);
  WriteCommon(w, hCellPlacement, hCellUp, hCellOrientation);
  WriteSketches(w);
  WriteDatum(w, hCellDatum, hCellDatumFlip);
}

bool sptF_CellSketch::Regenerate(ftr_FeatureList& list) {
  ok_ = false;
  std::vector<gml_CellGI*> found;
  if (!GetTargetCells(found)) return false;
  if (ModelGroups::CompactComponents(found).empty()) return false;
  if (!sptF_UpdateLine(up_, list)) return false;
  if (!UpdateSketchPlane(list) || !Realign(*this, list, *plane_.ConstGet())) return false;
  gml_BaseSketch const* sketch = GetSketch(0);
  // The section test and the profile face, carried into the part.
  std::unique_ptr<gml_ToolGeometry> tool = sketch ? prtF_ProfileTool(*sketch) : nullptr;
  if (!tool) return false;
  ok_ = SplitGroups(found, [&](std::vector<gml_CellGI*> const&, int target) {
    GroupTool made;
    made.shared = tool.get();
    made.cellsTransform = GetTargetTransform(target);
    return made;
  });
  return ok_;
}

// ---------------------------------------------------------------- metadata

void sptF_CellSketchMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_CellSketch>>("sptF_CellSketch", 800, sptF_Cell::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hCellPlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hCellPlacement, cls_AttrObject, gml_BasePlacementTypeId, cls_CollSingle);
  reg.AddAttribute(hCellUp, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hCellOrientation, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hCellSketches, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hCellDatum, cls_AttrObject, dtmF_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hCellDatumFlip, cls_AttrBool, 1, cls_CollSingle);
}

void sptF_FaceSketchMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<sptF_FaceSketch>>("sptF_FaceSketch", 800, sptF_Face::TypeId()));
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hFacePlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hExtrude, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hRefPt, cls_AttrObject, gsl_DotTypeId, cls_CollSingle);
  reg.AddAttribute(hFacePlacement, cls_AttrObject, gml_BasePlacementTypeId, cls_CollSingle);
  reg.AddAttribute(hFaceUp, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hFaceOrientation, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hFaceSketches, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(hFaceDatum, cls_AttrObject, dtmF_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hFaceDatumFlip, cls_AttrBool, 1, cls_CollSingle);
}
