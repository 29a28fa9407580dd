#include "mgt_FlipProc.h"

#include <new>
#include <vector>

#include "bme_FEMList.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gdy_Editor.h"
#include "gdy_HitRecordList.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_LabelMap.h"
#include "mgt_NormalColoring.h"
#include "mgt_QueryPropertyEditor.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "psl_PickStep.h"
#include "ptoK_Part.h"
#include "ptoK_utils.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_SelectRegionStep.h"
#include "rgnK_SelectSetStep.h"
#include "uti_InterruptedException.h"


namespace {

bool conflictsShown = false;

// The analysis type of Eulerian parts.
constexpr int kEulerian = 4004;
// The part's own mesh and geometry among instance ids.
constexpr int kPart = 1000;


atr_String Label(char const* key) { return mgt_LabelMap::LabelString(key); }

// The set alternative is in front with a set that is a reinforcement.
bool ReinforcementSetInFront(rgnK_SelectRegionStep const& step) {
  return step.GetFlipped() == rgnK_SET_STEP && step.SetStep() && step.SetStep()->GetSelectedRegion().IsReinforcement();
}

// What the command does on failure: true when it counts as done.
template <class Send, class Show>
bool Guarded(Send const& send, Show const& show, char const* source, int recoverable, int fatal,
             char const* unexpected) {
  try {
    send();
    return true;
  } catch (uti_InterruptedException const&) {
    return true;
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (nex_TextException const& e) {
    show(e.AsString(), recoverable);
    return false;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(source, __LINE__);
  } catch (...) {
    show(Label(unexpected), fatal);
    return false;
  }
}

}  // namespace

bool mgt_FlipNormalProc::HighlightsConflicts() { return conflictsShown; }
void mgt_FlipNormalProc::SetHighlightsConflicts(bool on) { conflictsShown = on; }

// ---------------------------------------------------------------- normals

mgt_FlipNormalProc::mgt_FlipNormalProc(bool geometricParts) : geometricParts_(geometricParts) {
  part_ = ptoK_GetCurrentPart();
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    options_ = scene->GetDisplayOptions();
    savedMode_ = options_.RenderStyle();
    savedBackFaces_ = options_.DistinguishBackFace();
  }
  if (part_) {
    axisymmetric_ = mgt_IsAxisymmetric(part_);
    orphan_ = mgt_CurrentPartIsOrphanMesh();
  }
}

mgt_FlipNormalProc::~mgt_FlipNormalProc() {
  if (part_) Restore();
}

void mgt_FlipNormalProc::Start(omu_Primitive const*) {
  if (!mgt_GetCurrentEditor()) return ShowErrorStep(Label("mgt_NoGeomEditor"), FATAL);
  if (!part_) return ShowErrorStep(Label(geometricParts_ ? "mgt_NoPart" : "mgt_NoOrphanMeshPart"), FATAL);
  if (part_->GetAnalysis() == kEulerian) return ShowErrorStep(Label("mgt_NoEulerianShellParts"), FATAL);
  if (RefusePart(part_, FATAL)) return;
  if (!geometricParts_ && !orphan_) return ShowErrorStep(Label("mgt_NoOrphanMesh"), FATAL);
  if (!mgt_HasShellOrientationRegions(part_, false)) return ShowErrorStep(Label("mgt_NoShellRegions"), FATAL);
  SetUpDisplay();
  ColorByNormal();
  SetDistinguishBackfaces(true);
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->Refresh();
  StartSelection();
}

void mgt_FlipNormalProc::SetUpDisplay() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetRenderStyle(2);
  options.SetHighlightColor(1, g3d_Color{1.f, 1.f, 0.f, 1.f});
  options.SetHighlightColor(2, g3d_Color{1.f, 0.f, 0.f, 1.f});
  options.SetHighlightColor(3, g3d_Color{1.f, 0.f, 1.f, 1.f});
  scene->SetDisplayOptions(options);
  if (orphan_) SetDistinguishBackfaces(true);
}

void mgt_FlipNormalProc::ColorByNormal() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  mgt_ColorMeshSides(draft_, !draftSaved_);
  draftSaved_ = true;
  HighlightConflicts();
  scene->UpdateTimestamp();
  if (orphan_) return;
  mgt_SideFacesBySense(part_, kPart);
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetDistinguishBackFace(true);
  options.SetFrontColor(mgt_Brown);
  options.SetBackColor(mgt_Purple);
  scene->UpdateTimestamp();
  scene->SetDisplayOptions(options);
}

void mgt_FlipNormalProc::HighlightConflicts() {
  if (!orphan_ || !conflictsShown || !part_) return;
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(part_->ConstGetFeatureList(), kPart);
  gdy_GeomEditor* editor = mgt_GetCurrentMeshEditor();
  gdy_CompositeHitSet hits;
  if (!mesh || !editor || !mgt_AddConflictHits(*mesh, kPart, hits)) return;
  editor->Highlight(hits, true);
}

void mgt_FlipNormalProc::StartSelection() {
  if (!part_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), FATAL);
  if (region_) region_->ClearAll();
  region_ = nullptr;
  how_ = nullptr;
  reference_ = nullptr;
  confirm_ = nullptr;
  ClearSteps();
  if (gcu_GetCurrentScene(false)) part_ = ptoK_GetCurrentPart();
  if (!part_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), FATAL);
  axisymmetric_ = mgt_IsAxisymmetric(part_);
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (axisymmetric_) ShowQueryProperty(mgt_QueryPropertyEditor::AXISYMMETRIC_NORMALS, true);
  // The orientation a flip left shows at once.
  ColorByNormal();
  if (scene) scene->Refresh();
  region_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, SELECT, orphan_ ? 4 : 5, false, false, true);
  region_->SetHighlightLevel(2);
  region_->SetStepPickSetNames("selectPickStep", "selectSetStep");
  modC_PickStep* pick = region_->GetPickEntityStep();
  if (orphan_) {
    region_->OptionsStep().AddToggle("showHighlights", atr_String("Highlight conflicting edges"), conflictsShown);
    unsigned flags = modC_PICK_ELEMENTS | modC_PICK_SHELL_ELEMENTS | modC_NO_POINT_ELEMENTS;
    if (!axisymmetric_) flags |= modC_NO_WIRE_ELEMENTS;
    if (pick) pick->AddPickFlags(flags);
    region_->AllowPickFacesByAngle(true);
  } else {
    if (pick) pick->AddPickFlags(axisymmetric_ ? modC_PICK_EDGES : modC_PICK_FACES);
    region_->AllowPickFacesByAngle(false);
  }
  atr_String const prompt(orphan_ ? "Select the elements to flip"
                                  : "Select the regions whose normals are to be flipped (Brown=positive, Purple=negative)");
  region_->setPrompts(prompt, prompt);
  region_->setOptBtnLabels(atr_String("Sets..."), "Sets", atr_String("Select in Viewport..."), "Select In Viewport");
  ExecuteStep(region_);
  if (scene) scene->Refresh();
}

bool mgt_FlipNormalProc::SendCommand(gdy_CompositeHit const* reference) {
  if (!region_ || region_->HitCount() == 0) return true;
  ResetDisplay();
  return Guarded(
      [&] {
        CommandObj().SetRegions(region_);
        CommandObj().FlipNormal(reference);
        part_ = ptoK_GetCurrentPart();
        if (gdy_GeomEditor* mesh = mgt_GetCurrentMeshEditor()) mesh->ClearAllHighlights();
        HighlightConflicts();
        mgt_UpdateCurrentSceneTimestamp();
      },
      [this](atr_String const& text, int id) { ShowErrorStep(text, id); }, "module/mgt/impl/mgt_FlipNormalProc",
      RECOVERABLE, FATAL, "mgt_FlipNormal_Error");
}

void mgt_FlipNormalProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT: {
      if (!region_ || region_->HitCount() == 0) return EndMode();
      gdy_HitRecordList const& picks = region_->GetSelections();
      gdy_Scene const* scene = gcu_GetCurrentScene(false);
      if (mgt_AnySelectionNormalAlongZ(part_, picks, scene))
        return ShowErrorStep(Label(orphan_ ? "mgt_CorrectNormalsUnflippableOrphan" : "mgt_CorrectNormalsUnflippableNative"),
                             RECOVERABLE);
      bool const flippable = !ReinforcementSetInFront(*region_) && mgt_AllSelectionsShellFlippable(part_, picks, scene);
      if (!flippable) return ShowErrorStep(Label("mgt_FlipNormal_OnlyShell"), RECOVERABLE);
      if (orphan_ && mgt_AllSelectionsAre2DElements(part_, picks, scene)) {
        how_ = OwnedStep<modC_YesNoStep>(this, "howFlipStep", HOW);
        how_->setPrompt(atr_String("How do you want to specify the new direction?"));
        how_->appendButtonLabel(atr_String("Flip All"));
        how_->appendButtonLabel(atr_String("Select Normal"));
        ExecuteStep(how_);
        return;
      }
      if (SendCommand(nullptr)) StartSelection();
      return;
    }
    case HOW: {
      if (how_ && how_->GetChoice() == 1) {
        reference_ = OwnedStep<psl_BasicPickStep>(this, mgt_GetCurrentEditor(), REFERENCE, true);
        reference_->SetPickElements(true);
        reference_->AddPickFlags(modC_PICK_ELEMENTS | modC_PICK_SHELL_ELEMENTS);
        reference_->SetHighlightLevel(3);
        reference_->setPrompt(atr_String("Select an element whose normal is to be matched"));
        ExecuteStep(reference_);
        return;
      }
      if (SendCommand(nullptr)) StartSelection();
      return;
    }
    case REFERENCE: {
      gdy_CompositeHitSet const* hits = reference_ ? reference_->ConstPickHitSet() : nullptr;
      if (!hits || hits->HitCount() != 1) return ShowErrorStep(Label("mgt_FlipNormal_RefErr"), FATAL);
      if (!mgt_IsValidNormalReference(part_, gcu_GetCurrentScene(false), *hits->GetCompositeHit(0)))
        return ShowErrorStep(Label("mgt_FlipNormal_BadRef"), RECOVERABLE);
      confirm_ = OwnedStep<modC_YesNoStep>(this, "confirmRefStep", CONFIRM);
      confirm_->setPrompt(atr_String("Click OK to confirm your input"));
      confirm_->appendButtonLabel(atr_String("OK"));
      ExecuteStep(confirm_);
      return;
    }
    case CONFIRM: {
      gdy_CompositeHitSet reference;
      if (reference_) {
        reference = *reference_->ConstPickHitSet();
        reference_->ClearHighlights();
      }
      if (SendCommand(reference.NumCompositeHits() > 0 ? reference.GetCompositeHit(0) : nullptr)) StartSelection();
      return;
    }
    case RECOVERABLE: StartSelection(); return;
    default: EndMode(); return;
  }
}

void mgt_FlipNormalProc::ValueChangedHook(modC_Step* step) {
  if (!region_ || step != region_ || !(region_->OptionsStep().LastChanged() == "showHighlights")) return;
  bool const on = region_->OptionsStep().Toggle("showHighlights");
  if (on == conflictsShown) return;
  conflictsShown = on;
  if (on) {
    HighlightConflicts();
  } else if (gdy_GeomEditor* mesh = mgt_GetCurrentMeshEditor()) {
    mesh->ClearAllHighlights();
  }
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->ExposeVP();
    scene->Refresh();
  }
}

void mgt_FlipNormalProc::BackupHook(modC_Step* step) {
  if (step == how_) how_ = nullptr;
  if (step == reference_) reference_ = nullptr;
  if (step == confirm_) confirm_ = nullptr;
  mgt_Procedure::BackupHook(step);
}

void mgt_FlipNormalProc::CancelHook() { Restore(); }

void mgt_FlipNormalProc::Restore() {
  if (restored_) return;
  restored_ = true;
  if (axisymmetric_) mgt_HideQueryProperty(false);
  mgt_ClearSidedFaces(kPart);
  if (draftSaved_) mgt_RestoreMeshSides(draft_);
  draftSaved_ = false;
  if (gdy_GeomEditor* mesh = mgt_GetCurrentMeshEditor()) {
    mesh->SetSideColoring(false);
    mesh->ClearAllHighlights();
  }
  SetDistinguishBackfaces(false);
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return;
  sesC_DisplayOptions options = scene->GetDisplayOptions();
  options.SetRenderStyle(savedMode_);
  options.SetDistinguishBackFace(savedBackFaces_);
  for (int k = 1; k <= 3; ++k) options.SetHighlightColor(k, options_.GetHighlightColor(k));
  if (!orphan_) {
    options.SetFrontColor(options_.frontColor);
    options.SetBackColor(options_.backColor);
  }
  scene->SetDisplayOptions(options);
  scene->UpdateTimestamp();
  scene->Refresh();
}

// ---------------------------------------------------------------- tangents

mgt_FlipTangentProc::mgt_FlipTangentProc(bool geometricParts) : geometricParts_(geometricParts) {
  part_ = ptoK_GetCurrentPart();
}

mgt_FlipTangentProc::~mgt_FlipTangentProc() {
  if (part_) Restore();
}

void mgt_FlipTangentProc::Start(omu_Primitive const*) {
  if (!part_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), FATAL);
  if (RefusePart(part_, FATAL)) return;
  if (part_->GetAnalysis() == kEulerian) return ShowErrorStep(Label("mgt_NoEulerianBeamParts"), FATAL);
  if (!mgt_GetCurrentEditor()) return ShowErrorStep(Label("mgt_NoGeomEditor"), FATAL);
  if (!geometricParts_ && !mgt_CurrentPartIsOrphanMesh()) return ShowErrorStep(Label("mgt_NoOrphanMesh"), FATAL);
  if (!mgt_HasBeamOrientationRegions(part_)) return ShowErrorStep(Label("mgt_NoBeamRegionsInPart"), FATAL);
  StartSelection();
}

void mgt_FlipTangentProc::StartSelection() {
  if (region_) region_->ClearAll();
  region_ = nullptr;
  ClearSteps();
  part_ = ptoK_GetCurrentPart();
  if (!part_) return ShowErrorStep(Label("mgt_NoPartOrAssy"), FATAL);
  ShowQueryProperty(mgt_QueryPropertyEditor::TANGENTS, true);
  bool const orphan = mgt_CurrentPartIsOrphanMesh();
  region_ = OwnedStep<rgnK_SelectRegionStep>(this, SELECT, orphan ? 4 : 5, false, false, true, false);
  region_->SetStepPickSetNames("selectPickStep", "selectSetStep");
  region_->AllowPickFacesByAngle(false);
  if (modC_PickStep* pick = region_->GetPickEntityStep())
    pick->AddPickFlags(orphan ? modC_PICK_ELEMENTS | modC_NO_POINT_ELEMENTS : modC_PICK_EDGES);
  region_->setPrompts(atr_String(orphan ? "Select the elements whose tangents are to be flipped"
                                        : "Select the edges whose tangents are to be flipped"),
                      atr_String("Select the regions whose tangents are to be flipped"));
  region_->setOptBtnLabels(atr_String("Sets..."), "Sets", atr_String("Select in Viewport..."), "Select In Viewport");
  ExecuteStep(region_);
}

bool mgt_FlipTangentProc::SendCommand() {
  if (!region_ || region_->HitCount() == 0) return true;
  ResetDisplay();
  return Guarded(
      [&] {
        CommandObj().SetRegions(region_);
        CommandObj().FlipTangent();
        mgt_UpdateCurrentSceneTimestamp();
      },
      [this](atr_String const& text, int id) { ShowErrorStep(text, id); }, "module/mgt/impl/mgt_FlipTangentProc",
      RECOVERABLE, FATAL, "mgt_FlipTangent_Error");
}

void mgt_FlipTangentProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT: {
      if (!region_ || region_->HitCount() == 0) return EndMode();
      bool flippable = !ReinforcementSetInFront(*region_);
      for (gdy_HitRecord const& r : region_->GetSelections())
        flippable = flippable && mgt_IsTangentFlippable(part_, gcu_GetCurrentScene(false), r);
      if (!flippable) return ShowErrorStep(Label("mgt_FlipTangent_OnlyBeam"), RECOVERABLE);
      if (SendCommand()) StartSelection();
      return;
    }
    case RECOVERABLE: StartSelection(); return;
    default: EndMode(); return;
  }
}

void mgt_FlipTangentProc::CancelHook() { Restore(); }

void mgt_FlipTangentProc::Restore() {
  if (restored_) return;
  restored_ = true;
  mgt_UpdateCurrentSceneTimestamp();
  mgt_HideQueryProperty(true);
}
