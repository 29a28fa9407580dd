#include "rgnK_AllSetDictIntObj.h"

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "ftr_OwnerId.h"
#include "rgnK_Owner.h"
#include "rgnK_SetDictIntObj.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_SurfIntObj.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};

// The owner and the parts of its instances (id, instance name, part).
struct Sources {
  ftr_PrimaryObject const* owner = nullptr;
  struct Instance {
    int id;
    cow_String name;
    ftr_PrimaryObject const* part;
  };
  std::vector<Instance> instances;
};

Sources Resolve(bas_Shortcut<ftr_PrimaryObject> const& shortcut) {
  Sources s;
  bas_Mdb const& mdb = bas_Basis::Current();
  rgnK_Owner ref(shortcut);
  s.owner = ref.Resolve(mdb);
  if (!s.owner) return s;
  ftr_FeatureList const& list = s.owner->ConstGetFeatureList();
  for (int id : rgnK_InstanceIds(list))
    if (ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, *s.owner, id, ref.ModelName()))
      s.instances.push_back({id, list.ConstGet(id)->GetName(), part});
  return s;
}
}  // namespace

rgnK_AllRegionDictBase::rgnK_AllRegionDictBase(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                               bool internalOnly, bool surfaces)
    : owner_(owner), internalOnly_(internalOnly), surfaces_(surfaces) {
  SetShortcut(self);
}

rgnK_AllSetDictIntObj::rgnK_AllSetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                             bool internalOnly)
    : rgnK_AllRegionDictBase(self, owner, internalOnly, false) {
  DescribeType("All Set Dictionary", noMethods, noMembers);
}

rgnK_AllSurfDictIntObj::rgnK_AllSurfDictIntObj(omu_Shortcut const& self,
                                               bas_Shortcut<ftr_PrimaryObject> const& owner, bool internalOnly)
    : rgnK_AllRegionDictBase(self, owner, internalOnly, true) {
  DescribeType("All Surface Dictionary", noMethods, noMembers);
}

cow_List<int> rgnK_AllRegionDictBase::CollectIds(ftr_FeatureList const& list) const {
  cow_List<int> out;
  for (int id : surfaces_ ? rgnK_GetSurfaceIds(list) : rgnK_GetSetIds(list)) {
    rgnF_Set const* s = rgnK_GetRegion(list, id);
    if (s && s->IsInternal() == internalOnly_) out.Append(id);
  }
  return out;
}

int rgnK_AllRegionDictBase::Length() const {
  Sources s = Resolve(owner_);
  if (!s.owner) return 0;
  int n = CollectIds(s.owner->ConstGetFeatureList()).Length();
  for (auto const& i : s.instances) n += CollectIds(i.part->ConstGetFeatureList()).Length();
  return n;
}

cow_List<cow_String> rgnK_AllRegionDictBase::Keys() const {
  cow_List<cow_String> own, qualified;
  Sources s = Resolve(owner_);
  if (!s.owner) return own;
  ftr_FeatureList const& list = s.owner->ConstGetFeatureList();
  for (int id : CollectIds(list)) own.Append(list.ConstGet(id)->GetName());
  own.Sort();
  for (auto const& i : s.instances) {
    ftr_FeatureList const& partList = i.part->ConstGetFeatureList();
    for (int id : CollectIds(partList)) qualified.Append(cow_String(i.name) << "." << partList.ConstGet(id)->GetName());
  }
  qualified.Sort();
  own.Append(qualified);
  return own;
}

rgnF_Set const* rgnK_AllRegionDictBase::Find(cow_String const& key, int& instanceId) const {
  instanceId = ftr_OWNER_ID;
  Sources s = Resolve(owner_);
  if (!s.owner) return nullptr;
  auto find = [&](ftr_FeatureList const& list, cow_String const& name) {
    return surfaces_ ? rgnK_FindSurface(list, name) : rgnK_FindSet(list, name);
  };
  cow_String instance, name;
  rgnK_SplitAtFirstDot(key, instance, name);
  if (key.Find(".") < 0) return find(s.owner->ConstGetFeatureList(), key);
  for (auto const& i : s.instances)
    if (i.name == instance) {
      instanceId = i.id;
      return find(i.part->ConstGetFeatureList(), name);
    }
  return nullptr;
}

omu_Owned rgnK_AllRegionDictBase::Subscript(cow_String const& key) {
  if (!HasKey(key)) return nullptr;
  int instance = ftr_OWNER_ID;
  rgnF_Set const* set = Find(key, instance);
  if (!set) return nullptr;
  omu_Shortcut entry(omu_SimpleDictShortcutImpl(BaseShortcut(), key, cow_String()));
  unsigned id = unsigned(set->GetId());
  if (surfaces_) {
    if (instance == ftr_OWNER_ID) return std::make_unique<rgnK_SurfIntObj>(entry, owner_, id);
    return std::make_unique<rgnK_SurfIntObj>(entry, owner_, instance, cow_String(), id);
  }
  if (instance == ftr_OWNER_ID) return std::make_unique<rgnK_SetIntObj>(entry, owner_, id);
  return std::make_unique<rgnK_SetIntObj>(entry, owner_, instance, cow_String(), id);
}

cow_List<cow_String> rgnK_AllRegionDictBase::Row(cow_String const& key, rgnF_Set const& set) const {
  if (!surfaces_) return rgnK_SetSummaryRow(key, set, cow_String(atr_Translate("Geometry")));
  ftr_PrimaryObject const* owner = rgnK_Owner(owner_).Resolve(bas_Basis::Current());
  return rgnK_SurfaceSummaryRow(key, set, owner->ConstGetFeatureList());
}

omu_Owned rgnK_AllRegionDictBase::Summary() const {
  if (Length() == 0) return std::make_unique<omu_PrimString>("EMPTY REPOSITORY");
  std::vector<cow_List<cow_String>> rows;
  for (cow_String const& key : Keys()) {
    int instance = ftr_OWNER_ID;
    // An own name that holds a dot names no instance: nothing to describe.
    if (rgnF_Set const* set = Find(key, instance)) rows.push_back(Row(key, *set));
  }
  return rgnK_SummaryTable(rows);
}

omu_Owned rgnK_AllRegionDictBase::SummaryRow(cow_String const& key, int& rowFlag) const {
  auto out = std::make_unique<omu_PrimList>();
  if (!HasKey(key)) return out;
  if (rowFlag != -1) rowFlag = -99;
  int instance = ftr_OWNER_ID;
  rgnF_Set const* set = Find(key, instance);
  if (!set) return out;
  for (cow_String const& cell : Row(key, *set)) out->Put(cell);
  return out;
}
