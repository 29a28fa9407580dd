#include "repK_SliverProcedure.h"

#include <cstring>

#include "atr_Translate.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_Construct.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_LabelMap.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "ipe_HitRecord.h"
#include "psl_PickStep.h"
#include "psl_RecordPickStep.h"
#include "repK_CommandObj.h"

namespace {
gml_GeometricModel const* ModelOf(int owner) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  return object ? brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), owner) : nullptr;
}

gdy_TransientEditor* Transient() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->GetGdyEditor()->GetTransientEditor() : nullptr;
}

void RefreshOverlay() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->RefreshOverlay();
}
}  // namespace

void repK_RemoveSliverFacesProcedure::Start(omu_Primitive const*) { StartFacePick(); }

void repK_RemoveSliverFacesProcedure::StartFacePick() {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  int faces = 0;
  if (object) {
    ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
    for (int id : rep.Ids())
      if (gml_GeometricModel const* gm = brp_ConstGetGM(rep, id)) faces += gm->NumberOfFaces();
  }
  if (faces == 0) {
    ShowError(atr_Translate("No faces exist in model"), END_ERROR_STEP);
    return;
  }
  facePickStep_ = OwnedStep<modC_PickStep>(this, FACE_STEP);
  facePickStep_->AllowKind(gdy_FACE_HIT);
  facePickStep_->SetPickOne(true);
  facePickStep_->SetHighlightLevel(1);
  facePickStep_->setPrompt(atr_Translate("Select the face for sliver removal"));
  ExecuteStep(facePickStep_, true, true);
}

void repK_RemoveSliverFacesProcedure::TakePickedFace() {
  face_ = nullptr;
  faceHit_.reset();
  gdy_CompositeHitCTX ctx;
  int number = 0;
  gdy_PickPoint point{0, 0, 0};
  if (!facePickStep_->ConstPickHitSet()->GetNthHit(0, ctx, number, point) || ctx.kind != gdy_FACE_HIT) return;
  faceHit_ = std::make_unique<brp_HitRecord>(ctx, number, 0, point);
  gml_GeometricModel const* gm = ModelOf(ctx.instanceId);
  face_ = gm ? gm->GetFace(number) : nullptr;
}

void repK_RemoveSliverFacesProcedure::StartPointPick(psl_RecordPickStep*& step, int id, char const* prompt) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  step = OwnedStep<psl_RecordPickStep>(this, scene ? scene->GetGdyEditor() : nullptr, id);
  step->AllowInterestingPoints(true);
  step->AllowKind(gdy_EDGE_HIT);
  step->SetPickGeomPoints(7, true);
  step->SetPickRefPoints(false);
  step->SetHighlightLevel(2);
  step->SetPickOne(true);
  step->setPrompt(atr_Translate(prompt));
  ExecuteStep(step, true, true);
}

std::optional<gsl_Point> repK_RemoveSliverFacesProcedure::PointOnFace(psl_RecordPickStep const& step,
                                                                      brp_HitRecord::brp_CType& type, int& number,
                                                                      int& owner) const {
  gdy_CompositeHitCTX ctx;
  gdy_PickPoint picked{0, 0, 0};
  type = brp_HitRecord::brp_NONE;
  // An interesting point: the point its rule places on its edge.
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  for (gdy_HitRecord const& r : step.Records())
    if (auto const* ip = dynamic_cast<ipe_HitRecord const*>(&r)) {
      gsl_Point p;
      owner = ip->InstanceId();
      number = 0;
      if (!face_ || !object || !ip->GetPoint(object->ConstGetFeatureList().ConstEvaluatedRep(), p) ||
          !gml_PointCloseToSurface(p, face_, gsl_Matrix()))
        return std::nullopt;
      return p;
    }
  if (!face_ || !step.ConstPickHitSet()->GetNthHit(0, ctx, number, picked)) return std::nullopt;
  owner = ctx.instanceId;
  gml_GeometricModel const* gm = ModelOf(owner);
  if (!gm) return std::nullopt;
  std::optional<gsl_Point> point;
  if (ctx.kind == gdy_VERTEX_HIT) {
    if (gml_VertexGI const* vertex = gm->GetVertex(number)) point = vertex->Point();
    type = brp_HitRecord::brp_VERTEX;
  } else if (ctx.kind == gdy_EDGE_HIT) {
    // The pick location, moved onto the edge.
    if (gml_EdgeGI const* edge = gm->GetEdge(number))
      point = edge->ClosestPoint(gsl_Point(picked[0], picked[1], picked[2]));
    type = brp_HitRecord::brp_EDGE;
  }
  if (point && gml_PointCloseToSurface(*point, face_, gsl_Matrix())) return point;
  return std::nullopt;
}

void repK_RemoveSliverFacesProcedure::ShowPoint(gsl_Point const& p) {
  gdy_TransientEditor* transient = Transient();
  if (!transient) return;
  transient->AddPoint(g3d_Point{float(p.x()), float(p.y()), float(p.z())});
  RefreshOverlay();
}

void repK_RemoveSliverFacesProcedure::ClearPoints() {
  if (gdy_TransientEditor* transient = Transient()) transient->ClearPoints();
  RefreshOverlay();
}

bool repK_RemoveSliverFacesProcedure::TakePoint(psl_RecordPickStep const& step, std::unique_ptr<brp_HitRecord>& hit,
                                                std::optional<gsl_Point>& dot) {
  brp_HitRecord::brp_CType type = brp_HitRecord::brp_NONE;
  int number = 0, owner = ftr_OWNER_ID;
  dot = PointOnFace(step, type, number, owner);
  if (!dot) {
    hit.reset();
    return false;
  }
  // The hit carries the accepted point as its coordinates.
  hit = std::make_unique<brp_HitRecord>(type, owner, number, gdy_PickPoint{dot->x(), dot->y(), dot->z()});
  return true;
}

void repK_RemoveSliverFacesProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case FACE_STEP:
      ClearPoints();
      TakePickedFace();
      if (!face_) {
        ShowError(atr_Translate("Select the face for sliver removal"), ERROR_BACKUP_STEP);
      } else if (gml_IsVirtual(face_)) {
        ShowError(gml_LabelMap::Instance().LabelString("gml_VT_FaceRepairSliver"), END_ERROR_STEP);
      } else {
        StartPointPick(startPointStep_, START_STEP, "Select a start point");
      }
      break;
    case START_STEP:
      if (!TakePoint(*startPointStep_, startHit_, startDot_)) {
        ShowError(atr_Translate("Selected point does not lie on selected face"), POINT_ERROR_STEP);
        break;
      }
      ShowPoint(*startDot_);
      StartPointPick(endPointStep_, END_STEP, "Select a end point");
      break;
    case END_STEP:
      if (!TakePoint(*endPointStep_, endHit_, endDot_)) {
        ShowError(atr_Translate("Selected point does not lie on selected face"), POINT_ERROR_STEP);
        break;
      }
      if (gml_PointPointCoincide(*startDot_, *endDot_, face_)) {
        ShowError(atr_Translate("Coincident point selected"), POINT_ERROR_STEP);
        break;
      }
      ShowPoint(*endDot_);
      confirmStep_ = OwnedStep<modC_YesNoStep>(this, "sptConfirmStep", CONFIRM_STEP, 1, false);
      confirmStep_->setPrompt(atr_Translate("Ready to remove sliver"));
      confirmStep_->appendButtonLabel(atr_Translate("Done"), "Done");
      ExecuteStep(confirmStep_, true, true);
      break;
    case CONFIRM_STEP:
      hits_.assign(1, faceHit_.get());
      IssueRepair();
      break;
    case ERROR_BACKUP_STEP:
      ClearStepStk();
      StartFacePick();
      break;
    case POINT_ERROR_STEP: Backup(); break;
    case END_ERROR_STEP: EndMode(); break;
    default: break;
  }
}

void repK_RemoveSliverFacesProcedure::SendCommand() {
  if (!faceHit_ || !startHit_ || !endHit_) return;
  brp_HitRecord const* faces[] = {faceHit_.get()};
  repK_CommandObj().RepairSliverCmd(faces, 1, *startHit_, *endHit_);
}

void repK_RemoveSliverFacesProcedure::IssueRepair() {
  bool failed = false;
  if (!hits_.empty()) {
    try {
      SendCommand();
      char const* text = cax_GetErrorString();
      if (text && std::strcmp(text, RetryText()) == 0)
        retry_ = !retry_;
      else
        retry_ = false;
    } catch (nex_TextException const& e) {
      failed = true;
      retry_ = false;
      ShowError(e.UserReport(), ERROR_BACKUP_STEP);
    }
  }
  // Asked again: everything stays, and the confirmation is offered again.
  if (retry_) {
    ExecuteStep(confirmStep_, true, true);
    return;
  }
  hits_.clear();
  ClearPoints();
  if (failed) return;
  ClearStepStk();
  StartFacePick();
}

void repK_RemoveSliverFacesProcedure::BackupHook(modC_Step* step) {
  if (!step || (step->StepId() != END_STEP && step->StepId() != CONFIRM_STEP)) return;
  if (gdy_TransientEditor* transient = Transient()) transient->ClearPoints();
  // Backing up from the confirmation keeps the start point shown.
  if (step->StepId() == CONFIRM_STEP && startDot_) ShowPoint(*startDot_);
  RefreshOverlay();
}

void repK_RemoveSliverFacesProcedure::CancelHook() { ClearPoints(); }
