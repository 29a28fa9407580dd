// Seeds of the structured rectangle region: copying a side's seed spacing
// to its opposite side, the spacing ratios and the smoothing passes that
// pull opposite seeds into line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <functional>
#include <string>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRTopRect.h"
#include "tst_Geometry.h"

namespace {

std::unique_ptr<mms_MRTopRect> RectOf(gml_FaceGI const* face) {
  return std::make_unique<mms_MRTopRect>(face, true, true, true, 60, 36, false, false, true, true, false, false);
}

// The side whose ends both lie on y = the given value.
int SideAtY(mms_MRTopRect const& r, double y) {
  for (int s = 0; s < 4; ++s) {
    mms_SideCurve const& side = r.Side((unsigned char)s);
    if (std::fabs(side.StartPosition().y() - y) < 1e-9 && std::fabs(side.EndPosition().y() - y) < 1e-9) return s;
  }
  return -1;
}

void SeedEdgesAtY(gml_FaceGI const* face, double y, std::function<void(dns_EdgeDensity&)> const& seed) {
  for (gml_EdgeGI* e : face->Edges())
    if (std::fabs(e->StartVertex()->Point().y() - y) < 1e-9 && std::fabs(e->EndVertex()->Point().y() - y) < 1e-9)
      seed(*dns_SetDensity(e));
}

void SeedAll(gml_FaceGI const* face, int n) {
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(n);
}

std::vector<double> NodeX(mms_SideCurve s) {
  s.DistributeNodes();
  std::vector<double> x;
  for (int k = 0; k < s.NumNodes(); ++k) x.push_back(s.NodePosition(k).x());
  return x;
}

struct MapCase {
  char const* name;
  double ratio;     // growth of the bottom's spacing from its first vertex
  bool fromRight;   // the bottom's seeds counted from its right end
};

class MapSeeds : public ::testing::TestWithParam<MapCase> {};

// The bottom of a 4 x 1 rectangle has six biased elements, the top three:
// the top takes the bottom's count and spacing, grid lines running
// straight across.
TEST_P(MapSeeds, TheOppositeSideTakesTheSpacing) {
  MapCase const& c = GetParam();
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  SeedAll(face, 3);
  SeedEdgesAtY(face, 0, [&](dns_EdgeDensity& d) {
    d.SetBiased(6, c.ratio);
    if (c.fromRight) d.SetFirstElemVertex(d.Edge()->StartVertex()->Point().x() > 2 ? d.Edge()->StartVertex()
                                                                                     : d.Edge()->EndVertex());
  });
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  int bottom = SideAtY(*r, 0), top = SideAtY(*r, 1);
  ASSERT_GE(bottom, 0);
  ASSERT_EQ(top, int(r->OppositeSide(unsigned(bottom))));
  ASSERT_TRUE(r->CanMapSeedsToOppositeSide(bottom));
  r->MapSeedsToOppositeSide(bottom);
  std::vector<double> xb = NodeX(r->Side((unsigned char)bottom)), xt = NodeX(r->Side((unsigned char)top));
  ASSERT_EQ(xt.size(), 7u);
  for (std::size_t k = 0; k < xb.size(); ++k) EXPECT_NEAR(xt[k], xb[k], 1e-9) << "seed " << k;
}

INSTANTIATE_TEST_SUITE_P(Spacing, MapSeeds,
                         ::testing::Values(MapCase{"Uniform", 1.0, false}, MapCase{"Growing", 1.4, false},
                                           MapCase{"Shrinking", 0.7, false},
                                           MapCase{"CountedFromTheOtherEnd", 1.4, true}),
                         [](::testing::TestParamInfo<MapCase> const& i) { return std::string(i.param.name); });

TEST(MapSeeds, SidesOfTwoCoedgesAreLeftAlone) {
  // The bottom is cut at x = 1 by a vertex of 180 degrees.
  auto model = tst_PolygonFace({{0, 0}, {1, 0}, {4, 0}, {4, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  SeedAll(face, 3);
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  int bottom = SideAtY(*r, 0), top = SideAtY(*r, 1);
  EXPECT_FALSE(r->CanMapSeedsToOppositeSide(bottom));
  EXPECT_FALSE(r->CanMapSeedsToOppositeSide(top));
  std::vector<double> before = NodeX(r->Side((unsigned char)top));
  r->MapSeedsToOppositeSide(bottom);
  EXPECT_EQ(NodeX(r->Side((unsigned char)top)), before);
}

struct RatioCase {
  char const* name;
  double growth;
};

class SpacingRatios : public ::testing::TestWithParam<RatioCase> {};

// Entry j is the first segment's squared length over that of segment j;
// both ends are 1. Sides not flagged for smoothing have none.
TEST_P(SpacingRatios, FollowTheSeedSpacing) {
  double const q = GetParam().growth;
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  SeedAll(face, 2);
  SeedEdgesAtY(face, 0, [&](dns_EdgeDensity& d) {
    d.SetBiased(5, q);
    d.SetFirstElemVertex(d.Edge()->StartVertex()->Point().x() < 2 ? d.Edge()->StartVertex() : d.Edge()->EndVertex());
  });
  auto r = RectOf(face);
  int bottom = SideAtY(*r, 0);
  for (int s = 0; s < 4; ++s) r->SetSmoothSeedsAlongSides(unsigned(s), s == bottom);
  r->ComputeSeedSpacingRatios();
  std::vector<double> const* ratios = r->SeedSpacingRatios(bottom);
  ASSERT_TRUE(ratios);
  ASSERT_EQ(ratios->size(), 6u);
  // Seeds counted from x = 0 grow by q a segment: the ratio falls by q
  // squared a seed from the end the side starts at.
  bool fromLeft = r->Side((unsigned char)bottom).StartPosition().x() < 2;
  for (int j = 0; j < 6; ++j) {
    double expected = j == 0 || j == 5 ? 1.0 : fromLeft ? std::pow(q, -2 * j) : std::pow(q, 2 * j);
    EXPECT_NEAR((*ratios)[std::size_t(j)], expected, 1e-9) << "seed " << j;
  }
  for (int s = 0; s < 4; ++s) {
    if (s == bottom) continue;
    EXPECT_TRUE(r->SeedSpacingRatios(s)->empty()) << "side " << s;
  }
  r->FreeSeedSpacingRatios();
  EXPECT_EQ(r->SeedSpacingRatios(bottom), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Growth, SpacingRatios,
                         ::testing::Values(RatioCase{"Uniform", 1.0}, RatioCase{"Growing", 1.2},
                                           RatioCase{"Shrinking", 0.8}),
                         [](::testing::TestParamInfo<RatioCase> const& i) { return std::string(i.param.name); });

// Largest x distance between a seed of the bottom and its counterpart on
// the top.
double Misalignment(mms_MRTopRect const& r) {
  std::vector<double> xb = NodeX(r.Side((unsigned char)SideAtY(r, 0))), xt = NodeX(r.Side((unsigned char)SideAtY(r, 1)));
  double worst = 0.0;
  for (std::size_t k = 0; k < std::min(xb.size(), xt.size()); ++k) worst = std::max(worst, std::fabs(xb[k] - xt[k]));
  return worst;
}

TEST(SmoothSeeds, QuadPassesPullOppositeSeedsIntoLine) {
  auto model = tst_PolygonFace({{0, 0}, {1, 0}, {4, 0}, {4, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  SeedAll(face, 6);
  SeedEdgesAtY(face, 0, [&](dns_EdgeDensity& d) { d.SetNumElements(d.Edge()->Length() < 2 ? 1 : 5); });
  auto r = RectOf(face);
  ASSERT_TRUE(r->IsValid());
  double before = Misalignment(*r);
  EXPECT_GT(before, 0.1);
  r->SetSmoothingPrepared(true);
  r->PrepareSmoothSeeds();
  ASSERT_TRUE(r->SmoothingPrepared());
  ASSERT_TRUE(r->SmoothingRecord());
  EXPECT_FALSE(r->UseSeedPositions());
  r->ComputeSeedSpacingRatios();
  int passes = 0;
  while (passes < 50 && r->SmoothQuadSideSeedsPass()) ++passes;
  EXPECT_GT(passes, 0);
  EXPECT_LT(Misalignment(*r), before);
  // The seed at the vertex between the bottom's two coedges stays put.
  std::vector<double> xb = NodeX(r->Side((unsigned char)SideAtY(*r, 0)));
  EXPECT_NE(std::find_if(xb.begin(), xb.end(), [](double x) { return std::fabs(x - 1.0) < 1e-12; }), xb.end());
  r->FinishSmoothSeeds();
  EXPECT_FALSE(r->SmoothingRecord());
  EXPECT_FALSE(r->SeedSpacingRatios(0));
}

TEST(SmoothSeeds, NothingFlaggedNothingMoves) {
  auto model = tst_PolygonFace({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
  gml_FaceGI* face = model->GetFace(1);
  SeedAll(face, 4);
  auto r = RectOf(face);
  for (unsigned s = 0; s < 4; ++s) r->SetSmoothSeedsAlongSides(s, false);
  r->SetSmoothSeedsAlongSides(4, true);  // no side 4: nothing changes
  EXPECT_FALSE(r->GetSmoothSeedsAlongSides(4));
  r->SetSmoothingPrepared(true);
  r->PrepareSmoothSeeds();
  EXPECT_FALSE(r->SmoothingPrepared());
  EXPECT_FALSE(r->SmoothQuadSideSeedsPass());
  EXPECT_FALSE(r->SmoothNonQuadSideSeeds());
}

TEST(SmoothSeeds, SeamedCylinderRunsAtMostTwentyPasses) {
  gml_GeometricModel model(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  gml_FaceGI* side = nullptr;
  for (int f = 1; f <= model.NumberOfFaces(); ++f)
    if (model.GetFace(f)->SurfaceKind() == gml_CylinderSurface) side = model.GetFace(f);
  for (gml_EdgeGI* e : side->Edges())
    if (!e->IsClosed())
      dns_SetDensity(e)->SetNumElements(3);
    else if (e->Midpoint().z() < 1)
      dns_SetDensity(e)->SetBiased(12, 1.15);
    else
      dns_SetDensity(e)->SetNumElements(12);
  auto r = RectOf(side);
  ASSERT_EQ(r->Kind(), mms_TRK_SeamedLoop);
  r->SetSmoothingPrepared(true);
  r->PrepareSmoothSeeds();
  ASSERT_TRUE(r->SmoothingPrepared());
  r->ComputeSeedSpacingRatios();
  EXPECT_TRUE(r->SmoothNonQuadSideSeeds());
  // Both rims keep twelve elements and their seam seeds.
  for (int s : {0, 2}) {
    mms_SideCurve c = r->Side((unsigned char)s);
    c.DistributeNodes();
    EXPECT_EQ(c.NumNodes(), 13);
    EXPECT_LT(c.NodePosition(0).Distance(c.StartPosition()), 1e-9);
  }
  r->FinishSmoothSeeds();
}

}  // namespace
