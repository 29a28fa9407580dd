// Smoothing across the long sides of a thin four-sided face: the nodes of
// the two long sides, on the mappable region, are pulled toward each other
// so that the grid lines across the strip run straight. Ends and vertices
// between coedges stay, nodes stay on their edges and in order, and the
// mesh between the moved sides is valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_CurvedFaces.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "mms_RegionProbe.h"
#include "msh_Mesh.h"
#include "tst_Geometry.h"

namespace {

std::unique_ptr<mms_MRTopRect> RectOf(gml_FaceGI const* face) {
  return std::make_unique<mms_MRTopRect>(face, true, true, true, 60, 36, false, false, true, true, false, false);
}

// Nodes of the mappable region's side.
std::vector<gsl_Point> NodesOf(mms_MappableRg2D const& m, int side) {
  std::vector<gsl_Point> out;
  mms_MesherEdge const& e = m.Side(side);
  for (int k = 0; k < e.NumNodes(); ++k) out.emplace_back(e.Node(k)[0], e.Node(k)[1], e.Node(k)[2]);
  return out;
}

// A strip in the plane: `length` along x by `width` along y (along y by x
// when turned). The long edges get `counts` elements, the bottom cut at
// x = cut into two edges (none when cut is 0), the top biased by `topBias`
// from its left end; the short edges get two.
struct StripCase {
  char const* name;
  double length, width;
  bool turned;
  double cut;
  int bottomLeft, bottomRight, top;
  double topBias;
  bool moves;
};

void PrintTo(StripCase const& c, std::ostream* os) { *os << c.name; }

class AcrossSides : public ::testing::TestWithParam<StripCase> {};

TEST_P(AcrossSides, LongSidesLineUpOnAPlane) {
  StripCase const& c = GetParam();
  // Strip coordinates (along, across) to the plane and back.
  auto place = [&](double a, double b) { return c.turned ? std::array<double, 2>{b, a} : std::array<double, 2>{a, b}; };
  auto along = [&](gsl_Point const& p) { return c.turned ? p.y() : p.x(); };
  auto across = [&](gsl_Point const& p) { return c.turned ? p.x() : p.y(); };
  std::vector<std::array<double, 2>> polygon = {place(0, 0)};
  if (c.cut > 0) polygon.push_back(place(c.cut, 0));
  for (auto p : {place(c.length, 0), place(c.length, c.width), place(0, c.width)}) polygon.push_back(p);
  // Counter-clockwise in the plane: turning the strip mirrors it.
  if (c.turned) std::reverse(polygon.begin() + 1, polygon.end());
  auto model = tst_PolygonFace(polygon);
  gml_FaceGI* face = model->GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) {
    gsl_Point a = e->StartVertex()->Point(), b = e->EndVertex()->Point();
    dns_EdgeDensity* d = dns_SetDensity(e);
    if (std::fabs(across(a) - across(b)) > 1e-9) {
      d->SetNumElements(2);
    } else if (across(a) > c.width / 2) {
      d->SetBiased(c.top, c.topBias);
      d->SetFirstElemVertex(along(a) < along(b) ? e->StartVertex() : e->EndVertex());
    } else {
      bool left = std::min(along(a), along(b)) < 1e-9;
      d->SetNumElements(c.cut > 0 && !left ? c.bottomRight : c.bottomLeft);
    }
  }
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  ASSERT_EQ(r->Kind(), mms_TRK_FourSided);
  mms_MappableRg2D& m = mms_MRTopRectProbe::Mappable(*r);
  // The long sides of the mappable region: both ends on one long edge.
  int first = std::fabs(across(NodesOf(m, 0).front()) - across(NodesOf(m, 0).back())) < 1e-9 ? 0 : 1;
  int second = first + 2;
  std::vector<gsl_Point> before[2] = {NodesOf(m, first), NodesOf(m, second)};
  mms_MRTopRectProbe::ApplyOppositeSidesSmoothing(*r);
  std::vector<gsl_Point> after[2] = {NodesOf(m, first), NodesOf(m, second)};
  // Seed positions would put the moved nodes back: they are no longer
  // used once the region could smooth.
  bool equalCounts = c.bottomLeft + c.bottomRight == c.top;
  EXPECT_EQ(r->UseSeedPositions(), !equalCounts);

  double gapBefore = 0, gapAfter = 0;
  bool same = true;
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(after[s].size(), before[s].size());
    std::size_t n = after[s].size();
    EXPECT_EQ(after[s].front().Distance(before[s].front()), 0.0) << "start of side " << s;
    EXPECT_EQ(after[s].back().Distance(before[s].back()), 0.0) << "end of side " << s;
    mms_MesherEdge const& e = m.Side(s == 0 ? first : second);
    for (std::size_t k = 0; k < n; ++k) {
      gsl_Point const& p = after[s][k];
      same = same && p.Distance(before[s][k]) == 0.0;
      EXPECT_NEAR(across(p), across(before[s][k]), 1e-9) << "side " << s << " node " << k << " left its edge";
      if (k > 0) {
        EXPECT_GT(std::fabs(along(p) - along(after[s][k - 1])), 1e-6) << "side " << s << " node " << k;
      }
      // The row's parameters stay its normalised lengths.
      EXPECT_NEAR(e.Parameter(int(k)), std::fabs(along(p) - along(after[s][0])) / c.length, 1e-9)
          << "side " << s << " node " << k;
      // The vertex of the cut stays.
      if (c.cut > 0 && std::fabs(along(before[s][k]) - c.cut) < 1e-9 && across(before[s][k]) < c.width / 2) {
        EXPECT_EQ(p.Distance(before[s][k]), 0.0) << "the cut vertex moved";
      }
    }
  }
  if (!equalCounts) {
    EXPECT_TRUE(same);
    return;
  }
  for (std::size_t k = 0; k < after[0].size(); ++k) {
    double b = std::fabs(along(before[0][k]) - along(before[1][k])), a = std::fabs(along(after[0][k]) - along(after[1][k]));
    EXPECT_LE(a, b + 1e-12) << "grid line " << k << " leans further";
    gapBefore += b;
    gapAfter += a;
  }
  if (c.moves)
    EXPECT_LT(gapAfter, 0.5 * gapBefore);
  else
    EXPECT_TRUE(same);
  std::unique_ptr<msh_Mesh2D> mesh = mms_MRTopRectProbe::Mesh(*r);
  EXPECT_EQ(mms_curved::FaceMeshFault(*mesh, face, mms_curved::OracleOf(face), 1e-9), "");
}

INSTANTIATE_TEST_SUITE_P(
    Strips, AcrossSides,
    ::testing::Values(StripCase{"BiasedTopAlongX", 10, 1, false, 0, 8, 0, 8, 1.3, true},
                      StripCase{"BiasedTopAlongY", 10, 1, true, 0, 8, 0, 8, 1.3, true},
                      StripCase{"ShrinkingTop", 12, 2, false, 0, 12, 0, 12, 0.8, true},
                      StripCase{"BottomCutAt3", 10, 1, false, 3, 2, 6, 8, 1.0, true},
                      StripCase{"BottomCutAt3AlongY", 10, 1, true, 3, 2, 6, 8, 1.0, true},
                      StripCase{"JustOverFiveTimes", 5.2, 1, false, 0, 6, 0, 6, 1.4, true},
                      StripCase{"FiveTimesIsNotThin", 5, 1, false, 0, 6, 0, 6, 1.4, false},
                      StripCase{"FourTimesIsNotThin", 4, 1, true, 0, 6, 0, 6, 1.4, false},
                      StripCase{"CountsDiffer", 10, 1, false, 0, 8, 0, 9, 1.3, false}),
    [](::testing::TestParamInfo<StripCase> const& i) { return std::string(i.param.name); });

// A band of a cylinder of radius 10, one radian round and 1 high: the arcs
// are the long sides. Their nodes stay on their circles, turn into line
// across the band, and the band's mesh is valid.
TEST(AcrossSidesOnACylinder, ArcNodesLineUpAndStayOnTheirCircles) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(gp_Ax2(), 10.0, 1.0, 1.0).Shape());
  gml_FaceGI* face = mms_curved::FaceOfKind(model, gml_CylinderSurface);
  ASSERT_TRUE(face);
  for (gml_EdgeGI* e : face->Edges()) {
    dns_EdgeDensity* d = dns_SetDensity(e);
    bool arc = std::fabs(e->StartVertex()->Point().z() - e->EndVertex()->Point().z()) < 1e-9;
    bool top = e->StartVertex()->Point().z() > 0.5;
    if (!arc)
      d->SetNumElements(2);
    else if (top)
      d->SetBiased(10, 1.25);
    else
      d->SetNumElements(10);
  }
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  ASSERT_EQ(r->Kind(), mms_TRK_FourSided);
  mms_MappableRg2D& m = mms_MRTopRectProbe::Mappable(*r);
  auto z = [](gsl_Point const& p) { return p.z(); };
  int first = std::fabs(z(NodesOf(m, 0).front()) - z(NodesOf(m, 0).back())) < 1e-9 ? 0 : 1;
  std::vector<gsl_Point> before[2] = {NodesOf(m, first), NodesOf(m, first + 2)};
  mms_MRTopRectProbe::ApplyOppositeSidesSmoothing(*r);
  std::vector<gsl_Point> after[2] = {NodesOf(m, first), NodesOf(m, first + 2)};
  auto angle = [](gsl_Point const& p) { return std::atan2(p.y(), p.x()); };
  double gapBefore = 0, gapAfter = 0;
  for (std::size_t k = 0; k < after[0].size(); ++k) {
    for (int s = 0; s < 2; ++s) {
      gsl_Point const& p = after[s][k];
      EXPECT_NEAR(std::hypot(p.x(), p.y()), 10.0, 1e-7) << "side " << s << " node " << k;
      EXPECT_NEAR(p.z(), before[s][k].z(), 1e-9) << "side " << s << " node " << k;
    }
    double b = std::fabs(angle(before[0][k]) - angle(before[1][k])), a = std::fabs(angle(after[0][k]) - angle(after[1][k]));
    EXPECT_LE(a, b + 1e-12) << "grid line " << k;
    gapBefore += b;
    gapAfter += a;
  }
  EXPECT_LT(gapAfter, 0.5 * gapBefore);
  std::unique_ptr<msh_Mesh2D> mesh = mms_MRTopRectProbe::Mesh(*r);
  EXPECT_EQ(mms_curved::FaceMeshFault(*mesh, face, mms_curved::OracleOf(face), mms_curved::Shortfall(10)), "");
}

// Without a mappable region (no mesh being built) nothing is smoothed; the
// seed positions are still given up.
TEST(AcrossSidesWithoutAMesh, NothingIsSmoothed) {
  auto model = tst_PolygonFace({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(4);
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  mms_MRTopRectProbe::ApplyOppositeSidesSmoothing(*r);
  EXPECT_FALSE(r->UseSeedPositions());
}

}  // namespace
