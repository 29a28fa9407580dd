#include "edtK_SwapDiagonalProc.h"

#include "atr_Translate.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

namespace {
enum { kPick = 0, kConfirm = 1, kBackUp = 2, kEnd = 3 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd};
}  // namespace

edtK_SwapDiagonalProc::~edtK_SwapDiagonalProc() = default;

void edtK_SwapDiagonalProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  Pick();
}

void edtK_SwapDiagonalProc::Pick() {
  RefreshCurrentObject();
  auto pick = std::make_unique<psl_BasicPickStep>(this, GetGdyEditor(), kPick, true);
  pick->SetPickOne(true);
  pick->AllowKind(gdy_ELEMEDGE_HIT);
  pick->SetNativePickPermission(true);
  pick->setPrompt(atr_Translate("Select the edge of a tri element to swap"));
  pick_ = pick.get();
  ExecuteStep(std::move(pick), true, true);
}

bool edtK_SwapDiagonalProc::Refuse(gdy_CompositeHit const& edge) {
  if (CheckHitInstance(&edge, kEnd)) return true;
  gme_Mesh const* mesh = FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), edge.InstanceId()) : nullptr;
  int const code = edge.Numbers().front();
  edtK_LabelEnm error = edtK_NumLabels;
  bool mixed = false;
  if (!mesh || !edtK_MeshEditWork::IsSwappableEdge(*mesh, code, mixed)) error = edtK_SwapNotTwoTrisMsg;
  else if (mixed) error = edtK_SwapDifferentOrderMsg;
  else if (IsMeshOnlyPart() && edtK_MeshEditWork::SwapTrisHaveInconsistentNormals(*mesh, code))
    error = edtK_SwapInconsistentNormalsMsg;
  else if (!IsMeshOnlyPart() && edtK_MeshEditWork::EdgeNotRemovable(CurrentObject(), edge.InstanceId(), *mesh, code))
    error = edtK_SwapOnGeomEdgeMsg;
  if (error == edtK_NumLabels) return false;
  ShowError(edtK_LabelMap::LabelString(error), kBackUp);
  return true;
}

void edtK_SwapDiagonalProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kPick: {
      gdy_CompositeHit const* hit = FirstHit(pick_ ? pick_->ConstPickHitSet() : nullptr, gdy_ELEMEDGE_HIT);
      if (!hit) {
        EndMode();
        return;
      }
      edge_ = hit->Copy();
      if (!RefreshCurrentObject() || Refuse(*edge_)) return;
      AskConfirmation(kConfirm, "OK to swap?");
      return;
    }
    case kConfirm:
      if (pick_) pick_->Highlight(false);
      if (static_cast<modC_YesNoStep*>(step)->GetChoice() == 0 && edge_) CommandObj().SwapMeshEdgeCmd(*edge_);
      ClearStepStk();
      edge_.reset();
      Pick();
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}
