// Seed offsets of a ring on a periodic face: a zone of a sphere about an axis
// across the sphere's own, away from its seam, so its two loops close
// without one. The offsets pick the seed nearest in the sphere's periodic
// parameter, whatever the counts, the spacing and where the parameter
// starts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_SphericalSurface.hxx>
#include <ShapeFix_Face.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_MRTopRect.h"

namespace {

using namespace mms_curved;

struct RingRow {
  char const* name;
  double seamAngle;  // where the sphere's parameter starts, about z
  int outer, inner;  // element counts of the two loops
  double bias;       // geometric growth of the outer loop's seeds (1: uniform)
  double outerStart, innerStart;  // angles of the loops' vertices about x
};

void PrintTo(RingRow const& row, std::ostream* os) { *os << row.name; }

// The unit sphere about z, its parameter starting at the given angle (its
// seam on the side x < 0), between the circles x = 0.1 and x = 0.6, each
// circle's vertex at its own angle about x.
TopoDS_Shape SphereRing(RingRow const& row) {
  gp_Ax3 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(row.seamAngle), std::sin(row.seamAngle), 0));
  Handle(Geom_SphericalSurface) sphere = new Geom_SphericalSurface(axes, 1.0);
  auto loop = [](double x, double start) {
    gp_Ax2 at(gp_Pnt(x, 0, 0), gp_Dir(1, 0, 0), gp_Dir(0, std::cos(start), std::sin(start)));
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(at, std::sqrt(1 - x * x))).Edge()).Wire();
  };
  BRepBuilderAPI_MakeFace make(sphere, loop(0.1, row.outerStart), true);
  make.Add(loop(0.6, row.innerStart));
  ShapeFix_Face fix(make.Face());
  fix.Perform();
  return fix.Face();
}

class RingOnPeriodicFace : public ::testing::TestWithParam<RingRow> {};

TEST_P(RingOnPeriodicFace, OffsetsPickTheSeedNearestInTheParameter) {
  RingRow const& row = GetParam();
  gml_GeometricModel model(SphereRing(row));
  gml_FaceGI* face = FaceOfKind(model, gml_SphereSurface);
  ASSERT_TRUE(face);
  mms_MRTopRect r(face, true, true, true, 60, 36, false, false, true, true, false, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_EQ(r.Kind(), mms_TRK_TwoLoopRing);
  for (gml_EdgeGI* e : face->Edges()) {
    if (e->Midpoint().x() < 0.35)  // the larger loop
      dns_SetDensity(e)->SetBiased(row.outer, row.bias);
    else
      dns_SetDensity(e)->SetNumElements(row.inner);
  }
  r.SetClosedSideSeedOffsets();

  // The sphere's parameter about z, from the seam angle, in [0, 2 pi).
  double const period = 2 * M_PI;
  auto u = [&](gsl_Point const& p) {
    double a = std::atan2(p.y(), p.x()) - row.seamAngle;
    a = std::fmod(a, period);
    if (a < 0) a += period;
    return period - a <= 0.0001 ? 0.0 : a;
  };
  // The index of the seed of `to` nearest to the start of `from`, the short
  // way round the period; the last node repeats the first.
  auto nearest = [&](mms_SideCurve const& to, mms_SideCurve const& from) {
    double t = u(from.StartPosition());
    int best = 0;
    double d = 1e300;
    for (int j = 0; j + 1 < to.NumNodes(); ++j) {
      double e = std::fabs(t - u(to.NodePosition(j)));
      e = std::min(e, period - e);
      if (e < d - 1e-9) d = e, best = j;  // the first of equals
    }
    return best;
  };
  mms_SideCurve const& s0 = r.Side(0);
  mms_SideCurve const& s1 = r.Side(1);
  ASSERT_TRUE(s0.HasNodes() && s1.HasNodes());
  int const n0 = s0.NumNodes() - 1, n1 = s1.NumNodes() - 1;
  EXPECT_TRUE((n0 == row.outer && n1 == row.inner) || (n0 == row.inner && n1 == row.outer));
  int const second = nearest(s1, s0);
  EXPECT_EQ(r.SeedOffset(1), second);
  EXPECT_EQ(r.SeedOffset(0), second != 0 ? nearest(s0, s1) : 0);
  EXPECT_EQ(r.HasSeedOffset(1), second != 0);
  EXPECT_EQ(r.HasSeedOffset(3), second != 0);
  RecordProperty("offsets", std::to_string(r.SeedOffset(0)) + " " + std::to_string(r.SeedOffset(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Rims, RingOnPeriodicFace,
    ::testing::Values(RingRow{"SameStarts_4_4", M_PI, 4, 4, 1.0, 0.0, 0.0},
                      RingRow{"SameStarts_Biased_9_6", M_PI, 9, 6, 1.4, 0.0, 0.0},
                      RingRow{"InnerTurned40_7_3", M_PI, 7, 3, 1.0, 0.0, 0.7},
                      RingRow{"InnerTurned90_12_5", M_PI, 12, 5, 1.0, 0.0, M_PI / 2},
                      RingRow{"OuterTurned150_8_8", 2 * M_PI / 3, 8, 8, 1.0, 2.6, 0.0},
                      RingRow{"BothTurned_Biased_10_4", 2 * M_PI / 3, 10, 4, 1.6, 1.0, -2.0},
                      RingRow{"InnerTurned200_6_11", -1.745, 6, 11, 1.0, 0.0, 3.5},
                      RingRow{"BothTurned_Biased_5_9", -1.745, 5, 9, 0.7, -0.4, 2.2},
                      RingRow{"OuterTurned60_16_7", 1.75, 16, 7, 1.0, 1.05, 0.0},
                      RingRow{"BothTurned_Biased_13_13", -2.5, 13, 13, 1.3, 2.9, -1.3},
                      RingRow{"InnerTurned30_2_2", M_PI, 2, 2, 1.0, 0.0, 0.5},
                      RingRow{"InnerTurned100_24_23", M_PI, 24, 23, 1.1, 0.0, 1.75}),
    [](::testing::TestParamInfo<RingRow> const& i) { return std::string(i.param.name); });

}  // namespace
