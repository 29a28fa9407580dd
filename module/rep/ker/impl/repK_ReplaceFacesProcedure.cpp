#include "repK_ReplaceFacesProcedure.h"

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Scene.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_Repair.h"
#include "modC_Step.h"
#include "omu_Varray.h"
#include "qreK_QueryHelpers.h"
#include "repK_CommandObj.h"
#include "rgnK_Connectivity.h"
#include "rgnK_SelectRegionStep.h"

namespace {
char const* const extendToggle = "Extend Neighboring Faces";

gml_GeometricModel const* ModelOf(int owner) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  return object ? brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), owner) : nullptr;
}
}  // namespace

repK_ReplaceFacesProcedure::repK_ReplaceFacesProcedure(bool extendOffered) : extendOffered_(extendOffered) {}

void repK_ReplaceFacesProcedure::SetupSelectStep() {
  selectStep_->setPrompts(atr_Translate("Select connected faces to be replaced"),
                          atr_Translate("Select a set that contains connected faces to be replaced"));
  selectStep_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport ..."),
                               "Select In Viewport");
  if (modC_PickStep* pick = selectStep_->GetPickEntityStep()) pick->AllowKind(gdy_FACE_HIT);
  if (extendOffered_)
    selectStep_->OptionsStep().AddToggle(extendToggle, atr_Translate("Extend neighboring faces"), extendNeighbours_);
}

void repK_ReplaceFacesProcedure::SendCommand() {
  if (extendNeighbours_)
    repK_CommandObj().RemoveFacesCmd(hits_.data(), int(hits_.size()), true);
  else
    repK_CommandObj().ReplaceFacesCmd(hits_.data(), int(hits_.size()), true);
}

std::vector<gml_FaceGI*> repK_ReplaceFacesProcedure::PickedFaces() const {
  std::vector<gml_FaceGI*> faces;
  for (brp_HitRecord const* hit : hits_) {
    gml_GeometricModel const* gm = ModelOf(hit->InstanceId());
    if (gml_FaceGI* face = gm ? gm->GetFace(hit->EntityNumber()) : nullptr) faces.push_back(face);
  }
  return faces;
}

bool repK_ReplaceFacesProcedure::SelectionIsDisjoint(bool withExtraFaces) const {
  std::vector<gml_FaceGI*> faces = PickedFaces();
  if (withExtraFaces) faces.insert(faces.end(), extraFaces_.begin(), extraFaces_.end());
  if (faces.empty()) return false;
  omu_Varray<gml_GeometricComponent*> components;
  for (gml_FaceGI* f : faces) components.Add(f);
  rgnK_Entities entities;
  entities.SetData(faces.front()->Model(), components);
  return entities.IsDisjoint();
}

bool repK_ReplaceFacesProcedure::FindExtensionFaces() {
  extraFaces_.clear();
  std::vector<gml_FaceGI*> const faces = PickedFaces();
  if (faces.empty()) return false;
  return gml_Repair::FindExtensionFaces(faces.front()->Model(), faces, extraFaces_);
}

void repK_ReplaceFacesProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT_STEP: {
      CollectAcceptedHits();
      if (!hits_.empty()) firstOwner_ = hits_.front()->InstanceId();
      if (extendOffered_) extendNeighbours_ = selectStep_->OptionsStep().Toggle(extendToggle);
      bool const extend = extendOffered_ && extendNeighbours_;
      if (!extend && SelectionIsDisjoint(false)) {
        ShowError(atr_Translate("The selected faces must be connected.\n\nIf the selected faces contain free "
                                "edges\nor invalid edges and vertices, this check\ncan fail."),
                  ERROR_BACKUP_STEP);
        break;
      }
      if (extend && !hits_.empty()) {
        gml_GeometricModel const* gm = ModelOf(firstOwner_);
        if (!gm || gm->NumberOfCells() != 1 || gm->NumberOfShellFaces() > 0) {
          ShowError(atr_Translate("The extend neighbor option can be applied\nonly to a solid part consisting of "
                                  "a single cell."),
                    ERROR_BACKUP_STEP);
          break;
        }
      }
      deleteMeshAfterRepair_ = AffectsMesh();
      if (deleteMeshAfterRepair_ && showDeleteMeshWarning) {
        ShowDeleteMeshWarning();
        break;
      }
      IssueRepair();
      ExtensionFollowUp();
      break;
    }
    case DIALOG_STEP:
      PopStep();
      ReadDeleteMeshWarningAnswer();
      IssueRepair();
      ExtensionFollowUp();
      break;
    case ERROR_BACKUP_STEP: Backup(); break;
    case ERROR_END_STEP: EndMode(); break;
    case FACES_ADDED_STEP: {
      bool const keep = warningStep_ && warningStep_->Confirmed();
      // The selection again: the picked faces, and the proposed ones when kept.
      gdy_HitRecordList records;
      for (brp_HitRecord const* hit : hits_) records.Add(hit->CopyRecord());
      if (keep) {
        for (gml_FaceGI const* face : extraFaces_) {
          int number = 0;
          brp_HitRecord::TypeOfComponent(*face, number);
          records.Add(std::make_unique<brp_HitRecord>(brp_HitRecord::brp_FACE, firstOwner_, number));
        }
      } else {
        retry_ = true;
        qreK_ClearHighlightedGeometry();
      }
      extraFaces_.clear();
      hits_.clear();
      ClearStepStk();
      StartSelectionWith(records);
      break;
    }
    default: break;
  }
}

void repK_ReplaceFacesProcedure::StartSelectionWith(gdy_HitRecordList const& records) {
  selectStep_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, SELECT_STEP, 5, false, false, true);
  SetupSelectStep();
  selectStep_->SetStepPickSetNames("pickStep", "selectStep");
  selectStep_->SetUnhighlightOnConfirm(true);
  selectStep_->AddPrevSelections(records, cow_String(), false);
  ExecuteStep(selectStep_, true, true);
}

void repK_ReplaceFacesProcedure::ExtensionFollowUp() {
  if (!retry_) return;
  if (FindExtensionFaces()) {
    if (hits_.size() > 1 && SelectionIsDisjoint(true)) {
      ShowError(atr_Translate("Replace faces failed while\nattempting to add other relevant\nfaces to the selection."),
                ERROR_END_STEP);
      return;
    }
    qreK_Components shown(extraFaces_.begin(), extraFaces_.end());
    for (gml_FaceGI* face : PickedFaces()) shown.push_back(face);
    qreK_Highlight(shown, unsigned(firstOwner_));
    if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->Refresh();
    atr_String message = atr_Translate("Faces have been added to the selection\n");
    message << atr_Translate("to allow the extension of neighbors to succeed.\n\n")
            << atr_Translate("OK to keep or expand the new selections?");
    ShowWarning(message, FACES_ADDED_STEP);
    return;
  }
  // No faces to add: the last attempt with the same selection.
  IssueRepair();
}

void repK_ReplaceFacesProcedure::IssueRepair() {
  bool shown = false;
  if (!hits_.empty()) {
    try {
      SendCommand();
      retry_ = false;
    } catch (...) {
      if (!extendNeighbours_) {
        shown = true;
        ShowError(atr_Translate("Replace faces failed.\n\nSome possible causes of failure:\n - The selected faces "
                                "span multiple cells.\n - The selected faces have more than one edge loop.\n - "
                                "Invalid entities result from the operation.\n - The selected faces have "
                                "imprecise or invalid\n   edges and vertices.\n\nTry again using the extend "
                                "neighbor option if the\nneighboring faces are analytical."),
                  ERROR_BACKUP_STEP);
      } else if (retry_) {
        retry_ = false;
        shown = true;
        ShowError(atr_Translate("Replace faces failed: the gap cannot be\nfilled by extending neighboring "
                                "faces.\n\nTurn off extend and try again, or try other face repair tools."),
                  ERROR_BACKUP_STEP);
      } else {
        // The first failure with the extension is silent: a search follows.
        retry_ = true;
      }
      if (shown) deleteMeshAfterRepair_ = false;
      if (retry_ || shown) return;
    }
  }
  if (retry_ || shown) return;
  if (deleteMeshAfterRepair_) {
    deleteMeshAfterRepair_ = false;
    DeleteAffectedMesh();
  }
  hits_.clear();
  atr_String notice = atr_Translate("\nThe validity of the geometry may have changed after repair.\n");
  notice << atr_Translate("Select Update Validity on the part from the model tree.");
  cmdC_GetWIP()->Display(notice);
  ClearStepStk();
  StartSelection();
}
