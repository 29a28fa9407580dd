#include "asoK_InstanceIntObj.h"

#include "asoF_Utils.h"
#include "atr_Translate.h"
#include "bas_MdbIntObj.h"
#include "brp_SeqFragment.h"
#include "ftr_CmdClient.h"
#include "ftr_PrimaryObject.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_ZentroName.h"
#include "ptoK_utils.h"
#include "rgnK_Owner.h"

namespace {
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

ftr_FeatureList const* AssemblyList(bas_Mdb const& mdb, cow_String const& model) {
  bas_NewModel const* m = mdb.ConstGetModel(model);
  return m ? &m->ConstGetRootAssembly().ConstGetFeatureList() : nullptr;
}

asoF_PartInstance const* FindInstance(ftr_FeatureList const* list, cow_String const& name) {
  return list ? ftr_Accessor<asoF_PartInstance>::ConstGet(*list, name, false) : nullptr;
}

// The assembly's list while the instance and the part it instantiates
// exist; the access error otherwise (an instance of a deleted part shows
// nothing of it).
ftr_FeatureList const& LiveAssemblyList(cow_String const& model, cow_String const& name) {
  bas_Mdb const& mdb = bas_Basis::Current();
  ftr_FeatureList const* list = AssemblyList(mdb, model);
  asoF_PartInstance const* instance = FindInstance(list, name);
  if (!instance)
    NEX_THROW(omu_AccessErrorException(name, atr_String(("The instance '" + name.Std() + "' no longer exists.").c_str())));
  bas_NewModel const* m = mdb.ConstGetModel(model);
  if (!m || !m->ConstGetPart(instance->GetPartName()))
    NEX_THROW(omu_AccessErrorException(
        name, atr_String(("The part '" + instance->GetPartName().Std() + "' of the instance '" + name.Std() +
                          "' no longer exists.")
                             .c_str())));
  return *list;
}

omu_Shortcut Member(omu_Shortcut const& owner, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(owner, cow_String(name)));
}
omu_Shortcut Entry(omu_Shortcut const& owner, cow_String const& key) {
  return omu_Shortcut(omu_SimpleDictShortcutImpl(owner, key));
}
}  // namespace

omu_InterfaceObj::memberTable const asoK_InstanceIntObj::members[] = {
    {"name", OMU_GETTER(asoK_InstanceIntObj, GetName), nullptr},
    {"partName", OMU_GETTER(asoK_InstanceIntObj, GetPartName), nullptr},
    {"dependent", OMU_GETTER(asoK_InstanceIntObj, GetDependent), nullptr},
    {nullptr, nullptr, nullptr}};

asoK_InstanceIntObj::asoK_InstanceIntObj(cow_String const& model, cow_String const& name, omu_Shortcut const& path)
    : model_(model), name_(name) {
  DescribeType("PartInstance", noMethods, members, noMethods, noMembers);
  SetShortcut(path);
}

bool asoK_InstanceIntObj::IsMember(cow_String const& name) const {
  return omu_InterfaceObj::IsMember(name) || brp_EntityMemberNames().Contains(name);
}

omu_Owned asoK_InstanceIntObj::GetMember(cow_String const& name, bool& found) {
  ftr_FeatureList const* list = &LiveAssemblyList(model_, name_);
  omu_Owned own = omu_InterfaceObj::GetMember(name, found);
  if (found) return own;
  cow_String model = model_, instance = name_;
  omu_Owned member =
      brp_MakeEntityMember(*list, list->GetId(name_), name_, BaseShortcut(), name,
                           [model, instance]() -> ftr_FeatureList const& { return LiveAssemblyList(model, instance); });
  found = member != nullptr;
  return member;
}

cow_List<cow_String> asoK_InstanceIntObj::MemberList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MemberList();
  for (cow_String const& n : brp_EntityMemberNames()) names.Append(n);
  return names;
}

omu_Owned asoK_InstanceIntObj::GetName() { return std::make_unique<omu_PrimString>(name_); }

omu_Owned asoK_InstanceIntObj::GetPartName() {
  return std::make_unique<omu_PrimString>(FindInstance(AssemblyList(bas_Basis::Current(), model_), name_)->GetPartName());
}

omu_Owned asoK_InstanceIntObj::GetDependent() {
  return std::make_unique<omu_PrimBool<2>>(FindInstance(AssemblyList(bas_Basis::Current(), model_), name_)->IsLightweight());
}

asoK_InstanceReposIntObj::asoK_InstanceReposIntObj(cow_String const& model, omu_Shortcut const& path)
    : model_(model) {
  DescribeType("PartInstances", noMethods, noMembers, noMethods, noMembers);
  SetShortcut(path);
}

cow_List<cow_String> asoK_InstanceReposIntObj::Keys() const {
  ftr_FeatureList const* list = AssemblyList(bas_Basis::Current(), model_);
  return list ? ftr_Accessor<asoF_PartInstance>::GetNames(*list, false) : cow_List<cow_String>();
}

bool asoK_InstanceReposIntObj::HasKey(cow_String const& key) const {
  return FindInstance(AssemblyList(bas_Basis::Current(), model_), key) != nullptr;
}

omu_Owned asoK_InstanceReposIntObj::Subscript(cow_String const& key) {
  return std::make_unique<asoK_InstanceIntObj>(model_, key, Entry(BaseShortcut(), key));
}

void asoK_InstanceReposIntObj::DeleteKey(cow_String const& key) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* model = mdb.GetModel(model_);
  if (!model) NEX_THROW(omu_KeyErrorException(atr_String(key)));
  ftr_FeatureList& list = model->GetRootAssembly().GetFeatureList();
  asoF_PartInstance const* instance = FindInstance(&list, key);
  if (!instance) NEX_THROW(omu_KeyErrorException(atr_String(key)));
  int id = instance->GetId();
  bas_WorkingScope working(mdb);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(model_);
  // The collector goes first: nothing of the instance is left behind.
  if (asoF_Collector const* collector = asoF_Utils::ConstGetCollector(list, id)) list.Delete(collector->GetId());
  list.Delete(id);
  bas_Basis::Replace(mdb);
}

namespace {
omu_ArgDesc const instanceArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the instance's name", nullptr},
    {"part", omu_ARG_OBJECT, true, nullptr, "the part to instance", "Part"},
    {"dependent", omu_ARG_BOOL, false, "False", "share the part's geometry and mesh", nullptr},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::methodTable const asoK_AssemblyFragment::methods[] = {
    {"Instance", OMU_METHOD(asoK_AssemblyFragment, Instance), 0, instanceArgs,
     "A new instance of a part in the assembly, dependent (sharing the part's geometry and mesh) or not."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const asoK_AssemblyFragment::members[] = {
    {"instances", OMU_GETTER(asoK_AssemblyFragment, GetInstances), nullptr}, {nullptr, nullptr, nullptr}};

asoK_AssemblyFragment::asoK_AssemblyFragment() {
  DescribeType("asoK_AssemblyFragment", methods, members, noMethods, noMembers);
}

cow_List<cow_String> asoK_AssemblyFragment::ExclusionList() const {
  cow_List<cow_String> excluded;
  if (!IsAssemblyObject()) {
    excluded.Append("Instance");
    excluded.Append("instances");
  }
  return excluded;
}

omu_Owned asoK_AssemblyFragment::Instance(omu_Arguments& args) {
  auto* assembly = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!assembly) NEX_THROW(nex_TextException(atr_Translate("There is no assembly to instance the part in.")));
  cow_String name = args.Text("name");
  omu_ZentroName checked(name, omu_OBJECT_NAME);
  auto* partObject = args.Object<omu_InterfaceObj>("part");
  bool dependent = args.Flag("dependent", false);
  bool found = false;
  std::unique_ptr<omu_Primitive> partName(partObject ? partObject->GetMember("name", found) : nullptr);
  auto const* text = dynamic_cast<omu_PrimString const*>(partName.get());
  if (!text) NEX_THROW(omu_TypeErrorException(atr_String("part: a Part object is required")));
  rgnK_Owner owner(PrimaryObjShortcut());
  cow_String modelName = owner.ModelName();
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName(modelName);
  ptoK_PartRepository const& repo = ptoK_ConstGetPartRepos(bas_Basis::Working(), modelName);
  ftr_FeatureList& list = assembly->GetFeatureList();
  if (list.NameInUse(name, ftr_NAMES_FEATURE))
    NEX_THROW(omu_ValueErrorException(atr_String(("The name '" + name.Std() + "' is already in use.").c_str())));
  cow_String message;
  if (!asoF_Utils::CheckPartValidity(repo, text->Value(), list, dependent, -1, message))
    NEX_THROW(nex_TextException(atr_String(message.Text())));
  asoF_PartInstance const* made = asoF_Utils::CreateInstance(list, name, modelName, repo.ConstGet(text->Value()),
                                                            repo, gsl_Matrix(), dependent, true, false);
  if (!made) NEX_THROW(nex_TextException(atr_Translate("Cannot create part instance.")));
  omu_Shortcut instances = Member(PrimaryObjShortcut(), "instances");
  return std::make_unique<asoK_InstanceIntObj>(modelName, name, Entry(instances, name));
}

omu_Owned asoK_AssemblyFragment::GetInstances() {
  rgnK_Owner owner(PrimaryObjShortcut());
  return std::make_unique<asoK_InstanceReposIntObj>(owner.ModelName(), Member(PrimaryObjShortcut(), "instances"));
}

void asoK_InstallAssemblyFragment() { static asoK_AssemblyFragment fragment; }
