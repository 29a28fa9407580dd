#include "mgt_QueryMeshProximityProc.h"

#include <charconv>
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "asoF_PartInstance.h"
#include "cmdC_WIP.h"
#include "mes_EvaluatedMesh.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_LabelMap.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshProximityEvaluator.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "psl_PickStep.h"
#include "rgnK_ListErrorSteps.h"

namespace {

// The highlight kind of the findings.
constexpr int kHighlightKind = 2;
constexpr int kMeshHitRecord = 1002;
char const* const kToleranceName = "Proximity Tolerance";

mgt_MeshProximityCache& Cache() { return *omi_Singleton<mgt_MeshProximityCache>::Instance(); }

// The model's own handle of the entry's mesh, so that the evaluator knows
// when the model lets it go.
std::shared_ptr<gme_Mesh const> SharedMesh(mgt_MeshPart const& entry) {
  ftr_FeatureList const* list = entry.ConstFeatureList();
  if (!list) return nullptr;
  return mes_SharedMesh(list->ConstGetMesh(int(entry.GetID())));
}

// The shortest text that reads back as the float, with a decimal point.
std::string FloatText(float value) {
  char buffer[48];
  auto const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

double& mgt_ProximityTolerance() {
  static double tolerance = 1e-6;
  return tolerance;
}

mgt_QueryMeshProximityProc::mgt_QueryMeshProximityProc() = default;

mgt_QueryMeshProximityProc::~mgt_QueryMeshProximityProc() {
  ClearHighlights();
  Cache().ClearEvaluator();
}

void mgt_QueryMeshProximityProc::Start(omu_Primitive const*) {
  if (!object_) {
    ShowErrorStep(mgt_LabelMap::LabelString("mgt_NoPartOrAssy"), OTHER);
    return;
  }
  if (parts_.HasMesh()) {
    orphan_ = parts_.HasOrphanMesh();
    if (!MeshesVisible()) {
      ShowVisibilityError(OTHER);
      return;
    }
  } else {
    ShowErrorStep(atr_String(part_ ? "The part does not contain a mesh." : "The assembly does not contain a mesh."),
                  OTHER);
    return;
  }
  if (Single())
    AskTolerance();
  else
    PickInstances();
}

void mgt_QueryMeshProximityProc::PickInstances() {
  tolerance_ = nullptr;
  warning_ = nullptr;
  set_ = nullptr;
  mgt_MeshQueryProc::PickInstances("Select the part instances to check for gaps and intersections", PICK);
}

void mgt_QueryMeshProximityProc::AskTolerance() {
  if (!(Single() && !orphan_)) ClearHighlights();
  tolerance_ = OwnedStep<modC_BasicStep>(this, TOLERANCE);
  tolerance_->setPrompt(atr_String("Mesh proximity tolerance:"));
  tolerance_->AddFloatMethod(kToleranceName, atr_String(kToleranceName), mgt_ProximityTolerance(), 0.0,
                             std::numeric_limits<double>::max(), true, true, false);
  ExecuteStep(tolerance_);
}

void mgt_QueryMeshProximityProc::RefreshParts() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  object_ = scene ? scene->PrimaryObject() : nullptr;
  parts_ = mgt_MeshPartArray(object_, true);
  if (!Single()) RefillFromPicks();
}

bool mgt_QueryMeshProximityProc::ToleranceIsSmallEnough() {
  float const shortest = float(part_ ? mgt_GetShortestElemEdge(mgt_MeshPartArray(object_, true), true)
                                     : mgt_GetShortestElemEdge(parts_, true));
  if (!(shortest < 4.0 * mgt_ProximityTolerance())) return true;
  atr_String message(
      "The specified tolerance is relatively large compared with the\nshortest element edge and it may generate "
      "misleading results.\nThe shortest element edge has a length of %LENGTH.\n\n");
  message.ReplaceNonTranslated("%LENGTH", FloatText(shortest).c_str());
  message << atr_String("OK to continue to search for gaps and intersections?");
  warning_ = ShowModelessWarning(message, TOLERANCE_WARNING);
  return false;
}

void mgt_QueryMeshProximityProc::Highlights(bool show, bool refresh, bool& found) {
  mgt_MeshProximityEvaluator* evaluator = Cache().GetEvaluator();
  if (!evaluator || evaluator->IsInterrupted()) return;
  found = false;
  gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor();
  for (unsigned m = 0; m < evaluator->GetMeshCount(); ++m) {
    std::unique_ptr<bme_FEMEdgeList> edges = evaluator->GetEdgesAtProximity(m);
    if (!edges || edges->IsEmpty()) continue;
    found = true;
    gdy_CompositeHitSet hits;
    hits.AddCompositeHit(
        std::make_unique<gdy_BitVecCompHit>(gdy_CompositeHitCTX(gdy_BIT_VECTOR, kMeshHitRecord, gdy_ELEMEDGE_HIT,
                                                                gdy_NO_SIDE, int(evaluator->GetMeshIdentifier(m))),
                                            edges->Bits()));
    if (editor) editor->Highlight(hits, show, kHighlightKind);
  }
  if (refresh)
    if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
}

void mgt_QueryMeshProximityProc::ClearHighlights() {
  bool found = false;
  Highlights(false, true, found);
}

bool mgt_QueryMeshProximityProc::RunQuery(bool& failed) {
  bool found = false;
  ClearHighlights();
  if (pick_) pick_->Highlight(false);
  double const tolerance = mgt_ProximityTolerance();
  if (part_) {
    mgt_MeshPart const& entry = parts_.ConstGet(0);
    std::shared_ptr<gme_Mesh const> mesh = SharedMesh(entry);
    if (mesh) Cache().SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(mesh, entry.GetID(), tolerance));
  } else {
    std::vector<std::shared_ptr<gme_Mesh const>> meshes;
    std::vector<unsigned> ids;
    cow_List<gsl_Matrix> matrices;
    for (int i = 0; i < parts_.Count(); ++i) {
      mgt_MeshPart const& entry = parts_.ConstGet(i);
      std::shared_ptr<gme_Mesh const> mesh = SharedMesh(entry);
      if (!mesh) continue;
      meshes.push_back(mesh);
      ids.push_back(entry.GetID());
      asoF_PartInstance const* instance = entry.ConstGetPartInstance();
      matrices.Append(instance ? instance->GetTransform() : gsl_Matrix());
    }
    if (!meshes.empty())
      Cache().SetEvaluator(std::make_unique<mgt_MeshProximityEvaluator>(meshes, ids.data(), matrices, tolerance));
  }
  bool ran = false;
  try {
    ran = CommandObj().QueryMeshProximity();
  } catch (nex_Exception const&) {
    ran = false;  // shown as the failure below, never thrown from a step
  }
  failed = !ran;
  if (failed) ShowErrorStep(atr_String("Failed to evaluate mesh gaps and intesections."), OTHER);
  Highlights(true, true, found);
  return found;
}

void mgt_QueryMeshProximityProc::FinishQuery() {
  bool failed = false;
  if (RunQuery(failed) && !failed) {
    ShowSetStep();
    return;
  }
  // A search that did not run to its end has not shown the mesh clean.
  if (failed) return;
  cmdC_GetWIP()->Display(atr_String(
      "The mesh has no intersecting boundary faces and has no gaps smaller than the\nspecified proximity tolerance."));
  if (Single())
    AskTolerance();
  else
    PickInstances();
}

void mgt_QueryMeshProximityProc::ShowSetStep() {
  mgt_MeshProximityEvaluator* evaluator = Cache().GetEvaluator();
  if (!evaluator) return;
  set_ = OwnedStep<rgnK_ErrorCreateSetStep>(SET);
  set_->SetMessage(atr_String("The highlighted element edges either intersect the boundary faces\nor they are in "
                              "close proximity to unconnected boundary faces.\n"));
  set_->SetButtonLabel(atr_String("Save elements sharing these edges in set:"));
  set_->SetDefName("MeshProblems-$NUM");
  set_->setPrompt(atr_String(" "));
  gdy_CompositeHitSet elements;
  evaluator->GetProblemElementHits(&elements);
  set_->SetEntities(elements);
  ExecuteStep(set_);
}

void mgt_QueryMeshProximityProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case PICK: {
      RefillFromPicks();
      if (!parts_.HasMesh())
        ShowErrorStep(atr_String("None of the selected instances has a mesh."), NO_MESH);
      else if (AllMeshed())
        AskTolerance();
      else
        warning_ = ShowModelessWarning(
            atr_String("One or more of the selected instances has no mesh. Query mesh gaps/intesections\nis only "
                       "applicable for meshed instances.\n\nDo you want to continue and query the meshed "
                       "instances?"),
            MESH_WARNING);
      return;
    }
    case TOLERANCE:
      mgt_ProximityTolerance() = tolerance_ ? tolerance_->Float(kToleranceName) : mgt_ProximityTolerance();
      RefreshParts();
      if (!ToleranceIsSmallEnough()) return;
      if (Single() && !orphan_) ClearHighlights();
      FinishQuery();
      return;
    case TOLERANCE_WARNING: {
      bool const ok = warning_ && warning_->Confirmed();
      warning_ = nullptr;
      if (ok) {
        if (Single() && !orphan_) ClearHighlights();
        FinishQuery();
      } else {
        // Back to the tolerance step, out of the answered warning.
        Backup();
      }
      return;
    }
    case MESH_WARNING: {
      bool const ok = warning_ && warning_->Confirmed();
      warning_ = nullptr;
      if (ok)
        AskTolerance();
      else
        PickInstances();
      return;
    }
    case NO_MESH: PickInstances(); return;
    case SET:
    case SET2:
      ClearHighlights();
      if (Single())
        AskTolerance();
      else
        PickInstances();
      return;
    default: EndMode(); return;
  }
}

void mgt_QueryMeshProximityProc::BackupHook(modC_Step* step) {
  RefreshParts();
  if (step && step == set_) {
    ClearHighlights();
    if (pick_) pick_->Highlight(true, true);
    set_ = nullptr;
  }
  mgt_Procedure::BackupHook(step);
}

void mgt_QueryMeshProximityProc::CancelHook() { ClearHighlights(); }
