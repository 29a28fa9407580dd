// Placing faces into the caps of a general sweep: the normal limits of a
// cap and of a bent cap, and the exchange of caps before any bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mms_GenSweepFixtures.h"
#include "mms_MRGenSweep2D.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// A unit vector in the xz plane whose angle to +z is exactly `angle` as
// the vector arithmetic computes it.
gsl_Vector AtExactAngle(double angle) {
  gsl_Vector const z(0, 0, 1);
  for (double a = angle, step = 0; step < 64; ++step) {
    gsl_Vector n(std::sin(a), 0, std::cos(a));
    double const got = z.Angle(n);
    if (got == angle) return n;
    a = got < angle ? std::nextafter(a, 4.0) : std::nextafter(a, -4.0);
  }
  ADD_FAILURE() << "no vector at the angle";
  return z;
}

// The unit vector at `fromZ` to +z and `fromOther` to the given unit
// vector of the xz plane.
gsl_Vector AtAngles(double fromZ, gsl_Vector const& other, double fromOther) {
  double const a = std::atan2(other.x(), other.z());
  double const c = (std::cos(fromOther) - std::cos(fromZ) * std::cos(a)) / (std::sin(fromZ) * std::sin(a));
  double const phi = std::acos(std::max(-1.0, std::min(1.0, c)));
  return {std::sin(fromZ) * std::cos(phi), std::sin(fromZ) * std::sin(phi), std::cos(fromZ)};
}

}  // namespace

TEST(mms_GenSweepCaps, NormalLimitsOfACap) {
  mms_SweepSolid box = mms_SquarePrism();
  gsl_Vector const nS(0, 0, 1);
  struct Row {
    char const* name;
    double angle;
    bool accepted;
    bool bend;
  } const rows[] = {
      {"within the bend angle", 40 * kDeg, true, false},
      {"exactly the bend angle", 0.7155825498567225, true, true},
      {"between bend and cap angle", 80 * kDeg, true, true},
      {"exactly the cap normal angle", 1.6580603459336605, false, false},
      {"beyond the cap normal angle", 100 * kDeg, false, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_MRGenSweep2D region(box.cell, false);
    gsl_Vector const n = AtExactAngle(r.angle);
    double reported = -1;
    EXPECT_EQ(region.AcceptCapNormal(nS, n, reported), r.accepted);
    EXPECT_EQ(reported, nS.Angle(n));
    EXPECT_EQ(region.BendSeen(), r.bend);
    if (r.bend) {
      EXPECT_LT(region.BendNormal().Angle(n), 1e-12);
    }
  }
}

// Once bent, a face must stay within the bend angle of the reference and
// of the bend normal.
TEST(mms_GenSweepCaps, BentCapJudgesAgainstTheBendNormal) {
  mms_SweepSolid box = mms_SquarePrism();
  gsl_Vector const nS(0, 0, 1);
  gsl_Vector const bend(std::sin(50 * kDeg), 0, std::cos(50 * kDeg));
  struct Row {
    char const* name;
    double fromReference, fromBend;
    bool accepted;
  } const rows[] = {
      {"40 from the reference, 45 from the bend", 40, 45, false},
      {"40 from the reference, 10 from the bend", 40, 10, true},
      {"42 from the reference, 10 from the bend", 42, 10, false},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    mms_MRGenSweep2D region(box.cell, false);
    double angle = 0;
    ASSERT_TRUE(region.AcceptCapNormal(nS, bend, angle));
    ASSERT_TRUE(region.BendSeen());
    gsl_Vector const n = AtAngles(r.fromReference * kDeg, bend, r.fromBend * kDeg);
    ASSERT_NEAR(nS.Angle(n), r.fromReference * kDeg, 1e-9);
    ASSERT_NEAR(bend.Angle(n), r.fromBend * kDeg, 1e-9);
    EXPECT_EQ(region.AcceptCapNormal(nS, n, angle), r.accepted);
    if (r.fromReference * kDeg < region.BendAngle()) {
      EXPECT_NEAR(angle, r.fromBend * kDeg, 1e-9);
    }
  }
}

// Exchanging the caps can raise the bend before any bend normal was
// chosen; the face's own normal then becomes the bend, so that later
// faces are judged against a real direction.
TEST(mms_GenSweepCaps, ExchangeBeforeAnyBendTakesTheFaceNormal) {
  mms_SweepSolid box = mms_SquarePrism();
  gml_FaceGI const* bottom = box.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* top = box.FaceNear(0.5, 0.5, 1);
  gml_FaceGI const* wall = box.FaceNear(0.5, 0, 0.5);
  mms_MRGenSweep2D region(box.cell, false);
  region.SetCapState({bottom}, {top}, gsl_Vector(0, 0, -1), gsl_Vector(0, 0, 1));
  ASSERT_FALSE(region.BendSeen());
  gsl_Vector const n = region.RepresentativeNormal(wall);
  region.ExchangeCaps(wall, n, region.BendAngle());
  EXPECT_TRUE(region.BendSeen());
  ASSERT_EQ(region.CapS().size(), 2u);
  EXPECT_EQ(region.CapS()[0], top);
  EXPECT_EQ(region.CapS()[1], wall);
  ASSERT_EQ(region.CapT().size(), 1u);
  EXPECT_EQ(region.CapT()[0], bottom);
  gsl_Vector const& bend = region.BendNormal();
  EXPECT_FALSE(bend.IsZero());
  EXPECT_LT(bend.Angle(n), 1e-12);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(bend[i]));
  // Near the reference but far from the bend: refused with a real angle.
  double angle = -1;
  gsl_Vector const nS = region.SourceNormal();
  gsl_Vector const tilted(std::sin(10 * kDeg), 0, nS.z() > 0 ? std::cos(10 * kDeg) : -std::cos(10 * kDeg));
  EXPECT_FALSE(region.AcceptCapNormal(nS, tilted, angle));
  EXPECT_TRUE(std::isfinite(angle));
  EXPECT_GE(angle, region.BendAngle());
  // Every vertex of the caps is in its set.
  for (gml_VertexGI const* v : top->Vertices()) EXPECT_TRUE(region.SourceVertexSet().Test(uint32_t(v->GetGCIndex())));
  for (gml_VertexGI const* v : bottom->Vertices())
    EXPECT_TRUE(region.TargetVertexSet().Test(uint32_t(v->GetGCIndex())));
}
