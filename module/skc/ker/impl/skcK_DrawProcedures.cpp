#include "skcK_DrawProcedures.h"

#include <cmath>

#include "gsl_Util.h"
#include "omi_Singleton.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"
#include "skc_SessionOptions.h"
#include "skm_CurveOps.h"

double skcK_DrawProcedure::defaultAngle = 45.0;

namespace {
char const* const lineStart = "Pick a starting point for the line--or enter X,Y:";
char const* const lineEnd = "Pick an end point for the line--or enter X,Y:";
char const* const cannotContinue = "Cannot continue yet--complete the step or cancel the procedure.";

bool Same(gsl_Point const& a, gsl_Point const& b) { return a.IsEqual(b); }

// Orthogonal within the angular resolution.
bool Orthogonal(gsl_Vector const& a, gsl_Vector const& b) {
  return std::fabs(a.Angle(b) - M_PI / 2.0) <= gsl_Util::AngleResolution();
}

int CommonVertex(skc_Geom const* a, skc_Geom const* b) {
  if (!a || !b) return -1;
  for (unsigned v : a->Vertices())
    if (b->HasVertex(v)) return int(v);
  return -1;
}
}  // namespace

// Shared ---------------------------------------------------------------------------

skc_Sketch const* skcK_DrawProcedure::Sketch() { return skcK_GetToolset()->GetSketch(); }

bool skcK_DrawProcedure::Implied() { return omi_Singleton<skc_SessionOptions>::Instance()->addImpliedConstraints; }


skcK_PointStep* skcK_DrawProcedure::NewPointStep(int mode, int id, char const* prompt, gsl_Point const* anchor1,
                                                 gsl_Point const* anchor2, gsl_Vector const* direction) {
  auto* step = OwnedStep<skcK_PointStep>(SketchModeType(mode), id, anchor1, anchor2, Sketch(), direction);
  step->setPrompt(atr_String(prompt));
  step->SetHookProcedure(this);
  return step;
}

int skcK_DrawProcedure::NextId() {
  skc_Sketch const* s = Sketch();
  return s ? s->NextGeomId() : 0;
}

std::vector<skc_Geom const*> skcK_DrawProcedure::MadeSince(int before) {
  std::vector<skc_Geom const*> made;
  skc_Sketch const* s = Sketch();
  if (!s) return made;
  for (int id = s->NextGeomId() - 1; id >= before; --id)
    if (skc_Geom const* g = s->ConstGetGeom(id)) made.push_back(g);
  return made;
}

skc_Geom const* skcK_DrawProcedure::Made(int before, int typeId) {
  for (skc_Geom const* g : MadeSince(before))
    if (g->DynTypeId() == typeId) return g;
  return nullptr;
}

void skcK_DrawProcedure::Attach(int vertex, int geometry) {
  skc_Sketch const* s = Sketch();
  if (geometry == -1 || !s) return;
  skc_Geom const* g = s->ConstGetGeom(geometry);
  if (!g || g->HasVertex(unsigned(vertex))) return;
  ClearCommandFlag();
  Writer().CoincidentConstraint(vertex, geometry, false, true);
  s = Sketch();
  AddMidpointConstraint(s->ConstGetVertex(vertex), s->ConstGetGeom(geometry));
}

void skcK_DrawProcedure::AttachSnapped(skc_HitRecord const& hit, int geometry, bool concentric) {
  if (hit.kind != 1) return;
  ClearCommandFlag();
  if (concentric)
    Writer().ConcentricConstraint(hit.id, geometry, false, true);
  else
    Writer().CoincidentConstraint(hit.id, geometry, false, true);
}

void skcK_DrawProcedure::StartOver(modC_Step* first) {
  ClearStepStk();
  ExecuteStep(first, true, true);
}

// Lines and chains of lines ----------------------------------------------------------

skcK_SketchLineProcedure::skcK_SketchLineProcedure(bool construction)
    : construction_(construction), endMode_(construction ? 13 : 2) {}

void skcK_SketchLineProcedure::Start(omu_Primitive const*) { ExecuteStartStep("startStep", NewPointStep(1, 1, lineStart)); }

void skcK_SketchLineProcedure::RunEndStep() {
  skcK_PointStep* step = NewPointStep(endMode_, 2, lineEnd, &start_);
  step->endOnDone = false;
  ExecuteStep(step, true, true);
}

void skcK_SketchLineProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  if (!point) return;
  skcK_Toolset* t = skcK_GetToolset();
  if (step->StepId() == 1) {
    if (!point->GetPoint(start_)) return;
    chainStart_ = start_;
    startHit_ = point->GetHitRecord();
    previousGeometry_ = point->GetHitGeometry();
    t->LoadSketchPDO(skcK_DO_REFRESH);
    t->AddTempConstructionLines(start_, previousGeometry_);
    RunEndStep();
    return;
  }
  if (step->StepId() != 2) return;
  gsl_Point anchor;
  if (!point->GetPoints(anchor, end_)) {
    firstSegment_ = true;
    t->LoadSketchPDO(skcK_DO_REFRESH);
    StartOver(NewPointStep(1, 1, lineStart));
    return;
  }
  if (Same(end_, start_)) {
    Warn("Coincident point selected.");
    ExecuteStep(step, true, true);
    return;
  }
  int const before = NextId();
  if (construction_)
    Writer().ConstructionLine(start_, end_);
  else
    Writer().Line(start_, end_);
  skc_Geom const* made = Made(before, construction_ ? skc_ConstructionLine::TypeId : skc_Line::TypeId);
  int const madeId = made ? int(made->GetID()) : -1;
  if (made && Implied()) {
    Infer(start_, end_, *made);
    if (!construction_) {
      auto const* line = static_cast<skc_Line const*>(Sketch()->ConstGetGeom(madeId));
      int const v1 = line->GetVertex1(), v2 = line->GetVertex2();
      if (firstSegment_) Attach(v1, startHit_.geometry);
      Attach(v2, point->GetHitGeometry());
      firstSegment_ = false;
    } else {
      AttachSnapped(startHit_, madeId);
      AttachSnapped(point->GetHitRecord(), madeId);
    }
  }
  if (!Same(end_, chainStart_) && !construction_) {
    t->LoadSketchPDO(skcK_DO_NOT_REFRESH);
    ClearStepStk();
    // A statement that made nothing leaves the chain on its last segment.
    if (madeId != -1) previousGeometry_ = madeId;
    t->AddTempConstructionLines(end_, previousGeometry_);
    start_ = end_;
    RunEndStep();
    return;
  }
  firstSegment_ = true;
  StartOver(NewPointStep(1, 1, lineStart));
}

void skcK_SketchLineProcedure::Infer(gsl_Point const& start, gsl_Point const& end, skc_Geom const& line) {
  int const id = int(line.GetID());
  gsl_Vector const d(end.X() - start.X(), end.Y() - start.Y(), 0.0);
  if (d.IsParallel(gsl_Vector(1, 0, 0))) {
    ClearCommandFlag();
    Writer().HorizontalConstraint(id);
  } else if (d.IsParallel(gsl_Vector(0, 1, 0))) {
    ClearCommandFlag();
    Writer().VerticalConstraint(id);
  }
  if (previousGeometry_ == -1 || construction_) return;
  skc_Sketch const* s = Sketch();
  skc_Geom const* previous = s ? s->ConstGetGeom(previousGeometry_) : nullptr;
  gsl_Vector tangent;
  if (!previous || !s->TangentAtPoint(previousGeometry_, start, tangent)) return;
  ClearCommandFlag();
  if (tangent.IsParallel(d)) {
    int const type = previous->DynTypeId();
    if (type == skc_Line::TypeId || type == skc_ConstructionLine::TypeId)
      Writer().ParallelConstraint(previousGeometry_, id);
    else
      Writer().TangentConstraint(previousGeometry_, id);
  } else if (Orthogonal(tangent, d)) {
    Writer().PerpendicularConstraint(previousGeometry_, id);
  }
}

void skcK_SketchLineProcedure::BackupHook(modC_Step* step) {
  skcK_DrawProcedure::BackupHook(step);
  skcK_GetToolset()->LoadSketchPDO(skcK_DO_REFRESH);
}

void skcK_SketchLineProcedure::StepAbortHook(modC_Step*) { skcK_GetToolset()->LoadSketchPDO(skcK_DO_NOT_REFRESH); }

// Two- and three-point curves --------------------------------------------------------

void skcK_CurveProcedure::Start(omu_Primitive const*) {
  Ask const a = AskOf(1);
  ExecuteStartStep(FirstName(), NewPointStep(a.mode, 1, a.prompt));
}

gsl_Vector const* skcK_CurveProcedure::DirectionOf(int id) const { return id == 3 ? &zero_ : nullptr; }

void skcK_CurveProcedure::Run(int id) {
  Ask const a = AskOf(id);
  gsl_Point const* second = id == 3 ? &pts_[1] : nullptr;
  ExecuteStep(NewPointStep(a.mode, id, a.prompt, &pts_[0], second, DirectionOf(id)), true, true);
}

int skcK_CurveProcedure::Check(int id, char const*&) const {
  if (id >= 2 && Same(pts_[id - 1], pts_[0])) return skcK_COINCIDENT_POINT;
  if (id == 3 && Same(pts_[2], pts_[1])) return skcK_COINCIDENT_POINT;
  return -1;
}

void skcK_CurveProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  int const id = step->StepId();
  if (!point || id < 1 || id > 3 || AskOf(id).mode == 0) return;
  gsl_Point anchor;
  bool const taken = id == 1 ? point->GetPoint(pts_[0]) : point->GetPoints(anchor, pts_[id - 1]);
  if (!taken) return;
  hits_[id - 1] = point->GetHitRecord();
  char const* text = nullptr;
  int const label = Check(id, text);
  if (label >= 0 || text) {
    if (text)
      Warn(text);
    else
      Warn(label);
    ExecuteStep(step, true, true);
    return;
  }
  if (id < 3 && AskOf(id + 1).mode != 0) {
    Run(id + 1);
    return;
  }
  int const before = NextId();
  Send(Writer());
  if (Implied()) Constrain(before);
  Ask const a = AskOf(1);
  StartOver(NewPointStep(a.mode, 1, a.prompt));
}

// Circle and construction circle.
skcK_CurveProcedure::Ask skcK_SketchCircleProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a center point for the circle--or enter X,Y:"};
  if (id == 2) return {5, "Pick a perimeter point for the circle--or enter X,Y:"};
  return {0, ""};
}
void skcK_SketchCircleProcedure::Send(skcK_SketchCmd const& cmd) {
  if (construction_)
    cmd.ConstructionCircleByCenterPerimeter(pts_[0], pts_[1]);
  else
    cmd.CircleByCenterPerimeter(pts_[0], pts_[1]);
}
void skcK_SketchCircleProcedure::Constrain(int before) {
  if (construction_) {
    skc_Geom const* c = Made(before, skc_ConstructionCircle::TypeId);
    if (!c) return;
    // Each statement replaces the sketch: the id is read first.
    int const id = int(c->GetID());
    AttachSnapped(hits_[0], id, true);
    AttachSnapped(hits_[1], id);
    return;
  }
  auto const* c = static_cast<skc_Circle const*>(Made(before, skc_Circle::TypeId));
  if (!c) return;
  int const start = c->GetStartVertex(), centre = c->GetCenterVertex();
  Attach(start, hits_[1].geometry);
  Attach(centre, hits_[0].geometry);
}

// Arc through three points.
skcK_CurveProcedure::Ask skcK_SketchArc3PointsProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a start point for the arc--or enter X,Y:"};
  if (id == 2) return {3, "Pick an end point for the arc--or enter X,Y:"};
  return {10, "Pick a point to lie on the arc--or enter X,Y:"};
}
int skcK_SketchArc3PointsProcedure::Check(int id, char const*& text) const {
  int const label = skcK_CurveProcedure::Check(id, text);
  if (label >= 0 || id != 3) return label;
  gp_Pnt2d centre;
  if (!skm_CurveOps::Circumcentre(gp_Pnt2d(pts_[0].X(), pts_[0].Y()), gp_Pnt2d(pts_[1].X(), pts_[1].Y()),
                                  gp_Pnt2d(pts_[2].X(), pts_[2].Y()), centre))
    text = "Third point is collinear with the first two.";
  return -1;
}
void skcK_SketchArc3PointsProcedure::Send(skcK_SketchCmd const& cmd) { cmd.Arc3Points(pts_[0], pts_[1], pts_[2]); }
void skcK_SketchArc3PointsProcedure::Constrain(int before) {
  auto const* a = static_cast<skc_Arc const*>(Made(before, skc_Arc::TypeId));
  if (!a) return;
  int const v[3] = {a->GetVertex1(), a->GetVertex2(), a->GetVertex3()};
  for (int i = 0; i < 3; ++i) Attach(v[i], hits_[i].geometry);
}

// Arc by centre, start and end.
skcK_CurveProcedure::Ask skcK_SketchArcCSEProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a center point for the arc--or enter X,Y:"};
  if (id == 2) return {5, "Pick a start point for the arc--or enter X,Y:"};
  return {4, "Pick an end point for the arc--or enter X,Y:"};
}
void skcK_SketchArcCSEProcedure::Send(skcK_SketchCmd const& cmd) {
  skc_PDO const* pdo = skcK_GetToolset()->SketchPDO();
  cmd.ArcByCenterEnds(pts_[0], pts_[1], pts_[2], pdo && pdo->arcCounterClockwise);
}
void skcK_SketchArcCSEProcedure::Constrain(int before) {
  auto const* a = static_cast<skc_Arc const*>(Made(before, skc_Arc::TypeId));
  if (!a) return;
  int const centre = a->GetVertex3(), start = a->GetVertex1(), end = a->GetVertex2();
  Attach(centre, hits_[0].geometry);
  Attach(start, hits_[1].geometry);
  Attach(end, hits_[2].geometry);
}

// Arc by start and end, tangent at the start.
skcK_CurveProcedure::Ask skcK_SketchArcSEProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a start point for the arc--or enter X,Y:"};
  if (id == 2) return {3, "Pick an end point for the arc--or enter X,Y:"};
  return {0, ""};
}
gsl_Vector const* skcK_SketchArcSEProcedure::DirectionOf(int id) const { return id == 2 ? &tangent_ : nullptr; }
void skcK_SketchArcSEProcedure::StepDoneHook(modC_Step* step) {
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  if (point && step->StepId() == 1) {
    gsl_Point start;
    skc_Sketch const* s = Sketch();
    if (point->GetPoint(start) &&
        !(s && point->GetHitGeometry() != -1 && s->TangentAtPoint(point->GetHitGeometry(), start, tangent_)))
      tangent_ = gsl_Vector(1, 0, 0);
  }
  skcK_CurveProcedure::StepDoneHook(step);
}
void skcK_SketchArcSEProcedure::Send(skcK_SketchCmd const& cmd) {
  cmd.ArcByStartEndTangent(pts_[0], pts_[1], hits_[0].geometry);
}
void skcK_SketchArcSEProcedure::Constrain(int before) {
  auto const* a = static_cast<skc_Arc const*>(Made(before, skc_Arc::TypeId));
  if (!a) return;
  int const start = a->GetVertex1(), end = a->GetVertex2();
  Attach(start, hits_[0].geometry);
  Attach(end, hits_[1].geometry);
}

// Rectangle.
skcK_CurveProcedure::Ask skcK_RectangleProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a starting corner for the rectangle--or enter X,Y:"};
  if (id == 2) return {6, "Pick the opposite corner for the rectangle--or enter X,Y:"};
  return {0, ""};
}
void skcK_RectangleProcedure::Send(skcK_SketchCmd const& cmd) { cmd.Rectangle(pts_[0], pts_[1], SketchRotation()); }
void skcK_RectangleProcedure::Constrain(int before) {
  std::vector<skc_Geom const*> const made = MadeSince(before);
  if (made.size() < 4) return;
  int const first = CommonVertex(made[0], made[3]), opposite = CommonVertex(made[2], made[1]);
  if (first != -1) Attach(first, hits_[0].geometry);
  if (opposite != -1) Attach(opposite, hits_[1].geometry);
}

// Ellipse.
skcK_CurveProcedure::Ask skcK_SketchEllipseProcedure::AskOf(int id) const {
  if (id == 1) return {1, "Pick a center point for the ellipse--or enter X,Y:"};
  if (id == 2) return {9, "Pick a point for the major/minor axis of the ellipse--or enter X,Y:"};
  return {8, "Pick a point for the major/minor axis of the ellipse--or enter X,Y:"};
}
int skcK_SketchEllipseProcedure::Check(int id, char const*& text) const {
  int const label = skcK_CurveProcedure::Check(id, text);
  if (label >= 0 || id != 3) return label;
  gsl_Vector const a(pts_[1].X() - pts_[0].X(), pts_[1].Y() - pts_[0].Y(), 0.0);
  gsl_Vector const b(pts_[2].X() - pts_[0].X(), pts_[2].Y() - pts_[0].Y(), 0.0);
  return a.IsParallel(b, 0.00001) ? skcK_SECOND_AXIS_FAILED : -1;
}
void skcK_SketchEllipseProcedure::Send(skcK_SketchCmd const& cmd) {
  cmd.EllipseByCenterPerimeter(pts_[0], pts_[1], pts_[2]);
}
void skcK_SketchEllipseProcedure::Constrain(int before) {
  auto const* e = static_cast<skc_Ellipse const*>(Made(before, skc_Ellipse::TypeId));
  if (!e) return;
  int const start = e->GetStartVertex(), centre = e->GetCenterVertex();
  Attach(start, hits_[1].geometry);
  Attach(centre, hits_[0].geometry);
}

// Spline ---------------------------------------------------------------------------------

void skcK_SplineProcedure::Start(omu_Primitive const*) {
  ExecuteStartStep("step1", NewPointStep(1, 1, "Pick a start point for the spline--or enter X,Y:"));
}

void skcK_SplineProcedure::RunNext() {
  auto step = std::make_unique<skcK_PointStep>(3, points_, Sketch());
  step->setPrompt(atr_String("Pick the next spline point for the spline--or enter X,Y:"));
  step->SetHookProcedure(this);
  ExecuteStep(std::move(step), true, true);
}

void skcK_SplineProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  if (!point) return;
  skcK_Toolset* t = skcK_GetToolset();
  int const id = step->StepId();
  gsl_Point p, anchor;
  if (id == 1) {
    if (!point->GetPoint(p)) {
      t->LoadSketchPDO(skcK_DO_NOT_REFRESH);
      EndMode();
      return;
    }
    points_ = cls_xo1DArrayList<gsl_Point>();
    hitGeometries_ = cow_List<int>();
    points_.Append(p);
    hitGeometries_.Append(point->GetHitGeometry());
    ExecuteStep(NewPointStep(2, 2, "Pick the next point for the spline--or enter X,Y:", &p), true, true);
    return;
  }
  bool const taken = id == 2 ? point->GetPoints(anchor, p) : point->GetPoint(p);
  if (taken) {
    if (Same(p, points_.Items().ConstGet(points_.Length() - 1))) {
      Warn(skcK_COINCIDENT_POINT);
      ExecuteStep(step, true, true);
      return;
    }
    points_.Append(p);
    hitGeometries_.Append(point->GetHitGeometry());
    RunNext();
    return;
  }
  if (id == 2 || points_.Length() <= 2) {
    if (id == 2) t->LoadSketchPDO(skcK_DO_REFRESH);
    Warn(cannotContinue);
    ExecuteStep(step, true, true);
    return;
  }
  int const before = NextId();
  std::vector<gsl_Point> all;
  for (gsl_Point const& q : points_.Items()) all.push_back(q);
  Writer().Spline(int(all.size()), all.data());
  if (Implied())
    if (skc_Geom const* spline = Made(before, skc_Spline::TypeId)) {
      std::vector<unsigned> const vertices = spline->Vertices();
      for (int i = 0; i < hitGeometries_.Length() && i < int(vertices.size()); ++i)
        Attach(int(vertices[std::size_t(i)]), hitGeometries_.ConstGet(i));
    }
  t->LoadSketchPDO(skcK_DO_NOT_REFRESH);
  points_ = cls_xo1DArrayList<gsl_Point>();
  hitGeometries_ = cow_List<int>();
  StartOver(NewPointStep(1, 1, "Pick a start point for the spline--or enter X,Y:"));
}

void skcK_SplineProcedure::BackupHook(modC_Step* step) {
  skcK_DrawProcedure::BackupHook(step);
  skcK_Toolset* t = skcK_GetToolset();
  t->LoadSketchPDO(skcK_DO_REFRESH);
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo || points_.Length() == 0) return;
  points_.Items().Remove(points_.Length() - 1);
  hitGeometries_.Remove(hitGeometries_.Length() - 1);
  pdo->anchors.clear();
  for (int i = 0; i < points_.Length(); ++i) pdo->AnchorNthPoint(i, points_.Items().ConstGet(i));
}

void skcK_SplineProcedure::StepAbortHook(modC_Step*) { skcK_GetToolset()->LoadSketchPDO(skcK_DO_NOT_REFRESH); }

// Spot ---------------------------------------------------------------------------------------

void skcK_SpotProcedure::Start(omu_Primitive const*) {
  ExecuteStartStep("pointStep", NewPointStep(1, 1, "Pick a point--or enter X,Y:"));
}

void skcK_SpotProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  gsl_Point p;
  if (!point || step->StepId() != 1 || !point->GetPoint(p)) return;
  int const before = NextId();
  Writer().Spot(p);
  int const g = point->GetHitGeometry();
  skc_Geom const* spot = nullptr;
  for (skc_Geom const* made : MadeSince(before))
    if (made->Kind() == skm_GeomKind::Spot) spot = made;
  skc_Sketch const* s = Sketch();
  if (spot && g != -1 && s) {
    int const vertex = int(spot->Vertex(0));
    skc_Geom const* on = s->ConstGetGeom(g);
    int centre = -1;
    if (on && on->IsA(skc_Circle::TypeId)) centre = static_cast<skc_Circle const*>(on)->GetCenterVertex();
    if (on && on->DynTypeId() == skc_Arc::TypeId) centre = static_cast<skc_Arc const*>(on)->GetVertex3();
    if (on && on->DynTypeId() == skc_Ellipse::TypeId) centre = static_cast<skc_Ellipse const*>(on)->GetCenterVertex();
    skc_Vertex const* c = centre > 0 ? s->ConstGetVertex(centre) : nullptr;
    if (!(c && skm_ToGsl(c->Coords()).IsEqual(p))) Attach(vertex, g);
  }
  ExecuteStep(step, true, true);
}

// Construction line at an angle ------------------------------------------------------------

void skcK_ConsLineAngProc::Start(omu_Primitive const*) {
  auto* step = OwnedStep<modC_FloatStep>(this, defaultAngle, 1, "Angle", -360.0, 360.0, true, true, false);
  step->setPrompt(atr_String("Angle:"));
  ExecuteStartStep("angleStep", step);
}

void skcK_ConsLineAngProc::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  if (step->StepId() == 1) {
    auto* value = dynamic_cast<modC_FloatStep*>(step);
    if (!value) return;
    angle_ = float(value->Value());
    defaultAngle = angle_;
    anchor_ = gsl_Point(angle_, 0.0, 0.0);
    ExecuteStep(NewPointStep(16, 2, "Pick a location for the construction line--or enter X,Y:", &anchor_, &anchor_),
                true, true);
    return;
  }
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  gsl_Point anchor, location;
  if (!point || step->StepId() != 2 || !point->GetPoints(anchor, location)) return;
  int const before = NextId();
  Writer().ConstructionLineAng(location, double(angle_) + SketchRotation());
  if (skc_Geom const* line = Made(before, skc_ConstructionLine::TypeId))
    AttachSnapped(point->GetHitRecord(), int(line->GetID()));
  ExecuteStep(step, true, true);
}

// Horizontal or vertical construction line ---------------------------------------------------

skcK_PointStep* skcK_ConsLineHorVerProc::NewFirstStep() {
  return NewPointStep(orientation_ == 0 ? 14 : 15, 1,
                      orientation_ == 0 ? "Pick a location for the horizontal construction line--or enter X,Y:"
                                        : "Pick a location for the vertical construction line--or enter X,Y:");
}

void skcK_ConsLineHorVerProc::Start(omu_Primitive const*) { ExecuteStartStep("horStep", NewFirstStep()); }

void skcK_ConsLineHorVerProc::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  auto* point = dynamic_cast<skcK_PointStep*>(step);
  if (!point || step->StepId() != 1 || !point->GetPoint(location_)) return;
  double const r = SketchRotation();
  int const before = NextId();
  Writer().ConstructionLineAng(location_, orientation_ == 0 ? r : r + 90.0);
  if (skc_Geom const* line = Made(before, skc_ConstructionLine::TypeId)) {
    int const id = int(line->GetID());
    AttachSnapped(point->GetHitRecord(), id);
    if (std::fabs(r) <= gsl_Util::DistanceResolution()) {
      ClearCommandFlag();
      if (orientation_ == 0)
        Writer().HorizontalConstraint(id);
      else
        Writer().VerticalConstraint(id);
    }
  }
  StartOver(NewFirstStep());
}
