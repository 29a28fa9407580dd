#include "skc_Factories.h"

#include <Standard_Failure.hxx>

#include <cmath>
#include <cstdlib>
#include <string>

#include "skm_CurveOps.h"
#include "skm_Expression.h"
#include "skm_SolverLink.h"

namespace {
constexpr double kTol = skm_Sketch::kPointTol;
gp_Pnt2d P2(gsl_Point const& p) { return skm_To2d(p); }
}  // namespace

int skc_GeomFactory::CreateLine(gsl_Point const& a, gsl_Point const& b, int drawType, bool) {
  if (!sketch_ || !skm_AllFinite(a, b) || P2(a).Distance(P2(b)) <= kTol) return -1;
  return Made(sketch_->AddGeom(skm_GeomKind::Line, {P2(a), P2(b)}, drawType, share_, drawType == 1)->GetID());
}

int skc_GeomFactory::CreateCircle(gsl_Point const& centre, gsl_Point const& onCircle, int drawType, bool) {
  if (!sketch_ || !skm_AllFinite(centre, onCircle) || P2(centre).Distance(P2(onCircle)) <= kTol) return -1;
  return Made(sketch_->AddGeom(skm_GeomKind::Circle, {P2(centre), P2(onCircle)}, drawType, share_, drawType == 1)->GetID());
}

int skc_GeomFactory::CreateEllipse(gsl_Point const& centre, gsl_Point const& axis1, gsl_Point const& axis2,
                                   int drawType, bool) {
  if (!sketch_ || !skm_AllFinite(centre, axis1, axis2)) return -1;
  gp_Pnt2d c = P2(centre), a = P2(axis1), b = P2(axis2);
  if (c.Distance(a) <= kTol) return -1;
  double minor = std::fabs(gp_Vec2d(c, a).Normalized().Crossed(gp_Vec2d(c, b)));
  if (minor <= kTol) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Ellipse, {c, a}, drawType, share_, drawType == 1);
  g->SetMinorRadius(minor);
  return Made(g->GetID());
}

int skc_GeomFactory::CreateArcThreePoints(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c, int drawType,
                                          bool) {
  if (!sketch_ || !skm_AllFinite(a, b, c)) return -1;
  gp_Pnt2d p = P2(a), q = P2(b), r = P2(c);
  if (p.Distance(q) <= kTol || q.Distance(r) <= kTol || p.Distance(r) <= kTol) return -1;
  gp_Pnt2d centre;
  if (!skm_CurveOps::Circumcentre(p, q, r, centre)) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Arc, {p, q, centre}, drawType, share_);
  // From the first point to the second through the third.
  g->SetCounterClockwise(gp_Vec2d(p, r).Crossed(gp_Vec2d(p, q)) > 0);
  return Made(g->GetID());
}

int skc_GeomFactory::CreateArcCSE(gsl_Point const& start, gsl_Point const& end, gsl_Point const& centre,
                                  bool counterClockwise, int drawType, bool) {
  if (!sketch_ || !skm_AllFinite(start, end, centre)) return -1;
  gp_Pnt2d s = P2(start), e = P2(end), c = P2(centre);
  double r = c.Distance(s);
  if (r <= kTol || c.Distance(e) <= kTol || s.Distance(e) <= kTol) return -1;
  gp_Pnt2d e2 = c.Translated(gp_Vec2d(c, e).Normalized() * r);
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Arc, {s, e2, c}, drawType, share_, drawType == 1);
  g->SetCounterClockwise(counterClockwise);
  return Made(g->GetID());
}

int skc_GeomFactory::CreateArcSE(gsl_Point const& start, gsl_Point const& end, gsl_Vector const& tangent, int drawType,
                                 bool) {
  if (!sketch_ || !skm_AllFinite(start, end, tangent)) return -1;
  gp_Pnt2d s = P2(start), e = P2(end);
  gp_Vec2d t = skm_To2d(tangent);
  if (s.Distance(e) <= kTol || t.Magnitude() <= skm_Sketch::kVectorTol) return -1;
  t.Normalize();
  gp_Vec2d n(-t.Y(), t.X()), se(s, e);
  double den = 2 * n.Dot(se);
  if (std::fabs(den) <= kTol) return -1;
  double r = se.SquareMagnitude() / den;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Arc, {s, e, s.Translated(n * r)}, drawType, share_);
  g->SetCounterClockwise(r > 0);
  return Made(g->GetID());
}

int skc_GeomFactory::CreateEllipticalArc(gsl_Point const& centre, gsl_Point const& start, gsl_Point const& end,
                                         gsl_Vector const& majorAxis, double ratio, bool counterClockwise,
                                         int drawType, bool) {
  if (!sketch_ || !skm_AllFinite(centre, start, end, majorAxis, ratio)) return -1;
  gp_Vec2d m = skm_To2d(majorAxis);
  double const minor = m.Magnitude() * ratio;
  if (m.Magnitude() <= kTol || minor <= kTol) return -1;
  skm_Geom* g =
      sketch_->AddGeom(skm_GeomKind::EllipticalArc, {P2(centre), P2(start), P2(end)}, drawType, share_, drawType == 1);
  g->SetMajorDirection(gp_Dir2d(m));
  g->SetMajorRadius(m.Magnitude());
  g->SetMinorRadius(minor);
  g->SetCounterClockwise(counterClockwise);
  if (sketch_->Curve(*g).IsNull()) {
    sketch_->Remove(g->GetID());
    return -1;
  }
  return Made(g->GetID());
}

bool skc_GeomFactory::CreateRectangle(gsl_Point const& a, gsl_Point const& b, double angle) {
  if (!sketch_ || !skm_AllFinite(a, b, angle)) return false;
  gp_Pnt2d p = P2(a), q = P2(b);
  double rad = angle * M_PI / 180.0;
  gp_Vec2d u(std::cos(rad), std::sin(rad)), w(-u.Y(), u.X()), d(p, q);
  double du = d.Dot(u), dw = d.Dot(w);
  if (std::fabs(du) <= kTol || std::fabs(dw) <= kTol) return false;
  gp_Pnt2d c[4] = {p, p.Translated(u * du), q, p.Translated(w * dw)};
  for (int i = 0; i < 4; ++i) sketch_->AddGeom(skm_GeomKind::Line, {c[i], c[(i + 1) % 4]}, 0, true);
  return true;
}

int skc_GeomFactory::CreateSpline(gsl_Point const* points, int count, int drawType, bool) {
  if (!sketch_ || !points || count < 2) return -1;
  for (int i = 0; i < count; ++i)
    if (!skm_Finite(points[i])) return -1;
  std::vector<gp_Pnt2d> pts;
  for (int i = 0; i < count; ++i)
    if (pts.empty() || pts.back().Distance(P2(points[i])) > kTol) pts.push_back(P2(points[i]));
  if (pts.size() < 2) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Spline, pts, drawType, share_);
  if (sketch_->Curve(*g).IsNull()) {
    sketch_->Remove(g->GetID());
    return -1;
  }
  return Made(g->GetID());
}

int skc_GeomFactory::CreateNurb(gsl_Point const* points, int count, int drawType, bool) {
  if (!sketch_ || !points || count < 2) return -1;
  for (int i = 0; i < count; ++i)
    if (!skm_Finite(points[i])) return -1;
  if (P2(points[0]).Distance(P2(points[count - 1])) <= kTol) return -1;
  int degree = std::min(3, count - 1);
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Nurbs, {P2(points[0]), P2(points[count - 1])}, drawType, share_);
  for (int i = 0; i < count; ++i) g->poles.push_back(P2(points[i]));
  g->degree = degree;
  g->weights.assign(std::size_t(count), 1.0);
  int spans = count - degree;
  for (int i = 0; i <= spans; ++i) {
    g->knots.push_back(double(i) / spans);
    g->multiplicities.push_back(i == 0 || i == spans ? degree + 1 : 1);
  }
  if (sketch_->Curve(*g).IsNull()) {
    sketch_->Remove(g->GetID());
    return -1;
  }
  return Made(g->GetID());
}

int skc_GeomFactory::CreateNurbs(int degree, std::vector<gsl_Point> const& poles, std::vector<double> const& weights,
                                 std::vector<double> const& knots, std::vector<int> const& multiplicities,
                                 int drawType) {
  if (!sketch_ || poles.size() < 2 || knots.size() != multiplicities.size() || degree < 1) return -1;
  if (!weights.empty() && weights.size() != poles.size()) return -1;
  for (gsl_Point const& p : poles)
    if (!skm_Finite(p)) return -1;
  for (double w : weights)
    if (!std::isfinite(w)) return -1;
  for (double k : knots)
    if (!std::isfinite(k)) return -1;
  if (P2(poles.front()).Distance(P2(poles.back())) <= kTol) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Nurbs, {P2(poles.front()), P2(poles.back())}, drawType, share_, drawType == 1);
  g->degree = degree;
  for (gsl_Point const& p : poles) g->poles.push_back(P2(p));
  g->weights = weights.empty() ? std::vector<double>(poles.size(), 1.0) : weights;
  g->knots = knots;
  g->multiplicities = multiplicities;
  if (sketch_->Curve(*g).IsNull()) {
    sketch_->Remove(g->GetID());
    return -1;
  }
  return Made(g->GetID());
}

int skc_GeomFactory::CreateConstructionLine(gsl_Point const& a, gsl_Point const& b) {
  if (!sketch_ || !skm_AllFinite(a, b)) return -1;
  gp_Vec2d d(P2(a), P2(b));
  if (d.Magnitude() <= kTol) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::ConstructionLine, {P2(a)}, 2, false);
  g->SetAngle(std::atan2(d.Y(), d.X()));
  return Made(g->GetID());
}

int skc_GeomFactory::CreateConstructionCircle(gsl_Point const& centre, gsl_Point const& onCircle) {
  if (!sketch_ || !skm_AllFinite(centre, onCircle) || P2(centre).Distance(P2(onCircle)) <= kTol) return -1;
  return Made(sketch_->AddGeom(skm_GeomKind::ConstructionCircle, {P2(centre), P2(onCircle)}, 2, false)->GetID());
}

int skc_GeomFactory::CreateSpot(gsl_Point const& p, int drawType) {
  if (!sketch_ || !skm_Finite(p)) return -1;
  skm_Geom* g = sketch_->AddGeom(skm_GeomKind::Spot, {P2(p)}, drawType, false);
  skm_Vertex* v = sketch_->skm_Sketch::FindVertex(g->Vertex(0));
  v->SetDrawType(drawType);
  return Made(g->Vertex(0));
}

int skc_GeomFactory::CreateFillet(int g1, int g2, gsl_Point const& near1, gsl_Point const& near2, double radius,
                                  atr_String& message) {
  if (!sketch_) return -1;
  if (!skm_AllFinite(near1, near2, radius)) {
    message = atr_String("Fillet cannot be created with the given radius.");
    return -1;
  }
  unsigned id = skm_CurveOps::Fillet(*sketch_, unsigned(g1), unsigned(g2), P2(near1), P2(near2), radius, 0);
  if (!id) {
    message = atr_String("Fillet cannot be created with the given radius.");
    return -1;
  }
  return int(id);
}

bool skc_GeomFactory::CreateOffset(omi_BlkBitVect const& geoms, double distance, bool left, bool, int drawType) {
  lastOffset_.Clear();
  if (!sketch_ || !(distance > 0) || !std::isfinite(distance)) return false;
  std::vector<unsigned> ids;
  for (omi_BlkBitVect::Trav t(geoms); t.More(); t.Next()) ids.push_back(t.Current());
  if (ids.empty()) return false;
  std::vector<unsigned> made = skm_CurveOps::Offset(*sketch_, ids, distance, left, drawType);
  for (unsigned id : made) lastOffset_.Append(int(id));
  return !made.empty();
}

// ---- dimensions and constraints ----------------------------------------------------

int skc_DimFactory::Dim(skm_DimKind kind, std::vector<unsigned> refs, gsl_Point const& text, bool reference) {
  if (!skm_Finite(text)) return -1;
  skm_Dim probe;
  probe.SetKind(kind);
  probe.SetReferences(refs);
  double value = sketch_->Measure(probe);
  if (!(value > kTol) && kind != skm_DimKind::Horizontal && kind != skm_DimKind::Vertical) return -1;
  unsigned id = sketch_->AddDim(kind, std::move(refs), value, P2(text), reference)->GetID();
  // What the solver cannot take is not left behind.
  if (!sketch_->SolverLink().Accepts(*sketch_, id)) {
    sketch_->Remove(id);
    return -1;
  }
  return int(id);
}

int skc_DimFactory::CreateHorizontalDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text,
                                              bool reference) {
  if (!Mine(v1) || !Mine(v2) || v1 == v2) return -1;
  return Dim(skm_DimKind::Horizontal, {v1->GetID(), v2->GetID()}, text, reference);
}

int skc_DimFactory::CreateVerticalDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text,
                                            bool reference) {
  if (!Mine(v1) || !Mine(v2) || v1 == v2) return -1;
  return Dim(skm_DimKind::Vertical, {v1->GetID(), v2->GetID()}, text, reference);
}

int skc_DimFactory::CreateObliqueDimension(skc_Vertex const* v1, skc_Vertex const* v2, gsl_Point const& text,
                                           bool reference) {
  if (!Mine(v1) || !Mine(v2) || v1 == v2) return -1;
  return Dim(skm_DimKind::Oblique, {v1->GetID(), v2->GetID()}, text, reference);
}

int skc_DimFactory::CreateRadialDimension(skc_Geom const* g, gsl_Point const& text, int radialKind, bool reference) {
  if (!Mine(g)) return -1;
  if (g->IsA(skc_Ellipse::TypeId)) {
    if (radialKind != 2 && radialKind != 3) return -1;
    return Dim(radialKind == 2 ? skm_DimKind::MajorRadius : skm_DimKind::MinorRadius, {g->GetID()}, text, reference);
  }
  if (!(g->IsA(skc_Arc::TypeId) || g->IsA(skc_Circle::TypeId)) || radialKind > 1) return -1;
  return Dim(radialKind == 1 ? skm_DimKind::Diameter : skm_DimKind::Radial, {g->GetID()}, text, reference);
}

int skc_DimFactory::CreateAngularDimension(skc_Geom const* g1, skc_Geom const* g2, gsl_Point const& text,
                                           bool reference) {
  if (!Mine(g1) || !Mine(g2) || g1 == g2 || !g1->IsA(skc_Line::TypeId) || !g2->IsA(skc_Line::TypeId)) return -1;
  return Dim(skm_DimKind::Angular, {g1->GetID(), g2->GetID()}, text, reference);
}

int skc_DimFactory::CreateDistanceDimension(skc_Entity const* e1, skc_Entity const* e2, gsl_Point const& text,
                                            bool reference) {
  if (!Mine(e1) || !Mine(e2) || e1 == e2) return -1;
  return Dim(skm_DimKind::Distance, {e1->GetID(), e2->GetID()}, text, reference);
}

int skc_DimFactory::Constraint(int type, std::vector<unsigned> refs, bool flag) {
  if (sketch_->skm_Sketch::FindConstraint(type, refs)) return -1;  // already there: it would over-define the sketch
  unsigned id = sketch_->AddConstraint(type, std::move(refs), flag)->GetID();
  // What the solver cannot take is not left behind.
  if (!sketch_->SolverLink().Accepts(*sketch_, id)) {
    sketch_->Remove(id);
    return -1;
  }
  return int(id);
}

int skc_DimFactory::CreateConstraint(skc_Entity const* e, int type, bool flag) {
  if (!Mine(e)) return -1;
  return Constraint(type, {e->GetID()}, flag);
}

int skc_DimFactory::CreateConstraint(skc_Entity const* e1, skc_Entity const* e2, int type, bool flag, double, double,
                                     bool) {
  if (!Mine(e1) || !Mine(e2) || e1 == e2) return -1;
  return Constraint(type, {e1->GetID(), e2->GetID()}, flag);
}

int skc_DimFactory::CreateConstraint(skc_Entity const* e1, skc_Entity const* e2, skc_Entity const* e3, int type,
                                     bool flag) {
  if (!Mine(e1) || !Mine(e2) || !Mine(e3) || e1 == e2 || e2 == e3 || e1 == e3) return -1;
  return Constraint(type, {e1->GetID(), e2->GetID(), e3->GetID()}, flag);
}

int skc_DimFactory::CreateEqualLengthConstraint(skc_Vertex const* a1, skc_Vertex const* a2, skc_Vertex const* b1,
                                                skc_Vertex const* b2, bool flag) {
  if (!Mine(a1) || !Mine(a2) || !Mine(b1) || !Mine(b2) || a1 == a2 || b1 == b2) return -1;
  return Constraint(6, {a1->GetID(), a2->GetID(), b1->GetID(), b2->GetID()}, flag);
}

skc_Parameter* skc_DimFactory::AddParameter(cow_String const& name, cow_String const& previous, cow_String const& path,
                                            cow_String const& expression, atr_String& message) {
  if (!sketch_ || name.IsEmpty()) return message = atr_String("A parameter needs a name."), nullptr;
  if (sketch_->FindParameter(name)) return message = atr_String("Parameter name already exists."), nullptr;
  if (!previous.IsEmpty() && !sketch_->FindParameter(previous))
    return message = atr_String("Previous parameter does not exist."), nullptr;
  unsigned dim = 0;
  if (!path.IsEmpty()) {
    char* end = nullptr;
    unsigned long v = std::strtoul(path.Text(), &end, 10);
    if (!end || *end || !sketch_->FindDim(unsigned(v))) return message = atr_String("Dimension does not exist."), nullptr;
    dim = unsigned(v);
  }
  // The expression may use the parameters up to `previous`.
  std::vector<std::pair<std::string, double>> known;
  for (auto const& p : sketch_->Parameters()) {
    known.emplace_back(p.name.Std(), p.value);
    if (previous.IsEmpty() || p.name.Compare(previous) == 0) break;
  }
  if (previous.IsEmpty()) known.clear();
  double value = 0.0;
  std::string error;
  auto lookup = [&](std::string const& n, double& out) {
    for (auto const& k : known)
      if (k.first == n) return out = k.second, true;
    return false;
  };
  // A parameter of a dimension without an expression takes the dimension's value.
  skm_Dim const* driven = dim ? sketch_->FindDim(dim) : nullptr;
  if (expression.IsEmpty() && driven) {
    value = driven->GetValue();
  } else if (!skm_EvaluateExpression(expression.Std(), lookup, value, error)) {
    return message = atr_String(error.c_str()), nullptr;
  }
  if (skm_Dim const* d = sketch_->FindDim(dim); d && !d->IsReference())
    if (char const* why = d->RefusalOf(value)) return message = atr_String(why), nullptr;
  skm_Parameter p;
  p.name = name;
  p.expression = expression;
  p.previous = previous;
  p.dimension = dim;
  p.value = value;
  skm_Parameter& added = sketch_->AddParameter(p);
  return &added;
}
