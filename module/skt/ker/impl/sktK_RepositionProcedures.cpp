#include "sktK_RepositionProcedures.h"

#include <string>

#include "atr_Translate.h"
#include "sktK_LabelMap.h"
#include "sktK_ProcedureSteps.h"
#include "sktK_Toolset.h"

sktK_RepositionProcedure::Remembered sktK_CopyProcedure::remembered;
sktK_RepositionProcedure::Remembered sktK_ModifyVtxProcedure::remembered;

namespace {
char const* const modeNames[] = {"Done", "Translate", "Rotate", "Mirror", "Scale"};
char const* const pointPrompts[] = {"", "Pick a start position for the translation vector--or enter X,Y:",
                                    "Pick the center point of rotation--or enter X,Y:", "",
                                    "Pick the center point for scaling--or enter X,Y:"};
}  // namespace

// Shared --------------------------------------------------------------------------

void sktK_RepositionProcedure::Choose(bool first) {
  choiceStep = OwnedStep<modC_YesNoStep>(this, first ? "choiceStepFirst" : "choiceStepRepeat", first ? 2 : 3,
                                         first ? Memory().firstButton : 1, false);
  choiceStep->setPrompt(atr_Translate(ChoicePrompt()));
  for (int m = first ? 1 : 0; m <= SCALE; ++m)
    choiceStep->appendButtonLabel(atr_Translate(modeNames[m]), cow_String(modeNames[m]));
  ExecuteStep(choiceStep, true, true);
}

void sktK_RepositionProcedure::GroupTheVertices(bool clearFirst) {
  sktK_Toolset* t = sktK_GetToolset();
  if (clearFirst) t->GroupClear();
  for (int v : vertices) t->GroupAddVertex(v);
}

void sktK_RepositionProcedure::SendCommand(sktK_SketchCmd const& cmd) {
  double const vector[2] = {endPoint.x() - referencePoint.x(), endPoint.y() - referencePoint.y()};
  int const no = int(objects.size()), nv = int(vertices.size());
  bool const copy = !objects.empty();
  switch (mode) {
    case TRANSLATE:
      if (copy)
        cmd.CopyMove(vector, no, objects.data());
      else
        cmd.MoveVertices(vector, nv, vertices.data());
      return;
    case ROTATE:
      if (copy)
        cmd.CopyRotate(referencePoint, value, no, objects.data());
      else
        cmd.RotateVertices(referencePoint, value, nv, vertices.data());
      Memory().angle = value;
      return;
    case MIRROR:
      if (copy)
        cmd.CopyMirror(mirrorLine, no, objects.data());
      else
        cmd.MirrorVertices(mirrorLine, nv, vertices.data());
      return;
    case SCALE:
      scaleCentre = referencePoint;
      if (copy)
        cmd.CopyScale(value, scaleCentre, no, objects.data());
      else
        cmd.ScaleVertices(value, scaleCentre, nv, vertices.data());
      Memory().factor = value;
      return;
    default: return;
  }
}

void sktK_RepositionProcedure::StepDoneHook(modC_Step* step) {
  sktK_Toolset* t = sktK_GetToolset();
  if (EndedWithoutSketch() || CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  switch (step->StepId()) {
    case 1: {
      auto* pick = dynamic_cast<sktK_PickStep*>(step);
      if (!pick || pick->nothingSelected) {
        EndMode();
        return;
      }
      Picked();
      return;
    }
    case 2:
    case 3: {
      auto* c = dynamic_cast<modC_YesNoStep*>(step);
      if (!c) return;
      bool const first = step->StepId() == 2;
      mode = c->GetChoice() + (first ? 1 : 0);
      if (first) Memory().firstButton = mode;
      if (mode == DONE) {
        StartOver();
        return;
      }
      if (mode == MIRROR) {
        mirrorStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, 5, 4);
        mirrorStep->setPrompt(atr_Translate("Pick the mirror line"));
        ExecuteStep(mirrorStep, true, true);
        return;
      }
      pointStep = KeepStep(sktK_NewPointStep(1, 4, pointPrompts[mode]));
      ExecuteStep(pointStep, true, true);
      return;
    }
    case 4: {
      auto* p = dynamic_cast<sktK_PointStep*>(step);
      if (!p || p->endedWithoutPoint) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      p->GetPoint(referencePoint);
      if (mode == TRANSLATE) {
        t->BeginLine(referencePoint, p->snapId);
        AfterTranslateStart();
        endStep = KeepStep(
            sktK_NewPointStep(2, 5, "Pick an endpoint for the translation vector--or enter X,Y:", &referencePoint));
        ExecuteStep(endStep, true, true);
      } else if (mode == ROTATE) {
        angleStep = OwnedStep<modC_FloatStep>(this, Memory().angle, 5, "Rotation Angle", -360, 360, true, true, false);
        angleStep->setPrompt(atr_Translate("Angle of rotation:"));
        ExecuteStep(angleStep, true, true);
      } else {
        scaleStep = OwnedStep<modC_FloatStep>(this, Memory().factor, 5, "Scale Factor", 1e-6, 1e14, true, true, false);
        scaleStep->setPrompt(atr_Translate("Scale factor:"));
        ExecuteStep(scaleStep, true, true);
      }
      return;
    }
    case 5: {
      BeforeSecondInput();
      if (mode == TRANSLATE) {
        auto* p = dynamic_cast<sktK_PointStep*>(step);
        if (!p || p->endedWithoutPoint) {
          Warn(sktK_CANNOT_CONTINUE);
          ExecuteStep(step, true, true);
          return;
        }
        gsl_Point anchor;
        p->GetPoints(anchor, endPoint);
        if (sktK_SamePoint(endPoint, referencePoint)) {
          Warn(sktK_COINCIDENT_POINT);
          ExecuteStep(step, true, true);
          return;
        }
      } else if (mode == MIRROR) {
        if (!MirrorLinePicked(step, mirrorLine, mirrorPoint)) return;
      } else if (auto* f = dynamic_cast<modC_FloatStep*>(step)) {
        value = f->Value();
      }
      SendCommand(cmd);
      if (!AfterCommand()) return;
      t->ClearSOL(sktK_DO_REFRESH);
      ClearStepStk();
      Choose(false);
      return;
    }
    case 999: Backup(); return;
    default: return;
  }
}

// Copy ------------------------------------------------------------------------------

sktK_CopyProcedure::~sktK_CopyProcedure() {
  objects.clear();
  vertices.clear();
  LeaveSketch(false);
}

sktK_PickStep* sktK_CopyProcedure::NewPickStep() {
  pickStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 0);
  pickStep->setPrompt(atr_Translate("Select the entities to copy"));
  return pickStep;
}

void sktK_CopyProcedure::Start(omu_Primitive const*) { CheckStart("pickStep", NewPickStep()); }

void sktK_CopyProcedure::BackupHook(modC_Step* step) {
  sktK_RepositionProcedure::BackupHook(step);
  if ((step->StepId() == 2 || step->StepId() == 3) && sktK_GetToolset()->GetSketch()) sktK_GetToolset()->GroupClear();
}

void sktK_CopyProcedure::Picked() {
  sktK_Toolset* t = sktK_GetToolset();
  objects = SelectedIds(2);
  vertices.clear();
  copied = false;
  t->GroupClear();
  for (int id : objects) t->Color(id, 7);
  t->ClearSOL(sktK_DO_REFRESH);
  std::vector<unsigned> const ids(objects.begin(), objects.end());
  ske_Sketch const* s = t->GetSketch();
  if (!s || !s->IsCopyable(int(ids.size()), ids.data())) {
    errorStep = ShowError(atr_Translate("Selection must not contain isolated blends"), 999, false);
    return;
  }
  Choose(true);
}

void sktK_CopyProcedure::StartOver() {
  sktK_Toolset* t = sktK_GetToolset();
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
  ClearStepStk();
  ExecuteStep(NewPickStep(), true, true);
}

void sktK_CopyProcedure::BeforeSecondInput() {
  sktK_Toolset* t = sktK_GetToolset();
  t->GroupClear();
  t->Tidy(true, true, true, true);
  ske_Sketch const* s = t->GetSketch();
  verticesBefore = s ? s->NmrVertices() : 0;
  geomsBefore = s ? s->NmrVisibleGeoms() : 0;
  copied = !objects.empty();
}

bool sktK_CopyProcedure::AfterCommand() {
  sktK_Toolset* t = sktK_GetToolset();
  if (copied) {
    copied = false;
    objects.clear();
    ske_Sketch const* s = t->GetSketch();
    int const made = s ? s->NmrVisibleGeoms() - geomsBefore : 0;
    if (made <= 0) {
      Warn(sktK_NOTHING_COPIED);
      ClearStepStk();
      ExecuteStep(NewPickStep(), true, true);
      return false;
    }
    atr_String text = sktK_LabelMap::LabelString(sktK_ENTITIES_COPIED);
    text.ReplaceNonTranslated("%d", std::to_string(made).c_str());
    ShowInstallerMessage(text);
    vertices.clear();
    for (int i = verticesBefore + 1; i <= s->NmrVertices(); ++i)
      if (ske_SkVertex const* v = s->GetNthVertex(i)) vertices.push_back(int(v->GetID()));
  }
  GroupTheVertices(false);
  return true;
}

void sktK_CopyProcedure::AfterTranslateStart() { sktK_GetToolset()->LoadSketchPDO(sktK_DO_NOT_REFRESH); }

// Vertex move -------------------------------------------------------------------------

sktK_ModifyVtxProcedure::~sktK_ModifyVtxProcedure() {
  vertices.clear();
  LeaveSketch(true);
}

sktK_PickStep* sktK_ModifyVtxProcedure::NewPickStep() {
  pickStep = OwnedStep<sktK_PickStep>(0, 1, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 2);
  pickStep->setPrompt(atr_Translate("Select the vertices to move"));
  return pickStep;
}

void sktK_ModifyVtxProcedure::Start(omu_Primitive const*) { CheckStart("vertexStep", NewPickStep()); }

void sktK_ModifyVtxProcedure::BackupHook(modC_Step* step) {
  sktK_RepositionProcedure::BackupHook(step);
  sktK_Toolset* t = sktK_GetToolset();
  if (step->StepId() != 2 || !t->GetSketch()) return;
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
}

void sktK_ModifyVtxProcedure::Picked() {
  sktK_Toolset* t = sktK_GetToolset();
  vertices.clear();
  t->GroupClear();
  if (ske_SketchPDO* pdo = t->SketchPDO()) {
    for (int i = 0; i < pdo->GetNumSelected(); ++i) {
      ske_SketchPDO::Component const* c = pdo->GetSelection(i);
      if (!c || c->kind != 1) continue;
      vertices.push_back(int(c->id));
      t->GroupAddVertex(int(c->id));
    }
    pdo->ClearSelection();
  }
  t->selection.Clear();
  t->ClearSOL(sktK_DO_REFRESH);
  Choose(true);
}

void sktK_ModifyVtxProcedure::StartOver() {
  sktK_Toolset* t = sktK_GetToolset();
  ClearStepStk();
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
  ExecuteStep(NewPickStep(), true, true);
}

void sktK_ModifyVtxProcedure::BeforeSecondInput() { sktK_GetToolset()->GroupClear(); }

bool sktK_ModifyVtxProcedure::AfterCommand() {
  GroupTheVertices(true);
  return true;
}

void sktK_ModifyVtxProcedure::AfterTranslateStart() { sktK_GetToolset()->ClearSOL(sktK_DO_REFRESH); }
