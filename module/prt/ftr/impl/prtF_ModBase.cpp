#include "prtF_ModBase.h"

#include <cstdio>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "prtF_Debug.h"
#include "prtF_Persist.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<gml_SketchOrientation, 1>::table[] = {
    {"RIGHT", gml_RIGHT}, {"LEFT", gml_LEFT}, {"TOP", gml_TOP}, {"BOTTOM", gml_BOTTOM}, {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bdo_Space, 1>::table[] = {
    {"THREE_D", bdo_THREE_D}, {"TWO_D_PLANAR", bdo_TWO_D_PLANAR}, {"AXISYMMETRIC", bdo_AXISYMMETRIC}, {nullptr, 0}};

namespace {
cls_FieldHandle const hPlane("_target_plane", 0), hPlacement("_placement", 1), hUp("_up_direction", 2),
    hOrientation("_orientation", 3), hUpTo("_up_to_face_descriptor", 4);

std::shared_ptr<gml_GeometricModel const> ModelHandle(ftr_Feature const& f, unsigned instId) {
  auto const* data = dynamic_cast<ftr_GeomModelData const*>(f.GetGeomDataByType(int(instId), "brp_EvaluatedGeom"));
  return data ? data->ModelHandle() : nullptr;
}
}  // namespace

prtF_ModBase::prtF_ModBase(unsigned instId, ftr_FeatureList* list, int type, gml_BaseSketch& sketch,
                           gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                           gml_FaceGI const* upToFace)
    : prtF_Feature(instId, list),
      prtF_SketchHolder(static_cast<gmu_Feature&>(*this)),
      plane_(plane.Copy()),
      placement_(gml_BasePlacement::ForSketch(sketch)),
      up_(upLine.Copy()),
      orientation_(orientation) {
  if (upToFace) upToDescriptor_ = std::make_unique<geu_FaceDescriptor>(*upToFace, int(instId));
  SetFeatureType(type);
}

prtF_ModBase::prtF_ModBase(prtF_ModBase const& o)
    : prtF_Feature(o),
      prtF_SketchHolder(o, static_cast<gmu_Feature&>(*this)),
      plane_(o.plane_),
      placement_(o.placement_->Copy()),
      up_(o.up_),
      orientation_(o.orientation_),
      upToDescriptor_(o.upToDescriptor_ ? new geu_FaceDescriptor(*o.upToDescriptor_) : nullptr),
      uid_(o.uid_) {}

prtF_ModBase::prtF_ModBase(cls_ReadVisitor const& r)
    : prtF_Feature(cls_ReadVisitor(r, prtF_Feature::TypeId())),
      prtF_SketchHolder(cls_ReadVisitor(r, prtF_Feature::TypeId()), static_cast<gmu_Feature&>(*this)),
      plane_(r.ReadShared<gsl_Plane, cow_Virtual<gsl_Plane>>(hPlane, gsl_Plane::TypeId())),
      placement_(r.ReadObject<gml_BasePlacement>(hPlacement, gml_BasePlacementTypeId)),
      up_(r.ReadShared<gsl_StLine, cow_Virtual<gsl_StLine>>(hUp, gsl_StLine::TypeId())),
      uid_(r.GetUid()) {
  // The placement always exists: a stored feature without one gets an
  // unconstrained one.
  if (!placement_) placement_ = std::make_unique<sktF_Placement>();
  upToDescriptor_ = r.ReadObject<geu_FaceDescriptor>(hUpTo, unsigned(geu_FaceDescriptor::TypeId()));
  orientation_ = prtF_ReadEnum<gml_SketchOrientation>(r, hOrientation);
}

prtF_ModBase::~prtF_ModBase() = default;

void prtF_ModBase::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  prtF_Feature::DBWrite(cls_WriteVisitor(w, prtF_Feature::TypeId()));
  if (plane_.IsNull()) w.WriteNullObject(hPlane, gsl_Plane::TypeId());
  else gsl_WritePlane(cls_WriteVisitor(w, hPlane, plane_.ShareCount()), *plane_.ConstGet());
  gml_WritePlacement(cls_WriteVisitor(w, hPlacement), *placement_);
  if (up_.IsNull()) w.WriteNullObject(hUp, gsl_StLine::TypeId());
  else gsl_WriteStLine(cls_WriteVisitor(w, hUp, up_.ShareCount()), *up_.ConstGet());
  prtF_WriteEnum(w, hOrientation, orientation_);
  if (upToDescriptor_) geu_WriteDescriptor(cls_WriteVisitor(w, hUpTo), *upToDescriptor_);
  else w.WriteNullObject(hUpTo, unsigned(geu_FaceDescriptor::TypeId()));
}

void prtF_ModBaseMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<prtF_ModBase>>("prtF_ModBase", prtF_ModBase::Version, prtF_Feature::TypeId()));
  reg.AddAttribute(hPlane, cls_AttrObject, gsl_Plane::TypeId(), cls_CollSingle);
  reg.AddAttribute(hPlacement, cls_AttrObject, gml_BasePlacementTypeId, cls_CollSingle);
  reg.AddAttribute(hUp, cls_AttrObject, gsl_StLine::TypeId(), cls_CollSingle);
  reg.AddAttribute(hOrientation, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hUpTo, cls_AttrObject, unsigned(geu_FaceDescriptor::TypeId()), cls_CollSingle);
}

bool prtF_ModBase::ReplacePlacement(std::unique_ptr<gml_BasePlacement> placement) {
  if (!placement) return false;
  placement_ = std::move(placement);
  return true;
}

void prtF_ModBase::AppendPlacementParents() {
  if (!plane_.IsNull() && plane_.ConstGet()->OwnerFeatureId() > 0) AppendParentID(plane_.ConstGet()->OwnerFeatureId(), true);
  if (!up_.IsNull() && up_.ConstGet()->OwnerFeatureId() > 0) AppendParentID(up_.ConstGet()->OwnerFeatureId(), true);
}

bool prtF_ModBase::RealignSketch(gml_BaseSketch& sketch, gsl_Plane const& plane, gsl_StLine const& upLine) {
  return sktF_RealignSketch(this, GetFeatureList(), sketch, *placement_, plane, upLine, orientation_, true);
}

bool prtF_ModBase::RecalculateBackground(ftr_FeatureList const* list, gml_BaseSketch& sketch) {
  return sktF_RecalculateBackground(this, list, sketch);
}

bool prtF_ModBase::FindUpToFace() {
  upToFace_ = nullptr;
  upToModel_.reset();
  std::shared_ptr<gml_GeometricModel const> model = ModelHandle(*this, GetInstId());
  if (!model || !upToDescriptor_) return false;
  upToFace_ = upToDescriptor_->FindFaceUnique(model.get());
  if (upToFace_) {
    upToModel_ = model;
    return true;
  }
  if (prtF_DebugOn()) {
    char text[96];
    std::snprintf(text, sizeof text, "Warning - couldn't find face by persid  %d,%d", upToDescriptor_->PersistentId(),
                  upToDescriptor_->Owner());
    prtF_DebugLine("module/prt/ftr/impl/prtF_ModBase", __LINE__, text);
  }
  return false;
}

std::unique_ptr<gml_ToolGeometry> prtF_ModBase::GetProfileFaceInPart(gml_BaseSketch* sketch) const {
  return sketch ? prtF_ProfileTool(*sketch) : nullptr;
}

bool prtF_ModBase::RegeneratePlacement(ftr_FeatureList& list, std::unique_ptr<gml_BaseSketch>& sketch) {
  gml_GeometricModel const* model = GetEvaluatedGeom();
  if (plane_.IsNull() || !plane_.Get()->Regenerate(model)) return Fail("Can't regenerate sketch plane");
  if (up_.IsNull() || !up_.Get()->Regenerate(model)) return Fail("Can't regenerate up direction");
  gml_BaseSketch const* held = prtF_GetSketch(*this, 0);
  sketch = held ? held->DeepCopy() : nullptr;
  if (!sketch || !RealignSketch(*sketch, *plane_.ConstGet(), *up_.ConstGet())) return Fail("Can't realign the sketch");
  // The feature's own sketch follows, so its stored placement is current.
  if (gml_BaseSketch* own = GetSketch(0)) own->SetTransform(sketch->GetTransform());
  if (!RecalculateBackground(&list, *sketch)) return Fail("Can't regenerate background on sketch");
  return true;
}
