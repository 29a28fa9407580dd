#include "rnfF_Reinforcement.h"

#include "cls_xpLists.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hRegion("region", 0), hOffset("offset", 1), hSection("sectionName", 2),
    hMatOri("matOriName", 3), hRebarOri("rebarOriName", 4);

void AddFields(cls_ClassRegistrar& reg) {
  reg.AddAttribute(hRegion, cls_AttrObject, rgnC_Region::TypeId(), cls_CollSingle);
  reg.AddAttribute(hOffset, cls_AttrDouble, 1, cls_CollSingle);
  reg.AddAttribute(hSection, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hMatOri, cls_AttrString, 1, cls_CollSingle);
  reg.AddAttribute(hRebarOri, cls_AttrString, 1, cls_CollSingle);
}
}  // namespace

rgnC_Region rnfF_ReadRegion(cls_ReadVisitor const& r) {
  if (r.IsEmpty() || r.TypeId() != cls_StringMapTypeId) return rgnC_Region(r);
  cls_xpMapString2String map(r);
  cow_String owner = map.Map().ConstGet("owner", cow_String());
  cow_String name = map.Map().ConstGet("name", cow_String());
  bool internal = map.Map().ConstGet("internal", cow_String()) == "1";
  return rgnC_Region(name, owner, 0, 0, internal);
}

unsigned rnfF_Reinforcement::TypeId() { return unsigned(typ_ArchCompTable::TypeId(Component, 1)); }

rnfF_Reinforcement::rnfF_Reinforcement(rgnC_Region const& region, double offset, cow_String const& sectionName,
                                       cow_String const& matOriName, cow_String const& rebarOriName)
    : region_(region), offset_(offset), sectionName_(sectionName), matOriName_(matOriName), rebarOriName_(rebarOriName) {}

rnfF_Reinforcement::rnfF_Reinforcement(cls_ReadVisitor const& r)
    : region_(rnfF_ReadRegion(cls_ReadVisitor(r, hRegion))),
      offset_(r.ReadDouble(hOffset, 0.0)),
      sectionName_(r.ReadString(hSection)),
      matOriName_(r.ReadString(hMatOri)),
      rebarOriName_(r.ReadString(hRebarOri)),
      uid_(r.GetUid()) {}

cow_String rnfF_Reinforcement::Describe(cow_String const&, cow_String const&) const { return cow_String(); }

void rnfF_Reinforcement::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  region_.DBWrite(cls_WriteVisitor(w, hRegion));
  w.WriteDouble(hOffset, offset_);
  w.WriteString(hSection, sectionName_);
  w.WriteString(hMatOri, matOriName_);
  w.WriteString(hRebarOri, rebarOriName_);
}

rnfF_Reinforcement const* rnfF_FindReinforcement(rnfF_ReinforcementMap const& map, rgnC_Region const& region) {
  for (auto const& e : map)
    if (e.second.ConstGetRegion() == region) return &e.second;
  return nullptr;
}

void rnfF_ReinforcementMD(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<rnfF_Reinforcement>>("rnfF_Reinforcement", rnfF_Reinforcement::Version, cls_NoParent));
  AddFields(reg);
}

void rnfF_Reinforcement_800::RegisterOldMetadata(cls_ClassRegistrar& reg) {
  reg.CreateClassMD("rnfF_Reinforcement", rnfF_Reinforcement::TypeId(), 800, false, cls_NoParent);
  AddFields(reg);
}

void rnfF_Reinforcement_800::SchemaChanges(dbc_DatabaseConverter& converter) {
  converter.GetConverter(rnfF_Reinforcement::Version).Upgrade("rnfF_Reinforcement", rnfF_Reinforcement::TypeId(), 800);
  converter.BindConversionFunction([](dbc_Row const&, dbc_Row&) {});
}
