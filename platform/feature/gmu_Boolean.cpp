#include "gmu_Boolean.h"

#include "cls_ClassMetadata.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hResultant("m_scResultantPartName", 0), hOk("m_qOk", 1), hStampParts("m_vStampParts", 2),
    hStamps("m_vStamps", 3);
}  // namespace

unsigned gmu_Boolean::TypeId() { return unsigned(typ_ArchCompTable::TypeId(815, 5)); }

gmu_Boolean::gmu_Boolean(ftr_FeatureList* list, cow_String const& resultantPart, int featureType)
    : ftr_Feature(list, featureType), resultantPart_(resultantPart) {}

gmu_Boolean::gmu_Boolean(cls_ReadVisitor const& r)
    : ftr_Feature(cls_ReadVisitor(r, ftr_Feature::TypeId())),
      resultantPart_(r.ReadString(hResultant)),
      ok_(r.ReadBool(hOk, true)),
      uid_(r.GetUid()) {
  cow_List<cow_String> parts = r.ReadStringList(hStampParts);
  cow_List<double> values = r.ReadDoubleList(hStamps);
  for (int i = 0; i < parts.Length() && 6 * i + 5 < values.Length(); ++i) {
    Stamps s;
    for (int k = 0; k < 6; ++k) s[std::size_t(k)] = values[6 * i + k];
    stamps_[parts[i]] = s;
  }
}

void gmu_Boolean::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ftr_Feature::DBWrite(cls_WriteVisitor(w, ftr_Feature::TypeId()));
  w.WriteString(hResultant, resultantPart_);
  w.WriteBool(hOk, ok_);
  cow_List<cow_String> parts;
  cow_List<double> values;
  for (auto const& p : stamps_) {
    parts.Append(p.first);
    for (double v : p.second) values.Append(v);
  }
  w.WriteStringList(hStampParts, parts);
  w.WriteDoubleList(hStamps, values);
}

bool gmu_Boolean::IsTimeStampsOutOfDate(cow_String const& part, Stamps const& stamps) const {
  auto it = stamps_.find(part);
  return it == stamps_.end() || it->second != stamps;
}

void gmu_BooleanMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<gmu_Boolean>>("gmu_Boolean", 800, ftr_Feature::TypeId()));
  reg.AddAttribute(hResultant, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hOk, cls_AttrBool, 1, cls_CollSingle);
  reg.AddAttribute(hStampParts, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(hStamps, cls_AttrObject, cls_ListTypeId, cls_CollDoubleList);
}
