#include "mgt_QueryMeshEdgesProc.h"

#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_FreeEdges.h"
#include "mgt_LabelMap.h"
#include "gme_Mesh.h"
#include "mgt_MeshPart.h"
#include "modC_Step.h"
#include "psl_PickStep.h"
#include "rgnK_ListErrorSteps.h"

namespace {

// Hits of mesh entities (hit records of type 1002).
constexpr int kMeshHitRecord = 1002;

}  // namespace

mgt_QueryMeshEdgesProc::mgt_QueryMeshEdgesProc() = default;

mgt_QueryMeshEdgesProc::~mgt_QueryMeshEdgesProc() { ClearHighlights(true); }

void mgt_QueryMeshEdgesProc::Start(omu_Primitive const*) {
  if (!object_) {
    ShowErrorStep(mgt_LabelMap::LabelString("mgt_NoPartOrAssy"), OTHER);
    return;
  }
  if (!parts_.HasMesh()) {
    char const* const text =
        part_ ? "A query cannot be proceded because the part does not contain a mesh."
        : parts_.Count() == 1 ? "A query cannot be proceded because the selected instance does not contain a mesh."
                              : "A query cannot be proceded because none of the selected instance contain a mesh.";
    ShowMessageStep("modG_InfoForm", atr_String(text), OTHER);
    return;
  }
  orphan_ = parts_.HasOrphanMesh();
  if (!MeshesVisible()) {
    ShowVisibilityError(OTHER);
    return;
  }
  if (Single())
    RunQuery();
  else
    PickInstances();
}

void mgt_QueryMeshEdgesProc::PickInstances() {
  set_ = nullptr;
  warning_ = nullptr;
  mgt_MeshQueryProc::PickInstances("Select the part instance(s) to check for free/non-manifold element edges", PICK);
}

void mgt_QueryMeshEdgesProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case PICK: {
      RefillFromPicks();
      if (!parts_.HasMesh()) {
        ShowErrorStep(atr_String("None of the selected instances has a mesh."), NO_MESH);
        return;
      }
      if (AllMeshed()) {
        RunQuery();
        return;
      }
      warning_ = ShowModelessWarning(
          atr_String("One or more of the selected part instances has no mesh. Query of free\nor non-manifold element "
                     "edges is only applicable for meshed instances.\n\nDo you want to continue and query the meshed "
                     "instances?"),
          WARNING);
      return;
    }
    case WARNING: {
      bool const ok = warning_ && warning_->Confirmed();
      warning_ = nullptr;
      if (ok)
        RunQuery();
      else
        PickInstances();
      return;
    }
    case NO_MESH: PickInstances(); return;
    case SET:
      ClearHighlights(true);
      if (!Single()) PickInstances();
      return;
    default: EndMode(); return;
  }
}

void mgt_QueryMeshEdgesProc::RefreshParts() {
  parts_ = mgt_MeshPartArray(object_, true);
  if (!Single()) RefillFromPicks();
}

void mgt_QueryMeshEdgesProc::RunQuery() {
  RefreshParts();
  if (Single() && !orphan_) ClearHighlights(true);
  if (Query() > 0) {
    ShowSetStep();
    return;
  }
  cmdC_GetWIP()->Display(atr_String("All exterior element edges bound exactly two adjacent exterior element faces."));
  if (Single())
    EndMode();
  else
    PickInstances();
}

int mgt_QueryMeshEdgesProc::Query() {
  ClearHighlights(true);
  if (pick_) pick_->Highlight(false);
  int found = 0;
  for (int i = 0; i < parts_.Count(); ++i) {
    mgt_MeshPart const& entry = parts_.ConstGet(i);
    bme_Mesh const* mesh = entry.ConstGetMesh();
    if (!mesh) continue;
    int const instance = part_ ? 1000 : int(entry.GetID());
    bme_FEMEdgeList edges(mesh);
    int const count = gme_FreeNonManifoldEdges(mesh, edges);
    if (count == 0) continue;
    found += count;
    edgeHits_.AddCompositeHit(std::make_unique<gdy_BitVecCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, kMeshHitRecord, gdy_ELEMEDGE_HIT, gdy_NO_SIDE, instance), edges.Bits()));
    edges.SetNonUnique();
    bme_FEMElemList elements(mesh);
    elements.SetFromEdgeList(edges);
    elementHits_.AddCompositeHit(std::make_unique<gdy_BitVecCompHit>(
        gdy_CompositeHitCTX(gdy_BIT_VECTOR, kMeshHitRecord, gdy_ELEMENT_HIT, gdy_NO_SIDE, instance), elements.Bits()));
  }
  if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor())
    if (found > 0) editor->Highlight(edgeHits_, true);
  atr_String message(
      "%d exterior element edges that do not bound exactly two adjacent exterior element faces are highlighted.");
  message.ReplaceNonTranslated("%d", cow_String() << found);
  cmdC_GetWIP()->Display(message);
  if (found > 0)
    if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
  return found;
}

void mgt_QueryMeshEdgesProc::ShowSetStep() {
  set_ = OwnedStep<rgnK_ErrorCreateSetStep>(SET);
  set_->SetMessage(atr_String("The highlighted element edges are free or non-manifold."));
  set_->SetButtonLabel(atr_String("Save elements sharing these edges in set:"));
  set_->SetDefName("FreeEdgeElements-$NUM");
  set_->SetButtonState(false);
  set_->setPrompt(atr_String(" "));
  set_->SetEntities(elementHits_);
  ExecuteStep(set_);
}

void mgt_QueryMeshEdgesProc::ClearHighlights(bool refresh) {
  if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor())
    if (!edgeHits_.IsEmpty()) editor->Highlight(edgeHits_, false);
  if (refresh)
    if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
  edgeHits_.ClearAll();
  elementHits_.ClearAll();
}

void mgt_QueryMeshEdgesProc::BackupHook(modC_Step* step) {
  RefreshParts();
  if (step && step == set_) {
    ClearHighlights(true);
    if (pick_) pick_->Highlight(true, true);
    set_ = nullptr;
  }
  mgt_Procedure::BackupHook(step);
}

void mgt_QueryMeshEdgesProc::CancelHook() { ClearHighlights(true); }
