// The sweep-path queries on cells and faces the meshability manager or the
// user gave swept and revolved regions: whether the user's path property
// applies, which path coedge a region sweeps along, and whether a cell or
// face could be swept another way (trial regions never stay behind); the
// side faces of a sweep, face groups of many-faced cells and the face tests
// on the sweep solids.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCone.hxx>

#include <array>
#include <cmath>
#include <vector>

#include "cax_MeshControls.h"
#include "gml_SweepPathProp.h"
#include "mms_FaceTests.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRRevolve1D.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRSweep1D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_RevolveFixtures.h"
#include "mms_SideCurve.h"
#include "mms_ChoiceQueries.h"
#include "mms_Utils.h"
#include "tst_Geometry.h"

namespace {

void SetTopology(gml_GeometricComponent const* gc, int topology) {
  gml_SetMeshControlData(gc, cax_MeshControls(topology, 0, 0, 0, 0));
}

// The regions on the component's chain, in order, with their activity.
std::vector<std::pair<mms_MeshRegion*, bool>> Chain(gml_GeometricComponent const* gc) {
  std::vector<std::pair<mms_MeshRegion*, bool>> out;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r))
    out.emplace_back(r, r->IsActive());
  return out;
}

bool Vertical(gml_CoedgeGI const* c) {
  gsl_Point const a = c->StartVertex()->Point(), b = c->EndVertex()->Point();
  return std::fabs(a[0] - b[0]) < 1e-9 && std::fabs(a[1] - b[1]) < 1e-9 && std::fabs(a[2] - b[2]) > 1e-9;
}

gml_CoedgeGI const* VerticalCoedge(gml_FaceGI const* face) {
  for (gml_CoedgeGI const* c : face->Coedges())
    if (Vertical(c)) return c;
  return nullptr;
}

// ---- cells

// The L prism swept along z by the manager: its path is a vertical coedge
// running from source to target when the sense says so; without a sweep
// region there is no path.
TEST(SweepPathOfCell, ThePrismsSweepAlongZ) {
  mms_SweepSolid s = mms_LPrism();
  gml_CoedgeGI const* coedge = nullptr;
  bool same = false;
  EXPECT_FALSE(mms_GetSweepPath(s.cell, coedge, same, 8));
  SetTopology(s.cell, 8);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  auto* sweep = dynamic_cast<mms_MRSweep2D*>(mms_GetMeshRegion(s.cell));
  ASSERT_NE(sweep, nullptr);
  ASSERT_TRUE(mms_GetSweepPath(s.cell, coedge, same, 8));
  ASSERT_NE(coedge, nullptr);
  EXPECT_TRUE(Vertical(coedge));
  gml_VertexGI const* from = same ? coedge->StartVertex() : coedge->EndVertex();
  gml_FaceGI const* source = sweep->SourceFaces()->Face(0);
  double const sourceZ = source->Vertices()[0]->Point()[2];
  EXPECT_NEAR(from->Point()[2], sourceZ, 1e-9);
  // An inactive sweep region still gives its path.
  sweep->SetActive(false);
  coedge = nullptr;
  EXPECT_TRUE(mms_GetSweepPath(s.cell, coedge, same, 8));
  EXPECT_TRUE(coedge && Vertical(coedge));
  // Not a cell or a face.
  EXPECT_FALSE(mms_GetSweepPath(coedge->Edge(), coedge, same, 8));
  EXPECT_EQ(coedge, nullptr);
}

// The square turned about z with an edge on the axis: the revolve touches
// the axis, so a path property along its arcs applies only to
// hex-dominated meshes; a path elsewhere, or a cell without a revolve,
// always takes it.
TEST(SweepPathOfCell, ThePropertyAndARevolveOnTheAxis) {
  mms_SweepSolid s = mms_RevolvedRectangle(0, 1, 0, 1, 90);
  SetTopology(s.cell, 8);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  auto* revolve = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(s.cell, mms_MRT_Revolve));
  ASSERT_NE(revolve, nullptr);
  ASSERT_TRUE(revolve->IsValid());
  ASSERT_TRUE(revolve->TouchesAxis());
  bool same = false;
  gml_CoedgeGI const* path = revolve->GetCoedgeOnSweepPath(same);
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(s.cell, 8));  // no property yet
  gml_SetSweepPathProp(s.cell, path, same);
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(s.cell, 8));
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(s.cell, 7));
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(s.cell, 5));
  // A path that no revolution follows: a straight edge of an end face.
  gml_FaceGI const* end = revolve->SourceFaces()->Face(0);
  gml_CoedgeGI const* straight = nullptr;
  for (gml_CoedgeGI const* c : end->Coedges())
    if (c->Edge()->CurveKind() != gml_CircleCurve && !revolve->IsCoedgeInSweepPath(c)) straight = c;
  ASSERT_NE(straight, nullptr);
  gml_SetSweepPathProp(s.cell, straight, true);
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(s.cell, 7));
  // Only hex-dominated meshes take the path of a revolve on the axis; other
  // topologies take the (inactive) sweep region's.
  gml_CoedgeGI const* coedge = nullptr;
  EXPECT_TRUE(mms_GetSweepPath(s.cell, coedge, same, 8));
  EXPECT_EQ(coedge, revolve->GetCoedgeOnSweepPath(same));
  auto* sweep = dynamic_cast<mms_MRBasicSweep2D*>(mms_GetMeshRegionByType(s.cell, mms_MRT_Sweep));
  ASSERT_NE(sweep, nullptr);
  ASSERT_FALSE(sweep->IsActive());
  ASSERT_TRUE(sweep->IsValid() && sweep->HasSweepPath());
  bool sweepSame = false;
  gml_CoedgeGI const* sweepPath = sweep->GetCoedgeOnSweepPath(sweepSame);
  ASSERT_NE(sweepPath, nullptr);
  EXPECT_NE(sweepPath, revolve->GetCoedgeOnSweepPath(same));
  EXPECT_TRUE(mms_GetSweepPath(s.cell, coedge, same, 7));
  EXPECT_EQ(coedge, sweepPath);
  EXPECT_EQ(same, sweepSame);

  mms_SweepSolid prism = mms_SquarePrism(2.0);
  gml_SetSweepPathProp(prism.cell, VerticalCoedge(prism.FaceNear(0.5, 0, 1)), true);
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(prism.cell, 7));
  gml_ClearSweepPathProp(prism.cell);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(prism.cell, 7));
}

// Off the axis a revolve gives its path for every topology.
TEST(SweepPathOfCell, ARevolveOffTheAxis) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  SetTopology(s.cell, 7);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  auto* revolve = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(s.cell, mms_MRT_Revolve));
  ASSERT_NE(revolve, nullptr);
  ASSERT_TRUE(revolve->IsValid());
  ASSERT_FALSE(revolve->TouchesAxis());
  for (int topology : {5, 7, 8}) {
    gml_CoedgeGI const* coedge = nullptr;
    bool same = false, expected = false;
    ASSERT_TRUE(mms_GetSweepPath(s.cell, coedge, same, topology)) << topology;
    EXPECT_EQ(coedge, revolve->GetCoedgeOnSweepPath(expected)) << topology;
    EXPECT_EQ(coedge->Edge()->CurveKind(), gml_CircleCurve);
    EXPECT_EQ(same, expected);
    gml_SetSweepPathProp(s.cell, coedge, same);
    EXPECT_TRUE(mms_IsSweepPathPropApplicable(s.cell, topology)) << topology;
  }
}

struct MultiWayCase {
  char const* name;
  mms_SweepSolid (*make)();
  int topology;
  bool withDegenerate;     // allowDegenerate set
  bool withoutDegenerate;  // clear
};

void PrintTo(MultiWayCase const& c, std::ostream* os) { *os << c.name; }

class MultiWayCell : public ::testing::TestWithParam<MultiWayCase> {};

// After the manager has judged the cell: a block region always allows
// another direction; the L prism, the cylinder and the tube sweep one way
// only; rings that revolve but cannot be swept give no; the square with an
// edge on the axis sweeps and revolves with degenerate elements only. The
// regions stay as they were.
TEST_P(MultiWayCell, AnswersAndLeavesTheRegions) {
  MultiWayCase const& c = GetParam();
  mms_SweepSolid s = c.make();
  SetTopology(s.cell, c.topology);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  auto const before = Chain(s.cell);
  EXPECT_EQ(mms_MultiWaySweepRgn(s.cell, true), c.withDegenerate);
  EXPECT_EQ(mms_MultiWaySweepRgn(s.cell, false), c.withoutDegenerate);
  EXPECT_EQ(Chain(s.cell), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, MultiWayCell,
    ::testing::Values(
        MultiWayCase{"box_block", [] { return mms_SquarePrism(1.0); }, 7, true, true},
        MultiWayCase{"l_prism", [] { return mms_LPrism(); }, 8, false, false},
        MultiWayCase{"cylinder", [] { return mms_ExtrudedCylinder(); }, 8, false, false},
        MultiWayCase{"tube", [] { return mms_Tube(); }, 8, false, false},
        MultiWayCase{"triangle_ring", [] { return mms_RevolvedPolygon({{1, 0}, {2, 0}, {1, 1}}, 90); }, 8, false, false},
        MultiWayCase{"cone_sector", [] { return mms_RevolvedPolygon({{0, 0}, {1, 0}, {0, 1}}, 90); }, 8, false, false},
        MultiWayCase{"square_on_axis", [] { return mms_RevolvedRectangle(0, 1, 0, 1, 90); }, 8, true, false},
        MultiWayCase{"quarter_ring", [] { return mms_RevolvedRectangle(1, 2, 0, 1, 90); }, 8, true, true}),
    [](::testing::TestParamInfo<MultiWayCase> const& i) { return std::string(i.param.name); });

// Without its block region a box still sweeps from its side faces.
TEST(MultiWayCell, SweepsWithoutABlock) {
  mms_SweepSolid box = mms_SquarePrism(1.0);
  SetTopology(box.cell, 7);
  mms_MeshabilityMgr().SetMeshabilityOfCell(box.cell, true, true);
  delete mms_GetMeshRegionByType(box.cell, mms_MRT_TopHex);
  ASSERT_EQ(mms_GetMeshRegionByType(box.cell, mms_MRT_TopHex), nullptr);
  ASSERT_NE(dynamic_cast<mms_MRSweep2D*>(mms_GetMeshRegionByType(box.cell, mms_MRT_Sweep)), nullptr);
  auto const before = Chain(box.cell);
  EXPECT_TRUE(mms_MultiWaySweepRgn(box.cell, false));
  EXPECT_EQ(Chain(box.cell), before);
}

TEST(MultiWayCell, WithoutMeshabilityOrOfOtherKinds) {
  mms_SweepSolid s = mms_LPrism();
  EXPECT_FALSE(mms_MultiWaySweepRgn(s.cell, true));  // never judged
  EXPECT_FALSE(mms_MultiWaySweepRgn(s.cell->Faces()[0]->Edges()[0], true));
  EXPECT_FALSE(mms_MultiWaySweepRgn(nullptr, true));
}

// ---- faces

// A quarter of a cylinder wall revolves with its path sides in use; a
// quarter cone about its apex with one intermediate side.
TEST(SweepPathOfFace, RevolvedFaceRegions) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  gml_FaceGI const* wall = s.FaceNear(0.7, 0.7, 0.5);
  auto* region = att_MakeOnChain<mms_MRRevolve1D>(wall, true, true);
  ASSERT_TRUE(region->IsValid());
  ASSERT_TRUE(region->HasPathSide());
  gml_CoedgeGI const* coedge = nullptr;
  bool same = false;
  ASSERT_TRUE(mms_GetSweepPath(wall, coedge, same, 4));
  EXPECT_EQ(coedge, region->InterSides()[0]->GetCoedge(0));
  EXPECT_TRUE(same);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(wall, 3));  // no property
  gml_SetSweepPathProp(wall, coedge, true);
  EXPECT_EQ(mms_IsSweepPathPropApplicable(wall, 3), region->NumInterSides() != 1);
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(wall, 4));
  region->SetActive(false);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(wall, 3));  // no active region
  delete region;

  // A quarter of a pointed cone revolves about its apex along a single
  // intermediate side: the property applies only to quad-dominated meshes.
  gml_GeometricModel cone(BRepPrimAPI_MakeCone(1.0, 0.0, 1.5, M_PI / 2).Shape());
  gml_FaceGI const* mantle = nullptr;
  for (int f = 1; f <= cone.NumberOfFaces(); ++f)
    if (!cone.GetFace(f)->IsPlanar()) mantle = cone.GetFace(f);
  ASSERT_NE(mantle, nullptr);
  auto* apex = att_MakeOnChain<mms_MRRevolve1D>(mantle, true, true);
  ASSERT_TRUE(apex->IsValid());
  ASSERT_EQ(apex->NumInterSides(), 1u);
  coedge = nullptr;
  ASSERT_EQ(mms_GetSweepPath(mantle, coedge, same, 3), apex->HasPathSide());
  EXPECT_EQ(coedge, apex->HasPathSide() ? apex->InterSides()[0]->GetCoedge(0) : nullptr);
  gml_SetSweepPathProp(mantle, mantle->Coedges()[0], true);
  EXPECT_FALSE(mms_IsSweepPathPropApplicable(mantle, 3));
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(mantle, 4));
  delete apex;
}

// A rectangle face with a face sweep gives the sweep's first path side; a
// face whose active region is a structured rectangle tries a face sweep
// and then a face revolve, and leaves its chain as it was.
TEST(SweepPathOfFace, SweptFacesAndTrials) {
  mms_SweepSolid s = mms_SquarePrism(2.0);
  gml_FaceGI const* wall = s.FaceNear(0.5, 0, 1);
  gml_CoedgeGI const* coedge = nullptr;
  bool same = false;
  EXPECT_FALSE(mms_GetSweepPath(wall, coedge, same, 3));  // no region
  auto* sweep = att_MakeOnChain<mms_MRSweep1D>(wall, true);
  ASSERT_TRUE(sweep->IsValid());
  ASSERT_TRUE(mms_GetSweepPath(wall, coedge, same, 3));
  EXPECT_EQ(coedge, sweep->PathSide(0)->GetCoedge(0));
  EXPECT_TRUE(same);
  gml_SetSweepPathProp(wall, coedge, true);
  EXPECT_TRUE(mms_IsSweepPathPropApplicable(wall, 3));
  gml_CoedgeGI const* swept = coedge;
  delete sweep;

  auto* rect = att_MakeOnChain<mms_MRTopRect>(wall, true, true, true, 60, 36, false, true, true, true, true, false);
  ASSERT_TRUE(rect->IsValid());
  auto const before = Chain(wall);
  coedge = nullptr;
  ASSERT_TRUE(mms_GetSweepPath(wall, coedge, same, 3));
  EXPECT_EQ(coedge, swept);
  EXPECT_EQ(Chain(wall), before);
  EXPECT_TRUE(mms_MultiWaySweepRgn(wall, true));
  EXPECT_EQ(Chain(wall), before);
  delete rect;

  // A disk: no face sweep and no revolve with path sides.
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  gml_FaceGI const* disk = cylinder.FaceNear(0, 0, 0);
  auto* diskRect = att_MakeOnChain<mms_MRTopRect>(disk, true, true, true, 60, 36, false, true, true, true, true, false);
  auto const diskBefore = Chain(disk);
  EXPECT_FALSE(mms_MultiWaySweepRgn(disk, true));
  EXPECT_EQ(Chain(disk), diskBefore);
  delete diskRect;
}


// ---- side faces and the face groups of many-faced cells

// The side walls of the L prism's sweep are its side faces, its ends are
// not; without an active sweep nothing is.
TEST(SweepSideFace, WallsOfTheActiveSweep) {
  mms_SweepSolid s = mms_LPrism();
  gml_FaceGI const* wall = s.FaceNear(1.5, 0, 1);
  gml_FaceGI const* bottom = s.FaceNear(1, 1, 0);
  EXPECT_FALSE(mms_SweepSideFace(s.cell, wall));
  SetTopology(s.cell, 8);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  ASSERT_NE(dynamic_cast<mms_MRSweep2D*>(mms_GetMeshRegion(s.cell)), nullptr);
  int sides = 0;
  for (gml_FaceGI const* f : s.cell->Faces()) sides += mms_SweepSideFace(s.cell, f);
  EXPECT_EQ(sides, 6);
  EXPECT_TRUE(mms_SweepSideFace(s.cell, wall));
  EXPECT_FALSE(mms_SweepSideFace(s.cell, bottom));
  mms_GetMeshRegion(s.cell)->SetActive(false);
  EXPECT_FALSE(mms_SweepSideFace(s.cell, wall));
}

// A regular n-gon of radius 1 in z = 0 and its copy in z = 1, closed by
// pyramids to (0, 0, -1) and (0, 0, 2); with `walls` the rings are joined
// by quadrilaterals (n quadrilaterals and 2n triangles), else the ring is
// one (2n triangles).
mms_SweepSolid CappedRing(int n, bool walls) {
  using P = std::array<double, 3>;
  auto ring = [n](int k, double z) {
    double const a = 2.0 * M_PI * (k % n) / n;
    return P{std::cos(a), std::sin(a), z};
  };
  double const top = walls ? 1.0 : 0.0;
  std::vector<std::vector<P>> faces;
  for (int k = 0; k < n; ++k) {
    faces.push_back({ring(k + 1, 0), ring(k, 0), P{0, 0, -1}});
    faces.push_back({ring(k, top), ring(k + 1, top), P{0, 0, top + 1}});
    if (walls) faces.push_back({ring(k, 0), ring(k + 1, 0), ring(k + 1, 1), ring(k, 1)});
  }
  return mms_SewnSweepSolid(faces);
}

// More than 64 faces: all triangles give no groups; triangles mixed with
// quadrilaterals are grouped, one group a face here.
TEST(SweepFaceGroups, ManyFacedCells) {
  mms_SweepSolid triangles = CappedRing(33, false);
  ASSERT_EQ(triangles.cell->Faces().size(), 66u);
  EXPECT_TRUE(mms_FindFaceGroupsForMeshSweeping(triangles.cell).empty());
  mms_SweepSolid mixed = CappedRing(22, true);
  ASSERT_EQ(mixed.cell->Faces().size(), 66u);
  EXPECT_EQ(mms_FindFaceGroupsForMeshSweeping(mixed.cell).size(), 66u);
}


// ---- face tests on the sweep solids

// A cylinder wall of two circles and no seam maps only when periodic faces
// may; four sides of the cube's six-vertex top run across its straight
// vertices; a pentagon's five sharp corners give none.
TEST(FaceTestsOfSweepSolids, RingWallsAndFourSides) {
  mms_SweepSolid ring = mms_RingFrustum(1, 1, 1);
  gml_FaceGI const* wall = nullptr;
  for (gml_FaceGI const* f : ring.cell->Faces())
    if (!f->IsPlanar()) wall = f;
  ASSERT_TRUE(wall && wall->Loops().size() == 2u);
  EXPECT_FALSE(mms_FaceCanBeMapped(wall, false));
  EXPECT_TRUE(mms_FaceCanBeMapped(wall, true));

  mms_SweepSolid cube = mms_CubeWithSixVertexTop();
  gml_FaceGI const* top = cube.FaceNear(0.5, 0.5, 1);
  ASSERT_EQ(top->Vertices().size(), 6u);
  auto sides = mms_GetFourFaceSides(top);
  ASSERT_EQ(sides.size(), 4u);
  int twoCoedges = 0;
  for (mms_SideCurve const& side : sides) twoCoedges += side.NumCoedges() == 2;
  EXPECT_EQ(twoCoedges, 2);

  mms_SweepSolid pentagon = mms_NGonPrism(5);
  EXPECT_TRUE(mms_GetFourFaceSides(pentagon.FaceNear(0, 0, 0)).empty());
}

}  // namespace
