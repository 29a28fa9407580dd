#include "qreK_QueryProc.h"

#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "modC_Step.h"
#include "qreK_LabelMap.h"

qreK_QueryProc::qreK_QueryProc()
    : preReq_(omu_PrimType(omu_ObjectToDisplayTypeEnm(1)), true, this), command_(std::make_unique<qreK_CommandObj>()) {}

qreK_QueryProc::~qreK_QueryProc() = default;

void qreK_QueryProc::Start(omu_Primitive const*) { OnFirstStep(); }

void qreK_QueryProc::StepDoneHook(modC_Step* step) {
  if (step->StepId() == ERROR_STEP) {
    EndMode();
    return;
  }
  OnStepDone(step);
}

gdy_Scene* qreK_QueryProc::Scene() const { return gcu_GetCurrentScene(false); }

ftr_PrimaryObject const* qreK_QueryProc::PrimaryObject() const {
  gdy_Scene* scene = Scene();
  return scene ? scene->PrimaryObject() : nullptr;
}

bool qreK_QueryProc::StartUpCheck() {
  gdy_Scene* scene = Scene();
  if (!scene) return false;
  editor_ = scene->GetGdyEditor();
  if (!editor_) {
    cmdC_GetWIP()->Warning(qreK_LabelMap::LabelString("qreK_NoGdyEditorError"));
    return false;
  }
  if (!scene->PrimaryObject()) {
    cmdC_GetWIP()->Warning(qreK_LabelMap::LabelString("qreK_NothingInVPError"));
    return false;
  }
  return true;
}

void qreK_QueryProc::ShowError(char const* key, int id) {
  ExecuteStep(std::make_unique<modC_ErrorStep>(this, "modG_ErrorForm", qreK_LabelMap::LabelString(key), id));
}
