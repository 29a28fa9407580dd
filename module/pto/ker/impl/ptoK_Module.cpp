#include "ptoK_Module.h"

#include "cls_ClassMetadata.h"
#include "dbc_OldClassVersion.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "ptoK_PartHost.h"
#include "ptoK_PartRepository.h"
#include "ptoK_ReinforcementMgr.h"
#include "ptoK_utils.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("ptoK");

// Component 709: rows 1 and 2 are the part and its repository (based on the
// primary object and the repository); rows 3 to 9 stay reserved for names no
// class of this library answers to (no base).
typ_ArchCompEntry ComponentEntry() {
  static typ_Entry entries[] = {{0, nullptr, 0, 0},
                                {1, "ptoK_Part", 7, 0},
                                {2, "ptoK_PartRepository", 7, 0},
                                {3, "ptoK_AttribAssignment", 7, int(cls_NoParent)},
                                {4, "ptoK_BeamOrientation", 7, int(cls_NoParent)},
                                {5, "ptoK_PartAttribute", 7, int(cls_NoParent)},
                                {6, "ptoK_PartAttributeList", 7, int(cls_NoParent)},
                                {7, "ptoK_SectionAssignment", 7, int(cls_NoParent)},
                                {8, "ptoK_MaterialOrientation", 7, int(cls_NoParent)},
                                {9, "ptoC_PartAttributeArrayImpl", 7, int(cls_NoParent)}};
  entries[1].baseTypeId = int(ftr_PrimaryObject::TypeId());
  entries[2].baseTypeId = int(mdl_Repository::TypeId());
  return typ_ArchCompEntry(entries, 10);
}

void RegisterOld(std::unique_ptr<dbc_OldClassVersion> reader) {
  dbc_OldClassRegistrar::Instance().Register(cow_COW<dbc_OldClassVersion>(std::move(reader)), 5);
}
}  // namespace

void ptoK_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  typ_ArchCompTable::Instance().InsertEntry(ptoK_Component, ComponentEntry());
  ptoC_RegisterAttributeClasses();
  cls_MetadataRegistrar* registrar = omi_Singleton<cls_MetadataRegistrar>::Instance();
  registrar->initClassMetadata(&ptoK_PartRepositoryMD, 3);
  registrar->initClassMetadata(&ptoK_PartMD, 3);
  RegisterOld(std::make_unique<ptoK_Part_800>());
  RegisterOld(std::make_unique<ptoK_Part_1018>());
  RegisterOld(std::make_unique<ptoK_Part_1031>());
  bas_NewModel::RegisterExtensionFactory(bas_NewModel::partCmd(), &ptoK_NewPartRepository);
  ptoK_InstallPartHost();
  ftr_FeatureList::SetOwnerMeshFollow(&ptoK_FollowOwnerMesh);
  ftr_FeatureList::SetReinforcementFollow(&ptoK_FollowOwnerReinforcements);
  // The root assembly keeps its own skins and stringers as a part does.
  static ptoK_ReinforcementMgr assemblyManager;
  rftK_InstallAssemblyReinfManager(&assemblyManager);
  ftr_PrimaryObject::SetRootAssemblyReinfManager(&assemblyManager);
}

void ptoK_finalize(int& count) {
  if (!uses.Finalize(count)) return;
}
