#include "edtK_MergeNodesProc.h"

#include <cfloat>
#include <cstdio>
#include <string>

#include "atr_Translate.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditToolset.h"
#include "ftr_EvaluatedModels.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshMerger.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omu_Varray.h"
#include "rgnK_SelectRegionStep.h"

namespace {
enum {
  kSelect = 2, kTolerance = 3, kLarge = 4, kConfirm = 5, kEmpty = 6, kRestart = 7, kAttachments = 8, kEnd = 99
};
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd, kAttachments};

double tolerance = 1.0e-06;
bool removeDuplicates = true;
}  // namespace

double edtK_MergeNodesProc::Tolerance() { return tolerance; }
bool edtK_MergeNodesProc::RemoveDuplicates() { return removeDuplicates; }
void edtK_MergeNodesProc::ResetSession() {
  tolerance = 1.0e-06;
  removeDuplicates = true;
}

edtK_MergeNodesProc::edtK_MergeNodesProc() {
  if (gdy_Scene const* scene = gcu_GetCurrentScene(false)) {
    marker_ = scene->GetDisplayOptions().HighlightMarker();
    markerSize_ = scene->GetDisplayOptions().MarkerSize();
  }
}

edtK_MergeNodesProc::~edtK_MergeNodesProc() {
  if (gcu_GetCurrentScene(false)) {
    if (gdy_GeomEditor* editor = GetMeshEditor()) {
      editor->ClearAllHighlights();
      editor->SetEditorOptions(nullptr);
    }
    RestoreDisplayOptions();
    SetNodeDisplay(false);
  }
  omi_Singleton<mgt_MeshMergerCache>::Instance()->ClearData();
}

void edtK_MergeNodesProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  if (!PendingWarning()) Select();
  RefreshScene();
}

void edtK_MergeNodesProc::Select() {
  ClearStepStk();
  RefreshCurrentObject();
  SetNodeDisplay(true);
  select_ = OwnedStep<rgnK_SelectRegionStep>(this, kSelect, 9, false, false, true, false);
  select_->SetNativePickPermission(true);
  select_->SetStepNames("selectRgnStep", "setStep");
  atr_String const prompt = atr_Translate("Select the nodes to merge");
  select_->setPrompts(prompt, prompt);
  ExecuteStep(select_, true, true);
}

void edtK_MergeNodesProc::RestoreDisplayOptions() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetHighlightMarker(marker_);
  options.SetMarkerSize(markerSize_);
  scene->SetDisplayOptions(options);
}

void edtK_MergeNodesProc::Restart() {
  if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
  RestoreDisplayOptions();
  RefreshCurrentObject();
  Select();
}

bool edtK_MergeNodesProc::HighlightNodes(omu_Varray<int> const& nodes) {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene || !scene->PrimaryObject()) return false;
  SetNodeDisplay(false);
  gdy_GeomEditor* editor = GetMeshEditor();
  if (editor) editor->ClearAllHighlights();
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetHighlightMarker(0);
  options.SetMarkerSize(2.5);
  scene->SetDisplayOptions(options);
  if (editor) editor->HighlightList(1001, instance_, nodes, true, 2);
  RefreshScene();
  return true;
}

bool edtK_MergeNodesProc::RefuseNativeNodes() {
  if (!FeatureList()) return false;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), instance_);
  if (!mesh || mesh->Origin() == gme_Mesh::Orphan) return false;
  cow_List<int> bottomUp;
  if (edtK_MeshEditToolset::Instance()->NativeMeshQueryTool().GetBottomupNodes(*mesh, bottomUp)) {
    std::vector<char> listed(std::size_t(mesh->NumNodes()), 0);
    for (int n : bottomUp)
      if (n >= 0 && n < mesh->NumNodes()) listed[std::size_t(n)] = 1;
    for (int n : nodes_)
      if (n >= 0 && n < mesh->NumNodes() && listed[std::size_t(n)]) return false;
  }
  ShowError(edtK_LabelMap::LabelString(edtK_MergeNativeNodesMsg), kEnd);
  return true;
}

void edtK_MergeNodesProc::AskTolerance() {
  tolerance_ = OwnedStep<modC_BasicStep>(this, kTolerance);
  tolerance_->setPrompt(atr_Translate("Node merging tolerance:"));
  tolerance_->AddFloatMethod(ToleranceName(), atr_Translate("Merging Tolerance"), tolerance, 0.0, DBL_MAX, true, true,
                             false);
  if (IsMeshOnlyPart()) tolerance_->AddToggle(ToggleName(), atr_Translate("Remove duplicate elements"), removeDuplicates);
  ExecuteStep(tolerance_, true, true);
}

void edtK_MergeNodesProc::Confirm() {
  auto confirm = std::make_unique<modC_YesNoStep>(this, "AcceptMergedNodesStep", kConfirm, 1, false);
  confirm->setPrompt(atr_Translate("The nodes highlighted in magenta will be merged. OK to merge?"));
  confirm->appendButtonLabel(atr_Translate("Yes"), "Yes");
  confirm->appendButtonLabel(atr_Translate("No"), "No");
  ExecuteStep(std::move(confirm), true, true);
}

bool edtK_MergeNodesProc::Preview(bool clearSelection) {
  bool ran = false;
  try {
    ran = CommandObj().PreviewMergeNodesCmd(lines_, selection_, tolerance, removeDuplicates);
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (nex_Exception const&) {
    showStepErrorDialog(atr_Translate("The Merge operation was unsuccessful"), true, 1);
    ran = false;
  }
  omu_Varray<int> const* merged = ran ? mgt_GetPreviewMergedNodes() : nullptr;
  if (!merged) {
    Restart();
    return false;
  }
  if (merged->IsEmpty()) {
    ShowError(atr_Translate("None of the selected nodes will be merged with the\ngiven tolerance."), kEmpty);
    return false;
  }
  if (!HighlightNodes(*merged)) {
    Restart();
    return false;
  }
  if (clearSelection && select_) {
    select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
    ClearStepStk();
    select_ = nullptr;  // forgotten with the steps
  }
  Confirm();
  return true;
}

void edtK_MergeNodesProc::SendMerge() {
  if (nodes_.Length() == 2)
    CommandObj().MergeNodePairCmd(lines_, nodes_[0], nodes_[1], removeDuplicates);
  else
    CommandObj().MergeNodesCmd(lines_, selection_, tolerance, removeDuplicates);
}

void edtK_MergeNodesProc::StepDoneHook(modC_Step* step) {
  // A command run since (the preview's) may have replaced the object.
  RefreshCurrentObject();
  switch (step->StepId()) {
    case kSelect: {
      gdy_CompositeHitSet const* picked = select_->ConstPickHitSet();
      if (!picked || picked->HitCount() == 0) {
        if (select_->RegionsExist()) {
          showStepErrorDialog(atr_Translate("At least two nodes must be selected."), false, 1);
          ExecuteStep(select_, true, true);
        } else {
          RefreshCurrentObject();
          Select();
        }
        return;
      }
      if (picked->HitCount() < 2 || picked->NumCompositeHits() > 1) {
        showStepErrorDialog(atr_Translate(picked->HitCount() < 2 ? "At least two nodes must be selected."
                                                                 : "The selected nodes must belong to the same instance."),
                            false, 1);
        ExecuteStep(select_, true, true);
        return;
      }
      instance_ = picked->GetCompositeHit(0)->InstanceId();
      if (!RefreshCurrentObject() || CheckHitSetInstance(picked, kEnd)) return;
      nodes_ = cow_List<int>();
      for (int i = 0; i < picked->NumCompositeHits(); ++i)
        if (picked->GetCompositeHit(i)->Kind() == gdy_NODE_HIT)
          for (int n : picked->GetCompositeHit(i)->Numbers()) nodes_.Append(n);
      if (RefuseNativeNodes()) return;
      lines_ = select_->GetTempCommandString();
      selection_ = select_->GetCommandString();
      if (picked->HitCount() > 2) {
        AskTolerance();
        return;
      }
      gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), instance_);
      if (mesh && nodes_.Length() == 2 && mgt_SameElement(mesh, unsigned(nodes_[0]), unsigned(nodes_[1]))) {
        ShowError(atr_Translate("Nodes that share an element cannot be merged."), kRestart);
        return;
      }
      omu_Varray<int> pair;
      for (int n : nodes_) pair.Add(n);
      if (HighlightNodes(pair)) {
        Confirm();
      } else {
        Restart();
      }
      return;
    }
    case kTolerance: {
      tolerance = tolerance_->Float(ToleranceName());
      removeDuplicates = false;
      for (cow_String const& name : tolerance_->ControlNames())
        if (name == ToggleName()) removeDuplicates = tolerance_->Toggle(ToggleName());
      // The shortest element edge between picked nodes; none is no
      // measure (the mesh tools give 0 for it).
      gme_Mesh const* mesh = FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), instance_) : nullptr;
      float shortest = FLT_MAX;
      if (mesh) {
        bme_FEMNodeList picked(mesh);
        for (int n : nodes_)
          if (n >= 0 && n < mesh->NumNodes()) picked.AddNode(unsigned(n));
        bme_FEMEdgeList edges(mesh);
        edges.SetFromNodeList(picked);
        if (!edges.IsEmpty()) shortest = float(mgt_GetShortestElemEdge(mesh, edges));
      }
      if (double(shortest) < 2.0 * tolerance) {
        char length[32];
        std::snprintf(length, sizeof length, "%g", double(shortest));
        std::string text =
            "The shortest element edge adjacent to the selected  nodes\nhas a length of %s. The specified tolerance "
            "is relatively\nlarge and it may result in a highly distorted mesh.\n\n";
        text.replace(text.find("%s"), 2, length);
        text += atr_Translate("OK to continue with node merging?").Std();
        auto warning = std::make_unique<modC_WarningStep>(this, kLarge, atr_String(text.c_str()));
        warning->setPrompt(atr_Translate("Select an option from the dialog"));
        ExecuteStep(std::move(warning), true, true);
        return;
      }
      Preview(true);
      return;
    }
    case kLarge:
      PopStep();
      if (static_cast<modC_WarningStep*>(step)->Confirmed()) Preview(false);
      else if (tolerance_) ExecuteStep(tolerance_, true, true);
      return;
    case kConfirm:
      if (static_cast<modC_YesNoStep*>(step)->GetChoice() != 0) {
        Restart();
        return;
      }
      if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
      RestoreDisplayOptions();
      if (nodes_.Length() >= 2) SendMerge();
      RefreshCurrentObject();
      Select();
      return;
    case kEmpty:
      PopStep();
      if (tolerance_) ExecuteStep(tolerance_, true, true);
      return;
    case 1:
    case kRestart: Restart(); return;
    default:
      // Any step of no other case ends the mode.
      if (!SharedStepDone(step->StepId(), kShared, [this] {
            Select();
            RefreshScene();
          }))
        EndMode();
      return;
  }
}

void edtK_MergeNodesProc::BackupHook(modC_Step* step) {
  if (step->StepId() == kConfirm) {
    if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
      sesC_DisplayOptions options = scene->GetDisplayOptions();
      options.SetHighlightMarker(4);
      options.SetMarkerSize(markerSize_);
      scene->SetDisplayOptions(options);
    }
    if (gdy_GeomEditor* editor = GetMeshEditor()) editor->ClearAllHighlights();
    RefreshScene();
    SetNodeDisplay(true);
    if (nodes_.Length() > 2 && select_) select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  } else if (step->StepId() == kTolerance) {
    SetNodeDisplay(true);
  }
  edtK_MeshEditProc::BackupHook(step);
}

void edtK_MergeNodesProc::CancelHook() { SetNodeDisplay(false); }
