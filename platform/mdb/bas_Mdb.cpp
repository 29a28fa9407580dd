#include "bas_Mdb.h"

#include "bas_MdbIntObj.h"
#include "omu_CommandException.h"
#include "omu_MethodCall.h"

#include "cmdK_CommandDeliveryRole.h"

#include "omi_Singleton.h"
#include "omu_ZentroName.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
// Fields 1 to 4 held the parts of earlier builds (see the reader).
cls_FieldHandle const hName("_name", 0), hNames("_names", 1), hObjects("_objects", 3),
    hRootAssembly("_rootAssembly", 5), hExtensions("_extensions", 6);
cls_FieldHandle const hModelNames("_modelNames", 0), hModelIds("_modelIds", 1), hModels("_models", 2),
    hModelLastId("_modelLastId", 3);

[[noreturn]] void Corrupt(char const* what) {
  atr_String m("Corrupt database file: ");
  m << what;
  NEX_THROW(cls_FileException(m));
}

// Writes a repository as parallel lists of names, ids and objects.
template <class T>
void WriteRepository(cls_WriteVisitor const& w, mdl_IDRepository<T> const& repo, cls_FieldHandle const& names,
                     cls_FieldHandle const& ids, cls_FieldHandle const& objects, cls_FieldHandle const& lastId) {
  cow_List<int> idList;
  for (cow_String const& k : repo.Keys()) idList.Append(repo.GetId(k));
  w.WriteStringList(names, repo.Keys());
  w.WriteIntList(ids, idList);
  w.WriteInt(lastId, repo.LastId());
  cls_WriteVisitor list(w, objects);
  if (!list.StartWrite(cls_ListTypeId, cls_Uid())) return;
  list.CheckCollectionType(cls_CollObjectList);
  cls_ListWriter lw = list.GetListWriter();
  for (cow_String const& k : repo.Keys()) {
    cls_WriteRequestListObj request(lw);
    repo.ConstGet(k)->DBWrite(cls_WriteVisitor(request));
  }
}

template <class T>
void ReadRepository(cls_ReadVisitor const& r, mdl_IDRepository<T>& repo, unsigned typeId, cls_FieldHandle const& names,
                    cls_FieldHandle const& ids, cls_FieldHandle const& objects, cls_FieldHandle const& lastId) {
  cow_List<cow_String> nameList = r.ReadStringList(names);
  cow_List<int> idList = r.ReadIntList(ids);
  cls_ListReader lr = cls_ReadVisitor(r, objects).GetListReader();
  if (nameList.Length() != idList.Length() || nameList.Length() != lr.Count())
    Corrupt("a repository's names, ids and objects differ in number");
  for (int i = 0; lr.HasNext(); ++i) {
    lr.Next();
    std::unique_ptr<T> object(lr.Object<T>(typeId));
    if (!object) Corrupt("a repository holds an empty entry");
    if (repo.Has(nameList[i]) || idList[i] <= 0 || repo.HasId(idList[i]))
      Corrupt("a repository holds a name or an id twice, or a bad id");
    // Names from a file keep the rules of names given by a script.
    if (!omu_ZentroName::IsValid(nameList[i])) Corrupt("a repository holds an invalid name");
    repo.Insert(nameList[i], std::move(object), idList[i]);
  }
  // New ids never collide with stored ones, whatever the stored last id says.
  repo.SetLastId(r.ReadInt(lastId));
}

std::map<std::string, bas_ExtensionFactory>& ExtensionFactories() {
  static std::map<std::string, bas_ExtensionFactory> factories;
  return factories;
}
}  // namespace

unsigned bas_NewModel::TypeId() { return unsigned(typ_ArchCompTable::TypeId(770, 2)); }

bas_NewModel::bas_NewModel(cow_String const& name)
    : name_(name),
      rootAssembly_(std::make_unique<ftr_PrimaryObject>(
          "Assembly", ftr_ROOT_ASSEMBLY_KIND, ftr_Theory{ftr_Theory::ASSEMBLY, ftr_Theory::ASSEMBLY, false})) {
  for (auto const& f : ExtensionFactories()) extensions_[f.first] = mdl_Shared<mdl_Extension>(f.second());
}

bas_NewModel::bas_NewModel(cls_ReadVisitor const& r) : name_(r.ReadString(hName)), uid_(r.GetUid()) {
  // Parts live in the parts repository extension; files of earlier builds
  // could hold parts in a store of the model itself, which is gone.
  if (!r.ReadStringList(hNames).IsEmpty() || cls_ReadVisitor(r, hObjects).GetListReader().Count() > 0)
    NEX_THROW(cls_FileException(atr_String(
        "The database keeps parts outside the model's parts repository (an earlier form): it cannot be opened")));
  // Always written: an empty one stored is a lost assembly.
  if (r.Has(hRootAssembly) && r.IsNullObject(hRootAssembly)) Corrupt("a model's root assembly is empty");
  std::unique_ptr<ftr_PrimaryObject> root;
  try {
    root = r.ReadObject<ftr_PrimaryObject>(hRootAssembly, ftr_PrimaryObject::TypeId());
  } catch (cls_FileException const& e) {
    atr_String m("the root assembly of model ");
    m << name_;
    cls_RethrowWithin(e, m);
  }
  if (!root)
    root = std::make_unique<ftr_PrimaryObject>("Assembly", ftr_ROOT_ASSEMBLY_KIND,
                                               ftr_Theory{ftr_Theory::ASSEMBLY, ftr_Theory::ASSEMBLY, false});
  if (root->PrimaryObjectKind() != ftr_ROOT_ASSEMBLY_KIND) Corrupt("a model's root assembly is not an assembly");
  rootAssembly_ = mdl_Shared<ftr_PrimaryObject>(std::move(root));
  cls_ReadVisitor extensions(r, hExtensions);
  if (!extensions.IsEmpty()) extensionsUid_ = extensions.GetUid();
  cls_ListReader lr = extensions.GetListReader();
  while (lr.HasNext()) {
    lr.Next();
    // An extension of a name no part of the library makes is a damaged one.
    if (!ExtensionFactories().count(lr.Key().Std())) Corrupt("a model holds an extension of an unknown name");
    std::unique_ptr<mdl_Extension> extension(lr.Object<mdl_Extension>(mdl_Extension::TypeId()));
    if (!extension) Corrupt("a model holds an empty extension");
    extensions_[lr.Key().Std()] = mdl_Shared<mdl_Extension>(std::move(extension));
  }
}

void bas_NewModel::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteString(hName, name_);
  rootAssembly_.ConstGet()->DBWrite(cls_WriteVisitor(w, hRootAssembly));
  if (extensions_.empty()) return;
  cls_WriteVisitor extensions(w, hExtensions);
  if (!extensions.StartWrite(cls_StringMapTypeId, extensionsUid_)) return;
  extensions.CheckCollectionType(cls_CollStringObjectMap);
  cls_ListWriter lw = extensions.GetListWriter();
  for (auto const& e : extensions_) {
    cls_WriteRequestListObj request(lw, cow_String(e.first));
    e.second.ConstGet()->DBWrite(cls_WriteVisitor(request));
  }
}

cow_String const& bas_NewModel::partCmd() {
  static cow_String const name("parts");
  return name;
}

cow_String const& bas_NewModel::sectionCmd() {
  static cow_String const name("sections");
  return name;
}

cow_String const& bas_NewModel::materialCmd() {
  static cow_String const name("materials");
  return name;
}

cow_String const& bas_NewModel::profileCmd() {
  static cow_String const name("profiles");
  return name;
}

void bas_NewModel::RegisterExtensionFactory(cow_String const& name, bas_ExtensionFactory factory) {
  ExtensionFactories()[name.Std()] = factory;
}

mdl_Extension* bas_NewModel::GetExtension(cow_String const& name) {
  auto it = extensions_.find(name.Std());
  if (it == extensions_.end()) {
    auto f = ExtensionFactories().find(name.Std());
    if (f == ExtensionFactories().end()) return nullptr;
    it = extensions_.emplace(name.Std(), mdl_Shared<mdl_Extension>(f->second())).first;
  }
  return it->second.Get();
}

mdl_Extension const* bas_NewModel::ConstGetExtension(cow_String const& name) const {
  auto it = extensions_.find(name.Std());
  return it == extensions_.end() ? nullptr : it->second.ConstGet();
}

void bas_NewModel::SetExtension(cow_String const& name, std::unique_ptr<mdl_Extension> extension) {
  if (!extension)
    extensions_.erase(name.Std());
  else
    extensions_[name.Std()] = mdl_Shared<mdl_Extension>(std::move(extension));
}

bool bas_NewModel::SharesExtensionWith(bas_NewModel const& o, cow_String const& name) const {
  auto a = extensions_.find(name.Std());
  auto b = o.extensions_.find(name.Std());
  return a != extensions_.end() && b != o.extensions_.end() && a->second.SharesWith(b->second);
}

namespace {
[[noreturn]] void NotARepository(char const* what = "parts") {
  atr_String m("The model's ");
  m << what << " extension is not a repository";
  NEX_THROW(nex_TextException(m));
}
}  // namespace

cow_String const& bas_NewModel::sketchCmd() {
  static cow_String const name("sketches");
  return name;
}

mdl_Repository& bas_NewModel::GetSketchCmd() {
  mdl_Repository* repo = dynamic_cast<mdl_Repository*>(GetExtension(sketchCmd()));
  if (!repo) NotARepository("sketches");
  return *repo;
}

mdl_Repository const& bas_NewModel::ConstGetSketchCmd() const {
  mdl_Repository const* repo = dynamic_cast<mdl_Repository const*>(ConstGetExtension(sketchCmd()));
  if (!repo) NotARepository("sketches");
  return *repo;
}

mdl_Repository& bas_NewModel::GetPartCmd() {
  mdl_Repository* repo = dynamic_cast<mdl_Repository*>(GetExtension(partCmd()));
  if (!repo) NotARepository();
  return *repo;
}

mdl_Repository const& bas_NewModel::ConstGetPartCmd() const {
  mdl_Repository const* repo = dynamic_cast<mdl_Repository const*>(ConstGetExtension(partCmd()));
  if (!repo) NotARepository();
  return *repo;
}

ftr_PrimaryObject const* bas_NewModel::ConstGetPart(cow_String const& name) const {
  bas_PartHost const* host = bas_PartHost::Instance();
  return host ? host->ConstGetPartObject(*this, name) : nullptr;
}

ftr_PrimaryObject* bas_NewModel::GetPart(cow_String const& name) {
  bas_PartHost* host = bas_PartHost::Instance();
  return host ? host->GetPartObject(*this, name) : nullptr;
}

unsigned bas_NewModel::GetPartId(cow_String const& name) const {
  bas_PartHost const* host = bas_PartHost::Instance();
  return host ? host->GetPartId(*this, name) : 0;
}

unsigned bas_Mdb::TypeId() { return unsigned(typ_ArchCompTable::TypeId(770, 1)); }

bas_Mdb::bas_Mdb() { AddModel("Model-1"); }

bas_Mdb::bas_Mdb(cls_ReadVisitor const& r) : uid_(r.GetUid()) {
  ReadRepository(r, models_, bas_NewModel::TypeId(), hModelNames, hModelIds, hModels, hModelLastId);
}

void bas_Mdb::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  WriteRepository(w, models_, hModelNames, hModelIds, hModels, hModelLastId);
}

bas_NewModel& bas_Mdb::AddModel(cow_String const& name) {
  models_.Insert(name, std::make_unique<bas_NewModel>(name));
  return *models_.Get(name);
}

std::vector<uint8_t> bas_Mdb::ToBytes() const {
  cls_Writer w;
  DBWrite(w.Root());
  return w.Bytes();
}

bas_Mdb bas_Mdb::FromBytes(std::vector<uint8_t> const& bytes) {
  cls_Reader reader(bytes);
  std::unique_ptr<bas_Mdb> mdb(reader.ReadRoot<bas_Mdb>(TypeId()));
  return *mdb;
}

void bas_Mdb::Save(cow_String const& path) const {
  cls_Writer w;
  DBWrite(w.Root());
  w.WriteFile(path);
}

bas_Mdb bas_Mdb::Open(cow_String const& path) {
  std::unique_ptr<cls_Reader> reader = cls_Reader::FromFile(path);
  std::unique_ptr<bas_Mdb> mdb(reader->ReadRoot<bas_Mdb>(TypeId()));
  return *mdb;
}

bas_Basis& bas_Basis::Instance() {
  static bas_Basis basis;
  return basis;
}

sesK_SessionState& sesK_SessionState::Instance() {
  static sesK_SessionState state;
  return state;
}

namespace {
void RegisterModelDatabase(cls_ClassRegistrar& reg) {
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<bas_Mdb>>("bas_Mdb", 800, cls_NoParent));
  reg.AddAttribute(hModelNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList, true);
  reg.AddAttribute(hModelIds, cls_AttrObject, cls_ListTypeId, cls_CollIntList, true);
  reg.AddAttribute(hModels, cls_AttrObject, cls_ListTypeId, cls_CollObjectList, true);
  reg.AddAttribute(hModelLastId, cls_AttrInt, 1, cls_CollSingle);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<bas_NewModel>>("bas_NewModel", 800, cls_NoParent));
  reg.AddAttribute(hName, cls_AttrString, 1, cls_CollSingle, true);
  // The part store of earlier builds: known, so that their files open (the
  // reader refuses one that still holds parts there).
  reg.AddAttribute(hNames, cls_AttrObject, cls_ListTypeId, cls_CollStringList);
  reg.AddAttribute(cls_FieldHandle("_ids", 2), cls_AttrObject, cls_ListTypeId, cls_CollIntList);
  reg.AddAttribute(hObjects, cls_AttrObject, cls_ListTypeId, cls_CollObjectList);
  reg.AddAttribute(cls_FieldHandle("_lastId", 4), cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hRootAssembly, cls_AttrObject, ftr_PrimaryObject::TypeId(), cls_CollSingle);
  reg.AddAttribute(hExtensions, cls_AttrObject, cls_StringMapTypeId, cls_CollStringObjectMap);
  mdl_RegisterExtensionClasses(reg);
}

typ_Entry const mdbEntries[] = {{0, nullptr, 0}, {1, "bas_Mdb", 0}, {2, "bas_NewModel", 0}};
// Component 10: the model's extensions.
typ_Entry const extensionEntries[] = {{0, nullptr, 0}, {1, "mdl_Repository", 0}, {2, "mdl_Extension", 0}};

void Initialize() {
  typ_ArchCompTable::Instance().InsertEntry(770, typ_ArchCompEntry(mdbEntries, 3));
  typ_ArchCompTable::Instance().InsertEntry(10, typ_ArchCompEntry(extensionEntries, 3));
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&RegisterModelDatabase, 3);
  bas_InstallScripting();
  // Delivered command text that fails puts the database back as it was.
  cmdK_CommandDeliveryRole::Instance().SetStateKeeper([] {
    auto kept = std::make_shared<bas_Mdb>(bas_Basis::Fetch());
    return cmdK_CommandDeliveryRole::Restore([kept] { bas_Basis::Replace(*kept); });
  });
  cmdK_CommandDeliveryRole::Instance().SetCurrentModelSource([] {
    cow_String path("mdb.models");
    path << omu_IndexString(sesK_SessionState::Instance().CurrentModelName()).Text();
    return path;
  });
}

void Finalize() { bas_RemoveScripting(); }

struct Hooks {
  Hooks() { plt_RegisterLibraryHooks("Model_Database", &Initialize, &Finalize); }
} const hooks;
}  // namespace

std::function<ftr_PrimaryObject*()> bas_CurrentPartSource(cow_String const& model, cow_String const& part) {
  return [model, part]() -> ftr_PrimaryObject* {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
    return m ? const_cast<ftr_PrimaryObject*>(m->ConstGetPart(part)) : nullptr;
  };
}

std::function<ftr_PrimaryObject*()> bas_CurrentAssemblySource(cow_String const& model) {
  return [model]() -> ftr_PrimaryObject* {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(model);
    return m ? const_cast<ftr_PrimaryObject*>(&m->ConstGetRootAssembly()) : nullptr;
  };
}
