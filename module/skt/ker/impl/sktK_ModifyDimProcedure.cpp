#include "sktK_ModifyDimProcedure.h"

#include <limits>

#include "atr_Translate.h"
#include "sktK_LabelMap.h"
#include "sktK_Toolset.h"

namespace {
char const* const ellipseText =
    "Failed to modify the dimension on the ellipse.\n\nCreate and modify a radial dimension in order\nto modify the "
    "size of the ellipse.";
double const big = std::numeric_limits<double>::max();
}  // namespace

sktK_ModifyDimProcedure::~sktK_ModifyDimProcedure() {
  vertices.clear();
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->sketchPDO) return;
  t->sketchPDO->SetPickFilter(8, 0, 0);
  t->LoadSketchPDO(sktK_DO_REFRESH);
}

sktK_PickStep* sktK_ModifyDimProcedure::NewDimensionStep() {
  dimensionStep = OwnedStep<sktK_PickStep>(0, 4, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, 1, 0);
  dimensionStep->setPrompt(atr_Translate("Select a dimension"));
  return dimensionStep;
}

void sktK_ModifyDimProcedure::Start(omu_Primitive const*) { CheckStart("pickStep", NewDimensionStep()); }

void sktK_ModifyDimProcedure::StepAbortHook(modC_Step*) { CancelHook(); }

void sktK_ModifyDimProcedure::CancelHook() {
  sktK_Toolset* t = sktK_GetToolset();
  if (t->GetSketch()) t->GroupClear();
  t->ClearSOL(sktK_DO_NOT_REFRESH);
}

void sktK_ModifyDimProcedure::BackupHook(modC_Step* step) {
  sktK_BaseProcedure::BackupHook(step);
  sktK_Toolset* t = sktK_GetToolset();
  if (t->GetSketch()) t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
}

bool sktK_ModifyDimProcedure::Judge() {
  bool isAngle = false, hasSecond = false;
  return sktK_GetToolset()->GroupValidateDimension(dimension, current, second, isAngle, hasSecond);
}

void sktK_ModifyDimProcedure::AskValue(bool pair) {
  if (pair) {
    pairStep = OwnedStep<modC_KeyinPointStep>(this, current, second, "New Major & Minor Dimension", 3, -big, big, true,
                                              true, false, false);
    pairStep->setPrompt(atr_Translate("New dimension (Major, Minor):"));
    ExecuteStep(pairStep, true, true);
    return;
  }
  pairStep = nullptr;
  valueStep = OwnedStep<modC_FloatStep>(this, current, 3, "New Dimension", -big, big, true, true, false);
  valueStep->setPrompt(atr_Translate("New dimension:"));
  ExecuteStep(valueStep, true, true);
}

void sktK_ModifyDimProcedure::NextDimension() {
  sktK_GetToolset()->ClearSOL(sktK_DO_NOT_REFRESH);
  ClearStepStk();
  ExecuteStep(NewDimensionStep(), true, true);
}

void sktK_ModifyDimProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  sktK_Toolset* t = sktK_GetToolset();
  ske_SketchPDO* pdo = t->SketchPDO();
  switch (step->StepId()) {
    case 1: {
      auto* pick = dynamic_cast<sktK_PickStep*>(step);
      if (!pick || pick->nothingSelected) {
        EndMode();
        return;
      }
      if (ske_SketchPDO::Component const* c = FirstSelected(4)) dimension = int(c->id);
      t->selection.Clear();
      if (pdo) pdo->ClearSelection();
      vertices.clear();
      if (Judge()) {
        AskValue(second != -1.0);
        return;
      }
      if (current < 0) {
        errorStep = ShowError(atr_Translate(second == -2.0 ? ellipseText
                                                           : "Currently it is not possible to modify this type of "
                                                             "dimension."),
                              101, true);
        return;
      }
      vertexStep = OwnedStep<sktK_PickStep>(0, 1, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 2, 2);
      vertexStep->setPrompt(atr_Translate("Select the vertices to modify"));
      ExecuteStep(vertexStep, true, true);
      return;
    }
    case 2: {
      t->GroupClear();
      auto* pick = dynamic_cast<sktK_PickStep*>(step);
      if (!pick || pick->nothingSelected || !pdo) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      vertices.clear();
      for (int i = 0; i < pdo->GetNumSelected(); ++i) {
        ske_SketchPDO::Component const* c = pdo->GetSelection(i);
        if (!c || c->kind != 1) continue;
        vertices.push_back(int(c->id));
        t->GroupAddVertex(int(c->id));
      }
      if (Judge()) {
        t->ClearSOL(sktK_DO_REFRESH);
        AskValue(false);
        return;
      }
      cow_String text;
      if (current == -2.0 && second == -2.0) {
        text = cow_String(ellipseText);
      } else {
        text = cow_String(pdo->GetNumSelected() == 1
                              ? "The dimension cannot change the position of the selected  vertex.\n"
                              : "The dimension cannot change the position of the selected vertices.\n");
        ske_Sketch const* s = t->GetSketch();
        ske_Dim const* d = s ? s->GetDim(unsigned(dimension)) : nullptr;
        bool const angle = d && d->IsA(ske_DimAng::TypeId);
        text << (angle ? "The dimension is between two lines. Please include both vertices\non one of the lines in "
                         "your selection."
                       : "The dimension is between two vertices. Please include a vertex at\neither end of the "
                         "dimension in your selection.");
      }
      t->GroupClear();
      t->ClearSOL(sktK_DO_REFRESH);
      errorStep = ShowError(atr_Translate(text.Std().c_str()), 101, true);
      return;
    }
    case 3: {
      t->GroupClear();
      if (auto* p = dynamic_cast<modC_KeyinPointStep*>(step)) {
        newValue = p->Point()[0];
        newSecond = p->Point()[1];
      } else if (auto* f = dynamic_cast<modC_FloatStep*>(step)) {
        newValue = f->Value();
        newSecond = 0.0;
      } else {
        return;
      }
      cmd.ChangeDimension(dimension, newValue, newSecond, int(vertices.size()), vertices.data());
      if (t->lastResult == 1) {
        errorStep = ShowError(atr_Translate("The new value of the dimension would result in invalid geometry.\n\n"
                                            "Enter a different value for the dimension."),
                              99, true);
        return;
      }
      if (t->lastResult == 2) {
        errorStep = ShowError(
            atr_Translate("Failed to change the dimensioned geometry.\n\nSelect a different dimension."), 101, true);
        return;
      }
      NextDimension();
      return;
    }
    case 99: Backup(); return;
    case 101: NextDimension(); return;
    default: return;
  }
}
