// Corner finding by the region's angles and the user's map-region corners,
// the logical face groups of cells for sweeping and for a structured
// hexahedron, full circular cylinders and the map corners of a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "mms_FaceTests.h"
#include "mms_MRMidPtSub3D.h"
#include "mms_MRTopHex.h"
#include "mms_MRTopRect.h"
#include "mms_MapCorners.h"
#include "mms_MappedUtils.h"
#include "mms_ChoiceQueries.h"
#include "mms_Utils.h"
#include "nex_Exception.h"
#include "tst_Geometry.h"

namespace {

struct AngleCase {
  char const* name;
  std::vector<std::array<double, 2>> points;
  double cornerAngle, maxAngle;
  bool lastFlag;
  bool valid;
};

class RegionAngles : public ::testing::TestWithParam<AngleCase> {};

// A house of five vertices (90, 90, 112, 136 and 112 degrees) and a
// rectangle whose bottom dents in to 200 degrees.
TEST_P(RegionAngles, CornersFollowTheConstructorsAngles) {
  AngleCase const& c = GetParam();
  auto model = tst_PolygonFace(c.points);
  mms_MRTopRect r(model->GetFace(1), false, true, true, c.cornerAngle, c.maxAngle, false, false, c.lastFlag, false,
                  false, false);
  EXPECT_EQ(r.IsValid(), c.valid);
}

std::vector<std::array<double, 2>> const kHouse = {{0, 0}, {4, 0}, {4, 1}, {2, 1.8}, {0, 1}};
std::vector<std::array<double, 2>> const kDent = {{0, 0}, {2, 0.35}, {4, 0}, {4, 1}, {0, 1}};

INSTANTIATE_TEST_SUITE_P(Faces, RegionAngles,
                         ::testing::Values(AngleCase{"HouseFiveCandidatesReduced", kHouse, 60, 36, true, true},
                                           AngleCase{"HouseNotReducedWithoutLastFlag", kHouse, 60, 36, false, false},
                                           AngleCase{"HouseFourCandidatesAt100", kHouse, 100, 36, false, true},
                                           AngleCase{"DentWithin216", kDent, 60, 36, true, true},
                                           AngleCase{"DentBeyond190", kDent, 60, 10, true, false}),
                         [](::testing::TestParamInfo<AngleCase> const& i) { return std::string(i.param.name); });

TEST(MapRegion, TheUsersCornersDecide) {
  auto model = tst_Model(tst_Box);
  gml_FaceGI* top = model->GetFace(tst_BoxTopFace);
  std::vector<gml_VertexGI*> v = top->Vertices();
  ASSERT_EQ(v.size(), 4u);
  // Three corners: invalid whatever the angles, unless the property is
  // ignored.
  gml_SetMapRgnCorners(top, {v[0], v[1], v[2]});
  EXPECT_FALSE(mms_MRTopRect(top, false, true, true, 60, 36, false, false, true, false, false, false).IsValid());
  EXPECT_TRUE(mms_MRTopRect(top, false, true, true, 60, 36, true, false, true, false, false, false).IsValid());
  // Four corners: the sides run between them.
  gml_SetMapRgnCorners(top, {v[1], v[2], v[3], v[0]});
  mms_MRTopRect r(top, false, true, true, 60, 36, false, false, true, false, false, false);
  ASSERT_TRUE(r.IsValid());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(r.Side((unsigned char)s).NumCoedges(), 1);
  std::vector<gml_VertexGI const*> corners = r.GetCorners();
  EXPECT_EQ(std::set<gml_VertexGI const*>(corners.begin(), corners.end()),
            std::set<gml_VertexGI const*>(v.begin(), v.end()));
  gml_RemoveMapRegionProp(top);
  EXPECT_FALSE(gml_GcHasAMapRegionProp(top));
}

TEST(HexFaceGroups, CubeGivesThreeOppositePairs) {
  gml_GeometricModel model(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  std::vector<msh_PolyFace> g;
  ASSERT_TRUE(mms_GetHexCellFaceGroups(model.GetCell(1), g, false, 60, 36));
  ASSERT_EQ(g.size(), 6u);
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(g[std::size_t(2 * p)].NumFaces(), 1);
    EXPECT_FALSE(g[std::size_t(2 * p)].CommonEdge(g[std::size_t(2 * p + 1)])) << "pair " << p;
    EXPECT_TRUE(g[std::size_t(2 * p)].CommonEdge(g[std::size_t((2 * p + 2) % 6)])) << "pair " << p;
  }
}

// Two unit blocks fused side by side: top, bottom, front and back are each
// two coplanar faces; each pair joins one group of four corners.
TEST(HexFaceGroups, CoplanarFacesJoinOneGroupWithFourCorners) {
  TopoDS_Shape two = BRepAlgoAPI_Fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape(),
                                      BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape())
                         .Shape();
  gml_GeometricModel model(two);
  ASSERT_EQ(model.NumberOfCells(), 1);
  ASSERT_EQ(model.NumberOfFaces(), 10);
  std::vector<msh_PolyFace> g;
  ASSERT_TRUE(mms_GetHexCellFaceGroups(model.GetCell(1), g, false, 60, 36));
  int combined = 0;
  for (msh_PolyFace const& group : g) combined += group.NumFaces() == 2;
  EXPECT_EQ(combined, 4);
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(g[std::size_t(2 * p)].CommonEdge(g[std::size_t(2 * p + 1)])) << "pair " << p;
}

TEST(HexFaceGroups, SevenFacesThatDoNotMergeFail) {
  // A block with one vertical edge chamfered off: seven planar faces.
  auto corner = tst_PolygonFace({{1.5, 2.5}, {1.5, 2}, {2, 1.5}, {2.5, 1.5}, {2.5, 2.5}});
  TopoDS_Shape cutter = BRepPrimAPI_MakePrism(corner->GetFace(1)->Shape(), gp_Vec(0, 0, 3)).Shape();
  gml_GeometricModel chamfered(BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0.5), 2, 2, 1).Shape(), cutter).Shape());
  ASSERT_EQ(chamfered.NumberOfFaces(), 7);
  std::vector<msh_PolyFace> g;
  EXPECT_FALSE(mms_GetHexCellFaceGroups(chamfered.GetCell(1), g, false, 60, 36));
  EXPECT_TRUE(g.empty());
}

TEST(SweepFaceGroups, GroupsBySurfaceAndSidesThatCannotBeSwept) {
  gml_GeometricModel cylinder(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  EXPECT_EQ(mms_FindFaceGroupsForMeshSweeping(cylinder.GetCell(1)).size(), 3u);
  gml_GeometricModel box(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  EXPECT_EQ(mms_FindFaceGroupsForMeshSweeping(box.GetCell(1)).size(), 6u);
  // Top and bottom of a drilled box have two loops on a plane: two groups
  // that cannot be sweep sides still group.
  auto drilled = tst_Model(tst_BoxWithHole);
  EXPECT_FALSE(mms_FindFaceGroupsForMeshSweeping(drilled->GetCell(1)).empty());
  // Drilled along z and along x: four such faces, no grouping.
  TopoDS_Shape twice = BRepAlgoAPI_Cut(
                           tst_Body(tst_BoxWithHole),
                           BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-1, 1, 0.5), gp_Dir(1, 0, 0)), 0.25, 6).Shape())
                           .Shape();
  gml_GeometricModel cross(twice);
  EXPECT_TRUE(mms_FindFaceGroupsForMeshSweeping(cross.GetCell(1)).empty());
}

TEST(SweepUtils, FullCylindersAndNoSweepRegions) {
  gml_GeometricModel whole(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  gml_GeometricModel half(BRepPrimAPI_MakeCylinder(1, 2, M_PI).Shape());
  gml_GeometricModel cone(BRepPrimAPI_MakeCone(1, 0.5, 2).Shape());
  auto curved = [](gml_GeometricModel const& m) {
    for (int f = 1; f <= m.NumberOfFaces(); ++f)
      if (!m.GetFace(f)->IsPlanar()) return m.GetFace(f);
    return static_cast<gml_FaceGI*>(nullptr);
  };
  EXPECT_TRUE(mms_FaceIsFullCircularCone(curved(whole)));
  EXPECT_FALSE(mms_FaceIsFullCircularCone(curved(half)));
  EXPECT_FALSE(mms_FaceIsFullCircularCone(curved(cone)));
  gml_CoedgeGI const* path = reinterpret_cast<gml_CoedgeGI const*>(&whole);
  bool same = false;
  EXPECT_FALSE(mms_GetSweepPath(whole.GetCell(1), path, same, 7));
  EXPECT_EQ(path, nullptr);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(whole.GetCell(1), 7));
  EXPECT_FALSE(mms_MultiWaySweepRgn(whole.GetCell(1), true));
  // The box's top face takes its corners by angle without a neighbour.
  auto box = tst_Model(tst_Box);
  gml_FaceGI* top = box->GetFace(tst_BoxTopFace);
  std::vector<gml_VertexGI const*> corners = mms_GetFaceMapCornersFromNeighborCell(box->GetCell(1), top, false);
  EXPECT_EQ(corners.size(), 4u);
}

// A seam the face uses twice is free unless another face of the cell meets
// it; a face of a copied model finds its cell by the original's.
TEST(SweepUtils, FreeSeamsAndCellsByOriginal) {
  gml_GeometricModel cylinder(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  gml_CellGI const* cell = cylinder.GetCell(1);
  int seamed = 0;
  for (int f = 1; f <= cylinder.NumberOfFaces(); ++f) {
    gml_FaceGI const* face = cylinder.GetFace(f);
    EXPECT_EQ(mms_FaceHasFreeSeamEdge(face, cell), !face->IsPlanar()) << f;
    seamed += !face->IsPlanar();
  }
  EXPECT_EQ(seamed, 1);
  auto box = tst_Model(tst_Box);
  std::unique_ptr<gml_GeometricModel> copy(box->Copy(false));
  gml_FaceGI const* face = copy->GetFace(tst_BoxTopFace);
  EXPECT_FALSE(mms_FaceHasFreeSeamEdge(face, copy->GetCell(1)));
  EXPECT_EQ(mms_GetFaceCellByOriginal(face, box->GetCell(1)), copy->GetCell(1));
  EXPECT_EQ(mms_GetFaceCellByOriginal(face, cell), nullptr);
  EXPECT_EQ(mms_GetFaceCellByOriginal(face, copy->GetCell(1)), nullptr);
}

struct LensRow {
  char const* name;
  int perChain;  // smooth vertices on each of the two chains between the corners
  double turn;   // each smooth vertex's deviation from a straight angle
  bool smooth;
};

void PrintTo(LensRow const& r, std::ostream* os) { *os << r.name; }

class SmoothLoop : public ::testing::TestWithParam<LensRow> {};

// A lens of two symmetric polygonal chains between corners A and B: a
// smooth vertex adds its deviation to the loop's bending only above 0.087,
// and the loop stops being smooth once the bending passes a right angle.
TEST_P(SmoothLoop, BendingBetweenTwoCorners) {
  LensRow const& row = GetParam();
  int const k = row.perChain;
  double const half = k * row.turn / 2;
  std::vector<gp_Pnt> upper{gp_Pnt(0, 0, 0)};
  for (int i = 0; i <= k; ++i) {
    double a = half - i * row.turn;
    gp_Pnt const& p = upper.back();
    upper.emplace_back(p.X() + std::cos(a), p.Y() + std::sin(a), 0);
  }
  BRepBuilderAPI_MakePolygon polygon;
  for (gp_Pnt const& p : upper) polygon.Add(p);
  for (int i = k; i >= 1; --i) polygon.Add(gp_Pnt(upper[std::size_t(i)].X(), -upper[std::size_t(i)].Y(), 0));
  polygon.Close();
  gml_GeometricModel lens(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
  gml_FaceGI const* face = lens.GetFace(1);
  ASSERT_EQ(face->Vertices().size(), std::size_t(2 * k + 2));
  gml_VertexGI const* corners[2] = {nullptr, nullptr};
  for (gml_VertexGI const* v : face->Vertices()) {
    if (v->Point().Distance(gsl_Point(0, 0, 0)) < 1e-9) corners[0] = v;
    if (v->Point().Distance(gsl_Point(upper.back().X(), 0, 0)) < 1e-9) corners[1] = v;
  }
  ASSERT_TRUE(corners[0] && corners[1]);
  EXPECT_EQ(mms_FaceLoopSmoothBetweenCorners(face, corners, 2.617992830793943, 2.0943961495907466,
                                             3.7699111843077517),
            row.smooth);
  // The corners themselves are no smooth vertices.
  gml_VertexGI const* none[2] = {nullptr, nullptr};
  EXPECT_FALSE(mms_FaceLoopSmoothBetweenCorners(face, none, 2.617992830793943, 2.0943961495907466,
                                                3.7699111843077517));
}

INSTANTIATE_TEST_SUITE_P(Lenses, SmoothLoop,
                         ::testing::Values(LensRow{"SixteenTurnsOf0_08AddNothing", 8, 0.08, true},
                                           LensRow{"SixteenTurnsOf0_1PassARightAngle", 8, 0.1, false},
                                           LensRow{"FourteenTurnsOf0_1StayBelowIt", 7, 0.1, true},
                                           LensRow{"TwoTurnsOf0_5", 1, 0.5, true}),
                         [](::testing::TestParamInfo<LensRow> const& i) { return std::string(i.param.name); });


// The wall between two blocks takes its corners from the cell beyond it:
// the corners of a structured block's rectangle on the wall, or a midpoint
// cell's corners of it, before the user's map-region corners of the wall;
// without either, those. A copy of the model answers in its own vertices.
TEST(NeighbourCorners, FromTheBlockOrMidpointCellBeyondTheWall) {
  auto model = tst_Model(tst_TwoCellBlock);
  gml_CellGI* a = model->GetCell(1);
  gml_CellGI* b = model->GetCell(2);
  gml_FaceGI* wall = nullptr;
  for (int f = 1; f <= model->NumberOfFaces(); ++f)
    if (model->GetFace(f)->PtrFrontCell() && model->GetFace(f)->PtrBackCell()) wall = model->GetFace(f);
  ASSERT_NE(wall, nullptr);
  std::vector<gml_VertexGI*> v = wall->Vertices();
  ASSERT_EQ(v.size(), 4u);
  using Corners = std::vector<gml_VertexGI const*>;
  Corners const users = {v[0], v[1], v[2]};
  EXPECT_EQ(mms_GetFaceMapCornersFromNeighborCell(a, wall, false).size(), 4u);  // by angle
  gml_SetMapRgnCorners(wall, {v[0], v[1], v[2]});
  EXPECT_EQ(mms_GetFaceMapCornersFromNeighborCell(a, wall, false), users);
  gml_RemoveMapRegionProp(wall);

  auto* hex = att_MakeOnChain<mms_MRTopHex>(b, true);
  ASSERT_TRUE(hex->IsValid());
  auto* rect = dynamic_cast<mms_MRTopRect*>(mms_GetMeshRegion(wall, mms_MRT_TopRect, b));
  ASSERT_NE(rect, nullptr);
  gml_SetMapRgnCorners(wall, {v[0], v[1], v[2]});
  EXPECT_EQ(mms_GetFaceMapCornersFromNeighborCell(a, wall, false), rect->GetCorners());
  EXPECT_EQ(mms_GetFaceMapCornersFromNeighborCell(b, wall, false), users);  // nothing beyond b's wall
  gml_RemoveMapRegionProp(wall);
  delete hex;

  auto* midpoint = att_MakeOnChain<mms_MRMidPtSub3D>(b, true);
  ASSERT_TRUE(midpoint->IsValid());
  Corners const ofWall = midpoint->GetFaceCorners(wall);
  ASSERT_EQ(ofWall.size(), 4u);
  gml_SetMapRgnCorners(wall, {v[0], v[1], v[2]});
  EXPECT_EQ(mms_GetFaceMapCornersFromNeighborCell(a, wall, false), ofWall);

  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  gml_FaceGI* copyWall = copy->GetFace(wall->GetGCIndex());
  ASSERT_EQ(copyWall->PtrOriginalGC(), wall);
  Corners const own = mms_GetFaceMapCornersFromNeighborCell(copy->GetCell(1), copyWall, true);
  ASSERT_EQ(own.size(), 4u);
  for (gml_VertexGI const* c : own) {
    EXPECT_EQ(c->Model(), copy.get());
    EXPECT_NE(std::find(ofWall.begin(), ofWall.end(), c->PtrOriginalGC()), ofWall.end());
  }
  delete midpoint;
}


// Two loops whose vertices all lie on smooth circles pass, unless a
// straight angle is out of range; the rectangle round a hole has vertices
// of 90 degrees, out of range or, when in range, bending by more than a
// right angle in all; one loop is never two.
TEST(SmoothLoops, TwoLoopsOfSmoothVerticesOnly) {
  gml_GeometricModel tube(BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(2, 1).Shape(), BRepPrimAPI_MakeCylinder(1, 1).Shape()).Shape());
  int annuli = 0;
  for (int f = 1; f <= tube.NumberOfFaces(); ++f) {
    gml_FaceGI const* face = tube.GetFace(f);
    if (!face->IsPlanar()) continue;
    ++annuli;
    EXPECT_TRUE(mms_FaceHasTwoSmoothLoops(face, 2.6, 3.7)) << f;
    EXPECT_FALSE(mms_FaceHasTwoSmoothLoops(face, 3.3, 3.7)) << f;  // pi itself out of range
  }
  EXPECT_EQ(annuli, 2);
  auto drilled = tst_Model(tst_BoxWithHole);
  int holed = 0;
  for (int f = 1; f <= drilled->NumberOfFaces(); ++f) {
    gml_FaceGI const* face = drilled->GetFace(f);
    if (face->Loops().size() == 2) ++holed;
    EXPECT_FALSE(mms_FaceHasTwoSmoothLoops(face, 2.6, 3.7)) << f;
    EXPECT_FALSE(mms_FaceHasTwoSmoothLoops(face, 1.5, 3.7)) << f;
  }
  EXPECT_EQ(holed, 2);
}

}  // namespace
