#include "repK_RepairProcedure.h"

#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omu_PrimTuple.h"
#include "repK_CommandObj.h"

repK_RepairProcedure::repK_RepairProcedure(int kind) : kind_(kind) {}

bool& repK_RepairProcedure::WarningSwitch() const {
  switch (kind_) {
    case STITCH: return showStitchWarning;
    case FACE_NORMALS: return showFaceNormalsWarning;
    case CONVERT_TO_PRECISE: return showConvertToPreciseWarning;
    default: return showConvertToAnalyticalWarning;
  }
}

int repK_RepairProcedure::FormValue() const {
  static int const values[] = {6, 8, 7, 5};
  return values[kind_ & 3];
}

void repK_RepairProcedure::Start(omu_Primitive const*) {
  if (!WarningSwitch()) {
    RunRepair();
    return;
  }
  auto tuple = std::make_shared<omu_PrimTuple>(1);
  tuple->Put(FormValue());
  dialog_ = OwnedStep<modC_DialogStep>("modG_DontShowAgainWarningForm", tuple, DIALOG_STEP, this);
  dialog_->setPrompt(atr_Translate("Select an option from the dialog"));
  ExecuteStep(dialog_, true, true);
}

void repK_RepairProcedure::StepDoneHook(modC_Step* step) {
  if (step->StepId() != DIALOG_STEP) {
    EndMode();
    return;
  }
  WarningSwitch() = FirstAnswer(step, 0) == 0;
  RunRepair();
}

bool repK_RepairProcedure::QueryGeometryStatus(bool& precise, bool& hasFreeEdges) {
  precise = true;
  hasFreeEdges = false;
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) return false;
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  std::vector<int> const ids = rep.Ids();
  gml_GeometricModel const* gm = ids.empty() ? nullptr : brp_ConstGetGM(rep, ids.front());
  if (!gm) return false;
  hasFreeEdges = !gm->GetFreeEdgeEntityList().empty();
  precise = gm->GetTolerantEntityList().empty();
  return gm->GetCaxBodyStatus() == 1;
}

void repK_RepairProcedure::ShowStatusError(atr_String const& message) { ShowError(message, STATUS_ERROR_STEP); }

void repK_RepairProcedure::RunRepair() {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object || !HasGeometry(*object)) {
    ShowStatusError(atr_Translate("Part has no geometry"));
    return;
  }
  atr_String result;
  try {
    repK_CommandObj writer;
    bool precise = true, freeEdges = false;
    switch (kind_) {
      case STITCH: {
        QueryGeometryStatus(precise, freeEdges);
        if (!freeEdges && precise) {
          ShowStatusError(atr_Translate("Part does not have any free or\nimprecise edges to stitch"));
          return;
        }
        writer.StitchCmd();
        QueryGeometryStatus(precise, freeEdges);
        char const* remains = nullptr;
        if (freeEdges && precise)
          remains = "Some free edges remain after\nthe completion of stitch";
        else if (freeEdges)
          remains = "Some free and imprecise edges remain after\nthe completion of stitch";
        else if (!precise)
          remains = "Some imprecise edges remain after\nthe completion of stitch";
        if (remains) {
          ShowStatusError(atr_Translate(remains));
          return;
        }
        result = atr_Translate("\nThe geometry has been stitched.");
        break;
      }
      case FACE_NORMALS:
        writer.RepairFaceNormalsCmd();
        result = atr_Translate("\nFace normals have been repaired.");
        break;
      case CONVERT_TO_PRECISE:
        if (QueryGeometryStatus(precise, freeEdges) && precise) {
          ShowStatusError(atr_Translate("Part is already valid and precise.\n\nNo further action required."));
          return;
        }
        writer.ConvertToPreciseCmd();
        result = atr_Translate("\nThe geometry has been re-computed.");
        break;
      default:
        writer.ConvertToAnalyticalCmd();
        result = atr_Translate("\nThe geometry has been converted to analytical representation.");
        break;
    }
  } catch (nex_TextException const& e) {
    ShowStatusError(e.UserReport());
    return;
  } catch (...) {
    ShowStatusError(atr_Translate("Repair failed."));
    return;
  }
  cmdC_GetWIP()->Verbose(result);
  EndMode();
  cmdC_GetWIP()->Display(ValidityNotice());
}
