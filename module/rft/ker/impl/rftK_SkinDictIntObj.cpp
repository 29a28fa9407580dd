#include "rftK_SkinDictIntObj.h"

#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_History.h"
#include "omu_ZentroName.h"
#include "rftK_ReinfManager.h"
#include "rftK_SkinIntObj.h"
#include "rgnK_Owner.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

// The texts of one kind.
struct Texts {
  char const* removeInstance;
  char const* renameInstance;
  char const* notFound;
  char const* member;
};
Texts const skinTexts{"Cannot remove an instance skin from assembly", "Cannot rename an instance skin from assembly.",
                      "No skin with the specified name found.", ".skins"};
Texts const stringerTexts{"Cannot remove an instance stringer from assembly.",
                          "Cannot rename an instance stringer from assembly.",
                          "No stringer found with the specified name.", ".stringers"};

void ReportError(char const* text) { cmdC_GetWIP()->Error(atr_Translate(text), wip_ERROR); }

bool HasDot(cow_String const& key) { return key.Find(".") >= 0; }

// The root assembly's path of a part's path (cut at ".parts").
cow_String AssemblyPath(cow_String const& path) {
  long parts = path.Find(".parts");
  cow_String out = parts >= 0 ? path.SubString(0, std::size_t(parts)) : path;
  return out << ".rootAssembly";
}

bool IsAssemblyPath(cow_String const& path) { return path.Find(".rootAssembly") >= 0; }
}  // namespace

omu_InterfaceObj::methodTable const rftK_ReinfDictIntObj::methods[] = {
    {"changeKey", OMU_METHOD(rftK_ReinfDictIntObj, changeKey), 0, omu_ChangeKeyArguments,
     "Renames a reinforcement; one of its kind under the new name is replaced."},
    {nullptr, nullptr}};

rftK_ReinfDictIntObj::rftK_ReinfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                           int instanceId, cow_String const& instanceName, bool skin)
    : owner_(owner), instanceId_(instanceId), instanceName_(instanceName), skin_(skin) {
  SetShortcut(self);
  DescribeType(skin ? "Skin Dictionary" : "Stringer Dictionary", methods, noMembers, nullptr, noMembers);
}

cow_String rftK_ReinfDictIntObj::ReinforcementSetName(cow_String const& key) {
  if (!HasDot(key)) return cow_String("_") << key;
  cow_String instance, name;
  rgnK_SplitAtFirstDot(key, instance, name);
  return cow_String(instance) << "._" << name;
}

int rftK_ReinfDictIntObj::KindBit() const { return skin_ ? rgnC_SKIN : rgnC_STRINGER; }

cow_String rftK_ReinfDictIntObj::ModelName() const { return rgnK_Owner(owner_).ModelName(); }

rgnF_Set const* rftK_ReinfDictIntObj::FindReinforcementSet(bas_Mdb const& mdb, ftr_PrimaryObject const& owner,
                                                           cow_String const& setName, int& instanceId) const {
  instanceId = instanceId_;
  ftr_FeatureList const* list = nullptr;
  cow_String name = setName;
  cow_String model = ModelName();
  if (instanceId_ == ftr_OWNER_ID && HasDot(setName)) {
    cow_String instance;
    rgnK_SplitAtFirstDot(setName, instance, name);
    int id = rgnK_InstanceIdFromName(owner.ConstGetFeatureList(), instance);
    if (id == 0) return nullptr;
    instanceId = id;
    ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, owner, id, model);
    if (!part) return nullptr;
    list = &part->ConstGetFeatureList();
  } else if (instanceId_ == ftr_OWNER_ID) {
    list = &owner.ConstGetFeatureList();
  } else {
    ftr_PrimaryObject const* part = rgnK_InstancePart(mdb, owner, instanceId_, model);
    if (!part) return nullptr;
    list = &part->ConstGetFeatureList();
  }
  rgnF_Set const* set = rgnF_Utils::GetSet(*list, name);
  if (!set && skin_) set = rgnF_Utils::GetSurface(*list, name);
  return set;
}

rgnF_Set const* rftK_ReinfDictIntObj::FindCurrent(cow_String const& key, int& instanceId) const {
  bas_Mdb const& mdb = bas_Basis::Current();
  ftr_PrimaryObject const* owner = rgnK_Owner(owner_).Resolve(mdb);
  return owner ? FindReinforcementSet(mdb, *owner, ReinforcementSetName(key), instanceId) : nullptr;
}

int rftK_ReinfDictIntObj::Length() const {
  ftr_PrimaryObject const* owner = rgnK_Owner(owner_).Resolve(bas_Basis::Current());
  rftK_ReinfManager const* manager = owner ? rftK_ConstGetReinfManager(*owner) : nullptr;
  if (!manager) return 0;
  unsigned skins = 0, stringers = 0;
  manager->NumReinforcements(owner, skins, stringers, ModelName(), instanceId_);
  return int(skin_ ? skins : stringers);
}

cow_List<cow_String> rftK_ReinfDictIntObj::Keys() const {
  ftr_PrimaryObject const* owner = rgnK_Owner(owner_).Resolve(bas_Basis::Current());
  rftK_ReinfManager const* manager = owner ? rftK_ConstGetReinfManager(*owner) : nullptr;
  cow_List<cow_String> skins, stringers;
  if (manager)
    manager->GetReinforcementNames(owner, skins, stringers, ModelName(), instanceId_ == ftr_OWNER_ID, instanceId_);
  return skin_ ? skins : stringers;
}

bool rftK_ReinfDictIntObj::HasKey(cow_String const& key) const {
  int instance = 0;
  rgnF_Set const* set = FindCurrent(key, instance);
  return set && HasKindBit(*set);
}

omu_Owned rftK_ReinfDictIntObj::Subscript(cow_String const& key) {
  int instance = 0;
  rgnF_Set const* set = FindCurrent(key, instance);
  if (!set || !HasKindBit(*set)) return nullptr;
  return NewItem(key, instance, unsigned(set->GetId()));
}

void rftK_ReinfDictIntObj::DeleteKeyValue(omu_Primitive const& key) {
  cow_String k;
  if (!omu_DictKeys::FromValue(key, k)) ThrowKeyError(key.AsString(1));
  Remove(k);
}

void rftK_ReinfDictIntObj::AddCommandPaths() const {
  Texts const& texts = skin_ ? skinTexts : stringerTexts;
  cow_String path = owner_.Path();
  bool assembly = IsAssemblyPath(path);
  omu_CmdHistory& history = omu_CmdHistory::Instance();
  history.Add(cow_String(path) << ".allSets");
  if (!assembly) history.Add(AssemblyPath(path) << ".allSets");
  history.Add(cow_String(path) << texts.member);
  if (!assembly) history.Add(AssemblyPath(path) << texts.member);
}

int rftK_ReinfDictIntObj::Remove(cow_String const& key) {
  Texts const& texts = skin_ ? skinTexts : stringerTexts;
  if (instanceId_ != ftr_OWNER_ID && HasDot(key)) {
    ReportError(texts.removeInstance);
    return 0;
  }
  rgnK_Owner ref(owner_);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* owner = ref.Resolve(mdb);
  if (!owner) return 0;
  int instance = 0;
  rgnF_Set const* set = FindReinforcementSet(mdb, *owner, ReinforcementSetName(key), instance);
  if (!set) return 0;
  if (!HasKindBit(*set)) {
    ReportError(texts.notFound);
    return 0;
  }
  // Only a set of the owner's own list can go: the set of an instance's
  // part lives in another list, where its id means another feature.
  if (instance != ftr_OWNER_ID) {
    ReportError(texts.removeInstance);
    return 0;
  }
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(ref.ModelName());
  owner->GetFeatureList().Delete(set->GetId());
  if (rftK_ReinfManager* manager = rftK_GetReinfManager(*owner)) {
    manager->RemoveReinforcement(owner, key, skin_);
    manager->UpdateMeshForReinforcements(owner);
  }
  bas_Basis::Replace(mdb);
  AddCommandPaths();
  return 1;
}

omu_Owned rftK_ReinfDictIntObj::changeKey(omu_Arguments& args) {
  return ChangeKey(args.Text("fromName"), args.Text("toName"));
}

omu_Owned rftK_ReinfDictIntObj::ChangeKey(cow_String const& oldKey, cow_String const& newKey) {
  Texts const& texts = skin_ ? skinTexts : stringerTexts;
  if (HasDot(oldKey)) {
    // A set of an instance's part is not the owner's to rename.
    int instance = instanceId_;
    if (instanceId_ != ftr_OWNER_ID || (FindCurrent(oldKey, instance) && instance != ftr_OWNER_ID)) {
      ReportError(texts.renameInstance);
      return nullptr;
    }
  }
  rgnK_Owner ref(owner_);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(ref.ModelName());
  omu_ZentroName checkOld(oldKey, 0);
  omu_ZentroName checkNew(newKey, 0);
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* owner = ref.Resolve(mdb);
  int instance = 0;
  rgnF_Set const* set = owner ? FindReinforcementSet(mdb, *owner, ReinforcementSetName(oldKey), instance) : nullptr;
  if (!set) NEX_THROW(omu_KeyErrorException(atr_String()));
  // An ordinary set of the old name is no reinforcement to rename.
  if (!HasKindBit(*set)) {
    ReportError(texts.notFound);
    return nullptr;
  }
  if (instance != ftr_OWNER_ID) {
    ReportError(texts.renameInstance);
    return nullptr;
  }
  // A rename onto itself changes nothing.
  if (oldKey == newKey) return std::make_unique<omu_PrimNumber>(1);
  int id = set->GetId();
  ftr_FeatureList& list = owner->GetFeatureList();
  int otherInstance = 0;
  rgnF_Set const* other = FindReinforcementSet(mdb, *owner, ReinforcementSetName(newKey), otherInstance);
  bool replaced = false;
  if (other) {
    bool replaceable = skin_ ? HasKindBit(*other) || other->IsSurfaceRegion() : HasKindBit(*other);
    if (!replaceable) {
      ReportError(skin_ ? "A set with the specified name exists.\nA skin and a set cannot have the same name."
                        : "A set with the same name exists.\nA stringer and a set cannot have\nthe same name.");
      return nullptr;
    }
    if (otherInstance != ftr_OWNER_ID) {
      ReportError(texts.renameInstance);
      return nullptr;
    }
    if (other->GetId() != -1 && other->GetId() != id) {
      list.Delete(other->GetId());
      replaced = true;
    }
  }
  list.Rename(id, ReinforcementSetName(newKey));
  list.Get(id)->UpdateTimeStamp(ftr_TS_ASPECT3, false);
  if (rftK_ReinfManager* manager = rftK_GetReinfManager(*owner)) manager->RenameReinforcement(owner, oldKey, newKey, skin_);
  bas_Basis::Replace(mdb);
  if (replaced) omu_ChangeHistory::Instance().addRemove(newKey);
  omu_ChangeHistory::Instance().addRename(oldKey, newKey);
  return std::make_unique<omu_PrimNumber>(1);
}

cow_String rftK_ReinfDictIntObj::CommandPath(cow_String const& path, cow_String const&, omu_Arguments&) const {
  cow_String out(path);
  if (!IsAssemblyPath(path)) out << "\n" << AssemblyPath(path) << (skin_ ? ".skins" : ".stringers");
  return out;
}

// ---------------------------------------------------------------- the two kinds

rftK_SkinDictIntObj::rftK_SkinDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner)
    : rftK_ReinfDictIntObj(self, owner, ftr_OWNER_ID, cow_String(), true) {}

rftK_SkinDictIntObj::rftK_SkinDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                         int instanceId, cow_String instanceName)
    : rftK_ReinfDictIntObj(self, owner, instanceId, instanceName, true) {}

omu_Owned rftK_SkinDictIntObj::NewItem(cow_String const& key, int instanceId, unsigned setId) const {
  omu_Shortcut item(omu_SimpleDictShortcutImpl(BaseShortcut(), key, cow_String()));
  return std::make_unique<rftK_SkinIntObj>(item, Owner(), instanceId, InstanceName(), setId);
}

rftK_StringerDictIntObj::rftK_StringerDictIntObj(omu_Shortcut const& self,
                                                 bas_Shortcut<ftr_PrimaryObject> const& owner)
    : rftK_ReinfDictIntObj(self, owner, ftr_OWNER_ID, cow_String(), false) {}

rftK_StringerDictIntObj::rftK_StringerDictIntObj(omu_Shortcut const& self,
                                                 bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                                                 cow_String instanceName)
    : rftK_ReinfDictIntObj(self, owner, instanceId, instanceName, false) {}

omu_Owned rftK_StringerDictIntObj::NewItem(cow_String const& key, int instanceId, unsigned setId) const {
  omu_Shortcut item(omu_SimpleDictShortcutImpl(BaseShortcut(), key, cow_String()));
  return std::make_unique<rftK_StringerIntObj>(item, Owner(), instanceId, InstanceName(), setId);
}
