#include "skc_SolverSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <numeric>
#include <set>
#include <unordered_map>
#include <utility>

#include "nex_Exception.h"
#include "skc_SolverExpression.h"

namespace {

[[noreturn]] void Refuse(char const* message) { NEX_THROW(nex_TextException(atr_String(message))); }

bool Finite(double v) { return std::isfinite(v); }

// Union-find over value indices.
class Forest {
public:
  explicit Forest(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), 0); }
  int Root(int i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void Join(int a, int b) {
    a = Root(a);
    b = Root(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

private:
  std::vector<int> parent_;
};

// Puts the elements from `sorted` on in order with those before it (in
// order already), as a stable merge does; only what lies past the place of
// the smallest newcomer is taken off and put back.
template <std::size_t B>
void MergeSortedTail(cow_BlockVector<int, B>& v, std::size_t sorted) {
  auto const& read = std::as_const(v);
  if (sorted >= read.size()) return;
  std::vector<int> tail(read.size() - sorted);
  for (std::size_t k = sorted; k < read.size(); ++k) tail[k - sorted] = read[k];
  std::sort(tail.begin(), tail.end());
  std::size_t lo = 0, hi = sorted;
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (read[mid] <= tail.front()) lo = mid + 1;
    else hi = mid;
  }
  std::vector<int> head;
  head.reserve(sorted - lo);
  for (std::size_t k = lo; k < sorted; ++k) head.push_back(read[k]);
  v.resize(lo);
  std::vector<int> merged(head.size() + tail.size());
  std::merge(head.begin(), head.end(), tail.begin(), tail.end(), merged.begin());
  for (int x : merged) v.push_back(x);
}

template <class T, std::size_t B>
void Append(cow_BlockVector<T, B>& to, cow_BlockVector<T, B> const& from) {
  for (T const& x : from) to.push_back(x);
}

bool Signed(skc_SolverDimensionType t) {
  return t == skc_SolverDimensionType::HORIZONTAL || t == skc_SolverDimensionType::VERTICAL ||
         t == skc_SolverDimensionType::ANGLE || t == skc_SolverDimensionType::DISTANCE;
}

}  // namespace

skc_SolverSystem::skc_SolverSystem() = default;
skc_SolverSystem::skc_SolverSystem(skc_SolverSystem const& other) = default;
skc_SolverSystem& skc_SolverSystem::operator=(skc_SolverSystem const& other) = default;
skc_SolverSystem::~skc_SolverSystem() = default;

// ---------------------------------------------------------------- building

int skc_SolverSystem::NewValue(double v) {
  model_.values.push_back(v);
  fixedCount_.push_back(0);
  return static_cast<int>(model_.values.size()) - 1;
}

skc_SolverHandle skc_SolverSystem::NewItem(skc_SolverItem item) {
  model_.items.push_back(std::move(item));
  skc_SolverHandle h = static_cast<skc_SolverHandle>(model_.items.size());
  skc_SolverItem& it = model_.At(h);
  for (int r : it.refs) model_.At(r).users++;
  for (auto const& pr : it.pairs) {
    model_.At(pr[0]).users++;
    model_.At(pr[1]).users++;
  }
  model_.CollectDeps(h, it.deps);
  Adopt(h);
  MarkDirty(h);
  added_.push_back(h);
  return h;
}

skc_SolverItem& skc_SolverSystem::Checked(skc_SolverHandle h, char const* what) {
  if (!model_.IsValid(h)) Refuse(what);
  return model_.At(h);
}

skc_SolverItem const& skc_SolverSystem::Checked(skc_SolverHandle h, char const* what) const {
  if (!model_.IsValid(h)) Refuse(what);
  return model_.At(h);
}

void skc_SolverSystem::RequireEntity(skc_SolverHandle h) const {
  if (!model_.IsValid(h) || model_.At(h).category != skc_SolverItemCategory::ENTITY) Refuse("Not a sketch entity.");
}

skc_SolverHandle skc_SolverSystem::AddPoint(double x, double y) {
  if (!Finite(x) || !Finite(y)) Refuse("Vertex coordinates must be finite.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::POINT;
  it.own = {NewValue(x), NewValue(y)};
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddLine(skc_SolverHandle a, skc_SolverHandle b, bool construction) {
  if (!model_.IsPoint(a) || !model_.IsPoint(b) || a == b) Refuse("A line needs two different vertices.");
  skc_SolverItem it;
  it.entity = construction ? skc_SolverEntityType::CONSTRUCTION_LINE : skc_SolverEntityType::LINE;
  it.refs = {a, b};
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddCircle(skc_SolverHandle c, double r) {
  if (!model_.IsPoint(c)) Refuse("A circle needs a centre vertex.");
  if (!Finite(r) || r < 0.0) Refuse("A radius must be finite and not negative.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::CIRCLE;
  it.refs = {c};
  it.own = {NewValue(r)};
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddArc(skc_SolverHandle c, skc_SolverHandle s, skc_SolverHandle e) {
  if (!model_.IsPoint(c) || !model_.IsPoint(s) || !model_.IsPoint(e) || c == s || c == e || s == e)
    Refuse("An arc needs three different vertices.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::ARC;
  it.refs = {c, s, e};
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddEllipse(skc_SolverHandle c, double a, double b, double angle) {
  if (!model_.IsPoint(c)) Refuse("An ellipse needs a centre vertex.");
  if (!Finite(a) || !Finite(b) || !Finite(angle) || a <= 0.0 || b <= 0.0)
    Refuse("Ellipse radii must be finite and positive.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::ELLIPSE;
  it.refs = {c};
  it.own = {NewValue(a), NewValue(b), NewValue(angle)};
  model_.At(c).ellipseUses++;
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddSpline(std::vector<skc_SolverHandle> const& controls, int degree,
                                             std::vector<double> const& knots, std::vector<double> const& weights) {
  int n = static_cast<int>(controls.size());
  if (n < 2) Refuse("A spline needs at least two vertices.");
  for (int h : controls)
    if (!model_.IsPoint(h)) Refuse("A spline needs vertices.");
  int k = std::max(1, std::min(degree, n - 1));
  std::vector<double> U = knots;
  if (U.empty()) {
    for (int i = 0; i <= k; ++i) U.push_back(0.0);
    for (int i = 1; i < n - k; ++i) U.push_back(static_cast<double>(i) / (n - k));
    for (int i = 0; i <= k; ++i) U.push_back(1.0);
  }
  if (static_cast<int>(U.size()) != n + k + 1) Refuse("A spline needs vertices + degree + 1 knots.");
  for (std::size_t i = 0; i < U.size(); ++i)
    if (!Finite(U[i]) || (i > 0 && U[i] < U[i - 1])) Refuse("Spline knots must be finite and non-decreasing.");
  if (!(U[k] < U[n])) Refuse("Spline knots leave no range.");
  if (!weights.empty() && static_cast<int>(weights.size()) != n) Refuse("A spline needs one weight per vertex.");
  for (double w : weights)
    if (!Finite(w) || w <= 0.0) Refuse("Spline weights must be positive.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::SPLINE;
  it.refs = controls;
  it.degree = k;
  it.knots = U;
  it.weights = weights;
  return NewItem(std::move(it));
}

skc_SolverHandle skc_SolverSystem::AddSplineThrough(std::vector<skc_SolverHandle> const& points) {
  if (points.size() < 2) Refuse("A spline needs at least two vertices.");
  for (int h : points)
    if (!model_.IsPoint(h)) Refuse("A spline needs vertices.");
  skc_SolverItem it;
  it.entity = skc_SolverEntityType::SPLINE;
  it.refs = points;
  it.through = true;
  skc_SolverHandle h = NewItem(std::move(it));
  if (!model_.Through(h)) {
    Remove(h);
    Refuse("No spline passes through these vertices.");
  }
  return h;
}

namespace {

// The end vertices of a curve (none for circles and ellipses).
std::vector<int> Ends(skc_SolverModel const& m, int h) {
  skc_SolverItem const& it = m.At(h);
  switch (it.entity) {
    case skc_SolverEntityType::LINE:
    case skc_SolverEntityType::CONSTRUCTION_LINE: return {it.refs[0], it.refs[1]};
    case skc_SolverEntityType::ARC: return {it.refs[1], it.refs[2]};
    case skc_SolverEntityType::SPLINE: return {it.refs.front(), it.refs.back()};
    default: return {};
  }
}

int SharedEnd(skc_SolverModel const& m, int a, int b) {
  for (int p : Ends(m, a))
    for (int q : Ends(m, b))
      if (p == q) return p;
  return 0;
}

// Parameters of the closest pair of points of two curves, for contact helpers.
void ClosestPair(skc_SolverModel const& m, int a, int b, double& ta, double& tb) {
  double a0, a1, b0, b1;
  m.CurveRange(a, a0, a1);
  m.CurveRange(b, b0, b1);
  constexpr int kN = 48;
  double best = 1e300;
  ta = a0;
  tb = b0;
  for (int i = 0; i <= kN; ++i) {
    double s = a0 + (a1 - a0) * i / kN;
    skc_SolverXY p, d;
    m.CurveAt(a, s, p, d);
    for (int j = 0; j <= kN; ++j) {
      double t = b0 + (b1 - b0) * j / kN;
      skc_SolverXY q, e;
      m.CurveAt(b, t, q, e);
      double dd = std::hypot(p.x - q.x, p.y - q.y);
      if (dd < best) best = dd, ta = s, tb = t;
    }
  }
}

}  // namespace

skc_SolverHandle skc_SolverSystem::AddConstraint(skc_SolverConstraintType kind,
                                                 std::vector<skc_SolverHandle> const& e) {
  for (int h : e)
    if (!model_.IsValid(h) || model_.At(h).category != skc_SolverItemCategory::ENTITY)
      Refuse("A constraint needs sketch entities.");
  auto count = [&](std::size_t n) {
    if (e.size() != n) Refuse("Wrong number of entities for this constraint.");
  };
  skc_SolverItem it;
  it.category = skc_SolverItemCategory::CONSTRAINT;
  it.constraint = kind;
  it.refs = e;
  using C = skc_SolverConstraintType;
  auto& m = model_;
  switch (kind) {
    case C::COINCIDENT: {
      count(2);
      int p = e[0], c = e[1];
      if (!m.IsPoint(p)) std::swap(p, c);
      if (!m.IsPoint(p) || p == c) Refuse("A coincident constraint needs a vertex and another entity.");
      if (m.IsPoint(c)) break;
      if (m.At(c).refs.end() != std::find(m.At(c).refs.begin(), m.At(c).refs.end(), p) &&
          !m.IsEntity(c, skc_SolverEntityType::ARC))
        Refuse("The vertex already lies on the curve.");
      if (m.IsEntity(c, skc_SolverEntityType::SPLINE)) it.own = {NewValue(m.ClosestParameter(c, m.Point(p)))};
      if (m.IsEntity(c, skc_SolverEntityType::ELLIPSE)) m.At(p).ellipseUses++;
      break;
    }
    case C::CONCENTRIC:
      count(2);
      if (!m.Centre(e[0]) || !m.Centre(e[1]) || (m.IsPoint(e[0]) && m.IsPoint(e[1])) || e[0] == e[1])
        Refuse("A concentric constraint needs two curves with centres.");
      break;
    case C::PERPENDICULAR:
      count(2);
      if (!m.IsLineLike(e[0]) || !m.IsLineLike(e[1])) {
        it.constraint = kind = C::NORMAL;
      } else {
        if (e[0] == e[1]) Refuse("A constraint needs two different lines.");
        break;
      }
      [[fallthrough]];
    case C::TANGENT:
    case C::NORMAL: {
      count(2);
      if (!m.IsCurve(e[0]) || !m.IsCurve(e[1]) || e[0] == e[1]) Refuse("The constraint needs two different curves.");
      it.shared = SharedEnd(m, e[0], e[1]);
      if (it.shared) break;
      if (m.IsLineLike(e[0]) && m.IsLineLike(e[1])) Refuse("Two lines cannot be tangent away from a shared vertex.");
      bool lineAndCircle = (m.IsLineLike(e[0]) && m.IsCircular(e[1])) || (m.IsLineLike(e[1]) && m.IsCircular(e[0]));
      if (kind == C::NORMAL && lineAndCircle) break;
      double t1, t2;
      ClosestPair(m, e[0], e[1], t1, t2);
      it.own = {NewValue(t1), NewValue(t2)};
      break;
    }
    case C::PARALLEL:
      count(2);
      if (!m.IsLineLike(e[0]) || !m.IsLineLike(e[1]) || e[0] == e[1])
        Refuse("A parallel constraint needs two different lines.");
      break;
    case C::FIXED: count(1); break;
    case C::EQUAL_LENGTH:
      if (e.size() == 2 && m.IsLineLike(e[0]) && m.IsLineLike(e[1])) {
        it.refs = {m.At(e[0]).refs[0], m.At(e[0]).refs[1], m.At(e[1]).refs[0], m.At(e[1]).refs[1]};
      } else {
        count(4);
        for (int h : e)
          if (!m.IsPoint(h)) Refuse("An equal-length constraint needs two lines or four vertices.");
      }
      if (it.refs[0] == it.refs[1] || it.refs[2] == it.refs[3]) Refuse("An equal-length constraint needs two lengths.");
      break;
    case C::HORIZONTAL:
    case C::VERTICAL:
      if (e.size() == 1) {
        if (!m.IsLineLike(e[0])) Refuse("The constraint needs a straight line.");
      } else {
        count(2);
        if (!m.IsPoint(e[0]) || !m.IsPoint(e[1]) || e[0] == e[1]) Refuse("The constraint needs two vertices.");
      }
      break;
    case C::SYMMETRY: {
      count(3);
      int a = e[0], b = e[1], axis = e[2];
      if (!m.IsLineLike(axis)) Refuse("The symmetry axis must be a straight line.");
      if (a == b || m.At(a).entity != m.At(b).entity || a == axis || b == axis)
        Refuse("Symmetric entities must be two of the same kind.");
      skc_SolverItem const& A = m.At(a);
      skc_SolverItem const& B = m.At(b);
      skc_SolverXY ax = m.Point(m.At(axis).refs[0]), bx = m.Point(m.At(axis).refs[1]);
      double al = std::hypot(bx.x - ax.x, bx.y - ax.y);
      skc_SolverXY ad{(bx.x - ax.x) / al, (bx.y - ax.y) / al};
      auto dir = [&](skc_SolverItem const& x, int i0, int i1) {
        skc_SolverXY p = m.Point(x.refs[i0]), q = m.Point(x.refs[i1]);
        double l = std::hypot(q.x - p.x, q.y - p.y);
        return l > 0 ? skc_SolverXY{(q.x - p.x) / l, (q.y - p.y) / l} : skc_SolverXY{0, 0};
      };
      // Straight pairing (start with start) or crosswise, as the sketch expects.
      auto straight = [&](skc_SolverXY d1, skc_SolverXY d2) {
        double p = d1.x * ad.x + d1.y * ad.y, q = d2.x * ad.x + d2.y * ad.y;
        if (p != 0.0 && q != 0.0 && p * q > 0.0) return true;
        if (std::fabs(p) > 1e-8) return false;
        return !(d1.x == d2.x && d1.y == d2.y);
      };
      switch (A.entity) {
        case skc_SolverEntityType::POINT: it.pairs = {{a, b}}; break;
        case skc_SolverEntityType::LINE:
        case skc_SolverEntityType::CONSTRUCTION_LINE:
          if (straight(dir(A, 0, 1), dir(B, 0, 1))) it.pairs = {{A.refs[0], B.refs[0]}, {A.refs[1], B.refs[1]}};
          else it.pairs = {{A.refs[0], B.refs[1]}, {A.refs[1], B.refs[0]}};
          break;
        case skc_SolverEntityType::ARC:
          // Both run counter-clockwise, so a mirror image swaps the ends.
          it.pairs = {{A.refs[0], B.refs[0]}, {A.refs[1], B.refs[2]}, {A.refs[2], B.refs[1]}};
          break;
        case skc_SolverEntityType::CIRCLE:
        case skc_SolverEntityType::ELLIPSE: it.pairs = {{A.refs[0], B.refs[0]}}; break;
        case skc_SolverEntityType::SPLINE: {
          std::size_t n = A.refs.size();
          if (n != B.refs.size() || 2 * n > static_cast<std::size_t>(skc_SolverModel::kMaxResiduals))
            Refuse("Symmetric splines need the same number of vertices.");
          bool s = straight(dir(A, 0, static_cast<int>(n - 1)), dir(B, 0, static_cast<int>(n - 1)));
          for (std::size_t i = 0; i < n; ++i) it.pairs.push_back({A.refs[i], B.refs[s ? i : n - 1 - i]});
          break;
        }
      }
      for (auto const& pr : it.pairs)
        if (pr[0] == pr[1]) Refuse("A vertex cannot be symmetric to itself.");
      break;
    }
    case C::EQUAL_DISTANCE: {
      count(3);
      if (!m.IsPoint(e[2])) Refuse("An equal-distance constraint needs a midpoint vertex.");
      for (int i = 0; i < 2; ++i)
        if (e[i] == e[2] || !(m.IsPoint(e[i]) || m.IsLineLike(e[i]) || m.IsCircular(e[i])))
          Refuse("An equal-distance constraint needs vertices, lines, circles or arcs.");
      // Signs that keep the midpoint on the side of each entity it is on now.
      skc_SolverXY q = m.Point(e[2]);
      auto side = [&](int x) {
        if (m.IsPoint(x)) return 1.0;
        skc_SolverItem const& c = m.At(x);
        double d;
        if (m.IsLineLike(x)) {
          skc_SolverXY a0 = m.Point(c.refs[0]), a1 = m.Point(c.refs[1]);
          d = (a1.x - a0.x) * (q.y - a0.y) - (a1.y - a0.y) * (q.x - a0.x);
        } else {
          skc_SolverXY ctr = m.Point(c.refs[0]);
          d = std::hypot(q.x - ctr.x, q.y - ctr.y) - m.Radius(x);
        }
        return d < 0.0 ? -1.0 : 1.0;
      };
      it.sign = side(e[0]);
      it.sign2 = side(e[1]);
      break;
    }
    case C::EQUAL_RADIUS:
      count(2);
      if (!m.IsCircular(e[0]) || !m.IsCircular(e[1]) || e[0] == e[1])
        Refuse("An equal-radius constraint needs two circles or arcs.");
      break;
    case C::AXIS_END:
      count(2);
      if (!m.IsPoint(e[0]) || !m.IsEntity(e[1], skc_SolverEntityType::ELLIPSE) || m.At(e[1]).refs[0] == e[0])
        Refuse("An axis end needs a vertex and an ellipse.");
      m.At(e[0]).ellipseUses++;
      break;
  }
  skc_SolverHandle h = NewItem(std::move(it));
  if (kind == C::FIXED) HoldEntity(e[0], +1);
  return h;
}

void skc_SolverSystem::SetSignFromGeometry(skc_SolverItem& it, skc_SolverHandle h) {
  it.sign = 1.0;
  if (Signed(it.dimension) && model_.SignedMeasure(h) < 0.0) it.sign = -1.0;
}

skc_SolverHandle skc_SolverSystem::AddDimension(skc_SolverDimensionType kind, std::vector<skc_SolverHandle> const& e,
                                                double value, bool reference) {
  if (std::isnan(value) || std::isinf(value)) Refuse("A dimension value must be finite.");
  for (int h : e)
    if (!model_.IsValid(h) || model_.At(h).category != skc_SolverItemCategory::ENTITY)
      Refuse("A dimension needs sketch entities.");
  auto& m = model_;
  auto two = [&]() {
    if (e.size() != 2 || e[0] == e[1]) Refuse("A dimension needs two different entities.");
  };
  using D = skc_SolverDimensionType;
  switch (kind) {
    case D::HORIZONTAL:
    case D::VERTICAL:
    case D::OBLIQUE:
      two();
      if (!m.IsPoint(e[0]) || !m.IsPoint(e[1])) Refuse("A linear dimension needs two vertices.");
      break;
    case D::RADIUS:
      if (e.size() != 1 || !m.IsCircular(e[0])) Refuse("A radial dimension needs a circle or an arc.");
      break;
    case D::MAJOR_RADIUS:
    case D::MINOR_RADIUS:
      if (e.size() != 1 || !m.IsEntity(e[0], skc_SolverEntityType::ELLIPSE))
        Refuse("A major or minor radius needs an ellipse.");
      break;
    case D::ANGLE:
      two();
      if (!m.IsLineLike(e[0]) || !m.IsLineLike(e[1])) Refuse("An angular dimension needs two lines.");
      break;
    case D::DISTANCE:
      two();
      for (int h : e)
        if (!(m.IsPoint(h) || m.IsLineLike(h) || m.IsCircular(h)))
          Refuse("A distance needs vertices, lines, circles or arcs.");
      if (m.IsPoint(e[0]) && m.IsPoint(e[1])) Refuse("A distance between two vertices is an oblique dimension.");
      break;
  }
  skc_SolverItem it;
  it.category = skc_SolverItemCategory::DIMENSION;
  it.dimension = kind;
  it.refs = e;
  it.reference = reference;
  m.items.push_back(it);
  skc_SolverHandle probe = static_cast<int>(m.items.size());
  m.CollectDeps(probe, m.At(probe).deps);
  double measured = m.Measure(probe);
  SetSignFromGeometry(it, probe);
  m.items.pop_back();
  it.value = value < 0.0 || reference ? measured : value;
  return NewItem(std::move(it));
}

void skc_SolverSystem::Remove(skc_SolverHandle h) {
  skc_SolverItem& it = Checked(h, "No such sketch item.");
  if (it.users > 0) Refuse("The entity is still used by other sketch items.");
  Touch(h);
  if (it.category == skc_SolverItemCategory::CONSTRAINT && it.constraint == skc_SolverConstraintType::FIXED)
    HoldEntity(it.refs[0], -1);
  if (it.category == skc_SolverItemCategory::CONSTRAINT && (it.constraint == skc_SolverConstraintType::COINCIDENT ||
                                                             it.constraint == skc_SolverConstraintType::AXIS_END)) {
    for (int r : it.refs)
      if (model_.IsPoint(r))
        for (int c : it.refs)
          if (model_.IsEntity(c, skc_SolverEntityType::ELLIPSE)) model_.At(r).ellipseUses--;
  }
  if (model_.IsEntity(h, skc_SolverEntityType::ELLIPSE)) model_.At(it.refs[0]).ellipseUses--;
  while (std::find(heldEntities_.begin(), heldEntities_.end(), h) != heldEntities_.end()) Unfix(h);
  // What only this item over-defined is free of it; the next solve of their
  // clusters (they are touched) marks again what still conflicts.
  if (it.status == skc_OVER_DEFINED) ClearOverDefined(h);
  for (int r : it.refs) model_.At(r).users--;
  for (auto const& pr : it.pairs) {
    model_.At(pr[0]).users--;
    model_.At(pr[1]).users--;
  }
  it.alive = false;
  bound_.erase(h);
  if (stale_ || !clustering_) {
    TopologyChanged();
    return;
  }
  // Only the cluster that held the item can fall apart: it is split again
  // before the next use, so a removal costs its cluster, not the system.
  EndDrag();
  auto fixedOnly = std::find(fixedItems_.begin(), fixedItems_.end(), h);
  if (fixedOnly != fixedItems_.end()) fixedItems_.erase(fixedOnly);
  for (int j : it.deps)
    if (j < static_cast<int>(clusterOfValue_.size()) && clusterOfValue_[j] >= 0) {
      splits_.push_back(clusterOfValue_[j]);
      break;
    }
}

// ------------------------------------------------------------------ values

void skc_SolverSystem::Touch(skc_SolverHandle h) {
  MarkDirty(h);
  edited_ = true;
}

void skc_SolverSystem::MarkDirty(skc_SolverHandle h) {
  skc_SolverItem const& it = model_.At(h);
  dirtyValues_.insert(dirtyValues_.end(), it.deps.begin(), it.deps.end());
  EndDrag();
}

void skc_SolverSystem::Adopt(skc_SolverHandle h) {
  EndDrag();
  if (stale_ || !clustering_) {
    stale_ = true;
    return;
  }
  Refresh();
  // The clusters stay as they are, the new item joining those its free
  // values belong to (merged into the largest), so an addition costs what
  // it reaches, not the whole system.
  std::size_t n = model_.values.size();
  if (clusterOfValue_.size() < n) clusterOfValue_.resize(n, -1);
  if (fixedValueUsers_.size() < n) fixedValueUsers_.resize(n);
  skc_SolverItem const& it = model_.At(h);
  bool entity = it.category == skc_SolverItemCategory::ENTITY, eq = model_.HasEquations(h);
  std::vector<int> cs, loose;
  for (int j : it.deps) {
    if (ValueFixed(j)) continue;
    if (clusterOfValue_[j] >= 0) cs.push_back(clusterOfValue_[j]);
    else loose.push_back(j);
  }
  std::sort(cs.begin(), cs.end());
  cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
  std::sort(loose.begin(), loose.end());
  loose.erase(std::unique(loose.begin(), loose.end()), loose.end());
  if (!entity && !eq) {
    if (!loose.empty()) stale_ = true;  // values that no equation joins: let the rebuild place them
    return;
  }
  if (cs.empty() && loose.empty()) {
    if (eq) fixedItems_.push_back(h);
    return;
  }
  int target;
  if (cs.empty()) {
    target = static_cast<int>(clusters_.size());
    clusters_.emplace_back();
    clusters_[target].met = true;  // nothing in it yet but what is added
  } else {
    target = cs[0];
    for (int c : cs)
      if (clusters_[c].params.size() > clusters_[target].params.size()) target = c;
  }
  Cluster& t = clusters_[target];
  std::size_t const params0 = t.params.size(), items0 = t.items.size(), entities0 = t.entities.size();
  for (int c : cs) {
    if (c == target) continue;
    Cluster& from = clusters_[c];
    t.met = t.met && from.met;
    for (int j : std::as_const(from.params)) clusterOfValue_[j] = target;
    // The emptied cluster may stay named among a fixed value's readers.
    for (int item : std::as_const(from.items))
      for (int j : model_.At(item).deps)
        if (ValueFixed(j)) AddFixedUser(j, target);
    Append(t.params, from.params);
    Append(t.items, from.items);
    Append(t.entities, from.entities);
    from = Cluster();
    from.dirty = false;
  }
  for (int j : loose) {
    clusterOfValue_[j] = target;
    t.params.push_back(j);
  }
  if (entity) t.entities.push_back(h);
  if (eq) {
    t.items.push_back(h);
    for (int j : it.deps)
      if (ValueFixed(j)) AddFixedUser(j, target);
  }
  // In the order a rebuild gives: values and items by number. The cluster
  // was in order before; what joined it (mostly new, so highest) is
  // sorted and merged in.
  MergeSortedTail(t.params, params0);
  MergeSortedTail(t.items, items0);
  MergeSortedTail(t.entities, entities0);
  t.dof = -1;
  t.dirty = true;
}

void skc_SolverSystem::TopologyChanged() {
  stale_ = true;
  EndDrag();
}

void skc_SolverSystem::SetPoint(skc_SolverHandle h, double x, double y) {
  if (!model_.IsPoint(h)) Refuse("Not a sketch vertex.");
  if (!Finite(x) || !Finite(y)) Refuse("Vertex coordinates must be finite.");
  skc_SolverItem const& it = model_.At(h);
  model_.values[it.own[0]] = x;
  model_.values[it.own[1]] = y;
  Touch(h);
}

skc_SolverXY skc_SolverSystem::Point(skc_SolverHandle h) const {
  if (!model_.IsPoint(h)) Refuse("Not a sketch vertex.");
  return model_.Point(h);
}

void skc_SolverSystem::SetRadius(skc_SolverHandle h, double r) {
  if (!model_.IsEntity(h, skc_SolverEntityType::CIRCLE)) Refuse("Not a circle.");
  if (!Finite(r) || r < 0.0) Refuse("A radius must be finite and not negative.");
  model_.values[model_.At(h).own[0]] = r;
  Touch(h);
}

double skc_SolverSystem::Radius(skc_SolverHandle h) const {
  if (!model_.IsCircular(h)) Refuse("Not a circle or an arc.");
  return model_.Radius(h);
}

void skc_SolverSystem::SetEllipse(skc_SolverHandle h, double a, double b, double angle) {
  if (!model_.IsEntity(h, skc_SolverEntityType::ELLIPSE)) Refuse("Not an ellipse.");
  if (!Finite(a) || !Finite(b) || !Finite(angle) || a <= 0.0 || b <= 0.0)
    Refuse("Ellipse radii must be finite and positive.");
  auto const& own = model_.At(h).own;
  model_.values[own[0]] = a;
  model_.values[own[1]] = b;
  model_.values[own[2]] = angle;
  Touch(h);
}

void skc_SolverSystem::Ellipse(skc_SolverHandle h, double& a, double& b, double& angle) const {
  if (!model_.IsEntity(h, skc_SolverEntityType::ELLIPSE)) Refuse("Not an ellipse.");
  auto const& own = model_.At(h).own;
  a = model_.values[own[0]];
  b = model_.values[own[1]];
  angle = model_.values[own[2]];
}

namespace {
bool IsDimension(skc_SolverModel const& m, int h) {
  return m.IsValid(h) && m.At(h).category == skc_SolverItemCategory::DIMENSION;
}
}  // namespace

void skc_SolverSystem::SetDimensionValue(skc_SolverHandle h, double v) {
  if (!IsDimension(model_, h)) Refuse("Not a sketch dimension.");
  if (!Finite(v)) Refuse("A dimension value must be finite.");
  skc_SolverItem& it = model_.At(h);
  SetSignFromGeometry(it, h);
  it.value = v;
  Touch(h);
}

double skc_SolverSystem::DimensionValue(skc_SolverHandle h) const {
  if (!IsDimension(model_, h)) Refuse("Not a sketch dimension.");
  skc_SolverItem const& it = model_.At(h);
  return it.reference ? model_.Measure(h) : it.value;
}

double skc_SolverSystem::Measure(skc_SolverHandle h) const {
  if (!IsDimension(model_, h)) Refuse("Not a sketch dimension.");
  return model_.Measure(h);
}

void skc_SolverSystem::SetReference(skc_SolverHandle h, bool reference) {
  if (!IsDimension(model_, h)) Refuse("Not a sketch dimension.");
  skc_SolverItem& it = model_.At(h);
  if (it.reference == reference) return;
  if (reference) it.value = model_.Measure(h);
  else SetSignFromGeometry(it, h);
  it.reference = reference;
  TopologyChanged();
  Touch(h);
}

bool skc_SolverSystem::IsReference(skc_SolverHandle h) const {
  if (!IsDimension(model_, h)) Refuse("Not a sketch dimension.");
  return model_.At(h).reference;
}

// -------------------------------------------------------------- parameters

namespace {
bool IsName(std::string const& n) {
  if (n.empty() || !(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return n != "pi";
}
}  // namespace

bool skc_SolverSystem::ParameterValue(std::string const& name, double& value, std::string& message) const {
  std::set<std::string> visiting;
  std::function<bool(std::string const&, double&)> eval = [&](std::string const& n, double& v) -> bool {
    auto it = parameters_.find(n);
    if (it == parameters_.end()) return false;
    if (!visiting.insert(n).second) {
      if (message.empty()) message = "Parameter \"" + n + "\" depends on itself.";
      return false;
    }
    std::string m;
    bool ok = skc_SolverExpression::Evaluate(it->second, eval, v, m);
    visiting.erase(n);
    if (!ok && message.empty()) message = m;
    return ok;
  };
  message.clear();
  if (!parameters_.count(name)) {
    message = "Parameter \"" + name + "\" does not exist.";
    return false;
  }
  return eval(name, value);
}

bool skc_SolverSystem::SetParameter(std::string const& name, std::string const& expression, std::string& message) {
  if (!IsName(name)) {
    message = "\"" + name + "\" is not a valid parameter name.";
    return false;
  }
  std::vector<std::string> names;
  if (!skc_SolverExpression::Names(expression, names, message)) return false;
  auto old = parameters_.find(name);
  bool had = old != parameters_.end();
  std::string previous = had ? old->second : std::string();
  parameters_[name] = expression;
  double v = 0.0;
  if (!ParameterValue(name, v, message)) {
    if (had) parameters_[name] = previous;
    else parameters_.erase(name);
    return false;
  }
  // Parameters that use this one must still evaluate.
  for (auto const& p : parameters_) {
    std::string m;
    double w;
    if (!ParameterValue(p.first, w, m)) {
      if (had) parameters_[name] = previous;
      else parameters_.erase(name);
      message = m;
      return false;
    }
  }
  return true;
}

void skc_SolverSystem::RemoveParameter(std::string const& name) {
  parameters_.erase(name);
  for (auto it = bound_.begin(); it != bound_.end();) {
    if (it->second == name) it = bound_.erase(it);
    else ++it;
  }
}

void skc_SolverSystem::BindDimension(skc_SolverHandle dim, std::string const& parameter) {
  if (!IsDimension(model_, dim)) Refuse("Not a sketch dimension.");
  if (parameter.empty()) {
    bound_.erase(dim);
    return;
  }
  if (!parameters_.count(parameter)) Refuse("No such parameter.");
  if (model_.At(dim).reference) Refuse("A reference dimension cannot be driven by a parameter.");
  bound_[dim] = parameter;
}

void skc_SolverSystem::ApplyParameters() {
  for (auto const& b : bound_) {
    double v;
    std::string m;
    if (!ParameterValue(b.second, v, m)) continue;
    if (model_.At(b.first).value != v) SetDimensionValue(b.first, v);
  }
}

// ---------------------------------------------------------------- clusters

void skc_SolverSystem::HoldEntity(skc_SolverHandle h, int delta) {
  for (int j : model_.At(h).deps) fixedCount_[j] += delta;
  EndDrag();
  // A held value stays in its cluster and is left out of the cluster's
  // problem; only a value freed that no cluster has takes a rebuild, at the
  // next use and only if its entity is still there then (a fixed vertex
  // removed with its constraint takes none).
  if (!stale_) {
    bool unplaced = false;
    for (int j : model_.At(h).deps) {
      bool placed = j < static_cast<int>(clusterOfValue_.size()) && clusterOfValue_[j] >= 0;
      if (placed) clusters_[clusterOfValue_[j]].dof = -1;
      else if (fixedCount_[j] == 0) unplaced = true;
    }
    if (unplaced) freed_.push_back(h);
  }
  Touch(h);
}

void skc_SolverSystem::SetClustering(bool on) {
  clustering_ = on;
  stale_ = true;
}

void skc_SolverSystem::Rebuild() const {
  std::size_t n = model_.values.size();
  Forest forest(n);
  std::vector<char> used(n, 0);
  int firstFree = -1;
  for (std::size_t k = 0; k < model_.items.size(); ++k) {
    skc_SolverItem const& it = model_.items[k];
    if (!it.alive) continue;
    int h = static_cast<int>(k) + 1;
    bool joins = it.category == skc_SolverItemCategory::ENTITY || model_.HasEquations(h);
    int prev = -1;
    for (int j : it.deps) {
      if (fixedCount_[j] > 0) continue;
      used[j] = 1;
      if (!joins) continue;
      if (firstFree < 0) firstFree = j;
      if (prev >= 0) forest.Join(prev, j);
      if (!clustering_ && firstFree >= 0) forest.Join(firstFree, j);
      prev = j;
    }
  }
  clusters_.clear();
  clusterOfValue_.assign(n, -1);
  std::vector<int> clusterOfRoot(n, -1);
  for (std::size_t j = 0; j < n; ++j) {
    if (!used[j]) continue;
    int r = forest.Root(static_cast<int>(j));
    if (clusterOfRoot[r] < 0) {
      clusterOfRoot[r] = static_cast<int>(clusters_.size());
      clusters_.emplace_back();
    }
    clusterOfValue_[j] = clusterOfRoot[r];
    clusters_[clusterOfRoot[r]].params.push_back(static_cast<int>(j));
  }
  fixedValueUsers_.assign(n, {});
  fixedItems_.clear();
  splits_.clear();
  freed_.clear();
  for (std::size_t k = 0; k < model_.items.size(); ++k)
    if (model_.items[k].alive) Place(static_cast<int>(k) + 1);
  stale_ = false;
}

void skc_SolverSystem::Place(skc_SolverHandle h) const {
  skc_SolverItem const& it = model_.At(h);
  int c = -1;
  for (int j : it.deps)
    if (clusterOfValue_[j] >= 0) {
      c = clusterOfValue_[j];
      break;
    }
  bool eq = model_.HasEquations(h);
  if (c < 0) {
    if (eq) fixedItems_.push_back(h);
    return;
  }
  if (it.category == skc_SolverItemCategory::ENTITY) clusters_[c].entities.push_back(h);
  if (!eq) return;
  clusters_[c].items.push_back(h);
  for (int j : it.deps)
    if (ValueFixed(j)) AddFixedUser(j, c);
}

void skc_SolverSystem::AddFixedUser(int j, int c) const {
  // Kept in order: a new cluster (the highest number) goes at the end.
  auto& u = fixedValueUsers_[j];
  if (u.empty() || u.back() < c) {
    u.push_back(c);
    return;
  }
  auto at = std::lower_bound(u.begin(), u.end(), c);
  if (*at != c) u.insert(at, c);
}

void skc_SolverSystem::Refresh() const {
  for (int h : freed_) {
    if (stale_ || !model_.At(h).alive) continue;
    for (int j : model_.At(h).deps)
      if (!ValueFixed(j) && (j >= static_cast<int>(clusterOfValue_.size()) || clusterOfValue_[j] < 0)) stale_ = true;
  }
  freed_.clear();
  if (stale_) {
    Rebuild();
    return;
  }
  if (splits_.empty()) return;
  std::vector<int> pending;
  pending.swap(splits_);
  std::sort(pending.begin(), pending.end());
  pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  for (int ci : pending) Split(ci);
}

void skc_SolverSystem::Split(int ci) const {
  // The cluster's live members, then its free values joined by them as the
  // rebuild joins them, on the cluster's values alone.
  Cluster old = std::move(clusters_[ci]);
  clusters_[ci] = Cluster();
  std::vector<int> members;
  members.reserve(old.items.size() + old.entities.size());
  for (int h : std::as_const(old.items))
    if (model_.At(h).alive) members.push_back(h);
  for (int h : std::as_const(old.entities))
    if (model_.At(h).alive) members.push_back(h);
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  std::unordered_map<int, int> local;
  local.reserve(old.params.size());
  auto const& oldParams = std::as_const(old.params);
  for (std::size_t k = 0; k < oldParams.size(); ++k) local[oldParams[k]] = static_cast<int>(k);
  Forest forest(old.params.size());
  std::vector<char> used(old.params.size(), 0);
  for (int h : members) {
    bool joins = model_.At(h).category == skc_SolverItemCategory::ENTITY || model_.HasEquations(h);
    int prev = -1;
    for (int j : model_.At(h).deps) {
      auto at = local.find(j);
      if (ValueFixed(j) || at == local.end()) continue;
      used[at->second] = 1;
      if (!joins) continue;
      if (prev >= 0) forest.Join(prev, at->second);
      prev = at->second;
    }
  }
  // The first part keeps the cluster's place, the others are added.
  std::vector<int> clusterOfRoot(old.params.size(), -1);
  bool placeTaken = false;
  for (std::size_t k = 0; k < old.params.size(); ++k) {
    int j = oldParams[k];
    if (!used[k]) {
      clusterOfValue_[j] = -1;
      continue;
    }
    int r = forest.Root(static_cast<int>(k));
    if (clusterOfRoot[r] < 0) {
      clusterOfRoot[r] = placeTaken ? static_cast<int>(clusters_.size()) : ci;
      if (placeTaken) clusters_.emplace_back();
      placeTaken = true;
    }
    clusterOfValue_[j] = clusterOfRoot[r];
    clusters_[clusterOfRoot[r]].params.push_back(j);
  }
  // The lists of fixed values' readers may still name this cluster where
  // it no longer reads them: an edit of such a value then solves it too,
  // which costs a solve and changes nothing.
  for (int h : members) Place(h);
}

int skc_SolverSystem::NumberOfClusters() const {
  Refresh();
  return static_cast<int>(clusters_.size());
}

std::vector<int> skc_SolverSystem::ClustersOfValues(std::vector<int> const& values) const {
  std::vector<int> out;
  for (int j : values) {
    if (j < 0 || j >= static_cast<int>(clusterOfValue_.size())) continue;
    if (std::as_const(clusterOfValue_)[j] >= 0) out.push_back(std::as_const(clusterOfValue_)[j]);
    else
      for (int c : std::as_const(fixedValueUsers_)[j])
        if (!std::as_const(clusters_)[c].params.empty()) out.push_back(c);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<int> skc_SolverSystem::DirtyClusters() const { return ClustersOfValues(dirtyValues_); }

// ----------------------------------------------------------------- solving

skc_SolverProblem skc_SolverSystem::Problem(Cluster const& c, skc_SolutionType type, std::vector<int> const& keep,
                                            std::vector<int> const& dragged, std::vector<int> const& held) const {
  skc_SolverProblem pb;
  pb.model = const_cast<skc_SolverModel*>(&model_);
  pb.type = type;
  pb.items.assign(c.items.begin(), c.items.end());
  pb.entities.assign(c.entities.begin(), c.entities.end());
  std::set<int> heldSet(held.begin(), held.end()), keepSet(keep.begin(), keep.end()),
      dragSet(dragged.begin(), dragged.end());
  for (int j : c.params) {
    if (heldSet.count(j) || ValueFixed(j)) continue;
    pb.params.push_back(j);
    double w = 1.0;
    if (keepSet.count(j)) w = type == skc_SolutionType::MINIMUM_MOVE ? 1e6 : 100.0;
    if (dragSet.count(j)) {
      w = 1e6;
      pb.dragged.push_back(j);
    }
    pb.weights.push_back(w);
  }
  return pb;
}

skc_SolverOutcome skc_SolverSystem::RunBackend(skc_SolverProblem& pb) {
  bool library = false;
  switch (choice_) {
    case skc_SolverBackendChoice::OWN_ONLY: break;
    case skc_SolverBackendChoice::LIBRARY_ONLY:
      if (!library_.CanSolve(pb)) return {};
      library = true;
      break;
    case skc_SolverBackendChoice::AUTOMATIC: {
      // Our own solver takes a small cluster in microseconds where a call of
      // the library costs milliseconds whatever the size; the library is
      // asked only when ours neither converges nor names what conflicts.
      std::vector<double> start;
      start.reserve(pb.params.size());
      for (int j : pb.params) start.push_back(std::as_const(model_.values)[j]);
      ++stats_.ownCalls;
      skc_SolverOutcome own = newton_.Solve(pb);
      if (own.ok || !own.suspects.empty() || bulk_ || !library_.CanSolve(pb)) return own;
      for (std::size_t i = 0; i < pb.params.size(); ++i) model_.values[pb.params[i]] = start[i];
      ++stats_.libraryCalls;
      skc_SolverOutcome lib = library_.Solve(pb);
      if (lib.ok) return lib;
      for (std::size_t i = 0; i < pb.params.size(); ++i) model_.values[pb.params[i]] = start[i];
      return lib;
    }
  }
  if (library) {
    ++stats_.libraryCalls;
    return library_.Solve(pb);
  }
  ++stats_.ownCalls;
  return newton_.Solve(pb);
}

void skc_SolverSystem::MarkOverDefined(int h) {
  skc_SolverItem& it = model_.At(h);
  it.status = skc_OVER_DEFINED;
  std::vector<int> pts;
  for (int r : it.refs) {
    model_.At(r).status = skc_OVER_DEFINED;
    model_.PointsOf(r, pts);
  }
  for (auto const& pr : it.pairs) pts.insert(pts.end(), pr.begin(), pr.end());
  for (int p : pts) model_.At(p).status = skc_OVER_DEFINED;
}

void skc_SolverSystem::ClearOverDefined(int h) {
  skc_SolverItem& it = model_.At(h);
  it.status = skc_UNDER_DEFINED;
  std::vector<int> pts;
  for (int r : it.refs) {
    model_.At(r).status = skc_UNDER_DEFINED;
    model_.PointsOf(r, pts);
  }
  for (auto const& pr : it.pairs) pts.insert(pts.end(), pr.begin(), pr.end());
  for (int p : pts) model_.At(p).status = skc_UNDER_DEFINED;
}

bool skc_SolverSystem::SolveCluster(int ci, skc_SolutionType type, std::vector<int> const& keep,
                                    std::vector<int> const& dragged, std::vector<int> const& held) {
  Cluster& c = clusters_[ci];
  c.dof = -1;
  c.met = false;
  // Statuses written only where they change: the blocks of the items stay
  // shared with copies of the system.
  for (int h : std::as_const(c.items))
    if (std::as_const(model_).At(h).status != skc_UNDER_DEFINED) model_.At(h).status = skc_UNDER_DEFINED;
  for (int h : std::as_const(c.entities))
    if (std::as_const(model_).At(h).status != skc_UNDER_DEFINED) model_.At(h).status = skc_UNDER_DEFINED;
  skc_SolverProblem pb = Problem(c, type, keep, dragged, held);
  ++stats_.clustersSolved;
  std::vector<double> start;
  for (int j : pb.params) start.push_back(std::as_const(model_.values)[j]);
  auto restore = [&]() {
    for (std::size_t i = 0; i < pb.params.size(); ++i) model_.values[pb.params[i]] = start[i];
  };
  skc_SolverOutcome out = RunBackend(pb);
  if (out.ok) {
    for (int h : out.suspects) MarkOverDefined(h);  // relaxation: what the fit could not meet
    c.met = out.suspects.empty() && Met(pb);
    return true;
  }
  // A redundant system: set aside the newest suspect, solve the rest, and
  // call the suspects over-defined only when they then do not hold.
  if (out.suspects.empty()) out.suspects = skc_SolverNewton::Dependent(pb);
  std::vector<int> aside;
  std::vector<int> suspects = out.suspects;
  std::vector<int> allItems = pb.items;
  for (int attempt = 0; attempt < 16 && !suspects.empty(); ++attempt) {
    int newest = *std::max_element(suspects.begin(), suspects.end());
    aside.push_back(newest);
    pb.items.erase(std::remove(pb.items.begin(), pb.items.end(), newest), pb.items.end());
    restore();
    skc_SolverOutcome again = RunBackend(pb);
    if (again.ok) {
      skc_SolverProblem check = pb;
      check.items = aside;
      std::vector<int> unmet = skc_SolverNewton::Unmet(check, 1e3 * skc_SolverNewton::Tolerance(check));
      if (unmet.empty()) return true;
      for (int h : unmet) MarkOverDefined(h);
      for (int h : Opposing(pb, unmet, start)) MarkOverDefined(h);
      restore();
      return false;
    }
    suspects.clear();
    for (int h : again.suspects)
      if (std::find(aside.begin(), aside.end(), h) == aside.end()) suspects.push_back(h);
  }
  for (int h : out.suspects) MarkOverDefined(h);
  restore();
  return false;
}

std::vector<int> skc_SolverSystem::Opposing(skc_SolverProblem const& pb, std::vector<int> const& unmet,
                                            std::vector<double> const& start) {
  constexpr std::size_t kMaxItems = 48;
  std::vector<int> out;
  if (pb.items.size() > kMaxItems) return out;
  auto restore = [&]() {
    for (std::size_t i = 0; i < pb.params.size(); ++i) model_.values[pb.params[i]] = start[i];
  };
  std::set<int> unmetSet(unmet.begin(), unmet.end());
  for (int k : pb.items) {
    if (unmetSet.count(k)) continue;
    skc_SolverProblem probe = pb;
    probe.items.erase(std::remove(probe.items.begin(), probe.items.end(), k), probe.items.end());
    probe.items.insert(probe.items.end(), unmet.begin(), unmet.end());
    // Started a little off the values, so that a symmetric start (a point on
    // the line it must leave) does not hide the way out.
    restore();
    for (std::size_t i = 0; i < pb.params.size(); ++i)
      model_.values[pb.params[i]] += (i % 2 ? 1e-6 : -1e-6) * std::max(1.0, std::fabs(start[i]));
    if (newton_.Solve(probe).ok) out.push_back(k);
  }
  restore();
  return out;
}

bool skc_SolverSystem::SolveClusters(std::vector<int> const& clusters, skc_SolutionType type,
                                     std::vector<int> const& keep, std::vector<int> const& dragged,
                                     std::vector<int> const& held) {
  stats_ = Statistics();
  changed_.clear();
  bulk_ = clusters.size() > kLibraryClusters;
  std::vector<std::pair<int, double>> snapshot;
  for (int ci : clusters)
    for (int j : std::as_const(clusters_)[ci].params) snapshot.push_back({j, std::as_const(model_.values)[j]});
  bool ok = true;
  for (int ci : clusters) ok = SolveCluster(ci, type, keep, dragged, held) && ok;
  ok = FixedItemsHold() && ok;
  if (!ok) {
    for (auto const& s : snapshot) model_.values[s.first] = s.second;
    for (int ci : clusters) clusters_[ci].met = false;
    return false;
  }
  std::set<int> moved;
  for (auto const& s : snapshot)
    if (std::as_const(model_.values)[s.first] != s.second) moved.insert(s.first);
  if (!moved.empty())
    for (int ci : clusters)
      for (int h : std::as_const(clusters_)[ci].entities) {
        auto const& own = model_.At(h).own;
        if (std::any_of(own.begin(), own.end(), [&](int j) { return moved.count(j) > 0; })) changed_.push_back(h);
      }
  return true;
}

bool skc_SolverSystem::FixedItemsHold() {
  // Items over fixed values alone: nothing can move them; they must hold.
  if (fixedItems_.empty()) return true;
  for (int h : fixedItems_) ClearOverDefined(h);
  skc_SolverProblem check;
  check.model = &model_;
  check.items = fixedItems_;
  std::vector<int> unmet = skc_SolverNewton::Unmet(check, 1e-8);
  for (int h : unmet) MarkOverDefined(h);
  return unmet.empty();
}

bool skc_SolverSystem::Met(skc_SolverProblem const& pb) const {
  // The bound under which our solver takes no step.
  return skc_SolverNewton::Unmet(pb, 1e-4 * skc_SolverNewton::Tolerance(pb)).empty();
}

bool skc_SolverSystem::AdditionsHold(std::vector<int> const& clusters) const {
  // The library may move a system that already holds; ours takes no step.
  if (edited_ || choice_ == skc_SolverBackendChoice::LIBRARY_ONLY) return false;
  for (int ci : clusters)
    if (!clusters_[ci].met) return false;
  skc_SolverProblem check;
  check.model = const_cast<skc_SolverModel*>(&model_);
  for (int h : added_) {
    if (!model_.IsValid(h) || !model_.HasEquations(h)) continue;
    check.items.push_back(h);
    // The scale of the free values read: at most that of the cluster.
    for (int j : model_.At(h).deps)
      if (!ValueFixed(j)) check.params.push_back(j);
  }
  return Met(check);
}

bool skc_SolverSystem::Evaluate(skc_EvaluateMode mode, skc_SolutionType type, std::vector<skc_SolverHandle> const& keep) {
  EndDrag();
  ApplyParameters();
  Refresh();
  std::vector<int> clusters;
  if (mode == skc_EvaluateMode::FULL) {
    clusters.resize(clusters_.size());
    std::iota(clusters.begin(), clusters.end(), 0);
  } else {
    clusters = DirtyClusters();
  }
  bool ok;
  if (mode == skc_EvaluateMode::CHANGED && AdditionsHold(clusters)) {
    // Only additions since a solve, and they hold: a solve would take no
    // step, so none is run over the clusters they joined.
    stats_ = Statistics();
    stats_.clustersSolved = static_cast<int>(clusters.size());
    changed_.clear();
    ok = FixedItemsHold();
    if (!ok)
      for (int ci : clusters) clusters_[ci].met = false;
  } else {
    std::vector<int> keepValues;
    for (int h : keep)
      if (model_.IsValid(h)) {
        auto const& d = model_.At(h).deps;
        keepValues.insert(keepValues.end(), d.begin(), d.end());
      }
    ok = SolveClusters(clusters, type, keepValues, {}, {});
  }
  if (ok) {
    dirtyValues_.clear();
    added_.clear();
    edited_ = false;
  }
  return ok;
}

bool skc_SolverSystem::DynamicEvaluate(skc_SolverHandle h, double dx, double dy) {
  RequireEntity(h);
  if (!Finite(dx) || !Finite(dy)) Refuse("A drag needs a finite displacement.");
  Refresh();
  if (dragEntity_ != h) {
    dragStart_.clear();
    std::vector<int> pts;
    model_.PointsOf(h, pts);
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (int p : pts) {
      auto const& own = model_.At(p).own;
      dragStart_.push_back({own[0], std::as_const(model_.values)[own[0]]});
      dragStart_.push_back({own[1], std::as_const(model_.values)[own[1]]});
    }
    dragEntity_ = h;
  }
  std::vector<std::pair<int, double>> before;
  std::vector<int> dragged;
  for (std::size_t i = 0; i < dragStart_.size(); ++i) {
    int j = dragStart_[i].first;
    if (ValueFixed(j)) continue;
    before.push_back({j, model_.values[j]});
    model_.values[j] = dragStart_[i].second + (i % 2 == 0 ? dx : dy);
    dragged.push_back(j);
  }
  std::vector<int> clusters = ClustersOfValues(dragged);
  bool ok = SolveClusters(clusters, skc_SolutionType::STANDARD, {}, dragged, {});
  if (!ok)
    for (auto const& b : before) model_.values[b.first] = b.second;
  return ok;
}

bool skc_SolverSystem::IsFixed(skc_SolverHandle h) const {
  RequireEntity(h);
  auto const& d = model_.At(h).deps;
  return std::all_of(d.begin(), d.end(), [&](int j) { return fixedCount_[j] > 0; });
}

bool skc_SolverSystem::Fix(skc_SolverHandle h) {
  if (IsFixed(h)) return false;
  heldEntities_.push_back(h);
  HoldEntity(h, +1);
  return true;
}

void skc_SolverSystem::Unfix(skc_SolverHandle h) {
  RequireEntity(h);
  auto it = std::find(heldEntities_.begin(), heldEntities_.end(), h);
  if (it == heldEntities_.end()) return;
  heldEntities_.erase(it);
  HoldEntity(h, -1);
}

bool skc_SolverSystem::MovePoints(std::vector<skc_SolverHandle> const& points, std::vector<skc_SolverXY> const& targets) {
  if (points.size() != targets.size()) Refuse("One target is needed per vertex.");
  for (std::size_t i = 0; i < points.size(); ++i)
    if (!model_.IsPoint(points[i]) || !Finite(targets[i].x) || !Finite(targets[i].y))
      Refuse("Vertices and finite targets are needed.");
  EndDrag();
  Refresh();
  std::vector<std::pair<int, double>> before;
  std::vector<int> held;
  for (std::size_t i = 0; i < points.size(); ++i) {
    auto const& own = model_.At(points[i]).own;
    for (int k = 0; k < 2; ++k) {
      if (ValueFixed(own[k])) continue;
      before.push_back({own[k], model_.values[own[k]]});
      model_.values[own[k]] = k == 0 ? targets[i].x : targets[i].y;
      held.push_back(own[k]);
    }
  }
  std::vector<int> clusters = ClustersOfValues(held);
  bool ok = SolveClusters(clusters, skc_SolutionType::STANDARD, {}, {}, held);
  if (!ok)
    for (auto const& b : before) model_.values[b.first] = b.second;
  return ok;
}

bool skc_SolverSystem::ValidateDimension(skc_SolverHandle dim, std::vector<skc_SolverHandle> const& group,
                                         double& current, double& second, bool& canMove, bool& angular) const {
  if (!IsDimension(model_, dim)) Refuse("Not a sketch dimension.");
  for (int g : group)
    if (!model_.IsPoint(g)) Refuse("The vertex group holds an item that is not a vertex.");
  skc_SolverItem const& it = model_.At(dim);
  angular = it.dimension == skc_SolverDimensionType::ANGLE;
  canMove = false;
  current = second = -1.0;
  if (it.reference) return false;
  bool radial = it.dimension == skc_SolverDimensionType::MAJOR_RADIUS ||
                it.dimension == skc_SolverDimensionType::MINOR_RADIUS;
  std::vector<int> pts;
  for (int r : it.refs) model_.PointsOf(r, pts);
  if (!radial)
    for (int p : pts)
      if (model_.At(p).ellipseUses > 0) {
        current = second = -2.0;
        return false;
      }
  if (radial) {
    auto const& own = model_.At(it.refs[0]).own;
    current = model_.values[own[0]];
    second = model_.values[own[1]];
  } else {
    current = model_.Measure(dim);
  }
  std::vector<int> free;
  if (group.empty()) {
    for (int j : it.deps)
      if (fixedCount_[j] == 0) free.push_back(j);
  } else {
    for (int g : group)
      for (int j : model_.At(g).own)
        if (fixedCount_[j] == 0) free.push_back(j);
  }
  // The dimension can be driven when a value that may move changes what it measures.
  auto& values = const_cast<skc_SolverModel&>(model_).values;
  double m0 = model_.SignedMeasure(dim);
  for (int j : free) {
    double v = values[j], step = 1e-6 * std::max(1.0, std::fabs(v));
    values[j] = v + step;
    double m1 = model_.SignedMeasure(dim);
    values[j] = v;
    if (std::fabs(m1 - m0) > 1e-9 * step || radial) {
      canMove = true;
      break;
    }
  }
  return canMove;
}

bool skc_SolverSystem::MoveToDimension(skc_SolverHandle dim, double value, double value2,
                                       std::vector<skc_SolverHandle> const& group) {
  double current, second;
  bool canMove, angular;
  if (!Finite(value) || !Finite(value2)) return false;
  if (!ValidateDimension(dim, group, current, second, canMove, angular)) return false;
  EndDrag();
  Refresh();
  skc_SolverItem& it = model_.At(dim);
  double oldValue = it.value, oldSign = it.sign;
  std::vector<std::pair<int, double>> before;
  std::vector<int> held;
  std::vector<std::pair<int, double>> dimsBefore;
  bool radial = it.dimension == skc_SolverDimensionType::MAJOR_RADIUS ||
                it.dimension == skc_SolverDimensionType::MINOR_RADIUS;
  if (radial) {
    // Both radii of the ellipse are set; its radius dimensions follow.
    int e = it.refs[0];
    auto const& own = model_.At(e).own;
    double a = value, b = value2 > 0.0 ? value2 : model_.values[own[1]];
    if (!(a > 0.0) || !(b > 0.0)) return false;
    for (int k = 0; k < 2; ++k) {
      before.push_back({own[k], model_.values[own[k]]});
      model_.values[own[k]] = k == 0 ? a : b;
      held.push_back(own[k]);
    }
    for (std::size_t k = 0; k < model_.items.size(); ++k) {
      skc_SolverItem& d = model_.items[k];
      if (!d.alive || d.category != skc_SolverItemCategory::DIMENSION || d.refs[0] != e || d.reference) continue;
      if (d.dimension == skc_SolverDimensionType::MAJOR_RADIUS) dimsBefore.push_back({int(k) + 1, d.value}), d.value = a;
      if (d.dimension == skc_SolverDimensionType::MINOR_RADIUS) dimsBefore.push_back({int(k) + 1, d.value}), d.value = b;
    }
  } else {
    it.value = value;
  }
  std::vector<int> clusters = ClustersOfValues(it.deps);
  if (!group.empty()) {
    std::set<int> moving;
    for (int g : group) moving.insert(model_.At(g).own.begin(), model_.At(g).own.end());
    for (int ci : clusters)
      for (int h : std::as_const(clusters_)[ci].entities)
        if (model_.IsPoint(h))
          for (int j : model_.At(h).own)
            if (!moving.count(j)) held.push_back(j);
  }
  bool ok = SolveClusters(clusters, skc_SolutionType::STANDARD, {}, {}, held);
  if (!ok) {
    it.value = oldValue;
    it.sign = oldSign;
    for (auto const& b : before) model_.values[b.first] = b.second;
    for (auto const& d : dimsBefore) model_.At(d.first).value = d.second;
  }
  return ok;
}

// ----------------------------------------------------------------- results

int skc_SolverSystem::StatusOf(skc_SolverHandle h) const {
  skc_SolverItem const& it = Checked(h, "No such sketch item.");
  if (it.status == skc_OVER_DEFINED) return skc_OVER_DEFINED;
  if (it.category != skc_SolverItemCategory::ENTITY) return skc_UNDER_DEFINED;
  return DegreesOfFreedom(h) == 0 ? skc_WELL_DEFINED : skc_UNDER_DEFINED;
}

int skc_SolverSystem::DegreesOfFreedom() const {
  Refresh();
  int total = 0;
  for (Cluster const& c : std::as_const(clusters_)) {
    if (c.dof < 0) {
      skc_SolverProblem pb = Problem(c, skc_SolutionType::STANDARD, {}, {}, {});
      c.dof = static_cast<int>(pb.params.size()) - skc_SolverNewton::Rank(pb);
    }
    total += c.dof;
  }
  return total;
}

int skc_SolverSystem::DegreesOfFreedom(skc_SolverHandle h) const {
  RequireEntity(h);
  Refresh();
  skc_SolverItem const& it = model_.At(h);
  int ci = -1;
  for (int j : it.deps)
    if (clusterOfValue_[j] >= 0) ci = clusterOfValue_[j];
  if (ci < 0) return 0;
  Cluster const& c = clusters_[ci];
  skc_SolverProblem pb = Problem(c, skc_SolutionType::STANDARD, {}, {}, {});
  std::vector<int> own;
  for (int j : it.deps)
    if (fixedCount_[j] == 0) own.push_back(j);
  if (pb.params.size() > 1500) {
    // Too large to split by entity: the cluster's freedom, bounded by the entity's values.
    DegreesOfFreedom();
    return std::min(c.dof, static_cast<int>(own.size()));
  }
  return skc_SolverNewton::FreeDirections(pb, {own})[0];
}
