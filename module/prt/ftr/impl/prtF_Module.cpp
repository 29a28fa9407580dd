#include "prtF_Module.h"

#include "cls_ClassMetadata.h"
#include "dbc_OldClassVersion.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "prtF_AnalyticRigidSurf.h"
#include "prtF_AttachmentDots.h"
#include "prtF_AttachmentLines.h"
#include "prtF_Blank.h"
#include "prtF_EEOffset.h"
#include "prtF_Extent.h"
#include "prtF_Extrude.h"
#include "prtF_Hole.h"
#include "brp_ImportHolder.h"
#include "prtF_ImportGeometry.h"
#include "prtF_MappingCurve.h"
#include "prtF_ModExt.h"
#include "prtF_ModLoft.h"
#include "prtF_ModRev.h"
#include "prtF_ModSweep.h"
#include "prtF_RefPointFragment.h"
#include "prtF_OrphanMesh.h"
#include "prtF_Persist.h"
#include "prtF_RepairFeatures.h"
#include "prtF_Revolve.h"
#include "prtF_RigidBodyNode.h"
#include "prtF_Round.h"
#include "prtF_SkinLoft.h"
#include "prtF_Sweep.h"
#include "prtF_WireDots.h"
#include "typ_ArchCompTable.h"

namespace {
plt_UseCounter uses("prtF");
// Registration is once per process, whatever the balance of the calls.
bool registered = false;

// The metadata callbacks, in the order of registration.
cls_MetadataRegistrar::Callback const callbacks[] = {
    &prtF_AddCellsMD,          &prtF_AddFacesMD,
    &prtF_AnalyticRigidSurfMD, &prtF_AttachmentDotsMD,
    &prtF_AttachmentLinesMD,
    &prtF_BlankMD,             &prtF_BlankCompressedMD,
    &prtF_ConvertToAnalyticalMD, &prtF_ConvertToPreciseMD,
    &prtF_DeleteCellsMD,       &prtF_DeleteEdgesMD,
    &prtF_DeleteWireEdgesMD,   &prtF_DeleteFacesMD,
    &prtF_DeleteFacesAndStitchMD, &prtF_DeleteVerticesMD,
    &prtF_EEOffsetMD,          &prtF_ExtrudeMD,
    &prtF_Extrude1MD,          &prtF_FeatureMD,
    &prtF_HoleMD,              &prtF_MappingCurveMD,      &prtF_MappingCurveArrayMD,
    &prtF_MergeEdgesMD,
    &prtF_ModBaseMD,           &prtF_ModExtMD,
    &prtF_ModExt1MD,           &prtF_ModLoftMD,           &prtF_ModRevMD,
    &prtF_ModRev1MD,           &prtF_ModSweepMD,
    &prtF_ModSweep1MD,         &prtF_OrphanMeshMD,        &prtF_PolyLineDotsMD,
    &prtF_RemoveRedundantEntitiesMD,
    &prtF_RemoveSliverFacesMD, &prtF_RemoveSmallEdgesMD,
    &prtF_RemoveSmallFacesMD,  &prtF_RepairFaceNormalsMD,
    &prtF_RepairInvalidEdgesMD, &prtF_ReplaceFacesMD,
    &prtF_RevolveMD,           &prtF_Revolve1MD,          &prtF_RigidBodyNodeMD,
    &prtF_RoundMD,             &prtF_SkinLoftMD,
    &prtF_SplineDotsMD,        &prtF_StitchMD,            &prtF_SweepMD,
    &prtF_Sweep1MD,            &prtF_WireDotsMD,          &prtF_XDirnMD,
    &prtF_XDistMD};

void Register() {
  typ_ArchCompTable::Instance().InsertEntry(prtF_Component, prtF_ComponentEntry());
  cls_MetadataRegistrar* metadata = omi_Singleton<cls_MetadataRegistrar>::Instance();
  for (auto callback : callbacks) metadata->initClassMetadata(callback, 3);
  dbc_OldClassRegistrar& old = dbc_OldClassRegistrar::Instance();
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_RemoveSliverFaces_800>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_Blank_800>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_PolyLineDots_800>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_AttachmentDots_1119>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_AttachmentDots_1125>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_AttachmentDots_1131>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_AttachmentLines_1129>()), 1);
  old.Register(cow_COW<dbc_OldClassVersion>(std::make_unique<prtF_AttachmentLines_1136>()), 1);
  prtF_InstallImportFragment();
  prtF_InstallRefPointFragment();
}
}  // namespace

void prtF_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  if (registered) return;
  registered = true;
  Register();
}

void prtF_finalize(int& count) {
  // The counter stops at zero: an unbalanced finalise does nothing.
  if (uses.Uses() <= 0) return;
  uses.Finalize(count);
  // The last use lets the imported geometry go.
  if (uses.Uses() <= 0) brp_ImportHolder::Instance().Clear();
}
