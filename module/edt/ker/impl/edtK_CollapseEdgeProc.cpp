#include "edtK_CollapseEdgeProc.h"

#include "atr_Translate.h"
#include "bme_NodeData.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gme_Mesh.h"
#include "gme_MeshEditor.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

namespace {
enum { kPick = 0, kQuestion = 1, kBackUp = 2, kEnd = 3, kAttachments = 4 };
constexpr edtK_MeshEditProc::SharedSteps kShared{kBackUp, kEnd, kAttachments};

}  // namespace

edtK_CollapseEdgeProc::~edtK_CollapseEdgeProc() { ClearArrows(); }

void edtK_CollapseEdgeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  WarnAboutAttachments(kAttachments);
  if (!PendingWarning()) Pick();
}

void edtK_CollapseEdgeProc::Pick() {
  RefreshCurrentObject();
  flipped_ = false;
  pick_ = OwnedStep<psl_BasicPickStep>(this, GetGdyEditor(), kPick, true);
  pick_->SetPickOne(true);
  pick_->AllowKind(gdy_ELEMEDGE_HIT);
  pick_->SetNativePickPermission(true);
  pick_->AllowPickFacesByAngle(false);
  cow_List<cow_String> entries;
  entries.Append(cow_String(atr_Translate("direction").Std().c_str()));
  entries.Append(cow_String(atr_Translate("average").Std().c_str()));
  pick_->OptionsStep().AddComboBox(ComboName(), atr_Translate("Collapse By"), entries, type_ - 1);
  pick_->setPrompt(atr_Translate("Select the element edge to collapse by"));
  ExecuteStep(pick_, true, true);
}

void edtK_CollapseEdgeProc::ClearArrows() {
  if (gdy_Editor* gdy = GetGdyEditor()) gdy->GetTransientEditor()->ClearArrows();
  RefreshScene();
}

void edtK_CollapseEdgeProc::ShowArrow() {
  gdy_Editor* gdy = GetGdyEditor();
  ftr_FeatureList const* list = RefreshCurrentObject();
  gme_Mesh const* mesh = edge_ && list ? ftr_ConstGetGmeMesh(*list, edge_->InstanceId()) : nullptr;
  int first = 0, second = 0;
  if (!gdy || !mesh || !edtK_MeshEditWork::GetEdgeEndNodes(*mesh, edge_->Numbers().front(), first, second)) return;
  // From the end that moves to the one it moves onto.
  if (flipped_) std::swap(first, second);
  g3d_Point const a = PlacedPoint(edge_->InstanceId(), mesh->ConstGetNodeData().Coords(first));
  g3d_Point const b = PlacedPoint(edge_->InstanceId(), mesh->ConstGetNodeData().Coords(second));
  double const from[3] = {a.x, a.y, a.z};
  double const vector[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  gdy->GetTransientEditor()->AddArrow(from, vector);
  RefreshScene();
}

bool edtK_CollapseEdgeProc::Refuse(gdy_CompositeHit const& edge) {
  if (CheckHitInstance(&edge, kEnd)) return true;
  int const key = edge.InstanceId(), code = edge.Numbers().front();
  gme_Mesh const* mesh = FeatureList() ? ftr_ConstGetGmeMesh(*FeatureList(), key) : nullptr;
  bool const meshOnly = IsMeshOnlyPart();
  edtK_LabelEnm error = edtK_NumLabels;
  int id = kBackUp;
  bool mixed = false;
  if (!mesh || !edtK_MeshEditWork::IsEdgeOfTrisOrQuads(*mesh, code, mixed)) error = edtK_CollapseNotTriQuadMsg;
  else if (mixed) error = edtK_CollapseDifferentOrderMsg;
  else if (edtK_MeshEditWork::CollapseDeletesMesh(*mesh, code)) error = edtK_CollapseDeletesMeshMsg, id = kEnd;
  else if (!meshOnly && edtK_MeshEditWork::EdgeNotCollapsible(*mesh, code)) error = edtK_CollapseViolatesAssociationMsg;
  else if (!meshOnly && edtK_MeshEditWork::EdgeHostLacksTriElemType(CurrentObject(), key, *mesh, code))
    error = edtK_CollapseNoTriTypeMsg, id = kEnd;
  if (error == edtK_NumLabels) return false;
  ShowError(edtK_LabelMap::LabelString(error), id);
  return true;
}

void edtK_CollapseEdgeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kPick: {
      type_ = pick_->OptionsStep().ComboItem(ComboName()) + 1;
      gdy_CompositeHit const* hit = FirstHit(pick_->ConstPickHitSet(), gdy_ELEMEDGE_HIT);
      if (!hit) {
        EndMode();
        return;
      }
      edge_ = hit->Copy();
      ClearArrows();
      if (!RefreshCurrentObject() || Refuse(*edge_)) return;
      auto question = std::make_unique<modC_YesNoStep>(this, "flipStep", kQuestion, 1, false);
      question->setPrompt(atr_Translate("OK to collapse?"));
      question->appendButtonLabel(atr_Translate("Yes"), "Yes");
      if (type_ == 1) {
        gme_Mesh const* mesh = ftr_ConstGetGmeMesh(*FeatureList(), edge_->InstanceId());
        flipped_ = edtK_MeshEditWork::IsCollapseSenseFlipped(CurrentObject(), edge_->InstanceId(), *mesh,
                                                             edge_->Numbers().front(), !IsMeshOnlyPart());
        ShowArrow();
        question->appendButtonLabel(atr_Translate("Flip"), "Flip");
      } else {
        question->appendButtonLabel(atr_Translate("No"), "No");
      }
      ExecuteStep(std::move(question), true, true);
      return;
    }
    case kQuestion: {
      auto* question = static_cast<modC_YesNoStep*>(step);
      if (question->GetChoice() == 0) {
        ClearArrows();
        if (edge_) CommandObj().CollapseMeshEdgeCmd(*edge_, type_ != 1, flipped_);
        ClearStepStk();
        Pick();
      } else if (type_ == 1) {
        ClearArrows();
        flipped_ = !flipped_;
        ShowArrow();
        question->SetDefaultButton(1);
        ExecuteStep(question, true, true);
      } else {
        Backup();
      }
      return;
    }
    default: SharedStepDone(step->StepId(), kShared, [this] { Pick(); }); return;
  }
}

void edtK_CollapseEdgeProc::BackupHook(modC_Step* step) {
  if (gdy_Editor* gdy = GetGdyEditor()) gdy->GetTransientEditor()->ClearArrows();
  edtK_MeshEditProc::BackupHook(step);
}

void edtK_CollapseEdgeProc::CancelHook() { ClearArrows(); }
