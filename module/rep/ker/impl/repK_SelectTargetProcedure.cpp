#include "repK_SelectTargetProcedure.h"

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "psl_PickStep.h"
#include "rgnK_SelectRegionStep.h"

bool repK_SelectTargetProcedure::showDeleteMeshWarning = true;
bool repK_SelectTargetProcedure::showStitchWarning = true;
bool repK_SelectTargetProcedure::showFaceNormalsWarning = true;
bool repK_SelectTargetProcedure::showConvertToPreciseWarning = true;
bool repK_SelectTargetProcedure::showConvertToAnalyticalWarning = true;

namespace {
// Lock kinds of a feature list entry.
constexpr int kPartLock = 3, kInitialState = 3;

// An instance of the part in the current model holds an initial state.
bool InstanceHasInitialState(ftr_PrimaryObject const& part) {
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel(sesK_SessionState::Instance().CurrentModelName());
  if (!model) return false;
  ftr_FeatureList const& root = model->ConstGetRootAssembly().ConstGetFeatureList();
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(root, false)) {
    auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(root, id, false);
    if (instance && instance->GetPartName() == part.GetName() && root.IsLocked(id, kInitialState)) return true;
  }
  return false;
}
}  // namespace

repK_SelectTargetProcedure::repK_SelectTargetProcedure() : modC_PickProcedure(false) {}

bool repK_SelectTargetProcedure::HasGeometry(ftr_PrimaryObject const& object) {
  ftr_EvaluatedRep const& rep = object.ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if (gm && !gm->IsEmpty()) return true;
  }
  return false;
}

atr_String repK_SelectTargetProcedure::ValidityNotice() {
  return atr_Translate(
      "The validity of the geometry may have changed after repair.\nSelect Update Validity on the part from the "
      "model tree.");
}

ftr_PrimaryObject const* repK_SelectTargetProcedure::CurrentPrimaryObject() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->PrimaryObject() : nullptr;
}

bool repK_SelectTargetProcedure::CheckPreRequisites(atr_String& message) {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) {
    message = atr_Translate("Part contains no geometry. Add a shell or solid feature first.");
    return false;
  }
  if (object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, kPartLock)) {
    message = psl_Errors::PartIsLocked();
    return false;
  }
  if (!HasGeometry(*object)) {
    message = atr_Translate("Part contains no geometry. Add a shell or solid feature first.");
    return false;
  }
  if (InstanceHasInitialState(*object)) {
    message = psl_Errors::PartHasInitialStateField();
    return false;
  }
  return true;
}

bool repK_SelectTargetProcedure::CheckPreRequisites() {
  atr_String message;
  if (CheckPreRequisites(message)) return true;
  cmdC_GetWIP()->Warning(message);
  return false;
}

void repK_SelectTargetProcedure::ShowError(atr_String const& message, int id) {
  auto* step = new modC_ErrorStep(this, "modG_ErrorForm", message, id);
  errorStep_ = step;
  ExecuteStep(step, true, true);
}

void repK_SelectTargetProcedure::ShowWarning(atr_String const& message, int id) {
  auto* step = new modC_WarningStep(this, id, message, "modG_WarningForm");
  warningStep_ = step;
  ExecuteStep(step, true, true);
}

void repK_SelectTargetProcedure::StartSelection() {
  selectStep_ = new rgnK_BasicSelectRgnStep(this, SELECT_STEP, 5, false, false, true);
  SetupSelectStep();
  selectStep_->SetStepPickSetNames("pickStep", "selectStep");
  ExecuteStep(selectStep_, true, true);
}

void repK_SelectTargetProcedure::CollectAcceptedHits() {
  hits_.clear();
  for (gdy_HitRecord const& record : selectStep_->GetSelections()) {
    auto const* hit = dynamic_cast<brp_HitRecord const*>(&record);
    if (hit && AcceptHit(*hit)) hits_.push_back(hit);
  }
}

void repK_SelectTargetProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT_STEP:
      CollectAcceptedHits();
      if (ConfirmSelection()) IssueRepair();
      break;
    case ERROR_BACKUP_STEP: Backup(); break;
    case ERROR_END_STEP: EndMode(); break;
    case WARNING_STEP:
      if (warningStep_ && warningStep_->Confirmed())
        IssueRepair();
      else
        Backup();
      break;
    default: break;
  }
}

void repK_SelectTargetProcedure::IssueRepair() {
  if (hits_.empty()) {
    // Nothing of the procedure's kind: nothing changed, so no notice.
    ClearStepStk();
    StartSelection();
    return;
  }
  try {
    SendCommand();
    atr_String const message = ResultMessage();
    if (!message.IsEmpty()) cmdC_GetWIP()->Verbose(message);
  } catch (nex_TextException const& e) {
    hits_.clear();
    ShowError(e.UserReport(), ERROR_BACKUP_STEP);
    return;
  } catch (...) {
    hits_.clear();
    ShowError(atr_Translate("Repair failed"), ERROR_BACKUP_STEP);
    return;
  }
  hits_.clear();
  cmdC_GetWIP()->Display(ValidityNotice());
  ClearStepStk();
  StartSelection();
}
