// The mesh generator's automatic partitioning: every target region runs
// its partition step (with progress over the regions that need one), the
// tetrahedral cells beside free-triangle faces follow once each, then the
// regions that succeeded run their post-partition step.
#include <vector>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "mgr_GeneratorLines.h"
#include "mgr_MGController.h"
#include "mgr_MeshGenerator.h"
#include "mgr_MeshGeneratorSteps.h"
#include "mgr_RegionKinds.h"
#include "mms_AuxiliaryGM.h"
#include "mms_MRAutoTet.h"
#include "mms_MRAutoTri.h"
#include "mut_MeshOutcome.h"
#include "omi_BlkBitVect.h"
#include "uti_InterruptedException.h"

void mgr_MeshGenerator::ReleaseStaleAuxiliaryModel(gml_GeometricComponent const* const* components, int count) {
  if (!components || count <= 0 || !components[0]) return;
  gml_GeometricModel const* model = components[0]->Model();
  mgr_MGController* controller = mgr_ControllerOf(model);
  if (controller && !controller->KeepsAuxiliaryGeometry(components, count)) mms_RemoveAuxGM(model);
}

void mgr_MeshGenerator::AutoPartitionFaces(gml_GeometricComponent const* const* components, int count) {
  if (!components || count <= 0) return;
  ReleaseStaleAuxiliaryModel(components, count);
  std::vector<unsigned char> flagged(std::size_t(count), 0);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    mms_MeshRegion* r = mms_GetMeshRegion(components[i]);
    if (r && r->NeedsAuxSubdivision()) {
      flagged[std::size_t(i)] = 1;
      ++n;
    }
  }
  atr_String const single = atr_Translate("Auto partitioning face...");
  atr_String const several = atr_Translate("Auto partitioning faces");
  atr_String const unit = atr_Translate("faces");

  cmdC_WIP* wip = cmdC_GetWIP();
  mut_MeshOutcome* outcome = mut_GetMeshOutcome();
  omi_BlkBitVect tetCells;
  int met = 0;
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* c = components[i];
    mms_MeshRegion* r = mms_GetMeshRegion(c);
    if (!r) continue;
    bool const isFlagged = flagged[std::size_t(i)] != 0;
    if (isFlagged && n == 1) wip->Milestone(single);
    if (isFlagged && n > 1) wip->Milestone(several, unit, met++, n);
    r->AutoPartition();
    if (mgr_IsRegion(r, mms_MRAutoTri::TypeId()) && mgr_GeomType(c) == 2) {
      auto const* face = static_cast<gml_FaceGI const*>(c);
      for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()})
        if (cell && mgr_IsRegion(mms_GetMeshRegion(cell), mms_MRAutoTet::TypeId()))
          tetCells.SetBit(uint32_t(cell->GetGCIndex()));
    }
    if (isFlagged && r->Outcome().Get(mms_RegionMeshOutcome::AutoPartitionFailed)) outcome->SetAutoSubFailure(c);
    if (wip->Interrupted())
      uti_InterruptedException(2).Throw(mgr_GeneratorSource, mgr_GeneratorLine::PartitionInterrupted);
  }

  gml_GeometricModel const* model = components[0]->Model();
  for (int i = 1; model && i <= model->NumberOfCells(); ++i) {
    gml_CellGI const* cell = model->GetCell(i);
    if (!tetCells.Test(uint32_t(cell->GetGCIndex()))) continue;
    if (mms_MeshRegion* r = mms_GetMeshRegion(cell)) r->AutoPartition();
  }

  for (int i = 0; i < count; ++i) {
    mms_MeshRegion* r = mms_GetMeshRegion(components[i]);
    if (!r || !r->Outcome().IsSuccess()) continue;
    r->UpdateAfterAutoPartition();
    if (r->Outcome().Get(mms_RegionMeshOutcome::TechniqueFailed)) outcome->SetMeshTechFailure(components[i]);
    if (wip->Interrupted())
      uti_InterruptedException(2).Throw(mgr_GeneratorSource, mgr_GeneratorLine::AfterPartitionInterrupted);
  }
}
