#include "skc_SolverModel.h"

#include "skm_Spline.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double Cross(skc_SolverXY a, skc_SolverXY b) { return a.x * b.y - a.y * b.x; }
double Dot(skc_SolverXY a, skc_SolverXY b) { return a.x * b.x + a.y * b.y; }
skc_SolverXY Sub(skc_SolverXY a, skc_SolverXY b) { return {a.x - b.x, a.y - b.y}; }
double Len(skc_SolverXY a) { return std::hypot(a.x, a.y); }
skc_SolverXY Unit(skc_SolverXY a) {
  double l = Len(a);
  return l > 0.0 ? skc_SolverXY{a.x / l, a.y / l} : skc_SolverXY{0.0, 0.0};
}
double WrapAngle(double a) {
  while (a > kPi) a -= 2.0 * kPi;
  while (a <= -kPi) a += 2.0 * kPi;
  return a;
}

// Signed distance of p from the line through a and b (left positive).
double LineDistance(skc_SolverXY a, skc_SolverXY b, skc_SolverXY p) {
  double l = Len(Sub(b, a));
  return l > 0.0 ? Cross(Sub(b, a), Sub(p, a)) / l : Len(Sub(p, a));
}

// B-spline basis functions of degree k at t and their derivatives.
void Basis(std::vector<double> const& U, int n, int k, double t, std::vector<double>& N, std::vector<double>& dN) {
  int m = static_cast<int>(U.size()) - 1;
  double lo = U[k], hi = U[n];
  t = std::min(std::max(t, lo), hi);
  std::vector<double> b(m, 0.0), db(m, 0.0);
  for (int i = 0; i < m; ++i) {
    bool last = (t == hi) && U[i] < U[i + 1] && U[i + 1] == hi;
    b[i] = ((U[i] <= t && t < U[i + 1]) || last) ? 1.0 : 0.0;
  }
  for (int d = 1; d <= k; ++d) {
    std::vector<double> nb(m - d, 0.0), ndb(m - d, 0.0);
    for (int i = 0; i < m - d; ++i) {
      double l = U[i + d] - U[i], r = U[i + d + 1] - U[i + 1];
      double a = l > 0.0 ? (t - U[i]) / l : 0.0, c = r > 0.0 ? (U[i + d + 1] - t) / r : 0.0;
      nb[i] = a * b[i] + c * b[i + 1];
      ndb[i] = (l > 0.0 ? d / l * b[i] : 0.0) - (r > 0.0 ? d / r * b[i + 1] : 0.0);
    }
    b.swap(nb);
    db.swap(ndb);
  }
  N.assign(b.begin(), b.begin() + n);
  dN.assign(db.begin(), db.begin() + n);
}

}  // namespace

bool skc_SolverModel::HasEquations(int h) const {
  skc_SolverItem const& it = At(h);
  if (!it.alive) return false;
  switch (it.category) {
    case skc_SolverItemCategory::ENTITY: return it.entity == skc_SolverEntityType::ARC;
    case skc_SolverItemCategory::CONSTRAINT: return it.constraint != skc_SolverConstraintType::FIXED;
    case skc_SolverItemCategory::DIMENSION: return !it.reference;
  }
  return false;
}

skc_SolverXY skc_SolverModel::Point(int h) const {
  skc_SolverItem const& it = At(h);
  return {values[it.own[0]], values[it.own[1]]};
}

int skc_SolverModel::Centre(int h) const {
  if (IsPoint(h)) return h;
  if (IsEntity(h, skc_SolverEntityType::CIRCLE) || IsEntity(h, skc_SolverEntityType::ARC) ||
      IsEntity(h, skc_SolverEntityType::ELLIPSE))
    return At(h).refs[0];
  return 0;
}

double skc_SolverModel::Radius(int h) const {
  skc_SolverItem const& it = At(h);
  if (it.entity == skc_SolverEntityType::CIRCLE) return values[it.own[0]];
  return Len(Sub(Point(it.refs[1]), Point(it.refs[0])));
}

void skc_SolverModel::CurveAt(int h, double t, skc_SolverXY& p, skc_SolverXY& d) const {
  skc_SolverItem const& it = At(h);
  switch (it.entity) {
    case skc_SolverEntityType::LINE:
    case skc_SolverEntityType::CONSTRUCTION_LINE: {
      skc_SolverXY a = Point(it.refs[0]), b = Point(it.refs[1]);
      d = Sub(b, a);
      p = {a.x + t * d.x, a.y + t * d.y};
      return;
    }
    case skc_SolverEntityType::CIRCLE:
    case skc_SolverEntityType::ARC: {
      skc_SolverXY c = Point(it.refs[0]);
      double r = Radius(h);
      p = {c.x + r * std::cos(t), c.y + r * std::sin(t)};
      d = {-r * std::sin(t), r * std::cos(t)};
      return;
    }
    case skc_SolverEntityType::ELLIPSE: {
      skc_SolverXY c = Point(it.refs[0]);
      double a = values[it.own[0]], b = values[it.own[1]], phi = values[it.own[2]];
      skc_SolverXY u{std::cos(phi), std::sin(phi)}, v{-std::sin(phi), std::cos(phi)};
      double ct = std::cos(t), st = std::sin(t);
      p = {c.x + a * ct * u.x + b * st * v.x, c.y + a * ct * u.y + b * st * v.y};
      d = {-a * st * u.x + b * ct * v.x, -a * st * u.y + b * ct * v.y};
      return;
    }
    case skc_SolverEntityType::SPLINE: {
      if (it.through) {
        skc_SolverThroughCurve const* c = Through(h);
        if (!c) {
          p = Point(it.refs[0]);
          d = {0, 0};
          return;
        }
        gp_Pnt2d q;
        gp_Vec2d v;
        c->curve->D1(std::min(std::max(t, c->curve->FirstParameter()), c->curve->LastParameter()), q, v);
        p = {q.X(), q.Y()};
        d = {v.X(), v.Y()};
        return;
      }
      int n = static_cast<int>(it.refs.size());
      std::vector<double> N, dN;
      Basis(it.knots, n, it.degree, t, N, dN);
      double W = 0, dW = 0;
      skc_SolverXY A{0, 0}, dA{0, 0};
      for (int i = 0; i < n; ++i) {
        double w = it.weights.empty() ? 1.0 : it.weights[i];
        skc_SolverXY q = Point(it.refs[i]);
        W += w * N[i];
        dW += w * dN[i];
        A.x += w * N[i] * q.x;
        A.y += w * N[i] * q.y;
        dA.x += w * dN[i] * q.x;
        dA.y += w * dN[i] * q.y;
      }
      if (W == 0.0) W = 1.0;
      p = {A.x / W, A.y / W};
      d = {(dA.x - p.x * dW) / W, (dA.y - p.y * dW) / W};
      return;
    }
    case skc_SolverEntityType::POINT:
      p = Point(h);
      d = {0, 0};
      return;
  }
}

skc_SolverThroughCurve const* skc_SolverModel::Through(int h) const {
  skc_SolverItem const& it = At(h);
  std::vector<gp_Pnt2d> pts;
  pts.reserve(it.refs.size());
  for (int r : it.refs) {
    skc_SolverXY q = Point(r);
    pts.emplace_back(q.x, q.y);
  }
  auto same = [&](skc_SolverThroughCurve const& c) {
    if (c.points.size() != pts.size()) return false;
    for (std::size_t i = 0; i < pts.size(); ++i)
      if (c.points[i].X() != pts[i].X() || c.points[i].Y() != pts[i].Y()) return false;
    return true;
  };
  if (!it.throughCurve || !same(*it.throughCurve)) {
    auto c = std::make_shared<skc_SolverThroughCurve>();
    c->points = pts;
    c->curve = skm_SplineThrough(pts, 1e-6);
    it.throughCurve = c;
  }
  return it.throughCurve->curve.IsNull() ? nullptr : it.throughCurve.get();
}

void skc_SolverModel::CurveRange(int h, double& t0, double& t1) const {
  skc_SolverItem const& it = At(h);
  switch (it.entity) {
    case skc_SolverEntityType::LINE: t0 = 0.0; t1 = 1.0; return;
    case skc_SolverEntityType::CONSTRUCTION_LINE: t0 = -2.0; t1 = 3.0; return;
    case skc_SolverEntityType::ARC: {
      skc_SolverXY c = Point(it.refs[0]), s = Point(it.refs[1]), e = Point(it.refs[2]);
      t0 = std::atan2(s.y - c.y, s.x - c.x);
      t1 = std::atan2(e.y - c.y, e.x - c.x);
      if (t1 <= t0) t1 += 2.0 * kPi;
      return;
    }
    case skc_SolverEntityType::SPLINE:
      if (it.through) {
        skc_SolverThroughCurve const* c = Through(h);
        t0 = c ? c->curve->FirstParameter() : 0.0;
        t1 = c ? c->curve->LastParameter() : 1.0;
        return;
      }
      t0 = it.knots[it.degree];
      t1 = it.knots[it.refs.size()];
      return;
    default: t0 = 0.0; t1 = 2.0 * kPi; return;
  }
}

double skc_SolverModel::ClosestParameter(int h, skc_SolverXY const& q) const {
  double t0, t1;
  CurveRange(h, t0, t1);
  constexpr int kSamples = 64;
  double best = t0, bestD = 1e300;
  for (int i = 0; i <= kSamples; ++i) {
    double t = t0 + (t1 - t0) * i / kSamples;
    skc_SolverXY p, d;
    CurveAt(h, t, p, d);
    double dd = Len(Sub(p, q));
    if (dd < bestD) bestD = dd, best = t;
  }
  // A few Newton steps on (C(t) - q) . C'(t) = 0 with a numerical second derivative.
  for (int k = 0; k < 20; ++k) {
    skc_SolverXY p, d, p2, d2;
    double h2 = 1e-6 * std::max(1.0, std::fabs(best));
    CurveAt(h, best, p, d);
    CurveAt(h, best + h2, p2, d2);
    double f = Dot(Sub(p, q), d), f2 = Dot(Sub(p2, q), d2);
    double df = (f2 - f) / h2;
    if (df == 0.0) break;
    double step = f / df;
    best -= step;
    if (std::fabs(step) < 1e-14) break;
  }
  return best;
}

skc_SolverXY skc_SolverModel::TangentAtVertex(int h, int v) const {
  skc_SolverItem const& it = At(h);
  switch (it.entity) {
    case skc_SolverEntityType::LINE:
    case skc_SolverEntityType::CONSTRUCTION_LINE: return Sub(Point(it.refs[1]), Point(it.refs[0]));
    case skc_SolverEntityType::ARC:
    case skc_SolverEntityType::CIRCLE: {
      skc_SolverXY r = Sub(Point(v), Point(it.refs[0]));
      return {-r.y, r.x};
    }
    case skc_SolverEntityType::ELLIPSE: {
      skc_SolverXY p, d;
      CurveAt(h, ClosestParameter(h, Point(v)), p, d);
      return d;
    }
    case skc_SolverEntityType::SPLINE: {
      skc_SolverXY p, d;
      double t0, t1;
      CurveRange(h, t0, t1);
      CurveAt(h, v == it.refs.back() ? t1 : t0, p, d);
      return d;
    }
    default: return {0, 0};
  }
}

void skc_SolverModel::PointsOf(int h, std::vector<int>& out) const {
  skc_SolverItem const& it = At(h);
  if (it.entity == skc_SolverEntityType::POINT) {
    out.push_back(h);
    return;
  }
  for (int r : it.refs) out.push_back(r);
}

void skc_SolverModel::CollectDeps(int h, std::vector<int>& out) const {
  skc_SolverItem const& it = At(h);
  out.insert(out.end(), it.own.begin(), it.own.end());
  for (int r : it.refs) CollectDeps(r, out);
  for (auto const& pr : it.pairs) {
    CollectDeps(pr[0], out);
    CollectDeps(pr[1], out);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

namespace {

// Distance used by equal-distance constraints: from a midpoint to an entity.
double EntityDistance(skc_SolverModel const& m, int e, skc_SolverXY q, double sign) {
  if (m.IsPoint(e)) return Len(Sub(q, m.Point(e)));
  skc_SolverItem const& it = m.At(e);
  if (m.IsLineLike(e)) return sign * LineDistance(m.Point(it.refs[0]), m.Point(it.refs[1]), q);
  return sign * (Len(Sub(q, m.Point(it.refs[0]))) - m.Radius(e));
}

}  // namespace

double skc_SolverModel::SignedMeasure(int h) const {
  skc_SolverItem const& it = At(h);
  auto const& r = it.refs;
  switch (it.dimension) {
    case skc_SolverDimensionType::HORIZONTAL: return Point(r[1]).x - Point(r[0]).x;
    case skc_SolverDimensionType::VERTICAL: return Point(r[1]).y - Point(r[0]).y;
    case skc_SolverDimensionType::OBLIQUE: return Len(Sub(Point(r[1]), Point(r[0])));
    case skc_SolverDimensionType::RADIUS: return Radius(r[0]);
    case skc_SolverDimensionType::MAJOR_RADIUS: return values[At(r[0]).own[0]];
    case skc_SolverDimensionType::MINOR_RADIUS: return values[At(r[0]).own[1]];
    case skc_SolverDimensionType::ANGLE: {
      skc_SolverXY d1 = TangentAtVertex(r[0], 0), d2 = TangentAtVertex(r[1], 0);
      return std::atan2(Cross(d1, d2), Dot(d1, d2));
    }
    case skc_SolverDimensionType::DISTANCE: {
      int a = r[0], b = r[1];
      if (IsPoint(b) || (IsCircular(b) && IsLineLike(a))) std::swap(a, b);
      // a is the point (or the line facing a circle), b the other entity.
      if (IsPoint(a)) {
        skc_SolverXY q = Point(a);
        if (IsLineLike(b)) return LineDistance(Point(At(b).refs[0]), Point(At(b).refs[1]), q);
        return Len(Sub(q, Point(At(b).refs[0]))) - Radius(b);
      }
      if (IsLineLike(a) && IsLineLike(b)) {
        skc_SolverXY p0 = Point(At(a).refs[0]), p1 = Point(At(a).refs[1]);
        skc_SolverXY mid{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
        return LineDistance(Point(At(b).refs[0]), Point(At(b).refs[1]), mid);
      }
      if (IsLineLike(a)) {
        double d = LineDistance(Point(At(a).refs[0]), Point(At(a).refs[1]), Point(At(b).refs[0]));
        return std::fabs(d) - Radius(b);
      }
      return Len(Sub(Point(At(a).refs[0]), Point(At(b).refs[0]))) - Radius(a) - Radius(b);
    }
  }
  return 0.0;
}

double skc_SolverModel::Measure(int h) const {
  double s = SignedMeasure(h);
  if (At(h).dimension == skc_SolverDimensionType::ANGLE) return std::fabs(s) * 180.0 / kPi;
  return std::fabs(s);
}

double skc_SolverModel::Target(int h) const {
  skc_SolverItem const& it = At(h);
  switch (it.dimension) {
    case skc_SolverDimensionType::HORIZONTAL:
    case skc_SolverDimensionType::VERTICAL:
    case skc_SolverDimensionType::DISTANCE: return it.sign * it.value;
    case skc_SolverDimensionType::ANGLE: return it.sign * it.value * kPi / 180.0;
    default: return std::fabs(it.value);
  }
}

int skc_SolverModel::Residuals(int h, double* f) const {
  skc_SolverItem const& it = At(h);
  auto const& r = it.refs;
  if (it.category == skc_SolverItemCategory::ENTITY) {
    if (it.entity != skc_SolverEntityType::ARC) return 0;
    skc_SolverXY c = Point(r[0]);
    f[0] = Len(Sub(Point(r[2]), c)) - Len(Sub(Point(r[1]), c));
    return 1;
  }
  if (it.category == skc_SolverItemCategory::DIMENSION) {
    if (it.reference) return 0;
    double d = SignedMeasure(h) - Target(h);
    f[0] = it.dimension == skc_SolverDimensionType::ANGLE ? WrapAngle(d) : d;
    return 1;
  }
  using C = skc_SolverConstraintType;
  switch (it.constraint) {
    case C::COINCIDENT: {
      int p = r[0], c = r[1];
      if (!IsPoint(p)) std::swap(p, c);
      skc_SolverXY q = Point(p);
      if (IsPoint(c)) {
        skc_SolverXY q2 = Point(c);
        f[0] = q2.x - q.x;
        f[1] = q2.y - q.y;
        return 2;
      }
      skc_SolverItem const& cv = At(c);
      switch (cv.entity) {
        case skc_SolverEntityType::LINE:
        case skc_SolverEntityType::CONSTRUCTION_LINE:
          f[0] = LineDistance(Point(cv.refs[0]), Point(cv.refs[1]), q);
          return 1;
        case skc_SolverEntityType::CIRCLE:
        case skc_SolverEntityType::ARC: f[0] = Len(Sub(q, Point(cv.refs[0]))) - Radius(c); return 1;
        case skc_SolverEntityType::ELLIPSE: {
          skc_SolverXY d = Sub(q, Point(cv.refs[0]));
          double a = values[cv.own[0]], b = values[cv.own[1]], phi = values[cv.own[2]];
          double u = d.x * std::cos(phi) + d.y * std::sin(phi), v = -d.x * std::sin(phi) + d.y * std::cos(phi);
          f[0] = (std::hypot(u / a, v / b) - 1.0) * std::sqrt(std::fabs(a * b));
          return 1;
        }
        default: {
          skc_SolverXY p, d;
          CurveAt(c, values[it.own[0]], p, d);
          f[0] = p.x - q.x;
          f[1] = p.y - q.y;
          return 2;
        }
      }
    }
    case C::CONCENTRIC: {
      skc_SolverXY a = Point(Centre(r[0])), b = Point(Centre(r[1]));
      f[0] = b.x - a.x;
      f[1] = b.y - a.y;
      return 2;
    }
    case C::TANGENT:
    case C::NORMAL: {
      bool tangent = it.constraint == C::TANGENT;
      if (it.shared) {
        skc_SolverXY t1 = Unit(TangentAtVertex(r[0], it.shared)), t2 = Unit(TangentAtVertex(r[1], it.shared));
        f[0] = tangent ? Cross(t1, t2) : Dot(t1, t2);
        return 1;
      }
      if (!tangent && it.own.empty()) {
        // A line through the centre of a circle or arc.
        int l = IsLineLike(r[0]) ? r[0] : r[1], c = l == r[0] ? r[1] : r[0];
        f[0] = LineDistance(Point(At(l).refs[0]), Point(At(l).refs[1]), Point(At(c).refs[0]));
        return 1;
      }
      skc_SolverXY p1, d1, p2, d2;
      CurveAt(r[0], values[it.own[0]], p1, d1);
      CurveAt(r[1], values[it.own[1]], p2, d2);
      f[0] = p2.x - p1.x;
      f[1] = p2.y - p1.y;
      f[2] = tangent ? Cross(Unit(d1), Unit(d2)) : Dot(Unit(d1), Unit(d2));
      return 3;
    }
    case C::PARALLEL:
    case C::PERPENDICULAR: {
      skc_SolverXY d1 = Unit(TangentAtVertex(r[0], 0)), d2 = Unit(TangentAtVertex(r[1], 0));
      f[0] = it.constraint == C::PARALLEL ? Cross(d1, d2) : Dot(d1, d2);
      return 1;
    }
    case C::FIXED: return 0;
    case C::EQUAL_LENGTH:
      f[0] = Len(Sub(Point(r[1]), Point(r[0]))) - Len(Sub(Point(r[3]), Point(r[2])));
      return 1;
    case C::HORIZONTAL:
    case C::VERTICAL: {
      skc_SolverXY a, b;
      if (r.size() == 2) {
        a = Point(r[0]);
        b = Point(r[1]);
      } else {
        a = Point(At(r[0]).refs[0]);
        b = Point(At(r[0]).refs[1]);
      }
      f[0] = it.constraint == C::HORIZONTAL ? b.y - a.y : b.x - a.x;
      return 1;
    }
    case C::SYMMETRY: {
      int axis = r[2];
      skc_SolverXY a = Point(At(axis).refs[0]), d = Unit(Sub(Point(At(axis).refs[1]), a));
      int n = 0;
      for (auto const& pr : it.pairs) {
        skc_SolverXY p = Point(pr[0]), q = Point(pr[1]);
        skc_SolverXY mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
        f[n++] = Cross(d, Sub(mid, a));
        f[n++] = Dot(Sub(q, p), d);
      }
      if (IsEntity(r[0], skc_SolverEntityType::CIRCLE)) f[n++] = Radius(r[1]) - Radius(r[0]);
      if (IsEntity(r[0], skc_SolverEntityType::ELLIPSE)) {
        skc_SolverItem const& e1 = At(r[0]);
        skc_SolverItem const& e2 = At(r[1]);
        f[n++] = values[e2.own[0]] - values[e1.own[0]];
        f[n++] = values[e2.own[1]] - values[e1.own[1]];
        f[n++] = std::sin(values[e1.own[2]] + values[e2.own[2]] - 2.0 * std::atan2(d.y, d.x));
      }
      return n;
    }
    case C::EQUAL_DISTANCE: {
      skc_SolverXY q = Point(r[2]);
      f[0] = EntityDistance(*this, r[0], q, it.sign) - EntityDistance(*this, r[1], q, it.sign2);
      return 1;
    }
    case C::EQUAL_RADIUS: f[0] = Radius(r[1]) - Radius(r[0]); return 1;
    case C::AXIS_END: {
      skc_SolverItem const& el = At(r[1]);
      skc_SolverXY q = Point(r[0]), c = Point(el.refs[0]);
      double a = values[el.own[0]], phi = values[el.own[2]];
      f[0] = q.x - (c.x + a * std::cos(phi));
      f[1] = q.y - (c.y + a * std::sin(phi));
      return 2;
    }
  }
  return 0;
}
