#include "asoF_TransformData.h"

#include <cmath>

#include "asoF_Instance.h"
#include "asoF_Transform.h"
#include "cls_ClassMetadata.h"
#include "geu_Persist.h"
#include "gsl_Util.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hRotPoint("rotPoint", 0), hRotAxis("rotAxis", 1), hAngle("angle", 2),
    hTranslation("translation", 3);
}

unsigned asoF_TransformData::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 11)); }

asoF_TransformData::asoF_TransformData(cls_ReadVisitor const& r)
    : rotPoint_(gsl_ReadPoint(cls_ReadVisitor(r, hRotPoint))),
      rotAxis_(gsl_ReadVector(cls_ReadVisitor(r, hRotAxis))),
      angle_(r.ReadDouble(hAngle)),
      translation_(gsl_ReadVector(cls_ReadVisitor(r, hTranslation))),
      uid_(r.GetUid()) {}

void asoF_TransformData::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  gsl_WritePoint(cls_WriteVisitor(w, hRotPoint), rotPoint_);
  gsl_WriteVector(cls_WriteVisitor(w, hRotAxis), rotAxis_);
  w.WriteDouble(hAngle, angle_);
  gsl_WriteVector(cls_WriteVisitor(w, hTranslation), translation_);
}

bool asoF_TransformData::HasTranslation() const { return translation_.AsVector().Length() > 1e-10; }

bool asoF_TransformData::HasRotation() const { return std::fabs(angle_) > gsl_Util::DistanceResolution(); }

gsl_Matrix asoF_TransformData::Matrix() const {
  gsl_Matrix m;
  if (HasRotation()) m = asoF_AxisRotation(rotPoint_, rotAxis_.AsVector(), angle_);
  if (HasTranslation()) m = asoF_Concatenate(m, gsl_Matrix::Translation(translation_.AsVector()));
  return m;
}

bool asoF_TransformData::operator==(asoF_TransformData const& o) const {
  gsl_Vector a = RotationAxis(), b = o.RotationAxis(), t = Translation(), u = o.Translation();
  return rotPoint_.x() == o.rotPoint_.x() && rotPoint_.y() == o.rotPoint_.y() && rotPoint_.z() == o.rotPoint_.z() &&
         a.x() == b.x() && a.y() == b.y() && a.z() == b.z() && angle_ == o.angle_ && t.x() == u.x() &&
         t.y() == u.y() && t.z() == u.z();
}

void asoF_TransformDataMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_TransformData>>("asoF_TransformData", 800, cls_NoParent));
  reg.AddAttribute(hRotPoint, cls_AttrObject, gsl_PointTypeId, cls_CollSingle);
  reg.AddAttribute(hRotAxis, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
  reg.AddAttribute(hAngle, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hTranslation, cls_AttrObject, gsl_PersistentVectorTypeId, cls_CollSingle);
}
