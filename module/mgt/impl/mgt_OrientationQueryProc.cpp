#include "mgt_OrientationQueryProc.h"

#include "bas_Mdb.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_LabelMap.h"
#include "mgt_NormalColoring.h"
#include "mgt_QueryPropertyEditor.h"
#include "mgt_Utils.h"
#include "modC_Step.h"

namespace {

bool conflictsShown = false;

atr_String Label(char const* key) { return mgt_LabelMap::LabelString(key); }

}  // namespace

bool mgt_QueryShellNormalsProc::HighlightsConflicts() { return conflictsShown; }
void mgt_QueryShellNormalsProc::SetHighlightsConflicts(bool on) { conflictsShown = on; }

mgt_QueryShellNormalsProc::mgt_QueryShellNormalsProc() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (scene) {
    options_ = scene->GetDisplayOptions();
    object_ = scene->PrimaryObject();
  }
  if (object_) {
    axisymmetric_ = mgt_IsAxisymmetric(object_);
    partContext_ = sesK_SessionState::Instance().CurrentObjectType() == "Part";
  }
}

mgt_QueryShellNormalsProc::~mgt_QueryShellNormalsProc() {
  if (!object_) return;
  if (axisymmetric_) mgt_HideQueryProperty(false);
  mgt_RestoreMeshSides(draft_);
  if (partContext_) {
    mgt_ClearSidedFaces(1000);
  } else {
    for (int id : object_->ConstGetFeatureList().ConstEvaluatedRep().Ids()) mgt_ClearSidedFaces(id);
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->SetDisplayOptions(options_);
  }
  SetDistinguishBackfaces(false);
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
}

void mgt_QueryShellNormalsProc::Start(omu_Primitive const*) {
  conflicts_ = false;
  if (!object_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), ERROR);
  if (!mgt_GetCurrentEditor()) return ShowErrorStep(Label("mgt_NoGeomEditor"), ERROR);
  ColorByNormal();
  if (!mgt_HasShellOrientationRegions(object_, true)) return ShowErrorStep(Label("mgt_NoShellRegions"), ERROR);
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (axisymmetric_) ShowQueryProperty(mgt_QueryPropertyEditor::AXISYMMETRIC_NORMALS, false);
  if (scene) {
    sesC_DisplayOptions options = scene->GetDisplayOptions();
    options.SetRenderStyle(2);
    scene->SetDisplayOptions(options);
  }
  SetDistinguishBackfaces(true);
  SearchConflicts();
  if (scene) scene->Refresh();
  done_ = OwnedStep<modC_BasicStep>(this, DONE, "doneStep");
  done_->AddToggle("doneStep", atr_String("Done"));
  bool const shells = !axisymmetric_ || mgt_HasShellFaces(object_, true);
  done_->setPrompt(atr_String(shells ? "Shell/Membrane faces are colored by normal: Brown=positive, Purple=negative"
                                     : "The arrows indicate the positive normal direction"));
  if (!axisymmetric_ && mgt_POHasMesh(object_) && conflicts_)
    done_->AddToggle("showConflicts", atr_String("Highlight conflicting mesh edges"), conflictsShown);
  ExecuteStep(done_);
}

void mgt_QueryShellNormalsProc::ColorByNormal() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetDistinguishBackFace(true);
  options.SetFrontColor(mgt_Brown);
  options.SetBackColor(mgt_Purple);
  mgt_ColorMeshSides(draft_, true);
  if (partContext_) {
    mgt_SideFacesBySense(object_, 1000);
  } else {
    for (int id : object_->ConstGetFeatureList().ConstEvaluatedRep().Ids()) mgt_SideFacesBySense(object_, id);
  }
  scene->SetDisplayOptions(options);
}

void mgt_QueryShellNormalsProc::SearchConflicts() {
  gdy_CompositeHitSet hits;
  ftr_FeatureList const& list = object_->ConstGetFeatureList();
  for (int id : list.ConstEvaluatedRep().Ids())
    if (gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, id))
      if (mgt_AddConflictHits(*mesh, id, hits)) conflicts_ = true;
  if (conflictsShown && hits.NumCompositeHits() > 0)
    if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor()) editor->Highlight(hits, true);
}

void mgt_QueryShellNormalsProc::DropConflictHighlights() {
  if (gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor()) editor->ClearAllHighlights();
}

void mgt_QueryShellNormalsProc::ValueChangedHook(modC_Step* step) {
  if (!done_ || step != done_ || !(done_->LastChanged() == "showConflicts")) return;
  bool const on = done_->Toggle("showConflicts");
  if (on == conflictsShown) return;
  conflictsShown = on;
  if (on)
    SearchConflicts();
  else
    DropConflictHighlights();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void mgt_QueryShellNormalsProc::CancelHook() {
  DropConflictHighlights();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
}

// ---------------------------------------------------------------- tangents

mgt_QueryBeamTangentsProc::mgt_QueryBeamTangentsProc() {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) object_ = scene->PrimaryObject();
}

mgt_QueryBeamTangentsProc::~mgt_QueryBeamTangentsProc() {
  if (!object_) return;
  mgt_UpdateCurrentSceneTimestamp();
  mgt_HideQueryProperty(true);
}

void mgt_QueryBeamTangentsProc::Start(omu_Primitive const*) {
  if (!object_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), ERROR);
  if (!mgt_GetCurrentEditor()) return ShowErrorStep(Label("mgt_NoGeomEditor"), ERROR);
  if (!mgt_HasBeamOrientationRegions(object_)) return ShowErrorStep(Label("mgt_NoBeamRegionsInPart"), ERROR);
  ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, true);
  done_ = OwnedStep<modC_YesNoStep>(this, "yesNoStep", DONE);
  done_->setPrompt(atr_String("Beam/truss tangents are shown in the current viewport"));
  done_->appendButtonLabel(atr_String("Done"));
  ExecuteStep(done_);
}
