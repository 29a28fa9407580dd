#include "sktK_Module.h"

#include <memory>

#include "bas_NewModel.h"
#include "cls_ClassMetadata.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "sktK_FeatureSketchIntObj.h"
#include "sktK_ModelFragment.h"
#include "sktK_PytModule.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("sktK");
std::unique_ptr<sktK_ModelFragment> fragment;

// Both classes derive from the model's repository class (component 10, 1).
constexpr int kRepositoryBase = typ_ArchCompTable::TypeId(10, 1);
typ_Entry const entries[] = {
    {0, nullptr, 0, 0}, {1, "sktK_SketchRepository", 7, kRepositoryBase}, {2, "sktK_Sketch", 7, kRepositoryBase}};
}  // namespace

bool sktK_MakePytModule() {
  if (!omi_Singleton<sktK_PytModule>::Exists()) omi_Singleton<sktK_PytModule>::Instance();
  return true;
}

typ_ArchCompEntry sktK_ArchEntry() { return typ_ArchCompEntry(entries, 3); }

sktK_ModelFragment const* sktK_GetModelFragment() { return fragment.get(); }

void sktK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  fragment = std::make_unique<sktK_ModelFragment>(bas_Shortcut<bas_NewModel>());
  bas_ModelIntObj::RegisterFragment("sktK", [](bas_Shortcut<bas_NewModel> const& model) {
    return std::unique_ptr<bas_ModelFragment>(new sktK_ModelFragment(model));
  });
  typ_ArchCompTable::Instance().InsertEntry(717, sktK_ArchEntry());
  omi_Singleton<cls_MetadataRegistrar>::Instance()->initClassMetadata(&sktK_SketchRepositoryMD, 3);
  bas_NewModel::RegisterExtensionFactory(bas_NewModel::sketchCmd(), &sktK_NewSketchRepository);
  sktK_MakePytModule();
  sktK_FeatureSketchIntObj::InstallFeatureMember();
}

void sktK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  bas_ModelIntObj::UnregisterFragment("sktK");
  sktK_FeatureSketchIntObj::RemoveFeatureMember();
  fragment.reset();
  omi_Singleton<sktK_Toolset>::Finalize();
  omi_Singleton<sktK_PytModule>::Finalize();
}
