#include "asoF_Module.h"

#include "asoF_Boolean.h"
#include "asoF_Collector.h"
#include "asoF_Constraints.h"
#include "asoF_Feature.h"
#include "asoF_PartInstance.h"
#include "asoK_InstanceIntObj.h"
#include "cls_ClassMetadata.h"
#include "omi_Singleton.h"
#include "omu_InterfaceObj.h"
#include "plt_Libraries.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("asoF");
// Registration is once per process, whatever the balance of the calls.
bool registered = false;

// Component 671: one row per class number (rows 12 and 13 name the stored
// lists of displacements, which have no class of their own).
typ_ArchCompEntry ComponentEntry() {
  int const feature = int(ftr_Feature::TypeId());
  int const instance = int(typ_ArchCompTable::TypeId(asoF_Component, 1));
  int const position = int(typ_ArchCompTable::TypeId(asoF_Component, 4));
  int const boolean = int(typ_ArchCompTable::TypeId(asoF_Component, 14));
  int const gmuBoolean = int(typ_ArchCompTable::TypeId(815, 5));
  typ_Entry const rows[] = {{0, nullptr, 0, 0},
                            {1, "asoF_Instance", 7, feature},
                            {2, "asoF_Feature", 7, feature},
                            {3, "asoF_PartInstance", 7, instance},
                            {4, "asoF_Position", 7, feature},
                            {5, "asoF_EdgeEdge", 7, position},
                            {6, "asoF_FaceFace", 7, position},
                            {7, "asoF_ContactGeom", 7, position},
                            {8, "asoF_Collector", 7, feature},
                            {9, "asoF_ParallelCsys", 7, position},
                            {10, "asoF_CoincidentPoint", 7, position},
                            {11, "asoF_TransformData", 7, int(cls_NoParent)},
                            {12, "asoF_TransformDataArray", 7, int(cls_NoParent)},
                            {13, "asoF_ArrayTransformDataArray", 7, int(cls_NoParent)},
                            {14, "asoF_Boolean", 7, gmuBoolean},
                            {15, "asoF_Merge", 7, boolean},
                            {16, "asoF_Cut", 7, boolean}};
  return typ_ArchCompEntry(rows, 17);
}

// The metadata callbacks of the classes built, in the module's order.
cls_MetadataRegistrar::Callback const callbacks[] = {
    &asoF_BooleanMD,  &asoF_CoincidentPointMD, &asoF_CollectorMD,    &asoF_ContactGeomMD, &asoF_CutMD,
    &asoF_EdgeEdgeMD, &asoF_FaceFaceMD,        &asoF_FeatureMD,      &asoF_InstanceMD,    &asoF_MergeMD,
    &asoF_ParallelCsysMD, &asoF_PartInstanceMD, &asoF_PositionMD,   &asoF_TransformDataMD};
}  // namespace

void asoF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  if (registered) return;
  registered = true;
  typ_ArchCompTable::Instance().InsertEntry(asoF_Component, ComponentEntry());
  cls_MetadataRegistrar* metadata = omi_Singleton<cls_MetadataRegistrar>::Instance();
  for (auto callback : callbacks) metadata->initClassMetadata(callback, 3);
  dbc_OldClassRegistrar::Instance().Register(cow_COW<dbc_OldClassVersion>(std::make_unique<asoF_Instance_800>()), 1);
  asoK_InstallAssemblyFragment();
  brp_SetLendingHook(&asoF_LendNoMore);
  omu_InterfaceObj::SetAfterCallObserver(&asoF_FollowParts);
}

void asoF_finalize(int& count) {
  if (uses.Uses() <= 0) return;
  uses.Finalize(count);
}
