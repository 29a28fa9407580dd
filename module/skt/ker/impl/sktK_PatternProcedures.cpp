#include "sktK_PatternProcedures.h"

#include <algorithm>
#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "nex_Exception.h"
#include "sktK_GeomOps.h"
#include "sktK_LabelMap.h"
#include "sktK_SketchOptionsIntObj.h"
#include "sktK_Toolset.h"

sktK_RadialPatternProcedure::Remembered sktK_RadialPatternProcedure::remembered;
sktK_LinearPatternProcedure::Remembered sktK_LinearPatternProcedure::remembered;

namespace {
// Past this many geometries the preview starts off.
constexpr int largeSketch = 1000;
}  // namespace

// Shared --------------------------------------------------------------------------

sktK_PatternProcedure::~sktK_PatternProcedure() {
  ids.clear();
  sktK_Toolset* t = sktK_GetToolset();
  if (!t->GetSketch()) return;
  t->ClearPreview();
  t->GroupClear();
  t->ClearSOL(sktK_DO_REFRESH);
}

void sktK_PatternProcedure::Start(omu_Primitive const*) {
  pickStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::SEVERAL_PICKS, sktK_PickStep::DONE_ALLOWED, 1, 0);
  pickStep->setPrompt(atr_Translate("Select the entities to pattern"));
  CheckStart("pickStep", pickStep);
}

void sktK_PatternProcedure::ShowPreview() {
  sktK_Toolset* t = sktK_GetToolset();
  ske_Sketch* sketch = t->GetSketch();
  if (!sketch) return;
  std::unique_ptr<ske_Sketch> built;
  // Out of the statement's ranges no preview is tried: the statement
  // reports the range.
  if (preview->getValue() && InRange()) {
    built = BuildPreview(sketch);
    ++previews_;
  }
  if (built)
    t->SetPreview(std::move(built));
  else
    t->ClearPreview();
  t->RefreshSketch();
}

void sktK_PatternProcedure::ValueChangedHook(modC_Step* step) {
  if (step != dialogStep || !sktK_GetToolset()->GetSketch()) return;
  ReadKeywords();
  ShowPreview();
}

void sktK_PatternProcedure::BackupHook(modC_Step* step) {
  sktK_BaseProcedure::BackupHook(step);
  sktK_Toolset* t = sktK_GetToolset();
  if (step != dialogStep || !t->GetSketch()) return;
  t->GroupClear();
  t->ClearPreview();
  t->refreshPending = true;
}

void sktK_PatternProcedure::StepDoneHook(modC_Step* step) {
  sktK_Toolset* t = sktK_GetToolset();
  if (EndedWithoutSketch() || CheckStepDone(*step)) return;
  sktK_SketchCmd const cmd = Writer();
  switch (step->StepId()) {
    case 1: {
      auto* pick = dynamic_cast<sktK_PickStep*>(step);
      ske_SketchPDO* pdo = t->SketchPDO();
      if (!pick || pick->nothingSelected || !pdo) {
        EndMode();
        return;
      }
      ids = SelectedIds(2);
      ske_Sketch const* s = t->GetSketch();
      std::vector<unsigned> const picked(ids.begin(), ids.end());
      if (!s->IsCopyable(int(picked.size()), picked.data())) {
        errorStep = ShowError(atr_Translate("Pattern must not contain isolated blends"), 999, false);
        return;
      }
      for (int id : ids) t->Color(id, 7);
      if (int(s->GetID()) != RememberedSketch()) {
        SetDefaults(*s);
        RememberedSketch() = int(s->GetID());
      }
      if (s->NmrGeoms() > largeSketch) {
        RememberedPreview() = false;
        Warn("This sketch has a large number of entities, using the preview is not recommended");
      }
      command = std::make_unique<GKTCommand>(FXString(atr_Translate(Title()).Text()), FXString("sketch"));
      MakeKeywords();
      preview = std::make_unique<GKTBoolKeyword>(command.get(), "preview", 0, 1, RememberedPreview());
      dialogStep = OwnedStep<modC_DialogStep>(FormName(), 2, this);
      atr_String prompt = atr_Translate("Fill out the %s dialog");
      prompt.ReplaceNonTranslated("%s", command->GetName().Text());
      dialogStep->setPrompt(prompt);
      FXObjectList const commands{command.get()};
      dialogStep->setCommandsAndTargets(&commands, nullptr);
      ExecuteStep(dialogStep, true, true);
      return;
    }
    case 2:
      ReadKeywords();
      t->GroupClear();
      try {
        Send(cmd);
      } catch (nex_TextException const& e) {
        errorStep = ShowError(e.UserReport(), 999, false);
        return;
      }
      EndMode();
      return;
    case 999: Backup(); return;
    default: return;
  }
}

// Radial ----------------------------------------------------------------------------

sktK_RadialPatternProcedure::~sktK_RadialPatternProcedure() = default;

void sktK_RadialPatternProcedure::SetDefaults(ske_Sketch const&) {
  remembered.number = 5;
  remembered.totalAngle = 360.0;
  remembered.preview = true;
  sktK_GetToolset()->SetPatternCenter(gsl_Point(0, 0, 0));
}

void sktK_RadialPatternProcedure::MakeKeywords() {
  totalAngle = std::make_unique<GKTFloatKeyword>(command.get(), "totalAngle", 1, remembered.totalAngle);
  nmrInstances = std::make_unique<GKTIntKeyword>(command.get(), "nmrInstances", 1, remembered.number, 1);
}

void sktK_RadialPatternProcedure::ReadKeywords() {
  remembered.totalAngle = totalAngle->getValue();
  remembered.number = nmrInstances->getValue();
  remembered.preview = preview->getValue();
}

bool sktK_RadialPatternProcedure::InRange() const {
  return remembered.number >= 2 && remembered.number <= 1000 && remembered.totalAngle >= -360.0 &&
         remembered.totalAngle <= 360.0;
}

std::unique_ptr<ske_Sketch> sktK_RadialPatternProcedure::BuildPreview(ske_Sketch* sketch) const {
  gsl_Point const centre = sktK_GetToolset()->GetPatternCenter();
  std::unique_ptr<ske_Sketch> built =
      sktK_RadialPattern(sketch, int(ids.size()), ids.data(), remembered.number, remembered.totalAngle, centre);
  if (built) built->CreateSpot(centre, 2);
  return built;
}

void sktK_RadialPatternProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.RadialPattern(int(ids.size()), ids.data(), remembered.number, remembered.totalAngle,
                    sktK_GetToolset()->GetPatternCenter());
}

// Linear ----------------------------------------------------------------------------

sktK_LinearPatternProcedure::~sktK_LinearPatternProcedure() = default;

void sktK_LinearPatternProcedure::SetDefaults(ske_Sketch const& sketch) {
  remembered.number1 = 3;
  remembered.number2 = 2;
  remembered.flip1 = remembered.flip2 = false;
  remembered.spacing1 = remembered.spacing2 = sketch.GetSheetSize() / 10.0;
  remembered.preview = true;
  sktK_GetToolset()->SetPatternDir1Angle(0.0);
  sktK_GetToolset()->SetPatternDir2Angle(90.0);
}

void sktK_LinearPatternProcedure::MakeKeywords() {
  GKTCommand* c = command.get();
  spacing1 = std::make_unique<GKTFloatKeyword>(c, "spacingDir1", 1, remembered.spacing1);
  number1 = std::make_unique<GKTIntKeyword>(c, "nmrInstancesDir1", 1, remembered.number1, 1);
  flip1 = std::make_unique<GKTBoolKeyword>(c, "flipDir1", 0, 1, remembered.flip1);
  spacing2 = std::make_unique<GKTFloatKeyword>(c, "spacingDir2", 1, remembered.spacing2);
  number2 = std::make_unique<GKTIntKeyword>(c, "nmrInstancesDir2", 1, remembered.number2, 1);
  flip2 = std::make_unique<GKTBoolKeyword>(c, "flipDir2", 0, 1, remembered.flip2);
}

void sktK_LinearPatternProcedure::ReadKeywords() {
  remembered.spacing1 = spacing1->getValue();
  remembered.number1 = number1->getValue();
  remembered.flip1 = flip1->getValue();
  remembered.spacing2 = spacing2->getValue();
  remembered.number2 = number2->getValue();
  remembered.flip2 = flip2->getValue();
  remembered.preview = preview->getValue();
}

bool sktK_LinearPatternProcedure::InRange() const {
  auto count = [](int n) { return n >= 1 && n <= 1000; };
  auto spacing = [](double s) { return s >= 0.00001 && s <= 1000000.0; };
  return count(remembered.number1) && count(remembered.number2) &&
         !(remembered.number1 == 1 && remembered.number2 == 1) && spacing(remembered.spacing1) &&
         spacing(remembered.spacing2);
}

double sktK_LinearPatternProcedure::Angle(int direction) {
  sktK_Toolset* t = sktK_GetToolset();
  ske_Sketch const* s = t->GetSketch();
  double const grid = s ? sktK_SketchOptionsIntObj::GridAngle(*s) : 0.0;
  return grid + (direction == 1 ? t->GetPatternDir1Angle() : t->GetPatternDir2Angle());
}

std::unique_ptr<ske_Sketch> sktK_LinearPatternProcedure::BuildPreview(ske_Sketch* sketch) const {
  return sktK_LinearPattern(sketch, int(ids.size()), ids.data(), remembered.number1, remembered.spacing1, Angle(1),
                            remembered.flip1, remembered.number2, remembered.spacing2, Angle(2), remembered.flip2);
}

void sktK_LinearPatternProcedure::Send(sktK_SketchCmd const& cmd) const {
  cmd.LinearPattern(int(ids.size()), ids.data(), remembered.number1, remembered.spacing1, Angle(1), remembered.flip1,
                    remembered.number2, remembered.spacing2, Angle(2), remembered.flip2);
}

// Centre ----------------------------------------------------------------------------

void sktK_PatternCenterProcedure::Start(omu_Primitive const*) {
  pointStep = OwnedStep<sktK_PointStep>(1, 1, nullptr, nullptr, 0, nullptr, 0);
  pointStep->setPrompt(atr_Translate("Pick a point for the center of the pattern"));
  CheckStart("pointStep", pointStep);
}

void sktK_PatternCenterProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  auto* s = dynamic_cast<sktK_PointStep*>(step);
  if (s && !s->endedWithoutPoint && step->StepId() == 1) {
    gsl_Point p;
    s->GetPoint(p);
    sktK_GetToolset()->SetPatternCenter(p);
  }
  EndMode();
}

// Direction -------------------------------------------------------------------------

void sktK_PatternDirProcedure::Start(omu_Primitive const*) {
  pickStep = OwnedStep<sktK_PickStep>(0, 2, sktK_PickStep::ONE_PICK, sktK_PickStep::DONE_ALLOWED, 1, 4);
  pickStep->setPrompt(atr_Translate(direction == 1 ? "Select a line for direction 1 of the pattern"
                                                   : "Select a line for direction 2 of the pattern"));
  CheckStart("pick1Step", pickStep);
}

double sktK_PatternDirProcedure::AngleOf(int direction, gsl_Vector const& v) {
  gsl_Vector const x(1, 0, 0);
  gsl_Vector const u = v.Normalized();
  double c = std::acos(std::max(-1.0, std::min(1.0, x.Dot(u)))) * 180.0 / M_PI;
  if (x.Cross(u).z() < 0) c = -c;
  if (direction == 1) {
    if (c > 90) c -= 180;
    if (c < -90) c += 180;
    return c == -90 ? 90 : c;
  }
  if (c < 0) c += 180;
  return c == 0 ? 180 : c;
}

void sktK_PatternDirProcedure::StepDoneHook(modC_Step* step) {
  if (CheckStepDone(*step)) return;
  sktK_Toolset* t = sktK_GetToolset();
  auto* pick = dynamic_cast<sktK_PickStep*>(step);
  ske_SketchPDO* pdo = t->SketchPDO();
  ske_Sketch const* s = t->GetSketch();
  if (!pick || pick->nothingSelected || !pdo || !pdo->GetNumSelected() || !s) {
    EndMode();
    return;
  }
  ske_Geom const* g = s->GetGeom(pdo->GetSelection(0)->id);
  ske_SkVertex const* a = g ? s->GetVert(g->Vertex(0)) : nullptr;
  ske_SkVertex const* b = g ? s->GetVert(g->Vertex(1)) : nullptr;
  if (!a || !b) {
    EndMode();
    return;
  }
  gsl_Vector const v = skm_ToGsl(b->Coords()) - skm_ToGsl(a->Coords());
  double const other = (direction == 1 ? t->GetPatternDir2Angle() : t->GetPatternDir1Angle()) * M_PI / 180.0;
  if (gsl_Vector(std::cos(other), std::sin(other), 0).IsParallel(v, 0.00001)) {
    EndMode();
    NEX_THROW(nex_TextException(atr_Translate(direction == 1
                                                  ? "The angle for Direction 1 cannot be the same as the angle for "
                                                    "Direction 2"
                                                  : "The angle for Direction 2 cannot be the same as the angle for "
                                                    "Direction 1")));
  }
  double const c = AngleOf(direction, v);
  if (direction == 1)
    t->SetPatternDir1Angle(c);
  else
    t->SetPatternDir2Angle(c);
  EndMode();
}
