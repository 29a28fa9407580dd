#include "sktK_SketchStoreProcedures.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cow_ListIter.h"
#include "omu_PrimTuple.h"
#include "omu_ZentroName.h"
#include "sktK_LabelMap.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

sktK_RetrieveProcedure::Remembered sktK_RetrieveProcedure::remembered;

namespace {
bool Listed(cow_String const& name) { return !name.Std().empty() && name.Std()[0] != '_'; }

bool Taken(cow_String const& name) {
  for (cow_ListIter<cow_String> it(sktK_GetToolset()->GetNameList()); it.More(); it.Next())
    if (it.Current() == name) return true;
  return false;
}

char const* const modeNames[] = {"Done", "Translate", "Rotate", "Mirror", "Scale"};
char const* const pointPrompts[] = {"", "Pick a start point for the translation vector--or enter X,Y:",
                                    "Pick the center point of rotation--or enter X,Y:", "",
                                    "Pick a center point for scaling--or enter X,Y:"};
char const* const invalidName =
    "Invalid name.\n\nNames must be 1-38 characters long,\nmay not begin with a number, may not\nbegin or end with a "
    "space or an\nunderscore, and may not contain double\nquotes, periods, backward slashes, or\nnon-printable "
    "characters.";
}  // namespace

// Retrieve ----------------------------------------------------------------------------

sktK_RetrieveProcedure::~sktK_RetrieveProcedure() {
  vertices.clear();
  LeaveSketch(false);
}

bool sktK_RetrieveProcedure::Add(cow_String const& name) {
  sktK_Toolset* t = sktK_GetToolset();
  sktK_SketchCmd const cmd = Writer();
  ske_Sketch const* s = t->GetSketch();
  if (!s) return false;
  int const geoms = s->NmrVisibleGeoms();
  std::set<unsigned> before;
  for (auto const& v : s->Vertices()) before.insert(v->GetID());
  ske_Sketch const* other = sktK_GetNamedSketch(name);
  int added = 0;
  if (other) {
    if (geoms == 0) {
      // The other sketch's box, measured through a display object of its own.
      ske_SketchPDO pdo(const_cast<ske_Sketch*>(other), 100);
      pdo.Load();
      Bnd_Box2d const box = pdo.GetBBox();
      if (!box.IsVoid()) {
        double x0, y0, x1, y1;
        box.Get(x0, y0, x1, y1);
        cmd.SetGridOrigin(gsl_Point((x0 + x1) / 2, (y0 + y1) / 2, 0));
        Warn("Grid center moved to sketch center");
      }
    }
    cmd.PasteSketch(name);
    s = t->GetSketch();
    // The added vertices: those the sketch did not hold before.
    vertices.clear();
    if (s)
      for (auto const& v : s->Vertices())
        if (!before.count(v->GetID()) && !ske_Sketch::IsReferenceId(v->GetID())) vertices.push_back(int(v->GetID()));
    t->GroupClear();
    for (int v : vertices) t->GroupAddVertex(v);
    t->ClearSOL(sktK_DO_REFRESH);
    added = s ? s->NmrVisibleGeoms() - geoms : 0;
  }
  atr_String text = sktK_LabelMap::LabelString(sktK_ENTITIES_COPIED_FROM);
  text.ReplaceNonTranslated("%1$d", std::to_string(added).c_str());
  text.ReplaceNonTranslated("%2$s", name.Text());
  cmdC_GetWIP()->Verbose(text);
  return added > 0;
}

void sktK_RetrieveProcedure::Choose(int button) {
  choiceStep = OwnedStep<modC_YesNoStep>(this, "choiceStep", 2, button, false);
  choiceStep->setPrompt(atr_Translate("How do you want to reposition the new entities ?"));
  for (char const* m : modeNames) choiceStep->appendButtonLabel(atr_Translate(m), cow_String(m));
}

void sktK_RetrieveProcedure::Start(omu_Primitive const* argument) {
  auto const* given = dynamic_cast<omu_PrimString const*>(argument);
  if (given && !given->Value().IsEmpty()) {
    if (!SketcherActive()) {
      CheckStart("", nullptr);
      return;
    }
    if (!Add(given->Value())) {
      EndMode();
      return;
    }
    Choose(remembered.button);
    CheckStart("choiceStep", choiceStep);
    return;
  }
  auto list = std::make_shared<omu_PrimTuple>();
  int listed = 0;
  for (cow_ListIter<cow_String> it(sktK_GetToolset()->GetNameList()); it.More(); it.Next()) listed += Listed(it.Current());
  if (listed == 0) {
    errorStep =
        OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", sktK_LabelMap::LabelString(sktK_NO_STANDALONE_SKETCHES), 99);
    errorStep->setPrompt(atr_String(""));
    CheckStart("errorStep", errorStep);
    return;
  }
  list->Put(listed);
  for (cow_ListIter<cow_String> it(sktK_GetToolset()->GetNameList()); it.More(); it.Next()) {
    if (!Listed(it.Current())) continue;
    list->Put(0);
    list->Put(it.Current());
  }
  listStep = OwnedStep<modC_DialogStep>("sktG_SketchListForm", list, 1, this);
  listStep->setPrompt(atr_Translate("Select a sketch from the dialog to add"));
  CheckStart("SketchListStep", listStep);
}

void sktK_RetrieveProcedure::Regroup() {
  sktK_Toolset* t = sktK_GetToolset();
  t->GroupClear();
  for (int v : vertices) t->GroupAddVertex(v);
  t->ClearSOL(sktK_DO_REFRESH);
  ClearStepStk();
  Choose(remembered.button);
  ExecuteStep(choiceStep, true, true);
}

void sktK_RetrieveProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  int const n = int(vertices.size());
  switch (step->StepId()) {
    case 1: {
      auto* dialog = dynamic_cast<modC_DialogStep*>(step);
      std::shared_ptr<omu_PrimTuple const> values = dialog ? dialog->GetValues() : nullptr;
      auto const* name = values && values->Length() == 1 ? dynamic_cast<omu_PrimString const*>(values->ItemAt(0))
                                                        : nullptr;
      if (!name || !Add(name->Value())) {
        EndMode();
        return;
      }
      ClearStepStk();
      Choose(1);
      ExecuteStep(choiceStep, true, true);
      return;
    }
    case 2: {
      auto* c = dynamic_cast<modC_YesNoStep*>(step);
      int const chosen = c ? c->GetChoice() : -1;
      if (chosen < 0 || chosen > 4) return;
      remembered.button = chosen + 1;
      mode = chosen;
      if (chosen == 0) {
        EndMode();
        return;
      }
      if (chosen == 3) {
        mirrorStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, 4, 4);
        mirrorStep->setPrompt(atr_Translate("Pick the mirror line"));
        ExecuteStep(mirrorStep, true, true);
        return;
      }
      firstStep = OwnedStep<sktK_PointStep>(1, 3, nullptr, nullptr, 0, nullptr, 1);
      firstStep->setPrompt(atr_Translate(pointPrompts[chosen]));
      ExecuteStep(firstStep, true, true);
      return;
    }
    case 3: {
      auto* p = dynamic_cast<sktK_PointStep*>(step);
      if (!p || p->endedWithoutPoint) {
        Warn(sktK_CANNOT_CONTINUE);
        ExecuteStep(step, true, true);
        return;
      }
      p->GetPoint(firstPoint);
      if (mode == 1) {
        secondStep = OwnedStep<sktK_PointStep>(2, 4, &firstPoint, nullptr, 0, nullptr, 1);
        secondStep->setPrompt(atr_Translate("Pick an end point for the translation vector--or enter X,Y:"));
        ExecuteStep(secondStep, true, true);
      } else if (mode == 2) {
        angleStep =
            OwnedStep<modC_FloatStep>(this, remembered.angle, 4, "Rotation Angle", -360, 360, true, true, false);
        angleStep->setPrompt(atr_Translate("Angle of rotation:"));
        ExecuteStep(angleStep, true, true);
      } else {
        scaleStep =
            OwnedStep<modC_FloatStep>(this, remembered.factor, 4, "Scale Factor", 1e-6, 1e14, true, true, false);
        scaleStep->setPrompt(atr_Translate("Scale factor:"));
        ExecuteStep(scaleStep, true, true);
      }
      return;
    }
    case 4:
      if (mode == 1) {
        auto* p = dynamic_cast<sktK_PointStep*>(step);
        if (!p) return;
        gsl_Point a, b;
        p->GetPoints(a, b);
        double const v[2] = {b.x() - a.x(), b.y() - a.y()};
        if (n > 0) cmd.MoveVertices(v, n, vertices.data());
      } else if (mode == 2) {
        auto* f = dynamic_cast<modC_FloatStep*>(step);
        if (!f) return;
        cmd.RotateVertices(firstPoint, f->Value(), n, vertices.data());
        remembered.angle = f->Value();
      } else if (mode == 3) {
        if (!MirrorLinePicked(step, mirrorLine, mirrorPoint)) return;
        if (n > 0) cmd.MirrorVertices(mirrorLine, n, vertices.data());
      } else {
        auto* f = dynamic_cast<modC_FloatStep*>(step);
        if (!f) return;
        scaleCentre = firstPoint;
        cmd.ScaleVertices(f->Value(), scaleCentre, n, vertices.data());
        remembered.factor = f->Value();
      }
      Regroup();
      return;
    default: return;
  }
}

// Save as -----------------------------------------------------------------------------

cow_String sktK_SaveAsProcedure::ProposedName() {
  int n = 1;
  for (cow_ListIter<cow_String> it(sktK_GetToolset()->GetNameList()); it.More(); it.Next()) n += Listed(it.Current());
  for (;; ++n) {
    char text[32];
    std::snprintf(text, sizeof text, "Sketch-%1d", n);
    if (!Taken(cow_String(text))) return cow_String(text);
  }
}

void sktK_SaveAsProcedure::AskName() {
  nameStep = OwnedStep<modC_StringStep>(this, 1, proposed, "Save Sketch As");
  nameStep->setPrompt(atr_Translate("Save sketch as:"));
}

void sktK_SaveAsProcedure::Start(omu_Primitive const*) {
  proposed = ProposedName();
  AskName();
  CheckStart("nameStep", nameStep);
}

void sktK_SaveAsProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  switch (step->StepId()) {
    case 1: {
      auto* s = dynamic_cast<modC_StringStep*>(step);
      if (!s) return;
      typed = s->GetValue();
      if (!omu_ZentroName::IsValid(typed, omu_SKETCH_NAME)) {
        errorStep = ShowError(atr_Translate(invalidName), 998, true);
        return;
      }
      if (typed.IsEmpty()) {
        errorStep = ShowError(atr_Translate("You must enter a name."), 999, true);
        return;
      }
      if (Taken(typed)) {
        atr_String text = atr_Translate("%s exists. OK to overwrite ?");
        text.ReplaceNonTranslated("%s", typed.Text());
        warningStep = OwnedStep<modC_WarningStep>(this, 99, text);
        warningStep->setPrompt(atr_String(""));
        ExecuteStep(warningStep, true, true);
        return;
      }
      cmd.CopySketch(typed);
      EndMode();
      return;
    }
    case 998: Backup(); return;
    case 99: {
      auto* w = dynamic_cast<modC_WarningStep*>(step);
      ClearStepStk();
      if (w && w->Confirmed()) {
        cmd.CopySketch(typed);
        EndMode();
        return;
      }
      AskName();
      ExecuteStep(nameStep, true, true);
      return;
    }
    case 999:
      ClearStepStk();
      proposed = ProposedName();
      AskName();
      ExecuteStep(nameStep, true, true);
      return;
    default: return;
  }
}
