#include "asoF_Feature.h"

#include "asoF_Instance.h"
#include "cls_ClassMetadata.h"
#include "typ_ArchCompTable.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<asoF_Feature::Type, 1>::table[] = {
    {"DISP_TRANSLATION", asoF_Feature::DISP_TRANSLATION},
    {"DISP_ROTATION_POINT", asoF_Feature::DISP_ROTATION_POINT},
    {"DISP_ROTATION_AXIS", asoF_Feature::DISP_ROTATION_AXIS},
    {"CONS_COINCIDENT", asoF_Feature::CONS_COINCIDENT},
    {nullptr, 0}};

namespace {
cls_FieldHandle const hPage("pagenum_", 0), hType("type_", 1);
using TypeEnum = omu_PrimEnum<asoF_Feature::Type, 1>;
}  // namespace

unsigned asoF_Feature::TypeId() { return unsigned(typ_ArchCompTable::TypeId(asoF_Component, 2)); }

asoF_Feature::asoF_Feature(ftr_FeatureList* list, unsigned pageNumber, Type type)
    : ftr_Feature(list), pageNumber_(pageNumber), type_(type) {}

asoF_Feature::asoF_Feature(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      pageNumber_(r.ReadUInt(hPage)),
      // The text constructor: its message is the one the stored form gives.
      type_(TypeEnum(r.ReadString(hType)).Value()),
      uid_(r.GetUid()) {}

void asoF_Feature::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteUInt(hPage, pageNumber_);
  w.WriteString(hType, TypeEnum(type_).GetString());
}

void asoF_FeatureMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<asoF_Feature>>("asoF_Feature", 800, ftr_Feature::TypeId()));
  reg.AddAttribute(hPage, cls_AttrUInt, 1, cls_CollSingle);
  reg.AddAttribute(hType, cls_AttrEnum, 1, cls_CollSingle);
}
