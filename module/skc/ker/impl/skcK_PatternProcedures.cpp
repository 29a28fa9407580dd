#include "skcK_PatternProcedures.h"

#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skcK_Utils.h"
#include "skc_Patterning.h"
#include "skm_CurveOps.h"

int skcK_RadialPatternProcedure::lastSketchStamp = 0;
int skcK_RadialPatternProcedure::number = 0;
double skcK_RadialPatternProcedure::totalAngle = 0.0;
bool skcK_RadialPatternProcedure::preview = false;
int skcK_LinearPatternProcedure::lastSketchStamp = 0;
int skcK_LinearPatternProcedure::number1 = 0;
int skcK_LinearPatternProcedure::number2 = 0;
double skcK_LinearPatternProcedure::spacing1 = 0.0;
double skcK_LinearPatternProcedure::spacing2 = 0.0;
bool skcK_LinearPatternProcedure::flip1 = false;
bool skcK_LinearPatternProcedure::flip2 = false;
double skcK_LinearPatternProcedure::angle1 = 0.0;
double skcK_LinearPatternProcedure::angle2 = 0.0;
bool skcK_LinearPatternProcedure::preview = false;

namespace {
skc_Sketch const* Named() { return skcK_GetNamedConstSketch(skcK_GetToolset()->GetSketchName()); }

double FloatOf(GKTKeyword const* k, double otherwise) { return k ? k->Number() : otherwise; }
}  // namespace

// ---- the two patterns --------------------------------------------------------------------

skcK_PatternProcedure::~skcK_PatternProcedure() { ShowSketch(Named(), false); }

GKTKeyword* skcK_PatternProcedure::Keyword(char const* name) const {
  return command_ ? command_->Keyword(cow_String(name)) : nullptr;
}

void skcK_PatternProcedure::NewCopy() { copy_ = ShowNewWorkingCopy(true); }

void skcK_PatternProcedure::ShowNamed() { ShowSketch(Named(), false); }

void skcK_PatternProcedure::Start(omu_Primitive const*) {
  copy_.reset();
  NewCopy();
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 3, false, 1, 256, true);
  pick_->setPrompt(atr_String("Select the entities to pattern"));
  ExecuteStartStep("pickStep", pick_);
}

void skcK_PatternProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step == pick_ && step->StepId() == 1) {
    geoms_.Clear();
    vertices_.Clear();
    for (skc_HitRecord const& h : pick_->selections) (h.kind == 1 ? vertices_ : geoms_).SetBit(uint32_t(h.id));
    if (skc_Sketch const* open = skcK_GetToolset()->GetSketch()) Defaults(*open);
    keywords_.clear();
    command_ = std::make_unique<GKTCommand>(FXString(atr_Translate(CommandName()).Std().c_str()), FXString("sketch"));
    MakeKeywords();
    dialog_ = OwnedStep<modC_DialogStep>(FormName(), 2, this);
    FXObjectList const commands{command_.get()};
    dialog_->setCommandsAndTargets(&commands, nullptr);
    cow_String prompt("Fill out the ");
    prompt << command_->GetName() << " dialog";
    dialog_->setPrompt(atr_String(prompt.Std().c_str()));
    ExecuteStep(dialog_, true, true);
    return;
  }
  if (step != dialog_ || step->StepId() != 2) return;
  ReadKeywords();
  try {
    Issue(Writer());
  } catch (nex_TextException const& e) {
    showStepErrorDialog(e.UserReport(), false, 1);
    Repeat();
    return;
  }
  EndMode();
}

void skcK_PatternProcedure::ValueChangedHook(modC_Step* step) {
  if (step != dialog_ || !skcK_GetToolset()->GetSketch()) return;
  ReadKeywords();
  // Values the pattern statements refuse build no preview: a count typed
  // on the way to another could make thousands of instances.
  if (!WantsPreview()) {
    ShowNamed();
    return;
  }
  NewCopy();
  if (!copy_) return;
  BuildPreview(*copy_);
  ++previews_;
  ShowSketch(copy_.get(), true);
}

void skcK_PatternProcedure::BackupHook(modC_Step* step) {
  skcK_BaseProcedure::BackupHook(step);
  if (step && step->StepId() == 2 && skcK_GetToolset()->GetSketch()) ShowSketch(skcK_GetToolset()->GetSketch(), false);
}

// Radial.

skcK_RadialPatternProcedure::skcK_RadialPatternProcedure() { skcK_GetToolset()->radialPatternProc = this; }

skcK_RadialPatternProcedure::~skcK_RadialPatternProcedure() {
  if (skcK_GetToolset()->radialPatternProc == this) skcK_GetToolset()->radialPatternProc = nullptr;
}

void skcK_RadialPatternProcedure::Defaults(skc_Sketch const& open) {
  if (int(open.GetID()) == lastSketchStamp) return;
  number = 5;
  totalAngle = 360.0;
  preview = true;
  centre_ = gsl_Point(0.0, 0.0, 0.0);
  lastSketchStamp = int(open.GetID());
}

void skcK_RadialPatternProcedure::MakeKeywords() {
  keywords_.push_back(std::make_unique<GKTFloatKeyword>(command_.get(), "totalAngle", 1, totalAngle));
  keywords_.push_back(std::make_unique<GKTIntKeyword>(command_.get(), "nmrInstances", 1, number, 1));
  keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "preview", 0, 1, preview));
}

void skcK_RadialPatternProcedure::ReadKeywords() {
  totalAngle = FloatOf(Keyword("totalAngle"), totalAngle);
  number = int(FloatOf(Keyword("nmrInstances"), number));
  preview = FloatOf(Keyword("preview"), preview) != 0.0;
}

bool skcK_RadialPatternProcedure::WantsPreview() {
  return preview && skc_Patterning::RadialInRange(number, totalAngle);
}

void skcK_RadialPatternProcedure::BuildPreview(skc_Sketch& copy) {
  skc_Patterning(&copy).CreateRadialPattern(geoms_, number, totalAngle, centre_, vertices_, true);
}

void skcK_RadialPatternProcedure::Issue(skcK_SketchCmd const& cmd) {
  cmd.RadialPattern(geoms_, number, totalAngle, centre_, vertices_);
}

// Linear.

skcK_LinearPatternProcedure::skcK_LinearPatternProcedure() { skcK_GetToolset()->linearPatternProc = this; }

skcK_LinearPatternProcedure::~skcK_LinearPatternProcedure() {
  if (skcK_GetToolset()->linearPatternProc == this) skcK_GetToolset()->linearPatternProc = nullptr;
}

void skcK_LinearPatternProcedure::Defaults(skc_Sketch const& open) {
  if (int(open.GetID()) == lastSketchStamp) return;
  number1 = 3;
  number2 = 2;
  spacing1 = spacing2 = open.DisplayOptions().sheetSize / 10.0;
  flip1 = flip2 = false;
  angle1 = 0.0;
  angle2 = 90.0;
  preview = true;
  lastSketchStamp = int(open.GetID());
}

void skcK_LinearPatternProcedure::MakeKeywords() {
  keywords_.push_back(std::make_unique<GKTFloatKeyword>(command_.get(), "spacingDir1", 1, spacing1));
  keywords_.push_back(std::make_unique<GKTIntKeyword>(command_.get(), "nmrInstancesDir1", 1, number1, 1));
  keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "flipDir1", 0, 1, flip1));
  keywords_.push_back(std::make_unique<GKTFloatKeyword>(command_.get(), "spacingDir2", 1, spacing2));
  keywords_.push_back(std::make_unique<GKTIntKeyword>(command_.get(), "nmrInstancesDir2", 1, number2, 1));
  keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "flipDir2", 0, 1, flip2));
  keywords_.push_back(std::make_unique<GKTBoolKeyword>(command_.get(), "preview", 0, 1, preview));
}

void skcK_LinearPatternProcedure::ReadKeywords() {
  spacing1 = FloatOf(Keyword("spacingDir1"), spacing1);
  number1 = int(FloatOf(Keyword("nmrInstancesDir1"), number1));
  flip1 = FloatOf(Keyword("flipDir1"), flip1) != 0.0;
  spacing2 = FloatOf(Keyword("spacingDir2"), spacing2);
  number2 = int(FloatOf(Keyword("nmrInstancesDir2"), number2));
  flip2 = FloatOf(Keyword("flipDir2"), flip2) != 0.0;
  preview = FloatOf(Keyword("preview"), preview) != 0.0;
}

bool skcK_LinearPatternProcedure::WantsPreview() {
  skc_Sketch const* open = skcK_GetToolset()->GetSketch();
  if (preview && open && open->NmrGeoms(true) > previewLimit) {
    Warn("Sketch is too large, preview is disabled.");
    preview = false;
  }
  return preview && skc_Patterning::LinearInRange(number1, spacing1, number2, spacing2);
}

void skcK_LinearPatternProcedure::BuildPreview(skc_Sketch& copy) {
  double const turn = SketchRotation();
  skc_Patterning(&copy).CreateLinearPattern(geoms_, number1, spacing1, angle1 + turn, flip1, number2, spacing2,
                                            angle2 + turn, flip2, vertices_, true);
}

void skcK_LinearPatternProcedure::Issue(skcK_SketchCmd const& cmd) {
  // The turn from its sine and cosine: the sine alone reads 120 as 60.
  double const turn = SketchRotation();
  cmd.LinearPattern(geoms_, number1, spacing1, angle1 + turn, flip1, number2, spacing2, angle2 + turn, flip2,
                    vertices_);
}

// ---- centre and directions ---------------------------------------------------------------

void skcK_PatternCenterProcedure::Start(omu_Primitive const*) {
  point_ = OwnedStep<skcK_PointStep>(SketchModeType(1), 1, nullptr, nullptr, skcK_GetToolset()->GetSketch(), nullptr);
  point_->setPrompt(atr_String("Pick a point for the center of the pattern"));
  ExecuteStartStep("pointStep", point_);
}

void skcK_PatternCenterProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != point_ || step->StepId() != 1) return;
  gsl_Point p;
  point_->GetPoint(p);
  skcK_RadialPatternProcedure* radial = skcK_GetToolset()->radialPatternProc;
  // Without a radial pattern the point has nowhere to go.
  if (!radial)
    Warn("No radial pattern is running: its center cannot be set.");
  else
    radial->SetCentre(gsl_Point(p.X(), p.Y(), 0.0));
  EndMode();
}

void skcK_PatternDirProcedure::Start(omu_Primitive const*) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, 1, 4, true);
  pick_->setPrompt(atr_String(direction_ == 1 ? "Select a line for direction 1 of the pattern"
                                              : "Select a line for direction 2 of the pattern"));
  ExecuteStartStep("pick1Step", pick_);
}

void skcK_PatternDirProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1 || pick_->selections.Length() == 0) return;
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  skc_Geom const* g = s ? s->ConstGetGeom(pick_->GetSelection(0).id) : nullptr;
  gp_Pnt2d a, b;
  if (!g || !skm_CurveOps::StraightLine(*s, *g, a, b)) return;
  gsl_Vector d(b.X() - a.X(), b.Y() - a.Y(), 0.0);
  double const pi = 3.141592653589793;
  double const other = (direction_ == 1 ? skcK_LinearPatternProcedure::angle2 : skcK_LinearPatternProcedure::angle1) *
                       pi / 180.0;
  if (d.IsParallel(gsl_Vector(std::cos(other), std::sin(other), 0.0), 1e-05)) {
    showStepErrorDialog(atr_Translate(direction_ == 1
                                          ? "The angle for Direction 1 cannot be the same as the angle for Direction 2."
                                          : "The angle for Direction 2 cannot be the same as the angle for Direction 1."),
                        true, 1);
    // Another line is asked for.
    Repeat();
    return;
  }
  d = d * (1.0 / d.Length());
  gsl_Vector const x(1.0, 0.0, 0.0);
  double angle = std::acos(std::max(-1.0, std::min(1.0, x.Dot(d)))) * 180.0 / pi;
  if (x.Cross(d).z() < 0.0) angle = -angle;
  if (direction_ == 1) {
    if (angle > 90.0) angle -= 180.0;
    if (angle < -90.0) angle += 180.0;
    if (angle == -90.0) angle = 90.0;
    skcK_LinearPatternProcedure::angle1 = angle;
  } else {
    if (angle < 0.0) angle += 180.0;
    if (angle == 0.0) angle = 180.0;
    skcK_LinearPatternProcedure::angle2 = angle;
  }
  EndMode();
}
