#include "bas_MdbIntObj.h"

#include <map>
#include <string>

#include <memory>

#include "ftr_PrimaryObjFragment.h"
#include "mem_OwnedAs.h"
#include "sesK_SessionIntObj.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "omu_CommandException.h"
#include "omu_Literal.h"
#include "ftr_CmdClient.h"
#include "omu_ZentroName.h"
#include "pyo_Module.h"
#include "pyo_Root.h"
#include "rgnF_Set.h"

template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bas_SpaceEnm, 1>::table[] = {
    {"THREE_D", bas_THREE_D}, {"TWO_D_PLANAR", bas_TWO_D_PLANAR}, {"AXISYMMETRIC", bas_AXISYMMETRIC}, {nullptr, 0}};
template <>
omu_PrimEnumBase::PrimEnumTableEl const omu_PrimEnum<bas_AnalysisEnm, 1>::table[] = {
    {"DEFORMABLE_BODY", bas_DEFORMABLE_BODY},
    {"ANALYTIC_RIGID_SURFACE", bas_ANALYTIC_RIGID_SURFACE},
    {"EULERIAN", bas_EULERIAN},
    {nullptr, 0}};

static std::unique_ptr<bas_PartHost>& HostSlot() {
  static std::unique_ptr<bas_PartHost> host;
  return host;
}
bas_PartHost* bas_PartHost::Instance() { return HostSlot().get(); }
void bas_PartHost::Install(std::unique_ptr<bas_PartHost> host) { HostSlot() = std::move(host); }

namespace {
omu_Shortcut RootShortcut() { return omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")); }
omu_Shortcut ModelsShortcut() { return omu_Shortcut(omu_SimpleMemShortcutImpl(RootShortcut(), "models")); }

bas_PartHost& Host() {
  bas_PartHost* host = bas_PartHost::Instance();
  if (!host) NEX_THROW(nex_TextException(atr_String("Parts are not available: the part module is not loaded.")));
  return *host;
}


// changeKey(fromName=, toName=) of a repository: the old name must be
// there and the new one acceptable.
void ReadChangeKey(omu_Arguments const& args, omu_DictIntObjABC<cow_String> const& repo, cow_String& fromName,
                   cow_String& toName) {
  fromName = args.Text("fromName");
  toName = args.Text("toName");
  if (!repo.HasKey(fromName)) NEX_THROW(omu_KeyErrorException(atr_String(fromName)));
  omu_ZentroName checked(toName, omu_OBJECT_NAME);
}

// The module of the symbolic constants of models and parts.
class bas_PartPytModule : public pyo_Module {
public:
  bas_PartPytModule() : pyo_Module("part", methods, ImportAll) {
    DefineConstants();
    DefineType("Part");
  }
  void DefineConstants() override {
    DefineConstant(omu_PrimEnum<bas_SpaceEnm, 1>());
    DefineConstant(omu_PrimEnum<bas_AnalysisEnm, 1>());
  }
  static methodTable const methods[];
};
omu_InterfaceObj::methodTable const bas_PartPytModule::methods[] = {{nullptr, nullptr}};

// Held by a plain pointer: destroyed by bas_RemoveScripting only, never
// among the static objects at exit (after the module registry is gone).
bas_PartPytModule*& PartModule() {
  static bas_PartPytModule* module = nullptr;
  return module;
}
}  // namespace

omu_ArgDesc const modelArgs[] = {{"name", omu_ARG_STRING, true, nullptr, "the name of the new model", nullptr},
                                 {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const pathArgs[] = {{"pathName", omu_ARG_STRING, true, nullptr, "the database file", nullptr},
                                {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};
omu_ArgDesc const partArgs[] = {
    {"name", omu_ARG_STRING, true, nullptr, "the name of the new part", nullptr},
    {"dimensionality", omu_ARG_ENUM, false, "THREE_D", "THREE_D, TWO_D_PLANAR or AXISYMMETRIC", "SymbolicConstant"},
    {"type", omu_ARG_ENUM, false, "DEFORMABLE_BODY", "DEFORMABLE_BODY, ANALYTIC_RIGID_SURFACE or EULERIAN",
     "SymbolicConstant"},
    {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}};

omu_InterfaceObj::methodTable const bas_MdbIntObj::methods[] = {
    {"Model", OMU_METHOD(bas_MdbIntObj, Model), 0, modelArgs,
     "Creates an empty model; one of that name is replaced."},
    {"saveAs", OMU_METHOD(bas_MdbIntObj, SaveAs), 0, pathArgs, "Writes the database to the file."},
    {"openMdb", OMU_METHOD(bas_MdbIntObj, OpenMdb), 0, pathArgs, "Reads a database file and makes it current."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const bas_MdbIntObj::members[] = {{"models", OMU_GETTER(bas_MdbIntObj, GetModels), nullptr},
                                                                {nullptr, nullptr, nullptr}};

bas_MdbIntObj::bas_MdbIntObj() {
  DescribeType("Mdb", methods, members);
  SetShortcut(RootShortcut());
}

namespace {
struct MdbHooks {
  std::map<std::string, std::function<omu_Owned()>> members;
  std::map<std::string, std::function<std::unique_ptr<omu_InterfaceObj>()>> fragments;
  std::map<std::string, std::function<void()>> saved;
  std::map<std::string, std::function<void()>> opened;
};
MdbHooks& Hooks() {
  static MdbHooks hooks;
  return hooks;
}
void Run(std::map<std::string, std::function<void()>> const& hooks) {
  for (auto const& h : hooks) h.second();
}
}  // namespace

void bas_MdbIntObj::RegisterMember(cow_String const& name, std::function<omu_Owned()> make) {
  Hooks().members[name.Std()] = std::move(make);
}
void bas_MdbIntObj::UnregisterMember(cow_String const& name) {
  Hooks().members.erase(name.Std());
  Hooks().saved.erase(name.Std());
  Hooks().opened.erase(name.Std());
}
void bas_MdbIntObj::OnSave(cow_String const& name, std::function<void()> hook) { Hooks().saved[name.Std()] = std::move(hook); }
void bas_MdbIntObj::OnNewDatabase(cow_String const& name, std::function<void()> hook) {
  Hooks().opened[name.Std()] = std::move(hook);
}

void bas_MdbIntObj::RegisterFragment(cow_String const& key, std::function<std::unique_ptr<omu_InterfaceObj>()> make) {
  Hooks().fragments[key.Std()] = std::move(make);
}
void bas_MdbIntObj::UnregisterFragment(cow_String const& key) { Hooks().fragments.erase(key.Std()); }

namespace {
// The registered fragment that serves the method, or null.
std::unique_ptr<omu_InterfaceObj> FragmentFor(cow_String const& name) {
  for (auto const& f : Hooks().fragments)
    if (std::unique_ptr<omu_InterfaceObj> fragment = f.second())
      if (fragment->IsMethod(name)) return fragment;
  return nullptr;
}
}  // namespace

bool bas_MdbIntObj::IsMethod(cow_String const& name) const {
  return omu_InterfaceObj::IsMethod(name) || FragmentFor(name) != nullptr;
}

omu_InterfaceObj::methodTable const* bas_MdbIntObj::MethodEntry(cow_String const& name) const {
  if (methodTable const* own = omu_InterfaceObj::MethodEntry(name)) return own;
  // The tables are static data of the fragment's class.
  std::unique_ptr<omu_InterfaceObj> fragment = FragmentFor(name);
  return fragment ? fragment->MethodEntry(name) : nullptr;
}

omu_Owned bas_MdbIntObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  omu_Owned own = omu_InterfaceObj::CallMethod(name, args, found);
  if (found) return own;
  std::unique_ptr<omu_InterfaceObj> fragment = FragmentFor(name);
  return fragment ? fragment->CallMethod(name, args, found) : nullptr;
}

cow_List<cow_String> bas_MdbIntObj::MethodList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MethodList();
  for (auto const& f : Hooks().fragments)
    if (std::unique_ptr<omu_InterfaceObj> fragment = f.second())
      for (cow_String const& n : fragment->MethodList())
        if (!names.Contains(n)) names.Append(n);
  return names;
}

bool bas_MdbIntObj::ShouldJournal(cow_String const& method) const {
  if (omu_InterfaceObj::IsMethod(method)) return omu_InterfaceObj::ShouldJournal(method);
  std::unique_ptr<omu_InterfaceObj> fragment = FragmentFor(method);
  return fragment ? fragment->ShouldJournal(method) : true;
}

omu_Owned bas_MdbIntObj::GetMember(cow_String const& name, bool& found) {
  auto it = Hooks().members.find(name.Std());
  if (it == Hooks().members.end()) return omu_InterfaceObj::GetMember(name, found);
  found = true;
  return it->second();
}

cow_List<cow_String> bas_MdbIntObj::MemberList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MemberList();
  for (auto const& m : Hooks().members) names.Append(cow_String(m.first.c_str()));
  return names;
}

omu_Owned bas_MdbIntObj::Model(omu_Arguments& args) {
  cow_String name = args.Text("name");
  omu_ZentroName checked(name, omu_OBJECT_NAME);
  bas_Mdb mdb = bas_Basis::Fetch();
  // A new model replaces one of that name, as a new part does.
  mdb.Models().Remove(name);
  mdb.AddModel(name);
  bas_Basis::Replace(mdb);
  return std::make_unique<bas_ModelIntObj>(bas_MakeModelShortcut(mdb, name));
}

omu_Owned bas_MdbIntObj::GetModels() { return std::make_unique<bas_ModelReposIntObj>(); }

omu_Owned bas_MdbIntObj::SaveAs(omu_Arguments& args) {
  cow_String path = args.Text("pathName");
  if (path.IsEmpty()) NEX_THROW(omu_ValueErrorException(atr_String("saveAs() requires a path name")));
  bas_Basis::Current().Save(path);
  Run(Hooks().saved);
  return nullptr;
}

namespace {
// Rebuilds each root assembly read from a file; its sets must then name
// what they named when saved. An assembly whose features fail on open is
// left as it regenerated, unchecked.
void RegenerateAssemblies(bas_Mdb& mdb) {
  // Instances look their parts up in the database read, in their own model.
  bas_WorkingScope working(mdb);
  ftr_CmdClient& client = ftr_Toolset::TheToolset().GetCmdClient();
  cow_String const previous = client.GetModelName();
  for (cow_String const& name : mdb.Models().Keys()) {
    client.SetModelName(name);
    ftr_FeatureList& list = mdb.GetModel(name)->GetRootAssembly().GetFeatureList();
    bool ok = false;
    try {
      ftr_RestoringStateScope restoring(list);
      ok = list.Regenerate();
    } catch (nex_Exception const&) {
      ok = false;
    }
    if (ok) rgnF_CheckSetsAsSaved(list, cow_String("the assembly"), cow_String("its instances'"));
  }
  client.SetModelName(previous);
}
}  // namespace

omu_Owned bas_MdbIntObj::OpenMdb(omu_Arguments& args) {
  cow_String path = args.Text("pathName");
  if (path.IsEmpty()) NEX_THROW(omu_ValueErrorException(atr_String("openMdb() requires a path name")));
  bas_Mdb mdb = bas_Mdb::Open(path);
  // Evaluated results are not stored: the parts rebuild theirs, then the
  // assemblies (whose instances show the parts).
  if (bas_PartHost* host = bas_PartHost::Instance()) host->RegenerateParts(mdb);
  RegenerateAssemblies(mdb);
  bas_Basis::Replace(mdb);
  Run(Hooks().opened);
  return std::make_unique<bas_MdbIntObj>();
}

omu_InterfaceObj::methodTable const bas_ModelReposIntObj::methods[] = {
    {"changeKey", OMU_METHOD(bas_ModelReposIntObj, ChangeKey), 0, omu_ChangeKeyArguments,
     "Renames a model; one under the new name is replaced."},
    {nullptr, nullptr}};

bas_ModelReposIntObj::bas_ModelReposIntObj() {
  DescribeType("ModelRepository", methods, nullptr);
  SetShortcut(ModelsShortcut());
}

cow_List<cow_String> bas_ModelReposIntObj::Keys() const {
  cow_List<cow_String> keys = bas_Basis::Current().Models().Keys();
  keys.Sort();
  return keys;
}

bool bas_ModelReposIntObj::HasKey(cow_String const& key) const { return bas_Basis::Current().ConstGetModel(key) != nullptr; }

omu_Owned bas_ModelReposIntObj::Subscript(cow_String const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<bas_ModelIntObj>(bas_MakeModelShortcut(bas_Basis::Current(), key));
}

void bas_ModelReposIntObj::DeleteKey(cow_String const& key) {
  bas_Mdb mdb = bas_Basis::Fetch();
  if (!mdb.Models().Remove(key)) NEX_THROW(omu_KeyErrorException(atr_String(key)));
  bas_Basis::Replace(mdb);
}

omu_Owned bas_ModelReposIntObj::ChangeKey(omu_Arguments& args) {
  cow_String fromName, toName;
  ReadChangeKey(args, *this, fromName, toName);
  if (toName == fromName) return nullptr;
  bas_Mdb mdb = bas_Basis::Fetch();
  // The model keeps its identifier; one already under the new name goes.
  mdb.Models().Remove(toName);
  mdb.Models().Rename(fromName, toName);
  mdb.GetModel(toName)->SetName(toName);
  bas_Basis::Replace(mdb);
  return nullptr;
}

omu_InterfaceObj::methodTable const bas_ModelIntObj::methods[] = {
    {"Part", OMU_METHOD(bas_ModelIntObj, Part), 0, partArgs,
     "Creates a part without features; one of that name is replaced."},
    {nullptr, nullptr}};
omu_InterfaceObj::memberTable const bas_ModelIntObj::members[] = {
    {"name", OMU_GETTER(bas_ModelIntObj, GetName), nullptr},
    {"parts", OMU_GETTER(bas_ModelIntObj, GetParts), nullptr},
    {"rootAssembly", OMU_GETTER(bas_ModelIntObj, GetRootAssembly), nullptr},
    {nullptr, nullptr, nullptr}};

bas_ModelIntObj::bas_ModelIntObj(bas_Shortcut<bas_NewModel> const& model) : model_(model) {
  DescribeType("Model", methods, members);
  SetShortcut(model);
}

namespace {
std::vector<std::pair<std::string, bas_ModelFragmentFactory>>& ModelFragments() {
  static std::vector<std::pair<std::string, bas_ModelFragmentFactory>> factories;
  return factories;
}
}  // namespace

cow_String bas_ModelFragment::ModelName() const { return model_.ConstGet(bas_Basis::Current()).GetName(); }

void bas_ModelIntObj::RegisterFragment(cow_String const& key, bas_ModelFragmentFactory make) {
  for (auto& f : ModelFragments())
    if (f.first == key.Std()) {
      f.second = std::move(make);
      return;
    }
  ModelFragments().emplace_back(key.Std(), std::move(make));
}

void bas_ModelIntObj::UnregisterFragment(cow_String const& key) {
  auto& all = ModelFragments();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->first == key.Std()) {
      all.erase(it);
      return;
    }
}

std::vector<std::unique_ptr<bas_ModelFragment>> bas_ModelIntObj::Fragments() const {
  std::vector<std::unique_ptr<bas_ModelFragment>> made;
  for (auto const& f : ModelFragments())
    if (auto fragment = f.second(model_)) made.push_back(std::move(fragment));
  return made;
}

bool bas_ModelIntObj::IsMethod(cow_String const& name) const {
  if (omu_InterfaceObj::IsMethod(name)) return true;
  for (auto const& f : Fragments())
    if (f->IsMethod(name)) return true;
  return false;
}

omu_InterfaceObj::methodTable const* bas_ModelIntObj::MethodEntry(cow_String const& name) const {
  if (methodTable const* own = omu_InterfaceObj::MethodEntry(name)) return own;
  for (auto const& f : Fragments())
    if (methodTable const* entry = f->MethodEntry(name)) return entry;
  return nullptr;
}

omu_Owned bas_ModelIntObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  omu_Owned own = omu_InterfaceObj::CallMethod(name, args, found);
  if (found) return own;
  for (auto const& f : Fragments()) {
    omu_Owned result = f->CallMethod(name, args, found);
    if (found) return result;
  }
  return nullptr;
}

bool bas_ModelIntObj::IsMember(cow_String const& name) const {
  if (omu_InterfaceObj::IsMember(name)) return true;
  for (auto const& f : Fragments())
    if (f->IsMember(name)) return true;
  return false;
}

omu_Owned bas_ModelIntObj::GetMember(cow_String const& name, bool& found) {
  omu_Owned own = omu_InterfaceObj::GetMember(name, found);
  if (found) return own;
  for (auto const& f : Fragments()) {
    omu_Owned member = f->GetMember(name, found);
    if (found) return member;
  }
  return nullptr;
}

cow_List<cow_String> bas_ModelIntObj::MemberList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MemberList();
  for (auto const& f : Fragments())
    for (cow_String const& n : f->MemberList())
      if (!names.Contains(n)) names.Append(n);
  return names;
}

cow_List<cow_String> bas_ModelIntObj::MethodList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MethodList();
  for (auto const& f : Fragments())
    for (cow_String const& n : f->MethodList())
      if (!names.Contains(n)) names.Append(n);
  return names;
}

bool bas_ModelIntObj::ShouldJournal(cow_String const& method) const {
  if (omu_InterfaceObj::IsMethod(method)) return true;
  for (auto const& f : Fragments())
    if (f->IsMethod(method)) return f->ShouldJournal(method);
  return true;
}

cow_String bas_ModelIntObj::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const {
  if (!omu_InterfaceObj::IsMethod(method))
    for (auto const& f : Fragments())
      if (f->IsMethod(method)) return f->CommandPath(path, method, args);
  return omu_InterfaceObj::CommandPath(path, method, args);
}

omu_Owned bas_ModelIntObj::Part(omu_Arguments& args) {
  cow_String name = args.Text("name");
  omu_PrimEnum<bas_SpaceEnm, 1> space(bas_THREE_D);
  omu_PrimEnum<bas_AnalysisEnm, 1> analysis(bas_DEFORMABLE_BODY);
  args.Enum(space, "dimensionality");
  args.Enum(analysis, "type");
  omu_ZentroName checked(name, omu_OBJECT_NAME);
  bas_Mdb mdb = bas_Basis::Fetch();
  cow_String model = model_.ConstGet(mdb).GetName();
  Host().CreatePart(mdb, model, name, space.NumericValue(), analysis.NumericValue());
  bas_Basis::Replace(mdb);
  return std::make_unique<bas_PartIntObj>(Host().PartShortcut(mdb, model_, name));
}

omu_Owned bas_ModelIntObj::GetName() { return std::make_unique<omu_PrimString>(model_.ConstGet(bas_Basis::Current()).GetName()); }
// Members of a model that is gone raise the access error at once.
omu_Owned bas_ModelIntObj::GetParts() {
  model_.ConstGet(bas_Basis::Current());
  return std::make_unique<bas_PartReposIntObj>(model_);
}
omu_Owned bas_ModelIntObj::GetRootAssembly() {
  model_.ConstGet(bas_Basis::Current());
  return std::make_unique<bas_AssemblyIntObj>(model_);
}

omu_InterfaceObj::methodTable const bas_PartReposIntObj::methods[] = {
    {"changeKey", OMU_METHOD(bas_PartReposIntObj, ChangeKey), 0, omu_ChangeKeyArguments,
     "Renames a part; one under the new name is replaced."},
    {nullptr, nullptr}};

bas_PartReposIntObj::bas_PartReposIntObj(bas_Shortcut<bas_NewModel> const& model) : model_(model) {
  DescribeType("PartRepository", methods, nullptr);
  SetShortcut(Host().PartsShortcut(model));
}

cow_List<cow_String> bas_PartReposIntObj::Keys() const { return Host().PartNames(bas_Basis::Current(), model_.Name()); }

bool bas_PartReposIntObj::HasKey(cow_String const& key) const {
  return Host().HasPart(bas_Basis::Current(), model_.Name(), key);
}

omu_Owned bas_PartReposIntObj::Subscript(cow_String const& key) {
  if (!HasKey(key)) return nullptr;
  return std::make_unique<bas_PartIntObj>(Host().PartShortcut(bas_Basis::Current(), model_, key));
}

void bas_PartReposIntObj::DeleteKey(cow_String const& key) {
  bas_Mdb mdb = bas_Basis::Fetch();
  if (!Host().RemovePart(mdb, model_.ConstGet(mdb).GetName(), key)) NEX_THROW(omu_KeyErrorException(atr_String(key)));
  bas_Basis::Replace(mdb);
}

omu_Owned bas_PartReposIntObj::ChangeKey(omu_Arguments& args) {
  cow_String fromName, toName;
  ReadChangeKey(args, *this, fromName, toName);
  bas_Mdb mdb = bas_Basis::Fetch();
  Host().RenamePart(mdb, model_.ConstGet(mdb).GetName(), fromName, toName);
  bas_Basis::Replace(mdb);
  return nullptr;
}

ftr_PrimaryObject* bas_PrimaryIntObj::CurrentObject() const {
  // Names and members only read the object: the current one serves.
  return const_cast<ftr_PrimaryObject*>(ConstObject(bas_Basis::Current()));
}

bool bas_PrimaryIntObj::IsMethod(cow_String const& name) const {
  if (omu_InterfaceObj::IsMethod(name)) return true;
  ftr_PrimaryObject* object = CurrentObject();
  if (!object) return false;
  bas_Shortcut<ftr_PrimaryObject> shortcut(BaseShortcut());
  return ftr_PrimaryObjFragment::FragmentHasMethod(object, shortcut, name);
}

omu_Owned bas_PrimaryIntObj::CallMethod(cow_String const& name, omu_Arguments& args, bool& found) {
  omu_Owned own = omu_InterfaceObj::CallMethod(name, args, found);
  if (found) return own;
  if (!ftr_PrimaryObjFragment::FragmentHasMethod(CurrentObject(), bas_Shortcut<ftr_PrimaryObject>(BaseShortcut()),
                                                 name))
    return nullptr;
  // The call changes a working copy, made current only when it succeeds.
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* object = Object(mdb);
  if (!object) return nullptr;
  omu_Owned result = nullptr;
  {
    bas_WorkingScope working(mdb);
    try {
      result = ftr_PrimaryObjFragment::Dispatch(object, bas_Shortcut<ftr_PrimaryObject>(BaseShortcut()), name, args,
                                                found);
    } catch (...) {
      if (working.KeepsOnError()) bas_Basis::Replace(mdb);
      throw;
    }
  }
  if (found) bas_Basis::Replace(mdb);
  return result;
}

omu_InterfaceObj::methodTable const* bas_PrimaryIntObj::MethodEntry(cow_String const& name) const {
  methodTable const* own = omu_InterfaceObj::MethodEntry(name);
  return own ? own : ftr_PrimaryObjFragment::FragmentMethodEntry(name);
}

bool bas_PrimaryIntObj::IsMember(cow_String const& name) const {
  if (omu_InterfaceObj::IsMember(name)) return true;
  ftr_PrimaryObject* object = CurrentObject();
  return object && ftr_PrimaryObjFragment::FragmentMemberList(object, bas_Shortcut<ftr_PrimaryObject>(BaseShortcut()))
                       .Contains(name);
}

omu_Owned bas_PrimaryIntObj::GetMember(cow_String const& name, bool& found) {
  omu_Owned own = omu_InterfaceObj::GetMember(name, found);
  if (found) return own;
  ftr_PrimaryObject* object = CurrentObject();
  if (!object) return nullptr;
  return ftr_PrimaryObjFragment::DispatchMember(object, bas_Shortcut<ftr_PrimaryObject>(BaseShortcut()), name, found);
}

cow_List<cow_String> bas_PrimaryIntObj::MemberList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MemberList();
  ftr_PrimaryObject* object = CurrentObject();
  if (!object) return names;
  for (cow_String const& n :
       ftr_PrimaryObjFragment::FragmentMemberList(object, bas_Shortcut<ftr_PrimaryObject>(BaseShortcut())))
    if (!names.Contains(n)) names.Append(n);
  return names;
}

cow_List<cow_String> bas_PrimaryIntObj::MethodList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MethodList();
  ftr_PrimaryObject* object = CurrentObject();
  if (!object) return names;
  for (cow_String const& n : ftr_PrimaryObjFragment::FragmentMethodList(object, bas_Shortcut<ftr_PrimaryObject>(BaseShortcut())))
    if (!names.Contains(n)) names.Append(n);
  return names;
}

omu_InterfaceObj::memberTable const bas_PartIntObj::members[] = {
    {"name", OMU_GETTER(bas_PartIntObj, GetName), nullptr},
    {"dimensionality", OMU_GETTER(bas_PartIntObj, GetDimensionality), nullptr},
    {"type", OMU_GETTER(bas_PartIntObj, GetType), nullptr},
    {"features", OMU_GETTER(bas_PartIntObj, GetFeatures), nullptr},
    {nullptr, nullptr, nullptr}};

bas_PartIntObj::bas_PartIntObj(bas_Shortcut<ftr_PrimaryObject> const& part) : part_(part) {
  DescribeType("Part", nullptr, members);
  SetShortcut(part);
}

ftr_PrimaryObject const* bas_PartIntObj::ConstObject(bas_Mdb const& mdb) const { return &part_.ConstGet(mdb); }

ftr_PrimaryObject* bas_PartIntObj::Object(bas_Mdb& mdb) const { return &part_.Get(mdb); }

bool bas_PartIntObj::RegenerateObject(bas_Mdb& mdb) const {
  return Host().RegeneratePart(part_.ModelShortcut().Get(mdb), part_.Get(mdb));
}

omu_Owned bas_PartIntObj::GetName() { return std::make_unique<omu_PrimString>(part_.Name()); }

omu_Owned bas_PartIntObj::GetDimensionality() {
  omu_PrimEnum<bas_SpaceEnm, 1> value;
  ftr_Theory theory = part_.ConstGet(bas_Basis::Current()).ConstGetFeatureList().GetTheory(ftr_OWNER_ID);
  if (!value.SetValue(static_cast<bas_SpaceEnm>(theory.space))) return nullptr;
  return value.Copy();
}

omu_Owned bas_PartIntObj::GetType() {
  omu_PrimEnum<bas_AnalysisEnm, 1> value;
  ftr_Theory theory = part_.ConstGet(bas_Basis::Current()).ConstGetFeatureList().GetTheory(ftr_OWNER_ID);
  if (!value.SetValue(static_cast<bas_AnalysisEnm>(theory.type))) return nullptr;
  return value.Copy();
}

omu_InterfaceObj::memberTable const bas_AssemblyIntObj::members[] = {
    {"name", OMU_GETTER(bas_AssemblyIntObj, GetName), nullptr},
    {"features", OMU_GETTER(bas_AssemblyIntObj, GetFeatures), nullptr},
    {nullptr, nullptr, nullptr}};

bas_AssemblyIntObj::bas_AssemblyIntObj(bas_Shortcut<bas_NewModel> const& model) : model_(model) {
  DescribeType("Assembly", nullptr, members);
  SetShortcut(omu_Shortcut(omu_SimpleMemShortcutImpl(model, "rootAssembly")));
}

ftr_PrimaryObject const* bas_AssemblyIntObj::ConstObject(bas_Mdb const& mdb) const {
  return &model_.ConstGet(mdb).ConstGetRootAssembly();
}

ftr_PrimaryObject* bas_AssemblyIntObj::Object(bas_Mdb& mdb) const { return &model_.Get(mdb).GetRootAssembly(); }

bool bas_AssemblyIntObj::RegenerateObject(bas_Mdb& mdb) const {
  // Instances look their parts up in the assembly's own model.
  ftr_CmdClient& client = ftr_Toolset::TheToolset().GetCmdClient();
  cow_String const previous = client.GetModelName();
  client.SetModelName(model_.ConstGet(mdb).GetName());
  bool ok = false;
  try {
    ok = model_.Get(mdb).GetRootAssembly().GetFeatureList().Regenerate();
  } catch (...) {
    client.SetModelName(previous);
    throw;
  }
  client.SetModelName(previous);
  return ok;
}

omu_Owned bas_AssemblyIntObj::GetName() {
  return std::make_unique<omu_PrimString>(model_.ConstGet(bas_Basis::Current()).ConstGetRootAssembly().GetName());
}

omu_Owned bas_PrimaryIntObj::GetFeatures() {
  // Reaching the object first: one that is gone raises the access error.
  ConstObject(bas_Basis::Current());
  return std::make_unique<bas_FeatureReposIntObj>(std::shared_ptr<bas_PrimaryIntObj const>(mem_OwnedAs<bas_PrimaryIntObj>(Copy())));
}

bas_FeatureReposIntObj::bas_FeatureReposIntObj(std::shared_ptr<bas_PrimaryIntObj const> owner)
    : owner_(std::move(owner)) {
  DescribeType("Repository", nullptr, nullptr);
  SetShortcut(omu_Shortcut(omu_SimpleMemShortcutImpl(owner_->BaseShortcut(), "features")));
}

ftr_FeatureList const& bas_FeatureReposIntObj::ConstList() const {
  ftr_PrimaryObject const* object = owner_->ConstObject(bas_Basis::Current());
  if (!object)
    NEX_THROW(omu_AccessErrorException(cow_String("features"), atr_String("The object of these features no longer exists.")));
  return object->ConstGetFeatureList();
}

cow_List<cow_String> bas_FeatureReposIntObj::Keys() const {
  ftr_FeatureList const& list = ConstList();
  cow_List<cow_String> names;
  list.VisitIds([&](int id) {
    ftr_Feature const* f = list.ConstGet(id);
    if (f && f->NameScope() == ftr_NAMES_FEATURE) names.Append(f->GetName());
    return true;
  });
  return names;
}

bool bas_FeatureReposIntObj::HasKey(cow_String const& key) const {
  return ConstList().GetId(key, ftr_NAMES_FEATURE) != 0;
}

omu_Owned bas_FeatureReposIntObj::Subscript(cow_String const& key) {
  int id = ConstList().GetId(key, ftr_NAMES_FEATURE);
  if (!id) return nullptr;
  return std::make_unique<bas_FeatureIntObj>(key, id, BaseShortcut(), owner_);
}

void bas_FeatureReposIntObj::DeleteKey(cow_String const& key) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject* object = owner_->Object(mdb);
  int id = object ? object->ConstGetFeatureList().GetId(key, ftr_NAMES_FEATURE) : 0;
  if (!id) ThrowKeyError(atr_String(key));
  {
    bas_WorkingScope working(mdb);
    // The object regenerates as it does itself: a part keeps its own mesh
    // and model through the replay.
    object->GetFeatureList().Delete(id, false);
    owner_->RegenerateObject(mdb);
  }
  bas_Basis::Replace(mdb);
}

omu_InterfaceObj::memberTable const bas_FeatureIntObj::members[] = {
    {"name", OMU_GETTER(bas_FeatureIntObj, GetName), nullptr},
    {"id", OMU_GETTER(bas_FeatureIntObj, GetId), nullptr},
    {nullptr, nullptr, nullptr}};

bas_FeatureIntObj::bas_FeatureIntObj(cow_String const& name, int id, omu_Shortcut const& repository,
                                     std::shared_ptr<bas_PrimaryIntObj const> owner)
    : name_(name), id_(id), owner_(std::move(owner)) {
  DescribeType("Feature", nullptr, members);
  SetShortcut(omu_Shortcut(omu_SimpleDictShortcutImpl(repository, name)));
}

namespace {
std::map<std::string, bas_FeatureIntObj::MemberMaker>& FeatureMembers() {
  static std::map<std::string, bas_FeatureIntObj::MemberMaker> makers;
  return makers;
}
}  // namespace

void bas_FeatureIntObj::RegisterMember(cow_String const& name, MemberMaker make) {
  FeatureMembers()[name.Std()] = std::move(make);
}
void bas_FeatureIntObj::UnregisterMember(cow_String const& name) { FeatureMembers().erase(name.Std()); }

omu_Owned bas_FeatureIntObj::GetMember(cow_String const& name, bool& found) {
  auto it = FeatureMembers().find(name.Std());
  if (it == FeatureMembers().end()) return omu_InterfaceObj::GetMember(name, found);
  omu_Owned made = it->second(*this);
  found = made != nullptr;
  return made;
}

cow_List<cow_String> bas_FeatureIntObj::MemberList() const {
  cow_List<cow_String> names = omu_InterfaceObj::MemberList();
  for (auto const& m : FeatureMembers()) names.Append(cow_String(m.first.c_str()));
  return names;
}

omu_Owned bas_FeatureIntObj::GetName() { return std::make_unique<omu_PrimString>(name_); }
omu_Owned bas_FeatureIntObj::GetId() { return std::make_unique<omu_PrimNumber>(id_); }

void bas_InstallScripting() {
  pyo_SetRootFactory([]() -> std::unique_ptr<omu_InterfaceObj> { return std::make_unique<bas_MdbIntObj>(); });
  pyo_SetSessionFactory([]() -> std::unique_ptr<omu_InterfaceObj> { return std::make_unique<sesK_SessionIntObj>(); });
  if (!PartModule()) PartModule() = new bas_PartPytModule();
}

void bas_RemoveScripting() {
  delete PartModule();
  PartModule() = nullptr;
  pyo_SetRootFactory(nullptr);
  pyo_SetSessionFactory(nullptr);
}
