// The sketch solver through its public interface: dimensions driven and
// measured, constraints of every kind, over-defined systems, freedom,
// dimension changes of a vertex group, parameters, dragging, and the
// library and our own solver giving the same answers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "nex_Exception.h"
#include "skc_SolverSystem.h"
#include "tst_Support.h"

namespace {

using B = skc_SolverBackendChoice;
using C = skc_SolverConstraintType;
using D = skc_SolverDimensionType;

constexpr double kPi = 3.14159265358979323846;

// A rectangle with its lower-left corner fixed, fully dimensioned.
struct Rectangle {
  skc_SolverHandle p[4], l[4], side[4], fixed, width, height;
  Rectangle(skc_SolverSystem& s, double x, double y, double w, double h) {
    p[0] = s.AddPoint(x, y);
    p[1] = s.AddPoint(x + w, y);
    p[2] = s.AddPoint(x + w, y + h);
    p[3] = s.AddPoint(x, y + h);
    for (int i = 0; i < 4; ++i) l[i] = s.AddLine(p[i], p[(i + 1) % 4]);
    side[0] = s.AddConstraint(C::HORIZONTAL, {l[0]});
    side[1] = s.AddConstraint(C::VERTICAL, {l[1]});
    side[2] = s.AddConstraint(C::HORIZONTAL, {l[2]});
    side[3] = s.AddConstraint(C::VERTICAL, {l[3]});
    fixed = s.AddConstraint(C::FIXED, {p[0]});
    width = s.AddDimension(D::HORIZONTAL, {p[0], p[1]});
    height = s.AddDimension(D::VERTICAL, {p[1], p[2]});
  }
};

std::vector<double> Coordinates(skc_SolverSystem const& s) {
  auto const& v = s.Model().values;
  return std::vector<double>(v.begin(), v.end());
}

class SolverByBackend : public ::testing::TestWithParam<B> {
protected:
  void SetUp() override { s.SetBackend(GetParam()); }
  skc_SolverSystem s;
};

TEST_P(SolverByBackend, ObliqueDimensionMeasuresAndDrives) {
  auto a = s.AddPoint(0, 0), b = s.AddPoint(3, 4);
  s.AddConstraint(C::FIXED, {a});
  auto d = s.AddDimension(D::OBLIQUE, {a, b});
  EXPECT_NEAR(s.Measure(d), 5.0, 1e-12);
  EXPECT_NEAR(s.DimensionValue(d), 5.0, 1e-12);
  s.SetDimensionValue(d, 4.0);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.Measure(d), 4.0, 1e-6);
  // The free end moves along the line it was on.
  EXPECT_NEAR(s.Point(b).x, 2.4, 1e-6);
  EXPECT_NEAR(s.Point(b).y, 3.2, 1e-6);
  EXPECT_EQ(s.Point(a).x, 0.0);
}

TEST_P(SolverByBackend, RectangleIsWellDefinedAndFollowsItsDimensions) {
  Rectangle r(s, 1, 2, 3, 4);
  auto before = Coordinates(s);
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  // Already solved: nothing moves.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(Coordinates(s)[i], before[i], 1e-12);
  EXPECT_EQ(s.DegreesOfFreedom(), 0);
  EXPECT_EQ(s.StatusOf(r.l[1]), skc_WELL_DEFINED);
  s.SetDimensionValue(r.width, 5.0);
  s.SetDimensionValue(r.height, 2.5);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.Point(r.p[2]).x, 6.0, 1e-9);
  EXPECT_NEAR(s.Point(r.p[2]).y, 4.5, 1e-9);
  EXPECT_NEAR(s.Point(r.p[3]).x, 1.0, 1e-9);
  EXPECT_FALSE(s.ChangedEntities().empty());
}

TEST_P(SolverByBackend, RedundantConflictingDimensionIsOverDefinedWithoutRaising) {
  auto a = s.AddPoint(0, 0), b = s.AddPoint(3, 0);
  auto l = s.AddLine(a, b);
  s.AddConstraint(C::FIXED, {a});
  auto horizontal = s.AddConstraint(C::HORIZONTAL, {l});
  auto h = s.AddDimension(D::HORIZONTAL, {a, b});
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  auto before = Coordinates(s);
  auto extra = s.AddDimension(D::OBLIQUE, {a, b}, 4.0);
  bool ok = true;
  EXPECT_NO_THROW(ok = s.Evaluate());
  EXPECT_FALSE(ok);
  EXPECT_EQ(s.StatusOf(extra), skc_OVER_DEFINED);
  EXPECT_EQ(s.StatusOf(b), skc_OVER_DEFINED);
  // What it contradicts is flagged with it.
  EXPECT_EQ(s.StatusOf(h), skc_OVER_DEFINED);
  EXPECT_EQ(s.StatusOf(horizontal), skc_OVER_DEFINED);
  EXPECT_EQ(Coordinates(s), before);
  // Once the conflict is gone the sketch solves again and the status clears.
  s.Remove(extra);
  EXPECT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  EXPECT_NE(s.StatusOf(b), skc_OVER_DEFINED);
}

TEST_P(SolverByBackend, RedundantButConsistentDimensionSolves) {
  auto a = s.AddPoint(0, 0), b = s.AddPoint(3, 0);
  auto l = s.AddLine(a, b);
  s.AddConstraint(C::FIXED, {a});
  s.AddConstraint(C::HORIZONTAL, {l});
  auto h = s.AddDimension(D::HORIZONTAL, {a, b});
  auto o = s.AddDimension(D::OBLIQUE, {a, b});
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  s.SetDimensionValue(h, 5.0);
  s.SetDimensionValue(o, 5.0);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.Point(b).x, 5.0, 1e-6);
  EXPECT_NE(s.StatusOf(o), skc_OVER_DEFINED);
}

TEST_P(SolverByBackend, FailedSolveRestoresEveryCoordinate) {
  Rectangle r1(s, 0, 0, 2, 1), r2(s, 10, 0, 3, 3);
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  auto before = Coordinates(s);
  // Both rectangles change; the second cannot take a diagonal of 1 with sides 3.
  s.SetDimensionValue(r1.width, 4.0);
  s.AddDimension(D::OBLIQUE, {r2.p[0], r2.p[2]}, 1.0);
  EXPECT_FALSE(s.Evaluate());
  EXPECT_EQ(Coordinates(s), before);
}

TEST_P(SolverByBackend, EditSolvesOnlyTheClusterItTouches) {
  Rectangle r1(s, 0, 0, 2, 1), r2(s, 10, 0, 3, 3);
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  EXPECT_EQ(s.NumberOfClusters(), 2);
  auto far = s.Point(r2.p[2]);
  s.SetDimensionValue(r1.height, 7.0);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_EQ(s.LastStatistics().clustersSolved, 1);
  EXPECT_NEAR(s.Point(r1.p[2]).y, 7.0, 1e-9);
  EXPECT_EQ(s.Point(r2.p[2]).x, far.x);
  EXPECT_EQ(s.Point(r2.p[2]).y, far.y);
}

INSTANTIATE_TEST_SUITE_P(Backends, SolverByBackend, ::testing::Values(B::AUTOMATIC, B::OWN_ONLY, B::LIBRARY_ONLY),
    [](auto const& i) { return std::string(i.param == B::AUTOMATIC ? "Automatic" : i.param == B::OWN_ONLY ? "OwnOnly" : "LibraryOnly"); });

// Symmetry about a vertical axis: each vertex ends on its mirror image,
// whichever way the second line is drawn.
struct SymmetryCase {
  bool reversed;
  bool childConstraints;  // point pairs instead of one constraint on the lines
};

class SolverSymmetry : public ::testing::TestWithParam<SymmetryCase> {};

TEST_P(SolverSymmetry, LinesSolveToMirrorImages) {
  skc_SolverSystem s;
  auto a0 = s.AddPoint(-2, 0), a1 = s.AddPoint(-1, 1);
  // Drawn off its mirror place, so the solve has to move it.
  auto b0 = s.AddPoint(2.4, 0.3), b1 = s.AddPoint(0.8, 1.2);
  if (GetParam().reversed) std::swap(b0, b1);
  auto line1 = s.AddLine(a0, a1), line2 = s.AddLine(b0, b1);
  auto x0 = s.AddPoint(0, -1), x1 = s.AddPoint(0, 2);
  auto axis = s.AddLine(x0, x1);
  s.AddConstraint(C::FIXED, {line1});
  s.AddConstraint(C::FIXED, {axis});
  if (GetParam().childConstraints) {
    auto m0 = GetParam().reversed ? b1 : b0, m1 = GetParam().reversed ? b0 : b1;
    s.AddConstraint(C::SYMMETRY, {a0, m0, axis});
    s.AddConstraint(C::SYMMETRY, {a1, m1, axis});
  } else {
    s.AddConstraint(C::SYMMETRY, {line1, line2, axis});
  }
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  auto start2 = s.Point(GetParam().reversed ? b1 : b0), end2 = s.Point(GetParam().reversed ? b0 : b1);
  EXPECT_NEAR(start2.x, 2.0, 1e-9);
  EXPECT_NEAR(start2.y, 0.0, 1e-9);
  EXPECT_NEAR(end2.x, 1.0, 1e-9);
  EXPECT_NEAR(end2.y, 1.0, 1e-9);
  EXPECT_NE(s.StatusOf(line2), skc_OVER_DEFINED);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverSymmetry,
                         ::testing::Values(SymmetryCase{false, false}, SymmetryCase{true, false},
                                           SymmetryCase{false, true}, SymmetryCase{true, true}),
    [](auto const& i) { return tst_RowName(i.param.reversed ? "Reversed" : "Forward", i.param.childConstraints ? "PointPairs" : "OneConstraint"); });

TEST(SolverSymmetryPairing, ExactCaseKeepsLinesInPlace) {
  // line2 drawn exactly as the mirror image: nothing has to move.
  skc_SolverSystem s;
  auto a0 = s.AddPoint(-2, 0), a1 = s.AddPoint(-1, 1), b0 = s.AddPoint(2, 0), b1 = s.AddPoint(1, 1);
  auto l1 = s.AddLine(a0, a1), l2 = s.AddLine(b0, b1);
  auto axis = s.AddLine(s.AddPoint(0, -1), s.AddPoint(0, 2));
  s.AddConstraint(C::SYMMETRY, {l1, l2, axis});
  // Held for one solve, as the sketch does with the axis.
  EXPECT_TRUE(s.Fix(axis));
  EXPECT_FALSE(s.Fix(axis));
  auto before = Coordinates(s);
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(Coordinates(s)[i], before[i], 1e-12);
  s.Unfix(axis);
  EXPECT_FALSE(s.IsFixed(axis));
  EXPECT_TRUE(s.Evaluate());
}

// Removals split only the cluster that lost an item. A fixed rectangle and
// a loose one held by a horizontal, dimensioned bridge line (one cluster);
// after each row's removals the clusters, the freedom and the solve of an
// edit on both sides must be those of a system whose clusters are built
// afresh.
struct Bridge {
  skc_SolverHandle line, span, level;
};

struct RemovalCase {
  char const* name;
  int clusters;  // after the removals
  std::function<void(skc_SolverSystem&, Rectangle const&, Rectangle const&, Bridge const&)> remove;
};

class SolverRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(SolverRemoval, SplitsAsAFreshBuildWould) {
  skc_SolverSystem s;
  Rectangle a(s, 0, 0, 2, 1), b(s, 10, 0, 3, 3);
  s.Remove(b.fixed);
  Bridge j;
  j.line = s.AddLine(a.p[2], b.p[3]);
  j.span = s.AddDimension(D::OBLIQUE, {a.p[2], b.p[3]});
  j.level = s.AddConstraint(C::HORIZONTAL, {j.line});
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  ASSERT_EQ(s.NumberOfClusters(), 1);
  GetParam().remove(s, a, b, j);
  skc_SolverSystem fresh(s);
  fresh.SetClustering(true);  // clusters made again from the whole system
  EXPECT_EQ(s.NumberOfClusters(), GetParam().clusters);
  EXPECT_EQ(fresh.NumberOfClusters(), GetParam().clusters);
  EXPECT_EQ(s.DegreesOfFreedom(), fresh.DegreesOfFreedom());
  for (skc_SolverSystem* sys : {&s, &fresh}) {
    if (sys->IsValid(a.width)) sys->SetDimensionValue(a.width, 2.5);
    if (sys->IsValid(b.height)) sys->SetDimensionValue(b.height, 4.0);
    ASSERT_TRUE(sys->Evaluate());
  }
  EXPECT_EQ(s.LastStatistics().clustersSolved, fresh.LastStatistics().clustersSolved);
  for (std::size_t i = 0; i < Coordinates(s).size(); ++i) EXPECT_NEAR(Coordinates(s)[i], Coordinates(fresh)[i], 1e-9);
  for (skc_SolverHandle h : {a.p[1], b.p[2]})
    if (s.IsValid(h)) EXPECT_EQ(s.StatusOf(h), fresh.StatusOf(h));
}

std::vector<RemovalCase> RemovalCases() {
  using R = Rectangle const&;
  auto unbridge = [](skc_SolverSystem& s, Bridge const& j) {
    s.Remove(j.span);
    s.Remove(j.level);
    s.Remove(j.line);
  };
  return {
      {"SpanDimension", 1, [](skc_SolverSystem& s, R, R, Bridge const& j) { s.Remove(j.span); }},
      {"BridgeWithItsItems", 2, [=](skc_SolverSystem& s, R, R, Bridge const& j) { unbridge(s, j); }},
      {"SideConstraint", 1, [](skc_SolverSystem& s, R a, R, Bridge const&) { s.Remove(a.side[1]); }},
      {"FixedCorner", 1, [](skc_SolverSystem& s, R a, R, Bridge const&) { s.Remove(a.fixed); }},
      {"WholeRectangle", 1,
       [=](skc_SolverSystem& s, R, R b, Bridge const& j) {
         unbridge(s, j);
         for (skc_SolverHandle h : {b.width, b.height}) s.Remove(h);
         for (skc_SolverHandle c : b.side) s.Remove(c);
         for (skc_SolverHandle l : b.l) s.Remove(l);
         for (skc_SolverHandle p : b.p) s.Remove(p);
       }},
      {"OneSideLine", 2,
       [=](skc_SolverSystem& s, R a, R, Bridge const& j) {
         unbridge(s, j);
         s.Remove(a.side[0]);
         s.Remove(a.width);
         s.Remove(a.l[0]);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverRemoval, ::testing::ValuesIn(RemovalCases()),
                         [](auto const& i) { return std::string(i.param.name); });

TEST(SolverFreedom, CountsDegreesOfFreedomPerEntity) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(2, 1);
  auto line = s.AddLine(a, b);
  EXPECT_EQ(s.DegreesOfFreedom(line), 4);
  EXPECT_EQ(s.DegreesOfFreedom(), 4);
  EXPECT_EQ(s.StatusOf(line), skc_UNDER_DEFINED);
  s.AddConstraint(C::HORIZONTAL, {line});
  EXPECT_EQ(s.DegreesOfFreedom(line), 3);
  s.AddConstraint(C::FIXED, {a});
  EXPECT_EQ(s.DegreesOfFreedom(line), 1);
  EXPECT_EQ(s.DegreesOfFreedom(a), 0);
  auto d = s.AddDimension(D::OBLIQUE, {a, b});
  EXPECT_EQ(s.DegreesOfFreedom(line), 0);
  EXPECT_EQ(s.StatusOf(line), skc_WELL_DEFINED);
  // A reference dimension measures only.
  s.SetReference(d, true);
  EXPECT_EQ(s.DegreesOfFreedom(line), 1);
  s.SetPoint(b, 6, 0);
  EXPECT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.DimensionValue(d), 6.0, 1e-12);
}

TEST(SolverGroup, MoveToDimensionMovesTheGroupOnly) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(5, 0), c = s.AddPoint(5, 3);
  s.AddLine(a, b);
  s.AddLine(b, c);
  auto d = s.AddDimension(D::OBLIQUE, {a, b});
  double cur, second;
  bool canMove, angular;
  ASSERT_TRUE(s.ValidateDimension(d, {b}, cur, second, canMove, angular));
  EXPECT_NEAR(cur, 5.0, 1e-12);
  EXPECT_EQ(second, -1.0);
  EXPECT_FALSE(angular);
  // A group away from the dimension cannot drive it.
  EXPECT_FALSE(s.ValidateDimension(d, {c}, cur, second, canMove, angular));
  ASSERT_TRUE(s.MoveToDimension(d, 7.5, 0, {b}));
  EXPECT_NEAR(s.Measure(d), 7.5, 1e-6);
  EXPECT_EQ(s.Point(a).x, 0.0);
  EXPECT_EQ(s.Point(a).y, 0.0);
  EXPECT_EQ(s.Point(c).x, 5.0);
  // With no group the whole cluster may move.
  ASSERT_TRUE(s.MoveToDimension(d, 2.0, 0, {}));
  EXPECT_NEAR(s.Measure(d), 2.0, 1e-6);
}

TEST(SolverGroup, MoveToDimensionThatCannotHoldChangesNothing) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(5, 0);
  auto l = s.AddLine(a, b);
  s.AddConstraint(C::HORIZONTAL, {l});
  s.AddDimension(D::HORIZONTAL, {a, b});
  auto o = s.AddDimension(D::OBLIQUE, {a, b}, 5.0, true);
  s.SetReference(o, false);
  auto before = Coordinates(s);
  EXPECT_FALSE(s.MoveToDimension(o, 8.0, 0, {b}));
  EXPECT_EQ(Coordinates(s), before);
  EXPECT_EQ(s.DimensionValue(o), 5.0);
}

TEST(SolverGroup, ValidateDimensionTellsEllipsesAndReferences) {
  skc_SolverSystem s;
  auto c = s.AddPoint(0, 0), q = s.AddPoint(10, 0);
  auto e = s.AddEllipse(c, 4, 2, 0);
  auto onEllipse = s.AddDimension(D::OBLIQUE, {c, q});
  auto major = s.AddDimension(D::MAJOR_RADIUS, {e});
  auto ref = s.AddDimension(D::HORIZONTAL, {c, q}, -1, true);
  double cur, second;
  bool canMove, angular;
  EXPECT_FALSE(s.ValidateDimension(onEllipse, {}, cur, second, canMove, angular));
  EXPECT_EQ(cur, -2.0);
  EXPECT_EQ(second, -2.0);
  EXPECT_FALSE(s.ValidateDimension(ref, {}, cur, second, canMove, angular));
  EXPECT_LT(cur, 0.0);
  ASSERT_TRUE(s.ValidateDimension(major, {}, cur, second, canMove, angular));
  EXPECT_EQ(cur, 4.0);
  EXPECT_EQ(second, 2.0);
  ASSERT_TRUE(s.MoveToDimension(major, 6.0, 3.0, {}));
  double a, b, phi;
  s.Ellipse(e, a, b, phi);
  EXPECT_NEAR(a, 6.0, 1e-12);
  EXPECT_NEAR(b, 3.0, 1e-12);
  EXPECT_EQ(s.DimensionValue(major), 6.0);
}

// Curves only our own solver takes: ellipses, splines, tangency away from ends.
TEST(SolverCurves, EllipseSplineAndTangencyConstraintsHold) {
  skc_SolverSystem s;
  auto c = s.AddPoint(0, 0);
  auto e = s.AddEllipse(c, 4, 2, 0.3);
  s.AddConstraint(C::FIXED, {c});
  auto p = s.AddPoint(5, 1);
  s.AddConstraint(C::COINCIDENT, {p, e});
  auto l0 = s.AddPoint(-6, 5), l1 = s.AddPoint(6, 5.5);
  auto line = s.AddLine(l0, l1);
  s.AddConstraint(C::TANGENT, {line, e});
  auto k0 = s.AddPoint(10, 0), k1 = s.AddPoint(11, 2), k2 = s.AddPoint(13, 2), k3 = s.AddPoint(14, 0);
  auto spline = s.AddSpline({k0, k1, k2, k3});
  auto q = s.AddPoint(12, 3);
  s.AddConstraint(C::COINCIDENT, {q, spline});
  auto circle = s.AddCircle(s.AddPoint(20, 0), 1.0);
  auto line2 = s.AddLine(s.AddPoint(18, 3), s.AddPoint(22, 3.2));
  s.AddConstraint(C::TANGENT, {line2, circle});
  auto major = s.AddDimension(D::MAJOR_RADIUS, {e});
  s.SetDimensionValue(major, 5.0);
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
  EXPECT_EQ(s.LastStatistics().libraryCalls, 0);
  double a, b, phi;
  s.Ellipse(e, a, b, phi);
  EXPECT_NEAR(a, 5.0, 1e-9);
  auto onEllipse = [&](skc_SolverXY v) {
    double u = v.x * std::cos(phi) + v.y * std::sin(phi), w = -v.x * std::sin(phi) + v.y * std::cos(phi);
    return (u / a) * (u / a) + (w / b) * (w / b);
  };
  EXPECT_NEAR(onEllipse(s.Point(p)), 1.0, 1e-8);
  // The tangent line touches the ellipse once: the closest approach is 0
  // and the line does not cut it.
  auto A = s.Point(l0), Bp = s.Point(l1);
  double minValue = 1e9;
  for (int i = 0; i <= 20000; ++i) {
    double t = -1.0 + 3.0 * i / 20000;
    minValue = std::min(minValue, onEllipse({A.x + t * (Bp.x - A.x), A.y + t * (Bp.y - A.y)}));
  }
  EXPECT_NEAR(minValue, 1.0, 1e-6);
  // Line tangent to the circle: centre-to-line distance equals the radius.
  auto const& m = s.Model();
  auto cc = s.Point(m.At(circle).refs[0]);
  auto la = s.Point(m.At(line2).refs[0]), lb = s.Point(m.At(line2).refs[1]);
  double dist = std::fabs((lb.x - la.x) * (cc.y - la.y) - (lb.y - la.y) * (cc.x - la.x)) / std::hypot(lb.x - la.x, lb.y - la.y);
  EXPECT_NEAR(dist, s.Radius(circle), 1e-9);
}

TEST(SolverCurves, ArcTangentToLineAtSharedVertexMatchesAcrossBackends) {
  for (B backend : {B::OWN_ONLY, B::LIBRARY_ONLY}) {
    skc_SolverSystem s;
    s.SetBackend(backend);
    auto c = s.AddPoint(0, 1), start = s.AddPoint(0, 0), end = s.AddPoint(1, 1);
    auto arc = s.AddArc(c, start, end);
    auto other = s.AddPoint(-3, 0.5);
    auto line = s.AddLine(other, start);
    s.AddConstraint(C::FIXED, {other});
    s.AddConstraint(C::FIXED, {c});
    s.AddConstraint(C::TANGENT, {arc, line});
    auto r = s.AddDimension(D::RADIUS, {arc}, 1.5);
    ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL)) << static_cast<int>(backend);
    EXPECT_NEAR(s.Measure(r), 1.5, 1e-9);
    auto p = s.Point(start), q = s.Point(other), cc = s.Point(c);
    // The radius at the joint is perpendicular to the line.
    EXPECT_NEAR((p.x - q.x) * (p.x - cc.x) + (p.y - q.y) * (p.y - cc.y), 0.0, 1e-8);
    auto e = s.Point(end);
    EXPECT_NEAR(std::hypot(e.x - cc.x, e.y - cc.y), 1.5, 1e-9);
  }
}

// Every constraint kind, solved by each solver that takes it; afterwards each
// equation holds and the library and our own solver agree on the measures.
struct KindCase {
  char const* name;
  std::function<skc_SolverHandle(skc_SolverSystem&)> build;  // gives a dimension to read
  bool library;
};

void PrintTo(KindCase const& k, std::ostream* os) { *os << k.name; }

class SolverKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(SolverKinds, EquationsHoldAndSolversAgree) {
  std::vector<double> measures;
  std::vector<B> backends = {B::OWN_ONLY};
  if (GetParam().library) backends.push_back(B::LIBRARY_ONLY);
  for (B backend : backends) {
    skc_SolverSystem s;
    s.SetBackend(backend);
    auto dim = GetParam().build(s);
    ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL)) << GetParam().name;
    skc_SolverProblem all;
    all.model = const_cast<skc_SolverModel*>(&s.Model());
    for (int h = 1; h <= static_cast<int>(s.Model().items.size()); ++h)
      if (s.Model().IsValid(h) && s.Model().HasEquations(h)) all.items.push_back(h);
    EXPECT_TRUE(skc_SolverNewton::Unmet(all, 1e-7).empty()) << GetParam().name;
    measures.push_back(s.Measure(dim));
  }
  if (measures.size() == 2) {
    EXPECT_NEAR(measures[0], measures[1], 1e-6) << GetParam().name;
  }
}

skc_SolverHandle TwoLines(skc_SolverSystem& s, C kind, skc_SolverHandle& l1, skc_SolverHandle& l2) {
  auto a = s.AddPoint(0, 0), b = s.AddPoint(4, 0.5), c = s.AddPoint(1, 2), d = s.AddPoint(3, 5);
  l1 = s.AddLine(a, b);
  l2 = s.AddLine(c, d);
  s.AddConstraint(C::FIXED, {l1});
  s.AddConstraint(C::FIXED, {c});
  s.AddConstraint(kind, {l1, l2});
  return s.AddDimension(D::ANGLE, {l1, l2}, -1, true);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SolverKinds,
    ::testing::Values(
        KindCase{"parallel",
                 [](skc_SolverSystem& s) {
                   skc_SolverHandle l1, l2;
                   return TwoLines(s, C::PARALLEL, l1, l2);
                 },
                 true},
        KindCase{"perpendicular",
                 [](skc_SolverSystem& s) {
                   skc_SolverHandle l1, l2;
                   return TwoLines(s, C::PERPENDICULAR, l1, l2);
                 },
                 true},
        KindCase{"angle",
                 [](skc_SolverSystem& s) {
                   auto a = s.AddPoint(0, 0), b = s.AddPoint(4, 0), c = s.AddPoint(5, 1);
                   auto l1 = s.AddLine(a, b), l2 = s.AddLine(b, c);
                   s.AddConstraint(C::FIXED, {l1});
                   return s.AddDimension(D::ANGLE, {l1, l2}, 60.0);
                 },
                 true},
        KindCase{"equal length and radius",
                 [](skc_SolverSystem& s) {
                   auto a = s.AddPoint(0, 0), b = s.AddPoint(3, 0), c = s.AddPoint(0, 2), d = s.AddPoint(1, 3);
                   auto l1 = s.AddLine(a, b), l2 = s.AddLine(c, d);
                   s.AddConstraint(C::FIXED, {l1});
                   s.AddConstraint(C::EQUAL_LENGTH, {l1, l2});
                   auto c1 = s.AddCircle(s.AddPoint(10, 0), 2.0), c2 = s.AddCircle(s.AddPoint(15, 0), 1.0);
                   s.AddConstraint(C::FIXED, {c1});
                   s.AddConstraint(C::EQUAL_RADIUS, {c1, c2});
                   s.AddConstraint(C::CONCENTRIC, {c1, c2});
                   s.AddDimension(D::OBLIQUE, {a, b}, -1, true);
                   return s.AddDimension(D::OBLIQUE, {c, d}, -1, true);
                 },
                 true},
        KindCase{"coincident on line and circle",
                 [](skc_SolverSystem& s) {
                   auto a = s.AddPoint(0, 0), b = s.AddPoint(4, 0);
                   auto l = s.AddLine(a, b);
                   s.AddConstraint(C::FIXED, {l});
                   auto circle = s.AddCircle(s.AddPoint(2, 0.5), 1.0);
                   auto p = s.AddPoint(2.5, 0.3);
                   s.AddConstraint(C::COINCIDENT, {p, l});
                   s.AddConstraint(C::COINCIDENT, {p, circle});
                   s.AddConstraint(C::FIXED, {circle});
                   return s.AddDimension(D::HORIZONTAL, {a, p}, -1, true);
                 },
                 true},
        KindCase{"distance and equal distance",
                 [](skc_SolverSystem& s) {
                   auto a = s.AddPoint(0, 0), b = s.AddPoint(4, 0);
                   auto l = s.AddLine(a, b);
                   s.AddConstraint(C::FIXED, {l});
                   auto p = s.AddPoint(1, 2), m = s.AddPoint(2, 1.5);
                   s.AddConstraint(C::FIXED, {p});
                   s.AddConstraint(C::EQUAL_DISTANCE, {p, l, m});
                   s.AddConstraint(C::VERTICAL, {s.AddPoint(2, -3), m});
                   return s.AddDimension(D::DISTANCE, {m, l}, 1.25);
                 },
                 false},
        KindCase{"normal to a circle",
                 [](skc_SolverSystem& s) {
                   auto circle = s.AddCircle(s.AddPoint(0, 0), 2.0);
                   s.AddConstraint(C::FIXED, {circle});
                   auto a = s.AddPoint(3, 1), b = s.AddPoint(5, 1.5);
                   auto l = s.AddLine(a, b);
                   s.AddConstraint(C::FIXED, {a});
                   s.AddConstraint(C::NORMAL, {l, circle});
                   return s.AddDimension(D::DISTANCE, {l, circle}, -1, true);
                 },
                 false}),
    [](auto const& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(SolverModes, RelaxationFitsConflictsAndWeightsKeepValues) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(3, 0);
  s.AddConstraint(C::FIXED, {a});
  auto h = s.AddDimension(D::HORIZONTAL, {a, b});
  auto o = s.AddDimension(D::OBLIQUE, {a, b}, 5.0);
  s.AddConstraint(C::HORIZONTAL, {a, b});
  EXPECT_FALSE(s.Evaluate());
  ASSERT_TRUE(s.Evaluate(skc_EvaluateMode::FULL, skc_SolutionType::RELAXATION));
  EXPECT_GT(s.Point(b).x, 3.0);
  EXPECT_LT(s.Point(b).x, 5.0);
  EXPECT_EQ(s.StatusOf(o), skc_OVER_DEFINED);
  EXPECT_EQ(s.StatusOf(h), skc_OVER_DEFINED);

  skc_SolverSystem w;
  auto p = w.AddPoint(0, 0), q = w.AddPoint(4, 0);
  auto d = w.AddDimension(D::OBLIQUE, {p, q});
  w.SetDimensionValue(d, 6.0);
  ASSERT_TRUE(w.Evaluate(skc_EvaluateMode::CHANGED, skc_SolutionType::MINIMUM_MOVE, {p}));
  EXPECT_NEAR(w.Measure(d), 6.0, 1e-9);
  EXPECT_NEAR(w.Point(p).x, 0.0, 1e-5);
  EXPECT_NEAR(w.Point(q).x, 6.0, 1e-5);
}

TEST(SolverDrag, DynamicEvaluateMovesFromWhereTheDragBegan) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(4, 0);
  auto l = s.AddLine(a, b);
  s.AddConstraint(C::FIXED, {a});
  s.AddConstraint(C::HORIZONTAL, {l});
  ASSERT_TRUE(s.DynamicEvaluate(b, 1.0, 1.0));
  EXPECT_NEAR(s.Point(b).x, 5.0, 1e-6);
  EXPECT_NEAR(s.Point(b).y, 0.0, 1e-9);
  // Measured from the start, not from the last position.
  ASSERT_TRUE(s.DynamicEvaluate(b, 2.0, 0.0));
  EXPECT_NEAR(s.Point(b).x, 6.0, 1e-6);
  // A fixed vertex does not follow the drag.
  ASSERT_TRUE(s.DynamicEvaluate(a, 3.0, 3.0));
  EXPECT_EQ(s.Point(a).x, 0.0);
  // Dragging the whole line keeps it horizontal through the fixed end.
  ASSERT_TRUE(s.DynamicEvaluate(l, 0.0, 2.0));
  EXPECT_NEAR(s.Point(b).y, 0.0, 1e-9);
}

TEST(SolverParameters, ExpressionsDriveDimensions) {
  skc_SolverSystem s;
  Rectangle r(s, 0, 0, 1, 1);
  std::string message;
  ASSERT_TRUE(s.SetParameter("w", "3", message));
  ASSERT_TRUE(s.SetParameter("h", "w * 2 - 1", message)) << message;
  s.BindDimension(r.width, "w");
  s.BindDimension(r.height, "h");
  ASSERT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.Point(r.p[2]).x, 3.0, 1e-9);
  EXPECT_NEAR(s.Point(r.p[2]).y, 5.0, 1e-9);
  ASSERT_TRUE(s.SetParameter("w", "sqrt(16) + 0*pi", message));
  ASSERT_TRUE(s.Evaluate());
  EXPECT_NEAR(s.Point(r.p[2]).y, 7.0, 1e-9);
  // Refusals leave the parameter as it was.
  EXPECT_FALSE(s.SetParameter("w", "h + 1", message));
  EXPECT_EQ(message, "Parameter \"w\" depends on itself.");
  EXPECT_FALSE(s.SetParameter("w", "2 *", message));
  EXPECT_FALSE(s.SetParameter("w", "q + 1", message));
  EXPECT_EQ(message, "Unknown name \"q\" in expression.");
  EXPECT_FALSE(s.SetParameter("2w", "1", message));
  double v;
  ASSERT_TRUE(s.ParameterValue("w", v, message));
  EXPECT_EQ(v, 4.0);
}

TEST(SolverInput, MalformedInputIsRefusedBeforeAnySolve) {
  skc_SolverSystem s;
  auto a = s.AddPoint(0, 0), b = s.AddPoint(1, 0);
  auto l = s.AddLine(a, b);
  auto circle = s.AddCircle(a, 1);
  std::vector<std::function<void()>> bad = {
      [&] { s.AddLine(a, a); },
      [&] { s.AddPoint(NAN, 0); },
      [&] { s.AddCircle(l, 1); },
      [&] { s.AddCircle(a, -1); },
      [&] { s.AddEllipse(a, 0, 1, 0); },
      [&] { s.AddSpline({a}); },
      [&] { s.AddSpline({a, b}, 1, {0, 1}); },
      [&] { s.AddConstraint(C::PARALLEL, {l, circle}); },
      [&] { s.AddConstraint(C::COINCIDENT, {a, a}); },
      [&] { s.AddConstraint(C::TANGENT, {l, l}); },
      [&] { s.AddConstraint(C::SYMMETRY, {a, l, l}); },
      [&] { s.AddConstraint(C::EQUAL_RADIUS, {l, circle}); },
      [&] { s.AddConstraint(C::HORIZONTAL, {circle}); },
      [&] { s.AddConstraint(C::FIXED, {999}); },
      [&] { s.AddDimension(D::DISTANCE, {a, b}); },
      [&] { s.AddDimension(D::RADIUS, {l}); },
      [&] { s.AddDimension(D::OBLIQUE, {a, b}, NAN); },
      [&] { s.Remove(a); },
      [&] { s.SetPoint(l, 0, 0); },
      [&] { s.DynamicEvaluate(a, INFINITY, 0); },
  };
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(bad[i](), nex_TextException) << "case " << i;
  EXPECT_TRUE(s.Evaluate(skc_EvaluateMode::FULL));
}

TEST(SolverRouting, OurOwnSolverFirstTheLibraryOnlyWhereItFails) {
  skc_SolverSystem s;
  Rectangle r(s, 0, 0, 2, 2);
  s.SetDimensionValue(r.width, 3.0);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_EQ(s.LastStatistics().libraryCalls, 0);
  EXPECT_EQ(s.LastStatistics().ownCalls, 1);
  s.SetLibraryMaxUnknowns(4);
  s.SetDimensionValue(r.width, 4.0);
  ASSERT_TRUE(s.Evaluate());
  EXPECT_EQ(s.LastStatistics().libraryCalls, 0);
  EXPECT_EQ(s.LastStatistics().ownCalls, 1);
  // The library alone refuses what it cannot take, and nothing moves.
  s.SetBackend(B::LIBRARY_ONLY);
  s.SetDimensionValue(r.width, 5.0);
  auto before = Coordinates(s);
  EXPECT_FALSE(s.Evaluate());
  EXPECT_EQ(Coordinates(s), before);
  // A copy is independent of its original.
  skc_SolverSystem copy = s;
  copy.SetBackend(B::AUTOMATIC);
  ASSERT_TRUE(copy.Evaluate());
  EXPECT_NEAR(copy.Point(r.p[1]).x, 5.0, 1e-9);
  EXPECT_NEAR(s.Point(r.p[1]).x, 4.0, 1e-9);
}

}  // namespace

// A chain grown segment by segment, each level or upright and square to the
// one before, solved after each segment as the sketcher solves: at every
// length from 2 to 12 and every step, the answer, the values, the statuses
// and the freedom are those of a copy whose clusters are made afresh and
// solved whole. Segments drawn exactly hold as added; a segment drawn off
// its direction must be moved; a conflicting dimension fails every solve
// until it is removed, however well the segments added after it hold.
TEST(SolverAdditions, ChainGrownSegmentBySegmentSolvesAsAFreshSystem) {
  enum Drawn { EXACT, SOMETIMES_OFF, CONFLICT };
  for (Drawn drawn : {EXACT, SOMETIMES_OFF, CONFLICT})
    for (int n = 2; n <= 12; ++n) {
      skc_SolverSystem s;
      std::vector<skc_SolverHandle> points{s.AddPoint(0, 0)}, lines, watched;
      s.AddConstraint(C::FIXED, {points[0]});
      skc_SolverHandle conflict = 0;
      for (int k = 1; k <= n; ++k) {
        std::string const where = "drawn " + std::to_string(drawn) + ", n " + std::to_string(n) + ", segment " +
                                  std::to_string(k);
        double x = 10.0 * ((k + 1) / 2), y = 10.0 * (k / 2);
        if (drawn == SOMETIMES_OFF && k % 3 == 0) (k % 2 ? y : x) += 0.75;
        points.push_back(s.AddPoint(x, y));
        lines.push_back(s.AddLine(points[k - 1], points[k]));
        s.AddConstraint(k % 2 ? C::HORIZONTAL : C::VERTICAL, {lines.back()});
        if (k > 1) s.AddConstraint(C::PERPENDICULAR, {lines[k - 2], lines.back()});
        if (drawn == CONFLICT && k == (n + 1) / 2) {
          watched.push_back(s.AddDimension(D::OBLIQUE, {points[0], points[k]}));
          conflict = s.AddDimension(D::OBLIQUE, {points[0], points[k]}, 1.0 + k);
          watched.push_back(conflict);
        }
        if (drawn == CONFLICT && k == n && conflict && n > 2) {
          s.Remove(conflict);
          watched.pop_back();
          conflict = 0;
        }
        skc_SolverSystem fresh(s);
        fresh.SetClustering(true);
        bool const ok = s.Evaluate(), freshOk = fresh.Evaluate(skc_EvaluateMode::FULL);
        ASSERT_EQ(ok, freshOk) << where;
        EXPECT_EQ(ok, conflict == 0) << where;
        std::vector<double> const a = Coordinates(s), b = Coordinates(fresh);
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << where << ", value " << i;
        for (skc_SolverHandle h : points) EXPECT_EQ(s.StatusOf(h), fresh.StatusOf(h)) << where;
        for (skc_SolverHandle h : watched) EXPECT_EQ(s.StatusOf(h), fresh.StatusOf(h)) << where;
        EXPECT_EQ(s.DegreesOfFreedom(), fresh.DegreesOfFreedom()) << where;
        if (ok)
          for (std::size_t i = 1; i < lines.size(); ++i) {
            skc_SolverXY p = s.Point(points[i - 1]), q = s.Point(points[i]), r = s.Point(points[i + 1]);
            EXPECT_NEAR((q.x - p.x) * (r.x - q.x) + (q.y - p.y) * (r.y - q.y), 0.0, 1e-9) << where;
          }
      }
    }
}

// Two chains grown by turns (so that their values and items interleave),
// then joined at their ends by an upright segment: the cluster that takes
// the other in keeps its members in the order a fresh system gives, so at
// every length from 2 to 12 the joined system solves, moves and counts
// its freedom as a copy whose clusters are made afresh. A copy made
// before the join keeps two clusters and its own values.
TEST(SolverAdditions, ChainsJoinedAtTheirEndsSolveAsAFreshSystem) {
  for (int n = 2; n <= 12; ++n)
    for (bool off : {false, true}) {
      std::string const where = "n " + std::to_string(n) + (off ? ", join drawn off" : ", join exact");
      skc_SolverSystem s;
      std::vector<skc_SolverHandle> points[2], lines[2];
      for (int c = 0; c < 2; ++c) {
        points[c].push_back(s.AddPoint(0, 100.0 * c));
        s.AddConstraint(C::FIXED, {points[c][0]});
      }
      for (int k = 1; k <= n; ++k)
        for (int c = 0; c < 2; ++c) {
          double x = 10.0 * ((k + 1) / 2), y = 100.0 * c + 10.0 * (k / 2);
          points[c].push_back(s.AddPoint(x, y));
          lines[c].push_back(s.AddLine(points[c][k - 1], points[c][k]));
          s.AddConstraint(k % 2 ? C::HORIZONTAL : C::VERTICAL, {lines[c].back()});
          if (k > 1) s.AddConstraint(C::PERPENDICULAR, {lines[c][k - 2], lines[c].back()});
        }
      ASSERT_TRUE(s.Evaluate()) << where;
      int const apart = s.NumberOfClusters();
      skc_SolverSystem before(s);
      auto const valuesBefore = Coordinates(s);
      if (off) s.SetPoint(points[1][n], s.Point(points[1][n]).x + 0.5, s.Point(points[1][n]).y);
      skc_SolverHandle join = s.AddLine(points[0][n], points[1][n]);
      s.AddConstraint(C::VERTICAL, {join});
      skc_SolverSystem fresh(s);
      fresh.SetClustering(true);
      bool const ok = s.Evaluate(), freshOk = fresh.Evaluate(skc_EvaluateMode::FULL);
      ASSERT_TRUE(ok) << where;
      ASSERT_TRUE(freshOk) << where;
      std::vector<double> const a = Coordinates(s), b = Coordinates(fresh);
      ASSERT_EQ(a.size(), b.size()) << where;
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << where << ", value " << i;
      EXPECT_NEAR(s.Point(points[0][n]).x, s.Point(points[1][n]).x, 1e-9) << where;
      for (int c = 0; c < 2; ++c)
        for (skc_SolverHandle h : points[c]) EXPECT_EQ(s.StatusOf(h), fresh.StatusOf(h)) << where;
      EXPECT_EQ(s.DegreesOfFreedom(), fresh.DegreesOfFreedom()) << where;
      EXPECT_EQ(before.NumberOfClusters(), apart) << where;
      EXPECT_EQ(Coordinates(before), valuesBefore) << where;
    }
}
