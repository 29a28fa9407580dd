#include "skcK_GridImageProcedures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "atr_Translate.h"
#include "gsl_Util.h"
#include "skcK_Toolset.h"

namespace {
constexpr double kPi = 3.141592653589793;

std::unique_ptr<skcK_PointStep> PointStep(int id, char const* prompt) {
  auto step = std::make_unique<skcK_PointStep>(SketchModeType(1), id, nullptr, nullptr, skcK_GetToolset()->GetSketch(),
                                               nullptr, skcK_PointStep::MB2_ENDS);
  step->setPrompt(atr_Translate(prompt));
  return step;
}

// The open sketch's background image position: origin x, y and scales.
void ImagePosition(float& x, float& y, float& sx, float& sy) {
  x = y = 0.f;
  sx = sy = 1.f;
  if (skc_Sketch const* s = skcK_GetToolset()->GetSketch()) s->DisplayOptions().image.getPosition(x, y, sx, sy);
}
}  // namespace

void skcK_OnePointProcedure::Start(omu_Primitive const*) {
  point_ = KeepStep(PointStep(1, Prompt()));
  ExecuteStartStep(StepName(), point_);
}

void skcK_OnePointProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  gsl_Point p;
  if (step != point_ || step->StepId() != 1 || !point_->GetPoint(p)) return;
  Issue(Writer(), p);
  EndMode();
}

// The point is taken in the sketch's own plane coordinates.
void skcK_ImageOriginProc::Issue(skcK_SketchCmd const& cmd, gsl_Point const& p) const {
  float x0, y0, sx, sy;
  ImagePosition(x0, y0, sx, sy);
  cmd.SetImageOrigin(double(float(x0 - p.x())), double(float(y0 - p.y())));
}

double skcK_ShiftGridAngleProcedure::GridAngle(double dx, double dy) {
  double const length = std::hypot(dx, dy);
  if (length == 0.0) return 0.0;
  double a = std::acos(std::max(-1.0, std::min(1.0, dx / length))) * 180.0 / kPi;
  if (a > 90.0) a -= 180.0;
  // The z of (1, 0, 0) x (dx, dy, 0).
  if (dy < 0.0) a = -a;
  if (a == -90.0) a = 90.0;
  return a;
}

void skcK_ShiftGridAngleProcedure::Start(omu_Primitive const*) {
  pick_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 2, true, 1, 4, true);
  pick_->setPrompt(atr_Translate("Select a line for the X direction of the grid"));
  ExecuteStartStep("pick1Step", pick_);
}

void skcK_ShiftGridAngleProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step != pick_ || step->StepId() != 1 || pick_->selections.Length() == 0) return;
  skc_Sketch const* s = skcK_GetToolset()->GetSketch();
  skc_Geom const* g = s ? s->ConstGetGeom(pick_->GetSelection(0).id) : nullptr;
  if (!g || g->Vertices().empty()) return;
  double dx = 0.0, dy = 0.0;
  if (g->IsA(skc_ConstructionLine::TypeId)) {
    dx = std::cos(g->Angle());
    dy = std::sin(g->Angle());
  } else if (g->Vertices().size() >= 2) {
    gp_Pnt2d const a = s->VertexPoint(g->Vertex(0)), b = s->VertexPoint(g->Vertex(1));
    dx = b.X() - a.X();
    dy = b.Y() - a.Y();
  }
  Writer().SetGridAngle(GridAngle(dx, dy));
  EndMode();
}

skcK_PointStep* skcK_ImageCalibrateProc::NewPoint(int id, char const* prompt) {
  return KeepStep(PointStep(id, prompt));
}

void skcK_ImageCalibrateProc::Start(omu_Primitive const*) {
  first_ = NewPoint(1, "Pick calibration point 1--or enter X,Y:");
  ExecuteStartStep("startStep", first_);
}

void skcK_ImageCalibrateProc::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  double const resolution = gsl_Util::DistanceResolution();
  switch (step->StepId()) {
    case 1:
      if (step != first_ || !first_->GetPoint(p1_)) return;
      second_ = NewPoint(2, "Pick calibration point 2--or enter X,Y:");
      ExecuteStep(second_, true, true);
      return;
    case 2: {
      if (step != second_ || !second_->GetPoint(p2_)) return;
      double const d = p1_.Distance(p2_);
      if (resolution > d) {
        Warn("Coincident point selected.");
        Repeat();
        return;
      }
      double const most = std::numeric_limits<double>::max();
      distance_ = OwnedStep<modC_FloatStep>(this, d, 3, "Distance", -most, most, true, true, false);
      distance_->setPrompt(atr_Translate("Distance between calibration points:"));
      ExecuteStep(distance_, true, true);
      return;
    }
    case 3: {
      if (step != distance_) return;
      double const scale = distance_->Value() / p1_.Distance(p2_);
      if (resolution > scale) {
        Warn("Scale value less than 1.0e-06.");
        Repeat();
        return;
      }
      float x0, y0, sx, sy;
      ImagePosition(x0, y0, sx, sy);
      Writer().SetImageScale(double(float(sx * scale)), double(float(sy * scale)));
      EndMode();
      return;
    }
    default: return;
  }
}
