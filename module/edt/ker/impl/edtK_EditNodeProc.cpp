#include "edtK_EditNodeProc.h"

#include "atr_Translate.h"
#include "edtK_EditNodeSelection.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "modC_Step.h"
#include "rgnK_SelectRegionStep.h"

namespace {
enum { kNodes = 9991, kDialog = 9992, kCsys = 9993, kEnd = 9994 };
constexpr edtK_MeshEditProc::SharedSteps kShared{edtK_MeshEditProc::SharedSteps::kNoStep, kEnd};
}  // namespace

edtK_EditNodeProc::edtK_EditNodeProc() { SetNodePickTranslucency(true); }

edtK_EditNodeProc::~edtK_EditNodeProc() {
  SetNodePickTranslucency(false);
  SetNodeDisplay(false);
  edtK_EditNodeSelection::Instance()->Clear();
}

void edtK_EditNodeProc::Start(omu_Primitive const*) {
  if (CheckMeshPreRequisites(kEnd, true)) return;
  Select();
}

void edtK_EditNodeProc::Select() {
  ClearStepStk();
  RefreshCurrentObject();
  SetNodeDisplay(true);
  select_ = SelectNodes(kNodes, "Select the nodes whose coordinates are to be modified");
  RefreshScene();
}

bool edtK_EditNodeProc::ReadDialog(modC_Step* step) {
  auto* dialog = dynamic_cast<modC_DialogStep*>(step);
  if (!dialog || !dialog->GetValues() || dialog->GetValues()->Length() == 0 || !select_) return false;
  omu_PrimTuple answer(*dialog->GetValues());
  answer.Begin();
  int action = 0;
  if (!answer.Get(action)) return false;
  if (action == 1) {
    // No road makes a datum coordinate system to pick.
    ShowError(edtK_LabelMap::LabelString(edtK_NoCsysAvailableMsg), kEnd);
    return false;
  }
  double x = 0, y = 0, z = 0;
  int mask = 0, offset = 0;
  bool project = false;
  if (!answer.Get(x) || !answer.Get(y) || !answer.Get(z) || !answer.Get(mask) || !answer.Get(offset) ||
      !answer.Get(project))
    return false;
  project_ = project;
  bool const projectNodes = project && !IsMeshOnlyPart();
  CommandObj().EditNodeCmd(select_->GetTempCommandString(), select_->GetCommandString(), nullptr,
                           gsl_Point(x, y, z), offset != 0, mask, projectNodes);
  // The writer sends nothing when nothing changes.
  return (mask & 7) != 7 || projectNodes;
}

void edtK_EditNodeProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case kNodes: {
      gdy_CompositeHitSet const* picked = select_ ? select_->ConstPickHitSet() : nullptr;
      if (!picked || picked->HitCount() == 0 || !RefreshCurrentObject()) {
        EndMode();
        return;
      }
      ftr_Transform const placement = IsAssembly() ? FeatureList()->ConstEvaluatedRep().GetTransform(
                                                         picked->GetCompositeHit(0)->InstanceId())
                                                   : ftr_IdentityTransform();
      edtK_MeshEditWork::Point first{}, centre{}, extent{};
      int count = 0, label = 0;
      if (!edtK_MeshEditWork(const_cast<ftr_FeatureList*>(FeatureList()))
               .GetCoordSummary(*picked, &placement, nullptr, first, centre, extent, count, label)) {
        ShowError(edtK_LabelMap::LabelString(edtK_SelectionCoordsErrorMsg), kEnd);
        return;
      }
      if (CheckHitSetInstance(picked, kEnd)) return;
      edtK_EditNodeSelection::Instance()->SetHits(picked);
      edtK_EditNodeSelection::Instance()->SetCsys(nullptr);
      auto values = std::make_shared<omu_PrimTuple>(14);
      values->Put(0);
      values->Put(label);
      values->Put(count);
      for (double c : centre) values->Put(c);
      for (double c : extent) values->Put(c);
      values->Put(count < 2 ? 1 : 2);
      values->Put(0);  // the part's own coordinate system
      values->Put(AnyCsysExists() ? 1 : 0);
      values->Put(IsAssembly() ? 1 : 0);
      values->Put(IsMeshOnlyPart() ? 1 : 0);
      auto dialog = std::make_unique<modC_DialogStep>("edtG_EditNodesForm", values, kDialog, this);
      dialog->setPrompt(atr_Translate("Specify new coordinates or offsets."));
      ExecuteStep(std::move(dialog), true, true);
      return;
    }
    case kDialog:
      if (ReadDialog(step)) {
        if (select_) select_->Unhighlight(rgnK_Region::rgnK_DoRefreshEnm(0));
        RefreshScene();
        Select();
      }
      return;
    default: SharedStepDone(step->StepId(), kShared, [] {}); return;
  }
}

void edtK_EditNodeProc::ValueChangedHook(modC_Step* step) {
  if (!step || step->StepId() != kDialog) return;
  ReadDialog(step);
  if (select_) select_->Highlight(rgnK_Region::rgnK_DoRefreshEnm(0));
  RefreshScene();
}

void edtK_EditNodeProc::CancelHook() { SetNodeDisplay(false); }
