// The solver entry points and the constraint checker, one table of cases:
// the freedom each case starts from, what it is asked, whether it succeeds,
// where it puts the movable geometry and the freedom it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "asoF_ConstraintChecker.h"
#include "asoF_Solver.h"
#include "asoF_Transform.h"
#include "tst_Support.h"

namespace {

double const Pi = 3.141592653589793;

void ExpectAt(gsl_Point const& got, gsl_Point const& want) {
  EXPECT_NEAR(got.Distance(want), 0.0, 1e-9) << "(" << got.x() << ", " << got.y() << ", " << got.z() << ")";
}

void ExpectAlong(gsl_Vector const& got, gsl_Vector const& want) {
  EXPECT_NEAR((got.Normalized() - want.Normalized()).Length(), 0.0, 1e-9)
      << "(" << got.x() << ", " << got.y() << ", " << got.z() << ")";
}

struct SolverCase {
  char const* name;
  // Sets the collector up, solves, and checks the outcome (given the result
  // and the matrix the solver wrote).
  std::function<bool(asoF_Collector&, gsl_Matrix&)> solve;
  bool succeeds;
  std::function<void(asoF_Collector const&, gsl_Matrix const&)> check;
};

class aso_SolverTest : public ::testing::TestWithParam<SolverCase> {};

TEST_P(aso_SolverTest, SolvesWithinTheFreedomLeft) {
  asoF_Collector c(nullptr, 1);
  gsl_Matrix m;
  EXPECT_EQ(GetParam().solve(c, m), GetParam().succeeds);
  if (GetParam().check) GetParam().check(c, m);
}

gsl_Point const origin(0, 0, 0);

void Planar(asoF_Collector& c) {
  c.AllowTranslationInPlane(gsl_Vector(0, 0, 1), origin);
  c.AllowRotationAbout(gsl_Vector(0, 0, 1));
}

void Unmoved(asoF_Collector const&, gsl_Matrix const& m) { EXPECT_TRUE(m.IsIdentity()); }

SolverCase const solverCases[] = {
    // A free instance through one, two and three coincident points.
    {"free_one_point",
     [](asoF_Collector& c, gsl_Matrix& m) { return asoF_SolvePointCoincidence(c, gsl_Point(1, 1, 1), gsl_Point(4, 5, 6), m); },
     true,
     [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(1, 1, 1)), gsl_Point(4, 5, 6));
       EXPECT_EQ(c.GetTranslationalState(), 0);
       EXPECT_EQ(c.GetRotationalState(), 3);
       ExpectAt(c.TransPoint(), gsl_Point(4, 5, 6));
     }},
    {"free_second_point_at_the_same_distance",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       return asoF_SolvePointCoincidence(c, gsl_Point(2, 0, 0), gsl_Point(0, 2, 0), m);
     },
     true,
     [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(2, 0, 0)), gsl_Point(0, 2, 0));
       ExpectAt(m.Apply(origin), origin);
       EXPECT_EQ(c.GetRotationalState(), 1);
       ExpectAlong(c.RotAxis(), gsl_Vector(0, 1, 0));
     }},
    {"free_third_point_swings_about_the_axis",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.AllowRotationAbout(gsl_Vector(0, 1, 0));
       return asoF_SolvePointCoincidence(c, gsl_Point(1, 3, 0), gsl_Point(0, 3, 1), m);
     },
     true,
     [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(1, 3, 0)), gsl_Point(0, 3, 1));
       ExpectAt(m.Apply(gsl_Point(0, 5, 0)), gsl_Point(0, 5, 0));
       EXPECT_EQ(c.GetRotationalState(), 0);
     }},
    {"fixed_point_different_distances_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       return asoF_SolvePointCoincidence(c, gsl_Point(2, 0, 0), gsl_Point(0, 3, 0), m);
     },
     false, Unmoved},
    {"fixed_point_distances_equal_within_the_tolerance",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       return asoF_SolvePointCoincidence(c, gsl_Point(0.6, 0.8, 0), gsl_Point(0, 0, 1 + 1e-9), m);
     },
     true,
     [](asoF_Collector const&, gsl_Matrix const& m) { ExpectAt(m.Apply(gsl_Point(0.6, 0.8, 0)), gsl_Point(0, 0, 1)); }},
    {"fixed_point_about_an_axis_farther_target_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.AllowRotationAbout(gsl_Vector(0, 1, 0));
       return asoF_SolvePointCoincidence(c, gsl_Point(0, 0, 3), gsl_Point(0, 0, 7), m);
     },
     false, Unmoved},
    {"fixed_point_about_an_axis_nearer_target_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.AllowRotationAbout(gsl_Vector(0, 1, 0));
       return asoF_SolvePointCoincidence(c, gsl_Point(0, 0, 7), gsl_Point(3, 0, 0), m);
     },
     false, Unmoved},
    {"fully_fixed_coincident_points",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.FixRotation();
       return asoF_SolvePointCoincidence(c, gsl_Point(1, 2, 3), gsl_Point(1, 2, 3), m);
     },
     true, Unmoved},
    {"planar_offset_in_z_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePointCoincidence(c, gsl_Point(0, 0, 0), gsl_Point(1, 1, 1), m);
     },
     false, Unmoved},
    {"planar_offset_in_plane",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePointCoincidence(c, gsl_Point(0, 0, 0), gsl_Point(1, 1, 0), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(origin), gsl_Point(1, 1, 0));
       EXPECT_EQ(c.GetTranslationalState(), 0);
     }},
    {"planar_points_already_coincident",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePointCoincidence(c, gsl_Point(1, 1, 0), gsl_Point(1, 1, 0), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       EXPECT_TRUE(m.IsIdentity());
       EXPECT_EQ(c.GetTranslationalState(), 0);
     }},
    {"axis_point_along_the_axis",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.AllowTranslationAlong(gsl_Vector(0, 1, 0), origin);
       c.FixRotation();
       return asoF_SolvePointCoincidence(c, gsl_Point(0, 1, 0), gsl_Point(0, 4, 0), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(0, 1, 0)), gsl_Point(0, 4, 0));
       EXPECT_EQ(c.GetTranslationalState(), 0);
     }},
    {"axis_point_off_the_axis_without_rotation_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.AllowTranslationAlong(gsl_Vector(0, 1, 0), origin);
       c.FixRotation();
       return asoF_SolvePointCoincidence(c, gsl_Point(1, 0, 0), gsl_Point(0, 2, 1), m);
     },
     false, Unmoved},
    {"axis_point_turned_about_the_axis",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.AllowTranslationAlong(gsl_Vector(0, 1, 0), origin);
       c.AllowRotationAbout(gsl_Vector(0, 1, 0));
       return asoF_SolvePointCoincidence(c, gsl_Point(1, 0, 0), gsl_Point(0, 2, 1), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(1, 0, 0)), gsl_Point(0, 2, 1));
       EXPECT_EQ(c.GetRotationalState(), 0);
     }},
    // Directions.
    {"opposite_directions_free_rotation_turn_by_pi",
     [](asoF_Collector& c, gsl_Matrix& m) {
       return asoF_SolveDirectionAlignment(c, gsl_Vector(0, 0, 1), gsl_Vector(0, 0, -2), gsl_Point(1, 1, 1), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAlong(m.Apply(gsl_Vector(0, 0, -1)), gsl_Vector(0, 0, 1));
       ExpectAt(m.Apply(gsl_Point(1, 1, 1)), gsl_Point(1, 1, 1));
       gsl_Matrix turn = m;
       double cosine = (turn(0, 0) + turn(1, 1) + turn(2, 2) - 1) / 2;
       EXPECT_NEAR(std::acos(std::max(-1.0, std::min(1.0, cosine))), Pi, 1e-9);
       EXPECT_EQ(c.GetRotationalState(), 1);
       ExpectAlong(c.RotAxis(), gsl_Vector(0, 0, 1));
     }},
    {"skew_directions_free_rotation",
     [](asoF_Collector& c, gsl_Matrix& m) {
       return asoF_SolveDirectionAlignment(c, gsl_Vector(0, 1, 0), gsl_Vector(1, 0, 0), origin, m);
     },
     true, [](asoF_Collector const&, gsl_Matrix const& m) { ExpectAlong(m.Apply(gsl_Vector(1, 0, 0)), gsl_Vector(0, 1, 0)); }},
    {"fixed_rotation_same_direction",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixRotation();
       return asoF_SolveDirectionAlignment(c, gsl_Vector(1, 0, 0), gsl_Vector(3, 0, 0), origin, m);
     },
     true, Unmoved},
    {"fixed_rotation_opposite_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixRotation();
       return asoF_SolveDirectionAlignment(c, gsl_Vector(1, 0, 0), gsl_Vector(-1, 0, 0), origin, m);
     },
     false, Unmoved},
    {"one_axis_turns_about_it",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.AllowRotationAbout(gsl_Vector(0, 0, 1));
       return asoF_SolveDirectionAlignment(c, gsl_Vector(0, 1, 0), gsl_Vector(1, 0, 0), gsl_Point(5, 5, 5), m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAlong(m.Apply(gsl_Vector(1, 0, 0)), gsl_Vector(0, 1, 0));
       ExpectAt(m.Apply(origin), origin);
       EXPECT_EQ(c.GetRotationalState(), 0);
     }},
    // Lines.
    {"coincident_edges_fully_fixed",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.FixRotation();
       return asoF_SolveLineOnLine(c, gsl_Vector(1, 0, 0), gsl_Vector(2, 0, 0), gsl_Point(0, 1, 0), gsl_Point(3, 1, 0), 0, m);
     },
     true, Unmoved},
    {"parallel_edges_apart_fully_fixed_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       c.FixRotation();
       return asoF_SolveLineOnLine(c, gsl_Vector(1, 0, 0), gsl_Vector(1, 0, 0), gsl_Point(0, 1, 0), gsl_Point(0, 2, 0), 0, m);
     },
     false, Unmoved},
    {"free_line_moves_across",
     [](asoF_Collector& c, gsl_Matrix& m) {
       return asoF_SolveLineOnLine(c, gsl_Vector(1, 0, 0), gsl_Vector(1, 0, 0), gsl_Point(0, 1, 1), gsl_Point(5, 3, 4), 0, m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(5, 3, 4)), gsl_Point(5, 1, 1));
       EXPECT_EQ(c.GetTranslationalState(), 1);
       ExpectAlong(c.TransAxis(), gsl_Vector(1, 0, 0));
     }},
    {"skew_lines_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       return asoF_SolveLineOnLine(c, gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0), origin, origin, 0, m);
     },
     false, Unmoved},
    // Planes.
    {"free_plane_onto_plane_with_clearance",
     [](asoF_Collector& c, gsl_Matrix& m) {
       return asoF_SolvePlaneOnPlane(c, gsl_Vector(0, 0, 1), gsl_Vector(0, 0, -1), gsl_Point(0, 0, 2), gsl_Point(3, 3, 7), 0.5, m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(3, 3, 7)), gsl_Point(3, 3, 2.5));
       EXPECT_EQ(c.GetTranslationalState(), 2);
     }},
    {"planar_motion_opposite_normals_in_place",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePlaneOnPlane(c, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1), gsl_Point(0, 0, 0), gsl_Point(4, 4, 0), 0, m);
     },
     true, Unmoved},
    {"planar_motion_opposite_normals_apart_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePlaneOnPlane(c, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1), gsl_Point(0, 0, 1), gsl_Point(4, 4, 0), 0, m);
     },
     false, Unmoved},
    {"planar_motion_frees_the_translation_through_the_intersection",
     [](asoF_Collector& c, gsl_Matrix& m) {
       Planar(c);
       return asoF_SolvePlaneOnPlane(c, gsl_Vector(1, 0, 0), gsl_Vector(1, 0, 0), gsl_Point(3, 0, 0), gsl_Point(1, 2, 0), 0, m);
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAt(m.Apply(gsl_Point(1, 2, 0)), gsl_Point(3, 2, 0));
       EXPECT_EQ(c.GetTranslationalState(), 1);
       ExpectAt(c.TransPoint(), gsl_Point(3, 2, 0));
       ExpectAlong(c.TransAxis(), gsl_Vector(0, -1, 0));
     }},
    {"fixed_plane_already_in_place",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixTranslation(origin);
       return asoF_SolvePlaneOnPlane(c, gsl_Vector(0, 1, 0), gsl_Vector(0, 1, 0), gsl_Point(0, 2, 0), gsl_Point(9, 2, 9), 0, m);
     },
     true, Unmoved},
    // Coordinate systems.
    {"free_csys_turns_onto_the_fixed_axes",
     [](asoF_Collector& c, gsl_Matrix& m) {
       dtu_DatumCsys movable(gsl_Point(1, 0, 0), gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
       dtu_DatumCsys fixed;
       return asoF_SolveCsysOrientation(c, movable, fixed, m) == 1;
     },
     true, [](asoF_Collector const& c, gsl_Matrix const& m) {
       ExpectAlong(m.Apply(gsl_Vector(0, 1, 0)), gsl_Vector(1, 0, 0));
       ExpectAlong(m.Apply(gsl_Vector(-1, 0, 0)), gsl_Vector(0, 1, 0));
       ExpectAt(m.Apply(gsl_Point(1, 0, 0)), gsl_Point(1, 0, 0));
       EXPECT_EQ(c.GetRotationalState(), 0);
     }},
    {"fixed_rotation_csys_already_parallel",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixRotation();
       dtu_DatumCsys movable(gsl_Point(4, 4, 4), gsl_Vector(1, 0, 0), gsl_Vector(0, 1, 0));
       return asoF_SolveCsysOrientation(c, movable, dtu_DatumCsys(), m) == 1;
     },
     true, Unmoved},
    {"fixed_rotation_csys_turned_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.FixRotation();
       dtu_DatumCsys movable(origin, gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
       return asoF_SolveCsysOrientation(c, movable, dtu_DatumCsys(), m) == 1;
     },
     false, Unmoved},
    {"one_axis_csys_about_another_axis_refused",
     [](asoF_Collector& c, gsl_Matrix& m) {
       c.AllowRotationAbout(gsl_Vector(1, 0, 0));
       dtu_DatumCsys movable(origin, gsl_Vector(0, 1, 0), gsl_Vector(-1, 0, 0));
       return asoF_SolveCsysOrientation(c, movable, dtu_DatumCsys(), m) == 1;
     },
     false, Unmoved},
};

INSTANTIATE_TEST_SUITE_P(Cases, aso_SolverTest, ::testing::ValuesIn(solverCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(asoF_IsPerpendicular, HoldsWithinAThousandthOfADegree) {
  EXPECT_TRUE(asoF_IsPerpendicular(gsl_Vector(1, 0, 0), gsl_Vector(0, 5, 0)));
  double nearly = (90.0 - 0.0009) * Pi / 180.0, off = (90.0 - 0.0011) * Pi / 180.0;
  EXPECT_TRUE(asoF_IsPerpendicular(gsl_Vector(1, 0, 0), gsl_Vector(std::cos(nearly), std::sin(nearly), 0)));
  EXPECT_FALSE(asoF_IsPerpendicular(gsl_Vector(1, 0, 0), gsl_Vector(std::cos(off), std::sin(off), 0)));
  EXPECT_FALSE(asoF_IsPerpendicular(gsl_Vector(), gsl_Vector(0, 1, 0)));
}

TEST(asoF_ConstraintChecker, TranslationWithTranslationFixedGivesZeroAndFalse) {
  asoF_Collector c(nullptr, 1);
  c.FixTranslation(gsl_Point(1, 1, 1));
  for (gsl_Vector v : {gsl_Vector(1, 2, 3), gsl_Vector(0, 0, 0), gsl_Vector(-4, 0, 0)}) {
    gsl_Vector out(9, 9, 9);
    EXPECT_FALSE(asoF_ConstraintChecker::CheckTranslation(c, v, out));
    EXPECT_EQ(out.Length(), 0.0);
  }
}

TEST(asoF_ConstraintChecker, TranslationsAreProjectedOnTheFreedomLeft) {
  asoF_Collector c(nullptr, 1);
  gsl_Vector out;
  c.AllowTranslationAlong(gsl_Vector(1, 0, 0), gsl_Point());
  EXPECT_TRUE(asoF_ConstraintChecker::CheckTranslation(c, gsl_Vector(-2, 0, 0), out));
  EXPECT_FALSE(asoF_ConstraintChecker::CheckTranslation(c, gsl_Vector(2, 3, 0), out));
  ExpectAt(gsl_Point() + out, gsl_Point(2, 0, 0));
  c.AllowTranslationInPlane(gsl_Vector(0, 0, 1), gsl_Point());
  EXPECT_TRUE(asoF_ConstraintChecker::CheckTranslation(c, gsl_Vector(2, 3, 0), out));
  EXPECT_FALSE(asoF_ConstraintChecker::CheckTranslation(c, gsl_Vector(2, 3, 4), out));
  ExpectAt(gsl_Point() + out, gsl_Point(2, 3, 0));
  c.FreeTranslation();
  EXPECT_TRUE(asoF_ConstraintChecker::CheckTranslation(c, gsl_Vector(2, 3, 4), out));
}

struct CheckCase {
  char const* name;
  int tdof, rdof;
  asoF_TransformData in;
  bool admitted;
  gsl_Point from, to;  // where the admitted part takes `from`
};

class aso_CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(aso_CheckTest, AdmitsThePartOfADisplacementTheFreedomAllows) {
  CheckCase const& k = GetParam();
  asoF_Collector c(nullptr, 1);
  gsl_Point anchor(0, 0, 0);
  if (k.tdof == 0) c.FixTranslation(anchor);
  if (k.tdof == 1) c.AllowTranslationAlong(gsl_Vector(1, 0, 0), anchor);
  if (k.tdof == 2) c.AllowTranslationInPlane(gsl_Vector(0, 0, 1), anchor);
  if (k.rdof == 0) c.FixRotation();
  if (k.rdof == 1) c.AllowRotationAbout(gsl_Vector(0, 0, 1));
  asoF_TransformData out;
  EXPECT_EQ(asoF_ConstraintChecker::Check(c, k.in, out), k.admitted);
  ExpectAt(out.Matrix().Apply(k.from), k.to);
}

asoF_TransformData Shift(double x, double y, double z) {
  asoF_TransformData t;
  t.SetTranslation(gsl_Vector(x, y, z));
  return t;
}
asoF_TransformData TurnZ(double angle, gsl_Point const& at = gsl_Point()) {
  return asoF_TransformData(at, gsl_Vector(0, 0, 1), angle, gsl_Vector());
}
asoF_TransformData TurnX(double angle) { return asoF_TransformData(gsl_Point(), gsl_Vector(1, 0, 0), angle, gsl_Vector()); }

CheckCase const checkCases[] = {
    {"fixed_fixed_admits_nothing", 0, 0, Shift(1, 1, 1), true, gsl_Point(1, 0, 0), gsl_Point(1, 0, 0)},
    {"axis_no_rotation_projects", 1, 0, Shift(2, 3, 0), true, gsl_Point(), gsl_Point(2, 0, 0)},
    {"axis_no_rotation_refuses_a_turn", 1, 0, TurnZ(1), false, gsl_Point(1, 0, 0), gsl_Point(1, 0, 0)},
    {"plane_no_rotation_projects", 2, 0, Shift(2, 3, 4), true, gsl_Point(), gsl_Point(2, 3, 0)},
    {"free_no_rotation_drops_the_turn", 3, 0, asoF_TransformData(gsl_Point(), gsl_Vector(0, 0, 1), 1, gsl_Vector(1, 0, 0)),
     true, gsl_Point(), gsl_Point(1, 0, 0)},
    {"fixed_point_turn_about_the_axis", 0, 1, TurnZ(Pi / 2, gsl_Point(5, 5, 5)), true, gsl_Point(1, 0, 0),
     gsl_Point(0, 1, 0)},
    {"fixed_point_turn_about_another_axis_refused", 0, 1, TurnX(1), false, gsl_Point(1, 0, 0), gsl_Point(1, 0, 0)},
    {"fixed_point_refuses_a_shift", 0, 1, Shift(1, 0, 0), false, gsl_Point(), gsl_Point()},
    {"plane_one_axis_projects_a_shift", 2, 1, Shift(1, 1, 1), true, gsl_Point(), gsl_Point(1, 1, 0)},
    {"free_one_axis_keeps_the_turn", 3, 1, TurnZ(Pi), true, gsl_Point(1, 0, 0), gsl_Point(-1, 0, 0)},
    {"free_free_keeps_everything", 3, 3, TurnX(Pi / 2), true, gsl_Point(0, 1, 0), gsl_Point(0, 0, 1)},
    {"fixed_point_free_rotation_refuses_a_shift", 0, 3, Shift(0, 1, 0), false, gsl_Point(), gsl_Point()},
    {"axis_free_rotation_admits_nothing", 1, 3, Shift(1, 0, 0), true, gsl_Point(), gsl_Point()},
};

INSTANTIATE_TEST_SUITE_P(Cases, aso_CheckTest, ::testing::ValuesIn(checkCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(asoF_ConstraintChecker, RotationsAreAdmittedAboutTheAxisLeft) {
  asoF_Collector c(nullptr, 1);
  c.FixTranslation(gsl_Point(1, 0, 0));
  c.AllowRotationAbout(gsl_Vector(0, 0, 1));
  EXPECT_TRUE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(1, 0, 5), gsl_Vector(0, 0, -1)));
  EXPECT_FALSE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(2, 0, 5), gsl_Vector(0, 0, 1)));
  EXPECT_FALSE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(1, 0, 0), gsl_Vector(1, 0, 0)));
  c.FreeRotation();
  EXPECT_TRUE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(1, 0, 0), gsl_Vector(1, 0, 0)));
  EXPECT_FALSE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(1, 1, 0), gsl_Vector(1, 0, 0)));
  c.FixRotation();
  EXPECT_FALSE(asoF_ConstraintChecker::CheckRotation(c, gsl_Point(1, 0, 0), gsl_Vector(0, 0, 1)));
}

}  // namespace
