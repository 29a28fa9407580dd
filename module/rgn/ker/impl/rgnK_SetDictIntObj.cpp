#include "rgnK_SetDictIntObj.h"

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "ftr_OwnerId.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "omu_ZentroName.h"
#include "rgnK_Owner.h"
#include "rgnK_Region.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"
#include "typ_DebugFlags.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

omu_Shortcut Entry(omu_Shortcut const& self, cow_String const& key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(self, key, cow_String()));
}

cow_String Flag(bool on) { return on ? "1" : "0"; }

// The translated message with its one argument in place of "%s".
atr_String WithKey(char const* key, cow_String const& arg) {
  cow_String text(atr_Translate(key));
  text.Replace("%s", arg.Text(), 1);
  return atr_String(text);
}

void Assert(bool ok, char const* what) {
  if (!ok) NEX_THROW(nex_TextException(atr_String(what)));
}
}  // namespace

// ---------------------------------------------------------------- shared

omu_InterfaceObj::methodTable const rgnK_RegionDictBase::methods[] = {
    {"changeKey", OMU_METHOD(rgnK_RegionDictBase, changeKey), 0, omu_ChangeKeyArguments,
     "Renames an entry; one under the new name is replaced."},
    {nullptr, nullptr}};

rgnK_RegionDictBase::rgnK_RegionDictBase(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                         int instanceId, cow_String const& pathName)
    : owner_(owner), instanceId_(instanceId), pathName_(pathName) {
  SetShortcut(self);
}

omu_Owned rgnK_RegionDictBase::changeKey(omu_Arguments& args) {
  return ChangeKey(args.Text("fromName"), args.Text("toName"));
}

cow_String rgnK_RegionDictBase::ModelName() const { return rgnK_Owner(owner_).ModelName(); }

atr_String rgnK_RegionDictBase::MissingKeyText(cow_String const& key) const { return WithKey("Unknown key %s", key); }

ftr_FeatureList const* rgnK_RegionDictBase::SourceList() const {
  bas_Mdb const& mdb = bas_Basis::Current();
  rgnK_Owner ref(owner_);
  ftr_PrimaryObject const* owner = ref.Resolve(mdb);
  if (!owner) return nullptr;
  if (instanceId_ == ftr_OWNER_ID) return &owner->ConstGetFeatureList();
  ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, *owner, instanceId_, ref.ModelName());
  return part ? &part->ConstGetFeatureList() : nullptr;
}

omu_Owned rgnK_RegionDictBase::Rename(cow_String const& oldKey, cow_String const& newKey, bool surfaces) {
  if (instanceId_ != ftr_OWNER_ID) {
    cmdC_GetWIP()->Error(atr_Translate(surfaces ? "Cannot rename a part surface from an instance"
                                                : "Cannot rename a part set from an instance"),
                         wip_ERROR);
    return nullptr;
  }
  rgnK_Owner ref(owner_);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(ref.ModelName());
  omu_ZentroName checkOld(oldKey, 0);
  omu_ZentroName checkNew(newKey, 0);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* owner = ref.Resolve(mdb);
  ftr_FeatureList* list = owner ? &owner->GetFeatureList() : nullptr;
  rgnF_Set const* set = nullptr;
  if (list) set = surfaces ? rgnK_FindSurface(*list, oldKey) : rgnK_FindSet(*list, oldKey);
  if (!set) NEX_THROW(omu_KeyErrorException(WithKey("Key not found %s", oldKey)));
  int id = set->GetId();
  bool removed = false;
  // A set (surface) of the new name gives way; the one renamed stays, and
  // the other kind under that name is never touched.
  rgnF_Set const* other = surfaces ? rgnK_FindSurface(*list, newKey) : rgnK_FindSet(*list, newKey);
  if (other && other->GetId() != id && other->GetId() > 0) {
    list->Delete(other->GetId());
    removed = true;
  }
  list->Rename(id, newKey);
  list->Get(id)->UpdateTimeStamp(ftr_TS_ASPECT3, false);
  bas_Basis::Replace(mdb);
  if (removed) omu_ChangeHistory::Instance().addRemove(newKey);
  omu_ChangeHistory::Instance().addRename(oldKey, newKey);
  return std::make_unique<omu_PrimNumber>(1);
}

int rgnK_RegionDictBase::Delete(cow_String const& key, bool surfaces) {
  if (instanceId_ != ftr_OWNER_ID) {
    cmdC_GetWIP()->Error(atr_Translate(surfaces ? "Cannot delete a part surface from an instance"
                                                : "Cannot delete a part set from an instance"),
                         wip_ERROR);
    return 0;
  }
  rgnK_Owner ref(owner_);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* owner = ref.Resolve(mdb);
  if (!owner) return 0;
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(ref.ModelName());
  ftr_FeatureList& list = owner->GetFeatureList();
  rgnF_Set const* set = surfaces ? rgnK_FindSurface(list, key) : rgnK_FindSet(list, key);
  if (!set) return 0;
  list.Delete(set->GetId());
  bas_Basis::Replace(mdb);
  char const* all = surfaces ? ".allSurfaces" : ".allSets";
  cow_String path = owner_.Path();
  omu_CmdHistory::Instance().Add(cow_String(path) << all);
  if (path.Find(".rootAssembly") < 0) {
    long parts = path.Find(".parts");
    omu_CmdHistory::Instance().Add((parts >= 0 ? path.SubString(0, std::size_t(parts)) : path) << ".rootAssembly"
                                                                                                << all);
  }
  return 1;
}

cow_String rgnK_RegionDictBase::CommandPathFor(cow_String const& path, char const* member, char const* all) const {
  cow_String out(path);
  cow_String base = path;
  if (base.EndsWith(member)) base = base.SubString(0, base.Length() - std::strlen(member));
  out << "\n" << base << all;
  long assembly = path.Find(".rootAssembly");
  if (assembly < 0) {
    long parts = path.Find(".parts");
    out << "\n" << (parts >= 0 ? path.SubString(0, std::size_t(parts)) : path) << ".rootAssembly" << all;
  }
  return out;
}

omu_Owned rgnK_SummaryTable(std::vector<cow_List<cow_String>> const& rows) {
  auto table = std::make_unique<omu_PrimList>();
  for (auto const& row : rows) {
    auto r = std::make_unique<omu_PrimList>();
    for (cow_String const& cell : row) r->Put(cell);
    table->Put(std::move(r));
  }
  return table;
}

// ---------------------------------------------------------------- sets

rgnK_SetDictIntObj::rgnK_SetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                       rgnC_SetType type)
    : rgnK_SetDictIntObj(self, owner, ftr_OWNER_ID, cow_String(), type) {}

rgnK_SetDictIntObj::rgnK_SetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                       int instanceId, cow_String const& pathName, rgnC_SetType type)
    : rgnK_RegionDictBase(self, owner, instanceId, pathName), type_(type) {
  DescribeType("rgnKSetDict", methods, noMembers);
}

cow_String rgnK_SetDictIntObj::CommandPath(cow_String const& path, cow_String const&, omu_Arguments&) const {
  return CommandPathFor(path, ".sets", ".allSets");
}

bool rgnK_SetDictIntObj::MatchesSetType(rgnF_Set const& set) const {
  switch (type_) {
    case 0: return (set.GetFlags() & rgnC_GEOMETRY) != 0;
    case 1: return (set.GetFlags() & rgnC_NODES) != 0;
    case 2: return (set.GetFlags() & rgnC_ELEMENTS) != 0;
    default: return true;
  }
}

cow_List<int> rgnK_SetDictIntObj::CollectSetIds() const {
  cow_List<int> out;
  ftr_FeatureList const* list = SourceList();
  if (!list) return out;
  cow_List<int> ids = rgnK_GetSetIds(*list);
  for (int i = ids.Length() - 1; i >= 0; --i) {
    rgnF_Set const* set = rgnK_GetRegion(*list, ids[i]);
    if (set && !rgnK_IsHiddenInternal(*set) && MatchesSetType(*set)) out.Append(ids[i]);
  }
  return out;
}

rgnF_Set const* rgnK_SetDictIntObj::FindSet(cow_String const& key) const {
  ftr_FeatureList const* list = SourceList();
  return list ? rgnK_FindSet(*list, key) : nullptr;
}

cow_List<cow_String> rgnK_SetDictIntObj::Keys() const {
  cow_List<cow_String> keys;
  ftr_FeatureList const* list = SourceList();
  for (int id : CollectSetIds()) keys.Append(list->ConstGet(id)->GetName());
  keys.Sort();
  return keys;
}

omu_Owned rgnK_SetDictIntObj::MakeEntry(cow_String const& key, rgnF_Set const& set) const {
  return std::make_unique<rgnK_SetIntObj>(Entry(BaseShortcut(), key), Owner(), InstanceId(), PathName(), unsigned(set.GetId()));
}

omu_Owned rgnK_SetDictIntObj::Subscript(cow_String const& key) {
  rgnF_Set const* set = FindSet(key);
  if (!set) NEX_THROW(omu_KeyErrorException(WithKey("Unknown key %s", key)));
  return MakeEntry(key, *set);
}

std::unique_ptr<omu_PrimList> rgnK_SetDictIntObj::Values() const {
  auto out = std::make_unique<omu_PrimList>();
  ftr_FeatureList const* list = SourceList();
  for (int id : CollectSetIds()) out->Put(MakeEntry(list->ConstGet(id)->GetName(), *rgnK_GetRegion(*list, id)));
  return out;
}

std::unique_ptr<omu_PrimList> rgnK_SetDictIntObj::Items() const {
  auto out = std::make_unique<omu_PrimList>();
  ftr_FeatureList const* list = SourceList();
  for (int id : CollectSetIds()) {
    cow_String name = list->ConstGet(id)->GetName();
    auto pair = std::make_unique<omu_PrimTuple>(2, '(');
    pair->Put(name);
    pair->Put(MakeEntry(name, *rgnK_GetRegion(*list, id)));
    out->Put(std::move(pair));
  }
  return out;
}

cow_List<cow_String> rgnK_SetSummaryRow(cow_String const& key, rgnF_Set const& set, cow_String const& defaultKind) {
  auto const* geom = dynamic_cast<rgnF_GeomSet const*>(&set);
  int flags = set.GetFlags();
  cow_String kind = (flags & rgnC_GEOMETRY)                               ? cow_String(atr_Translate("Geometry"))
                    : (flags & rgnC_NODES) && (flags & rgnC_ELEMENTS)     ? cow_String(atr_Translate("Node+Element"))
                    : (flags & rgnC_NODES)                                ? cow_String(atr_Translate("Node\\@region type"))
                    : (flags & rgnC_ELEMENTS)                             ? cow_String(atr_Translate("Element\\@region type"))
                                                                          : defaultKind;
  bool continuum = geom ? geom->IsBodySet() && !geom->InstanceIds().IsEmpty() : (flags & rgnC_ELEMENTS) != 0;
  cow_List<cow_String> row;
  row << key << Flag(geom && geom->IsPointSet()) << Flag(continuum) << Flag(set.IsSurfaceRegion())
      << Flag(geom && geom->IsBodySet()) << kind << Flag((flags & rgnC_GEOMETRY) != 0)
      << Flag(geom && geom->IsRefPointSet()) << cow_String(rgnK_NumberOfEntities(set));
  return row;
}

omu_Owned rgnK_SetDictIntObj::Summary() const {
  cow_List<cow_String> keys = Keys();
  if (keys.IsEmpty()) return std::make_unique<omu_PrimString>("EMPTY REPOSITORY");
  std::vector<cow_List<cow_String>> rows;
  for (cow_String const& key : keys) {
    rgnF_Set const* set = FindSet(key);
    if (set) rows.push_back(rgnK_SetSummaryRow(set->GetName(), *set, cow_String(atr_Translate("Node+Element"))));
  }
  return rgnK_SummaryTable(rows);
}

omu_Owned rgnK_SetDictIntObj::SummaryRow(cow_String const& key, int& rowFlag) const {
  auto out = std::make_unique<omu_PrimList>();
  rgnF_Set const* set = FindSet(key);
  if (!set) return out;
  if (rowFlag != -1) rowFlag = -99;
  cow_List<cow_String> row = rgnK_SetSummaryRow(set->GetName(), *set, cow_String(atr_Translate("Node+Element")));
  Assert(row.Length() == 9, "summary.Length() == 9");
  for (cow_String const& cell : row) out->Put(cell);
  return out;
}

// ---------------------------------------------------------------- surfaces

rgnK_SurfDictIntObj::rgnK_SurfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner)
    : rgnK_SurfDictIntObj(self, owner, ftr_OWNER_ID, cow_String()) {}

rgnK_SurfDictIntObj::rgnK_SurfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                         int instanceId, cow_String pathName)
    : rgnK_RegionDictBase(self, owner, instanceId, pathName) {
  DescribeType("Surface Dictionary", methods, noMembers);
}

cow_String rgnK_SurfDictIntObj::CommandPath(cow_String const& path, cow_String const&, omu_Arguments&) const {
  return CommandPathFor(path, ".surfaces", ".allSurfaces");
}

cow_List<int> rgnK_SurfDictIntObj::CollectSurfaceIds() const {
  cow_List<int> out;
  ftr_FeatureList const* list = SourceList();
  if (!list) return out;
  for (int id : rgnK_GetSurfaceIds(*list)) {
    rgnF_Set const* s = rgnK_GetRegion(*list, id);
    if (s && !rgnK_IsHiddenInternal(*s)) out.Append(id);
  }
  return out;
}

rgnF_Set const* rgnK_SurfDictIntObj::FindSurface(cow_String const& key) const {
  ftr_FeatureList const* list = SourceList();
  return list ? rgnK_FindSurface(*list, key) : nullptr;
}

cow_List<cow_String> rgnK_SurfDictIntObj::Keys() const {
  cow_List<cow_String> keys;
  ftr_FeatureList const* list = SourceList();
  for (int id : CollectSurfaceIds()) keys.Append(list->ConstGet(id)->GetName());
  keys.Sort();
  return keys;
}

omu_Owned rgnK_SurfDictIntObj::Subscript(cow_String const& key) {
  rgnF_Set const* s = FindSurface(key);
  if (!s) NEX_THROW(omu_KeyErrorException(WithKey("Unknown key %s", key)));
  return std::make_unique<rgnK_SurfIntObj>(Entry(BaseShortcut(), key), Owner(), InstanceId(), PathName(), unsigned(s->GetId()));
}

cow_List<cow_String> rgnK_SurfaceSummaryRow(cow_String const& key, rgnF_Set const& surface,
                                            ftr_FeatureList const& ownerList) {
  cow_List<int> instances = surface.InstanceIds();
  bool rigid = instances.Length() == 1 && ownerList.GetTheory(instances[0]).type == ftr_Theory::ANALYTIC_RIGID;
  cow_List<cow_String> row;
  row << key
      << cow_String(atr_Translate(surface.IsA(rgnF_MeshSet::TypeId()) ? "Mesh" : "Geometry"))
      << cow_String(rgnK_NumberOfEntities(surface)) << Flag(rigid) << cow_String();
  return row;
}

cow_List<cow_String> rgnK_SurfDictIntObj::Row(cow_String const& key, rgnF_Set const& surface, bool marks) const {
  rgnK_Owner ref(Owner());
  ftr_PrimaryObject const* owner = ref.Resolve(bas_Basis::Current());
  cow_List<cow_String> row = rgnK_SurfaceSummaryRow(key, surface, owner->ConstGetFeatureList());
  if (marks && typ_DebugFlags::GetDebugFlags(597) >= 1) {
    rgnK_Region region(owner->ConstGetFeatureList(), cow_String("Assembly"), &surface);
    cow_String mark;
    bool both = false;
    if (region.IsGeomRegion()) {
      for (int code : region.GetSideCodes()) both = both || (code & 0xFFF) == gdy_BOTHSIDES;
    } else {
      gdy_HitRecordList records;
      region.GetHitRecords(records, false);
      for (gdy_HitRecord const& r : records) both = both || r.Context().surfType == gdy_BOTHSIDES;
    }
    if (both) mark << "D";
    row.Set(4, mark);
  }
  return row;
}

omu_Owned rgnK_SurfDictIntObj::Summary() const {
  cow_List<cow_String> keys = Keys();
  if (keys.IsEmpty()) return std::make_unique<omu_PrimString>("EMPTY REPOSITORY");
  std::vector<cow_List<cow_String>> rows;
  for (cow_String const& key : keys)
    if (rgnF_Set const* s = FindSurface(key)) rows.push_back(Row(key, *s, true));
  return rgnK_SummaryTable(rows);
}

omu_Owned rgnK_SurfDictIntObj::SummaryRow(cow_String const& key, int& rowFlag) const {
  auto out = std::make_unique<omu_PrimList>();
  rgnF_Set const* s = FindSurface(key);
  if (!s) return out;
  if (rowFlag != -1) rowFlag = -99;
  cow_List<cow_String> row = Row(key, *s, false);
  Assert(row.Length() == 5, "summary.Length() == 5");
  for (cow_String const& cell : row) out->Put(cell);
  return out;
}
