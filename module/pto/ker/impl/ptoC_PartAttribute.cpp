#include "ptoC_PartAttribute.h"

#include "omi_Singleton.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hRegion("region", 0), hSection("sectionName", 1), hValue("value", 2), hN0("n0", 1),
    hN1("n1", 2), hN2("n2", 3), hItems("attributes", 0), hDescription("description", 1);
}

unsigned ptoC_PartAttribute::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoC_Component, 1)); }
unsigned ptoC_PartAttributeList::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoC_Component, 2)); }
unsigned ptoC_SectionAssignment::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoC_Component, 3)); }
unsigned ptoC_CompositeLayup::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoC_Component, 4)); }
unsigned ptoC_BeamOrientation::TypeId() { return unsigned(typ_ArchCompTable::TypeId(ptoC_Component, 5)); }

ptoC_PartAttribute::ptoC_PartAttribute(cls_ReadVisitor const& r) : region_(rnfF_ReadRegion(cls_ReadVisitor(r, hRegion))), uid_(r.GetUid()) {}

void ptoC_PartAttribute::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  region_.DBWrite(cls_WriteVisitor(w, hRegion));
}

ptoC_SectionAssignment::ptoC_SectionAssignment(cls_ReadVisitor const& r)
    : ptoC_PartAttribute(cls_ReadVisitor(r, ptoC_PartAttribute::TypeId())),
      sectionName_(r.ReadString(hSection)),
      value_(r.ReadDouble(hValue)),
      uid_(r.GetUid()) {}

void ptoC_SectionAssignment::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ptoC_PartAttribute::DBWrite(cls_WriteVisitor(w, ptoC_PartAttribute::TypeId()));
  w.WriteString(hSection, sectionName_);
  w.WriteDouble(hValue, value_);
}

bool ptoC_SectionAssignment::Equals(ptoC_PartAttribute const& o) const {
  auto const* s = dynamic_cast<ptoC_SectionAssignment const*>(&o);
  return s && ptoC_PartAttribute::Equals(o) && sectionName_ == s->sectionName_ && value_ == s->value_;
}

ptoC_BeamOrientation::ptoC_BeamOrientation(cls_ReadVisitor const& r)
    : ptoC_PartAttribute(cls_ReadVisitor(r, ptoC_PartAttribute::TypeId())),
      n_{r.ReadDouble(hN0), r.ReadDouble(hN1), r.ReadDouble(hN2)},
      uid_(r.GetUid()) {}

void ptoC_BeamOrientation::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  ptoC_PartAttribute::DBWrite(cls_WriteVisitor(w, ptoC_PartAttribute::TypeId()));
  w.WriteDouble(hN0, n_[0]);
  w.WriteDouble(hN1, n_[1]);
  w.WriteDouble(hN2, n_[2]);
}

bool ptoC_BeamOrientation::Equals(ptoC_PartAttribute const& o) const {
  auto const* b = dynamic_cast<ptoC_BeamOrientation const*>(&o);
  return b && ptoC_PartAttribute::Equals(o) && n_[0] == b->n_[0] && n_[1] == b->n_[1] && n_[2] == b->n_[2];
}

ptoC_PartAttributeList::ptoC_PartAttributeList(cls_ReadVisitor const& r) : uid_(r.GetUid()) {
  cls_ReadVisitor items(r, hItems);
  if (!items.IsEmpty()) itemsUid_ = items.GetUid();
  cls_ListReader lr = items.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    std::unique_ptr<ptoC_PartAttribute> a = lr.Object<ptoC_PartAttribute>(ptoC_PartAttribute::TypeId());
    if (!a) {
      atr_String m("Corrupt database file: a part attribute list holds an empty entry");
      NEX_THROW(cls_FileException(m));
    }
    items_.Append(ptoC_AttributeHandle(std::move(a)));
  }
}

void ptoC_PartAttributeList::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  cls_WriteVisitor items(w, hItems);
  if (!items.StartWrite(cls_ListTypeId, itemsUid_)) return;
  items.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = items.GetListWriter();
  for (ptoC_AttributeHandle const& a : items_) {
    cls_WriteRequestListObj request(lw);
    a->DBWrite(cls_WriteVisitor(request));
  }
}

cow_List<ptoC_AttributeHandle> ptoC_PartAttributeList::GetAttributes(rgnC_Region const& region) const {
  cow_List<ptoC_AttributeHandle> out;
  for (ptoC_AttributeHandle const& a : items_)
    if (a->Region() == region) out.Append(a);
  return out;
}

void ptoC_PartAttributeList::RewireRegionOwner(cow_String const& owner) {
  cow_List<ptoC_AttributeHandle> rewired(items_.Length());
  for (ptoC_AttributeHandle const& a : items_) {
    if (a->Region().GetOwnerName() == owner) {
      rewired.Append(a);
      continue;
    }
    std::unique_ptr<ptoC_PartAttribute> copy = a->Copy();
    rgnC_Region region = copy->Region();
    region.SetOwnerName(owner);
    copy->SetRegion(region);
    rewired.Append(ptoC_AttributeHandle(std::move(copy)));
  }
  items_ = rewired;
}

bool ptoC_PartAttributeList::operator==(ptoC_PartAttributeList const& o) const {
  if (Length() != o.Length()) return false;
  for (int i = 0; i < Length(); ++i)
    if (!ConstGet(i).Equals(o.ConstGet(i))) return false;
  return true;
}

ptoC_CompositeLayup::ptoC_CompositeLayup(cls_ReadVisitor const& r)
    : region_(rnfF_ReadRegion(cls_ReadVisitor(r, hRegion))), description_(r.ReadString(hDescription)), uid_(r.GetUid()) {}

void ptoC_CompositeLayup::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  region_.DBWrite(cls_WriteVisitor(w, hRegion));
  w.WriteString(hDescription, description_);
}

void ptoC_CompositeLayupContainer::RewireRegionOwner(cow_String const& owner) {
  Map rewired(map_);
  for (auto const& e : map_) {
    if (e.second.Region().GetOwnerName() == owner) continue;
    ptoC_CompositeLayup layup = e.second;
    layup.Region().SetOwnerName(owner);
    rewired.Set(e.first, layup);
  }
  map_ = rewired;
}

namespace {
void RegisterMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_AbsTypeAdapter<ptoC_PartAttribute>>("ptoC_PartAttribute", 800, cls_NoParent));
  reg.AddAttribute(hRegion, cls_AttrObject, rgnC_Region::TypeId(), cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoC_SectionAssignment>>("ptoC_SectionAssignment", 800, ptoC_PartAttribute::TypeId()));
  reg.AddAttribute(hSection, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hValue, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoC_BeamOrientation>>("ptoC_BeamOrientation", 800, ptoC_PartAttribute::TypeId()));
  reg.AddAttribute(hN0, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hN1, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hN2, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoC_PartAttributeList>>("ptoC_PartAttributeList", 800, cls_NoParent));
  reg.AddAttribute(hItems, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ptoC_CompositeLayup>>("ptoC_CompositeLayup", 800, cls_NoParent));
  reg.AddAttribute(hRegion, cls_AttrObject, rgnC_Region::TypeId(), cls_CollSingle);
  reg.AddAttribute(hDescription, cls_AttrString, 1, cls_CollSingle);
}

typ_Entry const entries[] = {{0, nullptr, 0},
                             {1, "ptoC_PartAttribute", 7},
                             {2, "ptoC_PartAttributeList", 7},
                             {3, "ptoC_SectionAssignment", 7},
                             {4, "ptoC_CompositeLayup", 7},
                             {5, "ptoC_BeamOrientation", 7}};
}  // namespace

void ptoC_RegisterAttributeClasses() {
  typ_ArchCompTable::Instance().InsertEntry(ptoC_Component, typ_ArchCompEntry(entries, 6));
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&RegisterMD, 3);
}
