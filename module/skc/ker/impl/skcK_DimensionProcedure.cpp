#include "skcK_DimensionProcedure.h"

#include <cmath>
#include <limits>

#include "atr_Translate.h"
#include "gdy_Scene.h"
#include "skcK_LabelMap.h"
#include "skcK_Toolset.h"
#include "skm_CurveOps.h"

namespace {
skc_Sketch const* Open() { return skcK_GetToolset()->GetSketch(); }

// The ends of a straight geometry (a line or a construction line); false
// for any other.
bool Straight(int id, gp_Pnt2d& a, gp_Pnt2d& b) {
  skc_Sketch const* s = Open();
  skc_Geom const* g = s ? s->ConstGetGeom(id) : nullptr;
  return g && skm_CurveOps::StraightLine(*s, *g, a, b);
}

bool Parallel(int one, int other) {
  gp_Pnt2d a, b, c, d;
  if (!Straight(one, a, b) || !Straight(other, c, d)) return false;
  gsl_Vector const u(b.X() - a.X(), b.Y() - a.Y(), 0.0), v(d.X() - c.X(), d.Y() - c.Y(), 0.0);
  return u.IsParallel(v, 0.00001);
}

bool IsLine(int id) {
  skc_Sketch const* s = Open();
  skc_Geom const* g = s ? s->ConstGetGeom(id) : nullptr;
  return g && g->DynTypeId() == skc_Line::TypeId;
}

gsl_Point VertexPoint(int id) {
  skc_Sketch const* s = Open();
  skc_Vertex const* v = s ? s->ConstGetVertex(id) : nullptr;
  return v ? skm_ToGsl(v->Coords()) : gsl_Point();
}

// The value of a dimension of `kind` on `refs` that is not in the sketch.
double Trial(skm_DimKind kind, std::vector<unsigned> refs, gsl_Point const& text) {
  skc_Sketch const* s = Open();
  if (!s) return 0.0;
  skc_Dim trial;
  trial.SetKind(kind);
  trial.SetReferences(std::move(refs));
  trial.SetTextPoint(gp_Pnt2d(text.X(), text.Y()));
  return s->Measure(trial);
}

char const* const textPrompt = "Pick the location for the dimension text--or enter X,Y:";
}  // namespace

skc_PDO* skcK_DimensionProcedure::Display() { return skcK_GetToolset()->SketchPDO(); }

skcK_DimensionProcedure::~skcK_DimensionProcedure() {
  skcK_Toolset* t = skcK_GetToolset();
  t->ClearSOL(skcK_DO_REFRESH);
  t->PreSelectOn();
}

skcK_PickStep* skcK_DimensionProcedure::FirstPick() {
  pick1_ = OwnedStep<skcK_PickStep>(SketchModeType(0), 3, true, 1, 0, true);
  pick1_->setPrompt(atr_String("Select the entity to dimension"));
  return pick1_;
}

skcK_PickStep* skcK_DimensionProcedure::SecondPick(int mode, char const* prompt) {
  pick2_ = OwnedStep<skcK_PickStep>(SketchModeType(mode), 3, true, 2, 4, true);
  pick2_->setPrompt(atr_String(prompt));
  return pick2_;
}

void skcK_DimensionProcedure::AskTextPoint(int mode) {
  text_ = OwnedStep<skcK_PointStep>(SketchModeType(mode), 3, nullptr, nullptr, Open(), nullptr);
  text_->setPrompt(atr_String(textPrompt));
  ExecuteStep(text_, true, true);
}

void skcK_DimensionProcedure::Start(omu_Primitive const*) { ExecuteStartStep("pick1Step", FirstPick()); }

void skcK_DimensionProcedure::StepDoneHook(modC_Step* step) {
  if (WarningStepDone(*step)) return;
  switch (step->StepId()) {
    case 1:
      if (step == pick1_ && pick1_->selections.Length() > 0) FirstPicked(pick1_->GetSelection(0));
      return;
    case 2:
      if (step == pick2_ && pick2_->selections.Length() > 0) {
        skc_HitRecord const& h = pick2_->GetSelection(0);
        skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH);
        SecondPicked(h.id, h.kind == 1, h.position);
      }
      return;
    case 5: {
      if (step != lineText_) return;
      skc_HitRecord const& h = lineText_->GetHitRecord();
      gp_Pnt2d a, b;
      if (kind_ == LINE_LENGTH && h.id >= 0 && (h.kind == 1 || (h.kind == 2 && Straight(h.id, a, b)))) {
        SecondPicked(h.id, h.kind == 1, h.position);
        return;
      }
      lineText_->GetPoint(textPoint_);
      textMode_ = Display() ? Display()->GetDynamicRubberMode(textPoint_) : 0;
      AskValue();
      return;
    }
    case 3:
      if (step != text_) return;
      text_->GetPoint(textPoint_);
      textMode_ = Display() ? Display()->GetDynamicRubberMode(textPoint_) : 0;
      AskValue();
      return;
    case 4:
      if (step != value_) return;
      if (!Issue(value_->Value())) {
        // The value step waits for another value.
        Repeat();
        return;
      }
      ClearStepStk();
      ExecuteStep(FirstPick(), true, true);
      return;
    default: return;
  }
}

void skcK_DimensionProcedure::FirstPicked(skc_HitRecord const& hit) {
  first_ = hit.id;
  firstKind_ = hit.kind;
  skc_PDO* pdo = Display();
  skc_Sketch const* s = Open();
  if (hit.kind == 1) {
    skcK_GetToolset()->ClearSOL(skcK_DO_NOT_REFRESH);
    firstPoint_ = hit.position;
    if (pdo) pdo->dimensionVertex[0] = first_;
    ExecuteStep(SecondPick(27, "Select the second vertex for the dimension"), true, true);
    return;
  }
  skc_Geom const* g = s ? s->ConstGetGeom(first_) : nullptr;
  if (!g) return;
  int const type = g->DynTypeId();
  if (type == skc_Line::TypeId) {
    auto const* line = static_cast<skc_Line const*>(g);
    if (pdo) {
      pdo->dimensionVertex[0] = line->GetVertex1();
      pdo->dimensionVertex[1] = line->GetVertex2();
    }
    kind_ = LINE_LENGTH;
    lineText_ = OwnedStep<skcK_PointStep>(SketchModeType(28), 5, nullptr, nullptr, s, nullptr);
    lineText_->SetHookProcedure(this);
    lineText_->setPrompt(atr_String("Pick the second entity or location for the dimension text--or enter X,Y:"));
    ExecuteStep(lineText_, true, true);
    return;
  }
  if (type == skc_ConstructionLine::TypeId) {
    kind_ = ANGLE;
    ExecuteStep(SecondPick(25, "Select the second line for the dimension"), true, true);
    return;
  }
  if (type == skc_Spline::TypeId || type == skc_Nurb::TypeId) {
    showStepErrorDialog(atr_Translate(type == skc_Spline::TypeId ? "Splines are not supported for dimensioning."
                                                                 : "Nurbs are not supported for dimensioning."),
                        false, 1);
    // The first pick waits for another entity.
    Repeat();
    return;
  }
  kind_ = RADIUS;
  if (pdo) pdo->dimensionGeom[0] = first_;
  bool const ellipse = type == skc_Ellipse::TypeId;
  text_ = OwnedStep<skcK_PointStep>(SketchModeType(ellipse ? 23 : 22), 3, nullptr, nullptr, s, nullptr);
  if (ellipse) {
    cow_List<atr_String> options;
    options.Append(atr_Translate("Major Radius"));
    options.Append(atr_Translate("Minor Radius"));
    text_->SetPickOptions(options);
    text_->SetHookProcedure(this);
  }
  text_->setPrompt(atr_String(textPrompt));
  ExecuteStep(text_, true, true);
}

void skcK_DimensionProcedure::SecondPicked(int id, bool isVertex, gsl_Point const& at) {
  second_ = id;
  secondKind_ = isVertex ? 1 : 2;
  if (firstKind_ == 1 && isVertex)
    VertexPair(id, at);
  else if (firstKind_ == 2 && !isVertex)
    LinePair(id);
  else
    VertexAndGeometry(id, isVertex);
}

void skcK_DimensionProcedure::VertexPair(int second, gsl_Point const& at) {
  skc_PDO* pdo = Display();
  if (pdo) pdo->dimensionVertex[1] = second;
  if (second == first_ || (at.X() == firstPoint_.X() && at.Y() == firstPoint_.Y() && at.Z() == firstPoint_.Z())) {
    Warn(skcK_COINCIDENT_POINT);
    Repeat();
    return;
  }
  kind_ = VERTEX_PAIR;
  AskTextPoint(21);
}

void skcK_DimensionProcedure::LinePair(int second) {
  if (second == first_) {
    Warn(skcK_SAME_LINE);
    Repeat();
    return;
  }
  kind_ = Parallel(first_, second) ? PARALLEL_DISTANCE : ANGLE;
  if (skc_PDO* pdo = Display()) {
    pdo->dimensionGeom[0] = first_;
    pdo->dimensionGeom[1] = second;
  }
  skcK_GetToolset()->PreSelectOff();
  AskTextPoint(kind_ == ANGLE ? 26 : 30);
}

void skcK_DimensionProcedure::VertexAndGeometry(int second, bool secondIsVertex) {
  kind_ = VERTEX_TO_GEOMETRY;
  if (skc_PDO* pdo = Display()) {
    pdo->dimensionVertex[0] = secondIsVertex ? second : first_;
    pdo->dimensionGeom[0] = secondIsVertex ? first_ : second;
  }
  skcK_GetToolset()->PreSelectOff();
  AskTextPoint(29);
}

void skcK_DimensionProcedure::AskValue() {
  double const big = std::numeric_limits<double>::max();
  value_ = OwnedStep<modC_FloatStep>(this, Measure(), 4, "New Dimension", -big, big, true, true, false);
  value_->setPrompt(atr_String("New dimension:"));
  ExecuteStep(value_, true, true);
}

double skcK_DimensionProcedure::Measure() const {
  skc_Sketch const* s = Open();
  if (!s) return 0.0;
  unsigned const a = unsigned(first_), b = unsigned(second_);
  switch (kind_) {
    case VERTEX_PAIR: {
      gsl_Point const p = VertexPoint(first_), q = VertexPoint(second_);
      if (textMode_ == 15) return std::fabs(q.Y() - p.Y());
      if (textMode_ == 13) return std::fabs(q.X() - p.X());
      return p.Distance(q);
    }
    case RADIUS: {
      skc_Geom const* g = s->ConstGetGeom(first_);
      if (!g) return 0.0;
      if (g->DynTypeId() == skc_Ellipse::TypeId) {
        auto const* e = static_cast<skc_Ellipse const*>(g);
        return textMode_ == 29 ? e->MajorRadius() : e->MinorRadius();
      }
      if (g->DynTypeId() == skc_Arc::TypeId) return static_cast<skc_Arc const*>(g)->Radius();
      if (g->IsA(skc_Circle::TypeId)) return static_cast<skc_Circle const*>(g)->Radius();
      return 0.0;
    }
    case ANGLE: return Trial(skm_DimKind::Angular, {a, b}, textPoint_);
    case LINE_LENGTH: {
      skc_Geom const* g = s->ConstGetGeom(first_);
      if (!g) return 0.0;
      auto const* line = static_cast<skc_Line const*>(g);
      return VertexPoint(line->GetVertex1()).Distance(VertexPoint(line->GetVertex2()));
    }
    case PARALLEL_DISTANCE: return Trial(skm_DimKind::Distance, {a, b}, textPoint_);
    case VERTEX_TO_GEOMETRY:
      return secondKind_ == 1 ? Trial(skm_DimKind::Distance, {b, a}, textPoint_)
                              : Trial(skm_DimKind::Distance, {a, b}, textPoint_);
    default: return 0.0;
  }
}

bool skcK_DimensionProcedure::Issue(double value) {
  skcK_SketchCmd const cmd = Writer();
  switch (kind_) {
    case VERTEX_PAIR:
      if (textMode_ == 15)
        cmd.VerticalDimension(first_, second_, textPoint_, value);
      else if (textMode_ == 13)
        cmd.HorizontalDimension(first_, second_, textPoint_, value);
      else
        cmd.ObliqueDimension(first_, second_, textPoint_, value);
      return true;
    case RADIUS: {
      if (value == 0.0) {
        showStepErrorDialog(atr_Translate("Zero radius is not allowed."), false, 1);
        return false;
      }
      skc_Sketch const* s = Open();
      skc_Geom const* g = s ? s->ConstGetGeom(first_) : nullptr;
      if (g && g->DynTypeId() == skc_Ellipse::TypeId) {
        if (textMode_ == 29)
          cmd.RadialDimensionMajor(first_, textPoint_, value);
        else
          cmd.RadialDimensionMinor(first_, textPoint_, value);
      } else {
        cmd.RadialDimension(first_, textPoint_, value);
      }
      return true;
    }
    case ANGLE: cmd.AngularDimension(first_, second_, textPoint_, value); return true;
    case LINE_LENGTH: {
      skc_Sketch const* s = Open();
      skc_Geom const* g = s ? s->ConstGetGeom(first_) : nullptr;
      if (!g) return true;
      auto const* line = static_cast<skc_Line const*>(g);
      cmd.ObliqueDimension(line->GetVertex1(), line->GetVertex2(), textPoint_, value);
      return true;
    }
    case PARALLEL_DISTANCE: cmd.DistanceDimension(first_, second_, true, true, textPoint_, value); return true;
    case VERTEX_TO_GEOMETRY:
      cmd.DistanceDimension(first_, second_, firstKind_ == 2, secondKind_ == 2, textPoint_, value);
      return true;
    default: return true;
  }
}

void skcK_DimensionProcedure::PointerMotionHook(gsl_Point const& at, bool) {
  if (kind_ != LINE_LENGTH) return;
  skcK_Toolset* t = skcK_GetToolset();
  skc_PDO* pdo = t->SketchPDO();
  if (!pdo) return;
  // What a pick here would take: the entity under the pointer.
  skc_HitRecord under;
  if (pdo->GetPreSelectOn()) {
    float const ppu = t->PixelsPerUnit(g3d_Point{float(at.X()), float(at.Y()), 0.f});
    under = pdo->PointHit(at, 2.0 / (ppu > 0.f ? double(ppu) : 1.0));
  }
  gp_Pnt2d a, b;
  if (under.kind == 1) {
    pdo->dimensionGeom[0] = first_;
    pdo->dimensionVertex[0] = under.id;
    pdo->RubberMode(31);
  } else if (under.kind == 2 && under.id == first_) {
    return;
  } else if (under.kind == 2 && Straight(under.id, a, b)) {
    pdo->dimensionGeom[0] = first_;
    pdo->dimensionGeom[1] = under.id;
    pdo->RubberMode(Parallel(first_, under.id) ? 32 : 18);
  } else {
    skc_Sketch const* s = Open();
    if (auto const* line = s ? static_cast<skc_Line const*>(s->ConstGetGeom(first_)) : nullptr) {
      pdo->dimensionVertex[0] = line->GetVertex1();
      pdo->dimensionVertex[1] = line->GetVertex2();
    }
    pdo->RubberMode(20);
  }
}

void skcK_DimensionProcedure::PickOptionHook(int option) {
  skc_PDO* pdo = Display();
  if (!pdo) return;
  if (option == 1) pdo->RubberMode(29);
  if (option == 2) pdo->RubberMode(30);
}

void skcK_DimensionProcedure::BackupHook(modC_Step* step) {
  skcK_BaseProcedure::BackupHook(step);
  skcK_GetToolset()->PreSelectOn();
  if (step && step->StepId() == 3 && firstKind_ == 2 && IsLine(first_)) kind_ = LINE_LENGTH;
}
