// Edge chains and the sweep-path tests on real topology: a box's top loop,
// a triangular prism's loop with a touching edge, two boxes meeting at a
// corner, and paths against planes and straight profiles at the exact
// limits.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>

#include "gml_GeometricModel.h"
#include "gsl_Util.h"
#include "sptF_EdgeChains.h"
#include "tst_Support.h"

namespace {

class sptChains : public tst_LibraryFixture {
protected:
  gml_GeometricModel box{BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape()};
  gml_FaceGI* Face(gml_GeometricModel const& m, double x, double y, double z) {
    return gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  }
  // The coedge of the edge at the point (its first one).
  gml_CoedgeGI const* CoedgeAt(gml_GeometricModel const& m, double x, double y, double z) {
    return m.EdgeToCoedge(gml_Cast<gml_EdgeGI>(m.FindAt(gml_EdgeKind, gsl_Point(x, y, z))));
  }
  // Each coedge shares a vertex with the next.
  static bool Connected(std::vector<gml_CoedgeGI const*> const& c) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
      gml_VertexGI const* v[2] = {c[i]->StartVertex(), c[i]->EndVertex()};
      gml_VertexGI const* w[2] = {c[i + 1]->StartVertex(), c[i + 1]->EndVertex()};
      if (v[0] != w[0] && v[0] != w[1] && v[1] != w[0] && v[1] != w[1]) return false;
    }
    return true;
  }
};

TEST_F(sptChains, OneCoedgePassesEvenWhenALoopIsRequired) {
  gml_CoedgeGI const* one[] = {CoedgeAt(box, 0.5, 0, 3)};
  EXPECT_TRUE(sptF_FormEdgeChainOrLoop(1, one, true));
  EXPECT_TRUE(sptF_FormEdgeChainOrLoop(1, one, false));
}

TEST_F(sptChains, TheSquareFormsALoopInEveryOrderAndThreeOfItDoNot) {
  std::vector<gml_CoedgeGI*> const loop = Face(box, 0.5, 1, 3)->Coedges();
  std::vector<gml_CoedgeGI const*> square(loop.begin(), loop.end());
  ASSERT_EQ(square.size(), 4u);
  std::sort(square.begin(), square.end());
  int orders = 0;
  do {
    std::vector<gml_CoedgeGI const*> picked = square;
    ASSERT_TRUE(sptF_FormEdgeChainOrLoop(4, picked.data(), true));
    EXPECT_TRUE(Connected(picked));
    EXPECT_EQ(picked[0], square[0]);
    ++orders;
  } while (std::next_permutation(square.begin(), square.end()));
  EXPECT_EQ(orders, 24);
  std::vector<gml_CoedgeGI const*> three(square.begin(), square.begin() + 3);
  std::vector<gml_CoedgeGI const*> kept = three;
  EXPECT_FALSE(sptF_FormEdgeChainOrLoop(3, three.data(), true));
  EXPECT_EQ(three, kept);
  // As an open chain the three pass.
  EXPECT_TRUE(sptF_FormEdgeChainOrLoop(3, three.data(), false));
  EXPECT_TRUE(Connected(three));
}

TEST_F(sptChains, ThreePickedOutOfOrderWithTheAnchorInTheMiddleRunEndToEnd) {
  std::vector<gml_CoedgeGI*> const& loop = Face(box, 0.5, 1, 3)->Coedges();
  ASSERT_EQ(loop.size(), 4u);
  // a - b - c along the loop; the anchor b first.
  gml_CoedgeGI const* picked[] = {loop[1], loop[0], loop[2]};
  ASSERT_TRUE(sptF_FormEdgeChainOrLoop(3, picked, false));
  std::vector<gml_CoedgeGI const*> chain(picked, picked + 3);
  EXPECT_TRUE(Connected(chain));
  EXPECT_EQ(chain[1], loop[1]);
  EXPECT_TRUE((chain[0] == loop[0] && chain[2] == loop[2]) || (chain[0] == loop[2] && chain[2] == loop[0]));
}

TEST_F(sptChains, ALoopThatClosesBeforeTheFourthCoedgeFails) {
  BRepBuilderAPI_MakePolygon triangle(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), true);
  gml_GeometricModel prism(
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Shape(), gp_Vec(0, 0, 1)).Shape());
  gml_FaceGI* top = Face(prism, 0.2, 0.2, 1);
  ASSERT_NE(top, nullptr);
  std::vector<gml_CoedgeGI*> const loop = top->Coedges();
  std::vector<gml_CoedgeGI const*> picked(loop.begin(), loop.end());
  ASSERT_EQ(picked.size(), 3u);
  picked.push_back(CoedgeAt(prism, 0, 0, 0.5));
  std::vector<gml_CoedgeGI const*> kept = picked;
  EXPECT_FALSE(sptF_FormEdgeChainOrLoop(4, picked.data(), false));
  EXPECT_EQ(picked, kept);
}

TEST_F(sptChains, CoincidentButDistinctVerticesDoNotConnect) {
  BRep_Builder b;
  TopoDS_Compound two;
  b.MakeCompound(two);
  b.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 1, 1).Shape());
  b.Add(two, BRepPrimAPI_MakeBox(gp_Pnt(1, 1, 1), 1, 1, 1).Shape());
  gml_GeometricModel m(two);
  gml_CoedgeGI const* picked[] = {CoedgeAt(m, 1, 1, 0.5), CoedgeAt(m, 1, 1, 1.5)};
  ASSERT_NE(picked[0], picked[1]);
  EXPECT_FALSE(sptF_FormEdgeChainOrLoop(2, picked, false));
}

// ---------------------------------------------------------------- sweep tests

class sptSweepTests : public sptChains {
protected:
  // The vertical edge at x = y = 0 as a path from z = 0 up.
  gml_CoedgeGI const* Up() {
    gml_CoedgeGI const* c = CoedgeAt(box, 0, 0, 1.5);
    for (gml_CoedgeGI const* k : c->Edge()->Coedges())
      if (k->StartVertex()->Point().IsEqual(gsl_Point(0, 0, 0))) return k;
    return nullptr;
  }
};

TEST_F(sptSweepTests, AStartWithinTheResolutionIsOnThePlaneAndOneExactlyTheToleranceAwayIsNot) {
  gml_CoedgeGI const* path = Up();
  ASSERT_NE(path, nullptr);
  double tol = gsl_Util::DistanceResolution();
  struct Row {
    char const* name;
    double planeZ;
    bool start, end;
  } const rows[] = {{"through_the_start", 0.0, true, false},
                    {"half_the_tolerance_below", -tol / 2, true, false},
                    {"the_tolerance_below", -tol, false, false},
                    {"through_the_end", 3.0, false, true}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    bool start = true, end = true;
    sptF_PathStartFromPlane(path, gsl_Matrix(), gsl_Point(5, 5, r.planeZ), gsl_Vector(0, 0, 1), start, end);
    EXPECT_EQ(start, r.start);
    EXPECT_EQ(end, r.end);
  }
}

TEST_F(sptSweepTests, ATangentAtExactlySixtyDegreesIsNotSteepEnough) {
  gml_CoedgeGI const* path = Up();
  gsl_Point o(0, 0, 0);
  EXPECT_TRUE(sptF_PathRoughlyNormalToPlane(path, gsl_Matrix(), true, o, gsl_Vector(0, 0, 1)));
  EXPECT_FALSE(sptF_PathRoughlyNormalToPlane(path, gsl_Matrix(), true, o, gsl_Vector(std::sqrt(3.0) / 2, 0, 0.5)));
  EXPECT_TRUE(sptF_PathRoughlyNormalToPlane(path, gsl_Matrix(), false, o, gsl_Vector(0.8, 0, 0.6)));
  // Along the extrusion: 0.866 and 0.5, both strict.
  EXPECT_TRUE(sptF_ExtrudeRoughlyNormalToProfile(true, gsl_Vector(0, 0, 1), gsl_Vector(1, 0, 0)));
  EXPECT_FALSE(sptF_ExtrudeRoughlyNormalToProfile(true, gsl_Vector(0.866, std::sqrt(1 - 0.866 * 0.866), 0),
                                                  gsl_Vector(1, 0, 0)));
  EXPECT_FALSE(sptF_ExtrudeRoughlyNormalToProfile(false, gsl_Vector(0.5, std::sqrt(0.75), 0), gsl_Vector(1, 0, 0)));
}

TEST_F(sptSweepTests, AStraightProfileThroughThePathEndUsesTheDirectionTest) {
  gml_CoedgeGI const* path = Up();
  gsl_Point end(0, 0, 3);
  EXPECT_TRUE(sptF_PathRoughlyNormalToStraightProfile(path, gsl_Matrix(), false, end, gsl_Vector(1, 0, 0)));
  EXPECT_FALSE(sptF_PathRoughlyNormalToStraightProfile(path, gsl_Matrix(), false, end, gsl_Vector(0, 0, 1)));
  // A profile line away from the path: the plane through it and the path point decides.
  EXPECT_TRUE(sptF_PathRoughlyNormalToStraightProfile(path, gsl_Matrix(), true, gsl_Point(2, 0, 0),
                                                      gsl_Vector(0, 1, 0)));
  EXPECT_FALSE(sptF_PathRoughlyNormalToStraightProfile(path, gsl_Matrix(), true, gsl_Point(2, 0, 0),
                                                       gsl_Vector(0, 0, 1)));
}

TEST_F(sptSweepTests, AtEqualDistancesTheStartIsChosen) {
  gml_CoedgeGI const* path = Up();
  // A profile edge at mid-height: its samples are as far from both ends.
  gml_GeometricModel mid(BRepPrimAPI_MakeBox(gp_Pnt(1, -0.5, 1.5), 1, 1, 1).Shape());
  gml_CoedgeGI const* profile[] = {CoedgeAt(mid, 1, 0, 1.5)};
  ASSERT_NE(profile[0], nullptr);
  EXPECT_TRUE(sptF_PathStartVertexIsCloserToProfile(path, gsl_Matrix(), 1, profile, gsl_Matrix()));
  // Moved up, the profile is nearer the end.
  gml_CoedgeGI const* high[] = {CoedgeAt(mid, 1, 0, 2.5)};
  EXPECT_FALSE(sptF_PathStartVertexIsCloserToProfile(path, gsl_Matrix(), 1, high, gsl_Matrix()));
}

}  // namespace
