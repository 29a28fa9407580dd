#include "ftr_PrimaryObject.h"

#include "gmu_Boolean.h"

#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "plt_Libraries.h"
#include "rgnF_Set.h"
#include "omi_Singleton.h"
#include "typ_ArchCompTable.h"

namespace {
cls_FieldHandle const hName("_name", 0), hKind("_kind", 1), hList("_featureList", 2);
}

namespace {
// The reader of the object's feature list, which every stored object has
// (read without one, it would be an empty object).
cls_ReadVisitor FeatureListReader(cls_ReadVisitor const& r) {
  cls_ReadVisitor list(r, hList);
  if (list.IsEmpty()) {
    atr_String m("Corrupt database file: primary object ");
    m << r.ReadString(hName) << " has no feature list";
    NEX_THROW(cls_FileException(m));
  }
  return list;
}
}  // namespace

unsigned ftr_PrimaryObject::TypeId() { return unsigned(typ_ArchCompTable::TypeId(769, 4)); }

ftr_PrimaryObject::ftr_PrimaryObject(cow_String const& name, int kind, ftr_Theory const& theory)
    : name_(name), kind_(kind), list_(theory) {}

ftr_PrimaryObject::ftr_PrimaryObject(cls_ReadVisitor const& r)
    : name_(r.ReadString(hName)), kind_(r.ReadInt(hKind, ftr_PART_KIND)), list_(FeatureListReader(r)), uid_(r.GetUid()) {
  if (kind_ != ftr_ROOT_ASSEMBLY_KIND && kind_ != ftr_PART_KIND && kind_ != ftr_ORPHAN_MESH_PART_KIND) {
    atr_String m("Corrupt database file: primary object ");
    m << name_ << " has unknown kind " << atr_String(kind_);
    NEX_THROW(cls_FileException(m));
  }
}

void ftr_PrimaryObject::DBWrite(cls_WriteVisitor const& w) const {
  if (!w.StartWrite(TypeId(), uid_)) return;
  w.WriteString(hName, name_);
  w.WriteInt(hKind, kind_);
  list_.DBWrite(cls_WriteVisitor(w, hList));
}

ftr_Toolset& ftr_Toolset::TheToolset() {
  static ftr_Toolset toolset;
  return toolset;
}

namespace {
void RegisterFeatureFramework(cls_ClassRegistrar& reg) {
  ftr_RegisterClasses(reg);
  gmu_BooleanMD(reg);
  ftr_FeatureList::RegisterClass(reg);
  reg.AddClassMD(std::make_unique<cls_TypeAdapter<ftr_PrimaryObject>>("ftr_PrimaryObject", 800, cls_NoParent));
  reg.AddAttribute(hName, cls_AttrString, 1, cls_CollSingle, true);
  reg.AddAttribute(hKind, cls_AttrInt, 1, cls_CollSingle);
  reg.AddAttribute(hList, cls_AttrObject, ftr_FeatureList::TypeId(), cls_CollSingle, true);
}

// Component 769: the feature framework's classes, with the set features
// (rows 10 to 12); 815: the features with sketches.
constexpr int kFeature = typ_ArchCompTable::TypeId(769, 1);
constexpr int kSet = typ_ArchCompTable::TypeId(769, rgnF_SetClassNumber);
typ_Entry const featureEntries[] = {{0, nullptr, 0}, {1, "ftr_Feature", 0}, {2, "ftr_Param", 0},
                                    {3, "ftr_FeatureList", 0}, {4, "ftr_PrimaryObject", 0},
                                    {rgnF_SetClassNumber, "rgnF_Set", 0, kFeature},
                                    {rgnF_GeomSetClassNumber, "rgnF_GeomSet", 0, kSet},
                                    {rgnF_MeshSetClassNumber, "rgnF_MeshSet", 0, kSet}};
int const featureRows = int(sizeof featureEntries / sizeof featureEntries[0]);
typ_Entry const gmuEntries[] = {{0, nullptr, 0}, {1, "gmu_Feature", 0}, {5, "gmu_Boolean", 0, kFeature}};

void Initialize() {
  typ_ArchCompTable::Instance().InsertEntry(769, typ_ArchCompEntry(featureEntries, featureRows));
  typ_ArchCompTable::Instance().InsertEntry(815, typ_ArchCompEntry(gmuEntries, 3));
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&RegisterFeatureFramework, 3);
}

// Registered with the framework's library before any start-up runs.
struct Hooks {
  Hooks() { plt_RegisterLibraryHooks("Viewer_ModKer", &Initialize, nullptr); }
} const hooks;
}  // namespace

bool ftr_PrimaryObject::ContainsSpace(int space) const {
  if (kind_ != ftr_ROOT_ASSEMBLY_KIND) return list_.GetTheory().space == space;
  for (int id : list_.Ids())
    if (dynamic_cast<ftr_PartInstanceBase const*>(list_.ConstGet(id)) && list_.GetTheory(id).space == space) return true;
  return false;
}

namespace {
ftr_ReinfManager const*& RootAssemblyReinfManager() {
  static ftr_ReinfManager const* manager = nullptr;
  return manager;
}
}  // namespace

ftr_ReinfManager const* ftr_PrimaryObject::ConstGetReinfManager() const {
  return kind_ == ftr_ROOT_ASSEMBLY_KIND ? RootAssemblyReinfManager() : nullptr;
}

void ftr_PrimaryObject::SetRootAssemblyReinfManager(ftr_ReinfManager const* manager) {
  RootAssemblyReinfManager() = manager;
}
