#include "prtF_Extent.h"

#include "atr_Translate.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "geu_Persist.h"
#include "prtF_Persist.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<DistMethod, 1>::table[] = {
    {"BLIND", BLIND}, {"THRU_ALL", THRU_ALL}, {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<ftr_DirMethod, 1>::table[] = {
    {"FROC_VECTOR", FROC_VECTOR}, {"FROC_PLANE", FROC_PLANE}, {nullptr, 0}};

namespace {
cls_FieldHandle const hDistance("_distance", 0), hDistMethod("_method", 1), hFlip("_flip", 2), hOk("_ok", 3);
cls_FieldHandle const hDirection("_direction", 0);

double const farLimit = 1000000.0;

// The box of the part's geometry (every evaluated model of the list).
gsl_BBox GeometryBox(ftr_FeatureList const* list) {
  gsl_BBox box;
  if (!list) return box;
  for (int id : list->ConstEvaluatedRep().Ids())
    if (gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), id))
      if (!m->IsEmpty()) box.Add(m->BBox());
  ftr_BBox other;
  if (list->GetGeomBBox(other) && !other.empty) {
    box.Add(gsl_Point(other.lo[0], other.lo[1], other.lo[2]));
    box.Add(gsl_Point(other.hi[0], other.hi[1], other.hi[2]));
  }
  return box;
}

double Size(gsl_BBox const& b) { return b.IsEmpty() ? 0.0 : b.Diagonal().Length(); }
}  // namespace

prtF_XDist::prtF_XDist(double distance) : distance_(distance) {}
prtF_XDist::prtF_XDist(ThroughAll) : method_(THRU_ALL) {}

prtF_XDist::prtF_XDist(cls_ReadVisitor const& r)
    : distance_(r.ReadDouble(hDistance, 0.0)),
      method_(prtF_ReadEnum<DistMethod>(r, hDistMethod)),
      flip_(r.ReadBool(hFlip, false)),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {}

void prtF_XDist::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteDouble(hDistance, distance_);
  prtF_WriteEnum(w, hDistMethod, method_);
  w.WriteBool(hFlip, flip_);
  w.WriteBool(hOk, ok_);
}

bool prtF_XDist::Evaluate(ftr_FeatureList const* list, ftr_Feature const& feature, gsl_Plane const& plane) {
  if (method_ == BLIND) return ok_;
  if (method_ != THRU_ALL) return ok_ = false;
  gsl_BBox box = GeometryBox(list);
  double s0 = Size(box);
  box.Add(plane.PointOn());
  distance_ = Size(box);
  ok_ = true;
  if (feature.InCreateMode() && distance_ > farLimit && s0 < farLimit) {
    cax_SetError(cax_KernelError,
                 atr_Translate("Extrude distance is too big, try choosing a plane that lies closer to the geometry").Text());
    ok_ = false;
  }
  return ok_;
}

void prtF_XDistMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_XDist>>("prtF_XDist", 800, cls_NoParent));
  reg.AddAttribute(hDistance, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hDistMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}

prtF_XDirn::prtF_XDirn(gsl_Vector const& direction) : direction_(direction) {}
prtF_XDirn::prtF_XDirn(bool flip) : method_(FROC_PLANE), flip_(flip) {}

prtF_XDirn::prtF_XDirn(cls_ReadVisitor const& r)
    : direction_(gsl_ReadVector(cls_ReadVisitor(r, hDirection))),
      method_(prtF_ReadEnum<ftr_DirMethod>(r, hDistMethod)),
      flip_(r.ReadBool(hFlip, false)),
      ok_(r.ReadBool(hOk, false)),
      uid_(r.GetUid()) {}

void prtF_XDirn::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gsl_WriteVector(cls_WriteVisitor(w, hDirection), direction_);
  prtF_WriteEnum(w, hDistMethod, method_);
  w.WriteBool(hFlip, flip_);
  w.WriteBool(hOk, ok_);
}

bool prtF_XDirn::Evaluate(gsl_Plane const& plane) {
  if (method_ == FROC_VECTOR) return ok_;
  if (method_ != FROC_PLANE) return ok_ = false;
  gsl_Vector d = plane.Direction();
  direction_ = gsl_PersistentVector(flip_ ? -d : d);
  return ok_ = true;
}

void prtF_XDirnMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<prtF_XDirn>>("prtF_XDirn", 800, cls_NoParent));
  reg.AddAttribute(hDirection, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hDistMethod, cls_AttrEnum, 1, cls_CollSingle);
  reg.AddAttribute(hFlip, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
}
