// Grid faces of walks across structured faces: the side arithmetic of the
// three rectangle kinds, the four-cornered and two-loop face tests, corner
// finding, sides cut at the corners or taken from a rectangle region, and
// the region a grid face meshes with; on prisms over polygons, a tube and a
// square frame made by the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Wire.hxx>

#include "mms_GridFace.h"
#include "mms_MRTopRect.h"
#include "mms_SweepFixtures.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// The square 0..3 with the hole 1..2, extruded to z = 1.
mms_SweepSolid SquareFrame() {
  BRepBuilderAPI_MakePolygon outer(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(3, 3, 0), gp_Pnt(0, 3, 0), true);
  BRepBuilderAPI_MakePolygon inner(gp_Pnt(1, 1, 0), gp_Pnt(1, 2, 0), gp_Pnt(2, 2, 0), gp_Pnt(2, 1, 0), true);
  BRepBuilderAPI_MakeFace face(outer.Wire(), true);
  face.Add(inner.Wire());
  BRepPrimAPI_MakePrism prism(face.Face(), gp_Vec(0, 0, 1), true);
  mms_SweepSolid s;
  s.model = std::make_unique<gml_GeometricModel>(prism.Shape());
  s.cell = s.model->GetCell(1);
  return s;
}

// The centrally symmetric hexagon with angles 115, 115, 130, 115, 115, 130
// degrees.
mms_SweepSolid BluntHexagonPrism() {
  std::vector<std::array<double, 2>> points{{0, 0}};
  double heading = 0.0;
  for (double turn : {65.0, 65.0, 50.0, 65.0, 65.0}) {
    auto const& p = points.back();
    points.push_back({p[0] + std::cos(heading * kDeg), p[1] + std::sin(heading * kDeg)});
    heading += turn;
  }
  return mms_ExtrudedPolygon(points, 1.0);
}

// The planar face highest up.
gml_FaceGI* Top(mms_SweepSolid const& s) {
  gml_FaceGI* top = nullptr;
  for (gml_FaceGI* f : s.cell->Faces())
    if (f->IsPlanar() && (!top || f->Centroid().Z() > top->Centroid().Z() + 1e-9)) top = f;
  return top;
}

int CountRegions(gml_GeometricComponent const* gc) {
  int n = 0;
  for (mms_MeshRegion* r = mms_GetFirstMeshRegion(gc); r; r = mms_GetNextMeshRegion(r)) ++n;
  return n;
}

}  // namespace

// The whole side table of each kind, sides 0 to 4, as one table; the rows
// name the kind.
TEST(mms_GridFace, SideArithmeticOfEveryKind) {
  struct Row {
    char const* name;
    int kind;
    int opposite[5];
    int next[5];
  } const rows[] = {
      {"four-sided", 0, {2, 3, 0, 1, 0}, {1, 2, 3, 0, 0}},
      {"seamed", 1, {2, 1, 0, 0, 0}, {1, 0, 1, 0, 0}},
      {"ring", 2, {1, 2, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"unset", 3, {1, 2, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (Row const& r : rows)
    for (unsigned side = 0; side < 5; ++side) {
      EXPECT_EQ(mms_GridOppositeSide(side, r.kind), r.opposite[side]) << r.name << " side " << side;
      EXPECT_EQ(mms_GridNextSide(side, r.kind), r.next[side]) << r.name << " side " << side;
    }
  EXPECT_EQ(mms_GridOppositeSide(2, 1), 0);
  EXPECT_EQ(mms_GridNextSide(3, 1), 0);
}

// Which faces count as four-cornered: the angle limits, the sharp count,
// the sum of the corner angles and the loop shape each refuse one row.
TEST(mms_GridFace, FourCorneredFaces) {
  mms_SweepSolid square = mms_SquarePrism();
  mms_SweepSolid sixTop = mms_CubeWithSixVertexTop();
  mms_SweepSolid hexagon = BluntHexagonPrism();
  mms_SweepSolid pentagon = mms_NGonPrism(5);
  mms_SweepSolid triangle = mms_NGonPrism(3);
  mms_SweepSolid lShape = mms_LPrism();
  mms_SweepSolid tube = mms_Tube();
  struct Row {
    char const* name;
    gml_FaceGI const* face;
    double maxAngle, cornerAngle, sharpAngle;
    bool expected;
  } const rows[] = {
      {"square with 90-degree corners", Top(square), 239.4, 150, 120, true},
      {"rectangle with two straight vertices", Top(sixTop), 239.4, 150, 120, true},
      {"hexagon of four 115-degree angles (sum above 2.5 pi)", Top(hexagon), 239.4, 120, 100, false},
      {"hexagon with no angle below the corner angle", Top(hexagon), 239.4, 110, 100, false},
      {"pentagon of five sharp vertices", Top(pentagon), 239.4, 150, 120, false},
      {"pentagon whose five corners add up to 3 pi", Top(pentagon), 239.4, 150, 60, false},
      {"triangle of three coedges", Top(triangle), 239.4, 150, 120, false},
      {"L with a 270-degree vertex", Top(lShape), 239.4, 150, 120, false},
      {"annulus of two loops", Top(tube), 239.4, 150, 120, false},
  };
  for (Row const& r : rows) {
    ASSERT_NE(r.face, nullptr) << r.name;
    EXPECT_EQ(mms_IsFourCorneredFace(r.face, r.maxAngle * kDeg, r.cornerAngle * kDeg, r.sharpAngle * kDeg),
              r.expected)
        << r.name;
  }
}

// Two-loop faces: angle bounds, loops whose corner has both edges on one
// other face of the cell, and faces of one loop.
TEST(mms_GridFace, MappableTwoLoopFaces) {
  mms_SweepSolid tube = mms_Tube();
  mms_SweepSolid frame = SquareFrame();
  mms_SweepSolid square = mms_SquarePrism();
  struct Row {
    char const* name;
    gml_FaceGI const* face;
    gml_CellGI const* cell;
    double maxAngle, minAngle, cornerAngle;
    bool expected;
  } const rows[] = {
      {"annulus of two circles", Top(tube), tube.cell, 300, 60, 150, true},
      {"square frame", Top(frame), frame.cell, 300, 60, 150, true},
      {"frame below the smallest angle", Top(frame), frame.cell, 300, 100, 150, false},
      {"frame above the largest angle", Top(frame), frame.cell, 260, 60, 150, false},
      // A circle's one coedge is its own previous coedge: both lie on the
      // same side face.
      {"circles counted as corners", Top(tube), tube.cell, 300, 60, 200, false},
      {"square of one loop", Top(square), square.cell, 300, 60, 150, false},
  };
  for (Row const& r : rows) {
    ASSERT_NE(r.face, nullptr) << r.name;
    EXPECT_EQ(mms_IsMappableTwoLoopFace(r.face, r.cell, r.maxAngle * kDeg, r.minAngle * kDeg, r.cornerAngle * kDeg),
              r.expected)
        << r.name;
  }
}

// Five vertices below the sharp angle fail and keep nothing; exactly four
// become the corners; without four candidates, four flagged vertices do.
TEST(mms_GridFace, FindCorners) {
  mms_SweepSolid pentagon = mms_NGonPrism(5);
  mms_GridFace five;
  five.SetFace(Top(pentagon));
  EXPECT_FALSE(five.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  EXPECT_EQ(five.NumLoopVertices(), 0u);
  EXPECT_EQ(five.NumCornerCandidates(), 0u);

  mms_SweepSolid square = mms_SquarePrism();
  mms_GridFace four;
  four.SetFace(Top(square));
  ASSERT_TRUE(four.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  ASSERT_EQ(four.NumLoopVertices(), 4u);
  ASSERT_EQ(four.NumCornerCandidates(), 4u);
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_NEAR(four.Angle(i), M_PI / 2, 1e-9);
    EXPECT_TRUE(four.IsFlagged(i));
    EXPECT_TRUE(four.IsCornerVertex(four.LoopVertex(i)));
    EXPECT_EQ(four.GetCornerCandidate(int(i)), four.LoopVertex(unsigned(four.Corner(int(i)))));
  }

  // Sharp angle 60: no candidates, but the four 90-degree vertices are
  // flagged; the two straight ones are not.
  mms_SweepSolid sixTop = mms_CubeWithSixVertexTop();
  mms_GridFace flagged;
  flagged.SetFace(Top(sixTop));
  ASSERT_TRUE(flagged.FindCorners(150 * kDeg, 60 * kDeg, 239.4 * kDeg));
  ASSERT_EQ(flagged.NumLoopVertices(), 6u);
  EXPECT_EQ(flagged.NumCornerCandidates(), 4u);
  int straight = 0;
  for (unsigned i = 0; i < 6; ++i) {
    bool isCorner = flagged.IsCornerVertex(flagged.LoopVertex(i));
    EXPECT_EQ(isCorner, flagged.Angle(i) < M_PI * 0.75) << i;
    straight += isCorner ? 0 : 1;
  }
  EXPECT_EQ(straight, 2);

  // Faces that cannot have four corners.
  mms_SweepSolid triangle = mms_NGonPrism(3);
  mms_SweepSolid lShape = mms_LPrism();
  mms_GridFace three, reflex, none;
  three.SetFace(Top(triangle));
  reflex.SetFace(Top(lShape));
  EXPECT_FALSE(three.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  EXPECT_FALSE(reflex.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  EXPECT_FALSE(none.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
}

// The sides of a square are its four coedges; a coedge of another face is
// on none of them.
TEST(mms_GridFace, SidesOfASquare) {
  mms_SweepSolid square = mms_SquarePrism();
  gml_FaceGI const* top = Top(square);
  mms_GridFace g;
  g.SetFace(top);
  g.SetKind(0);
  ASSERT_TRUE(g.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  ASSERT_TRUE(g.MakeSides(square.cell, 150 * kDeg));
  std::vector<gml_CoedgeGI*> const& loop = top->Loops()[0]->Coedges();
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(g.Side(i), nullptr);
    EXPECT_EQ(g.Side(i)->Length(), 1);
  }
  for (gml_CoedgeGI const* c : loop) EXPECT_EQ(g.Side(g.FindSideOfCoedge(c))->GetCoedge(0), c);
  gml_FaceGI const* wall = nullptr;
  for (gml_FaceGI* f : square.cell->Faces())
    if (f != top && !(f->IsPlanar() && std::fabs(f->Centroid().Z()) < 1e-9)) wall = f;
  ASSERT_NE(wall, nullptr);
  for (gml_CoedgeGI const* c : wall->Coedges()) EXPECT_EQ(g.FindSideOfCoedge(c), -1);
  // The sides exist: a second call keeps them.
  gml_CoedgeList const* first = g.Side(0);
  EXPECT_TRUE(g.MakeSides(square.cell, 150 * kDeg));
  EXPECT_EQ(g.Side(0), first);
}

// Corners that give three chains leave no sides and answer false; a
// second call, with the corners mended, tries again. Without corner
// candidates the smallest flagged angles are taken.
TEST(mms_GridFace, MakeSidesNeedsFourChains) {
  mms_SweepSolid square = mms_SquarePrism();
  mms_GridFace g;
  g.SetFace(Top(square));
  g.SetKind(0);
  ASSERT_TRUE(g.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  g.SetCorner(3, g.Corner(2));
  EXPECT_FALSE(g.MakeSides(square.cell, 150 * kDeg));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.Side(i), nullptr) << i;
  g.SetCorner(3, 3);
  EXPECT_TRUE(g.MakeSides(square.cell, 150 * kDeg));

  // A regular hexagon: six flagged 120-degree vertices and no candidates.
  mms_SweepSolid hexagon = mms_NGonPrism(6);
  mms_GridFace h;
  h.SetFace(Top(hexagon));
  h.SetKind(0);
  ASSERT_TRUE(h.FindCorners(150 * kDeg, 100 * kDeg, 239.4 * kDeg));
  EXPECT_EQ(h.NumCornerCandidates(), 0u);
  ASSERT_TRUE(h.MakeSides(hexagon.cell, 150 * kDeg));
  int lengths[4];
  for (int i = 0; i < 4; ++i) lengths[i] = h.Side(i)->Length();
  EXPECT_EQ(lengths[0] + lengths[1] + lengths[2] + lengths[3], 6);
  // With a corner angle below the vertices' angles none is left to add.
  mms_GridFace tight;
  tight.SetFace(Top(hexagon));
  tight.SetKind(0);
  ASSERT_TRUE(tight.FindCorners(150 * kDeg, 100 * kDeg, 239.4 * kDeg));
  EXPECT_FALSE(tight.MakeSides(hexagon.cell, 110 * kDeg));
  // A grid face without loop vertices finds no corners to cut at.
  mms_GridFace bare;
  bare.SetFace(Top(square));
  bare.SetKind(0);
  EXPECT_FALSE(bare.MakeSides(square.cell, 150 * kDeg));
}

// A seamed face (kind 1: the outer wall of a tube, closed by its seam)
// takes its three sides from a rectangle region, which stays on the face's
// chain.
TEST(mms_GridFace, SidesOfASeamedFaceFromItsRegion) {
  mms_SweepSolid tube = mms_Tube();
  gml_FaceGI const* wall = tube.FaceNear(2, 0, 0.5);
  ASSERT_EQ(wall->SurfaceKind(), gml_CylinderSurface);
  mms_GridFace g;
  g.SetFace(wall);
  g.SetKind(1);
  ASSERT_TRUE(g.MakeSides(tube.cell, 150 * kDeg));
  ASSERT_NE(g.Region(), nullptr);
  EXPECT_EQ(g.Region()->Component(), wall);
  EXPECT_EQ(mms_GetMeshRegionByType(wall, mms_MRT_TopRect), g.Region());
  int coedges = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(g.Side(i), nullptr) << i;
    coedges += g.Side(i)->Length();
  }
  EXPECT_EQ(g.Side(3), nullptr);
  EXPECT_EQ(coedges, 3);  // both circles and the seam once
  EXPECT_NE(g.FindSideOfCoedge(wall->Loops()[0]->Coedges()[0]), -1);
  // A planar face of one loop cannot take a ring or seamed region, nor a
  // planar annulus under this classification: false, and nothing is left
  // on the face.
  mms_SweepSolid pentagon = mms_NGonPrism(5);
  mms_GridFace p;
  p.SetFace(Top(pentagon));
  p.SetKind(1);
  EXPECT_FALSE(p.MakeSides(pentagon.cell, 150 * kDeg));
  EXPECT_EQ(CountRegions(Top(pentagon)), 0);
  mms_GridFace annulus;
  annulus.SetFace(Top(tube));
  annulus.SetKind(2);
  EXPECT_FALSE(annulus.MakeSides(tube.cell, 150 * kDeg));
  EXPECT_EQ(CountRegions(Top(tube)), 0);
}

// A grid face made from a rectangle region takes its face, kind and sides;
// copies hold their own side lists with the same coedges.
TEST(mms_GridFace, FromARegionAndCopied) {
  mms_SweepSolid square = mms_SquarePrism();
  gml_FaceGI const* top = Top(square);
  std::vector<gml_VertexGI*> v = top->Vertices();
  mms_MRTopRect* rect = att_MakeOnChain<mms_MRTopRect>(top, v[0], v[1], v[2], v[3], true);  // the face's chain owns it
  ASSERT_TRUE(rect->IsValid());
  mms_GridFace g(rect);
  EXPECT_EQ(g.Face(), top);
  EXPECT_EQ(g.Region(), rect);
  EXPECT_EQ(g.Kind(), 0);
  EXPECT_TRUE(g.IsValid());
  EXPECT_EQ(g.NumCornerCandidates(), 4u);
  EXPECT_EQ(g.WalkSide(), -1);
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(g.Side(i), nullptr);
    ASSERT_EQ(g.Side(i)->Length(), rect->Side((unsigned char)i).NumCoedges());
    EXPECT_EQ(g.Side(i)->GetCoedge(0), rect->Side((unsigned char)i).GetCoedge(0));
  }
  g.SetWalkSide(2);
  g.SetVisits(3);
  g.SetDirection(3);
  mms_GridFace copy(g);
  EXPECT_EQ(copy.WalkSide(), 2);
  EXPECT_EQ(copy.Visits(), 3);
  EXPECT_TRUE(copy.AlongSecond());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(copy.Side(i), g.Side(i));
    EXPECT_EQ(copy.Side(i)->Coedges(), g.Side(i)->Coedges());
  }
  copy.ResetWalk();
  EXPECT_EQ(copy.Visits(), 0);
  EXPECT_FALSE(copy.AlongFirst() || copy.AlongSecond());
  EXPECT_EQ(copy.WalkSide(), 2);
}

// The walk's direction: sides 1 and 3 select the second, every other value
// the first; a face with no direction is along none.
TEST(mms_GridFace, WalkDirections) {
  mms_GridFace g;
  for (int side = 0; side < 4; ++side) EXPECT_FALSE(g.IsAlongDirection(side));
  for (int set = -1; set <= 4; ++set) {
    g.SetDirection(set);
    bool second = set == 1 || set == 3;
    EXPECT_EQ(g.AlongSecond(), second) << set;
    EXPECT_EQ(g.AlongFirst(), !second) << set;
    for (int side = 0; side < 4; ++side) EXPECT_EQ(g.IsAlongDirection(side), (side % 2 == 1) == second) << set;
  }
}

// GetRegion reuses a rectangle already on the face and makes none; on a
// bare face it makes one from the corners, once; an invalid grid face
// makes none.
TEST(mms_GridFace, GetRegion) {
  mms_SweepSolid square = mms_SquarePrism();
  gml_FaceGI const* top = Top(square);
  std::vector<gml_VertexGI*> v = top->Vertices();
  mms_MRTopRect* existing = att_MakeOnChain<mms_MRTopRect>(top, v[0], v[1], v[2], v[3], true);
  mms_GridFace reuse;
  reuse.SetFace(top);
  reuse.SetKind(0);
  EXPECT_EQ(reuse.GetRegion(square.cell), existing);
  EXPECT_EQ(CountRegions(top), 1);

  mms_SweepSolid other = mms_SquarePrism();
  gml_FaceGI const* bare = Top(other);
  mms_GridFace make;
  make.SetFace(bare);
  make.SetKind(0);
  ASSERT_TRUE(make.FindCorners(150 * kDeg, 120 * kDeg, 239.4 * kDeg));
  mms_MeshRegion* made = make.GetRegion(other.cell);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsValid());
  EXPECT_EQ(made->RegionType(), mms_MRT_TopRect);
  EXPECT_EQ(made->Component(), bare);
  EXPECT_EQ(make.GetRegion(other.cell), made);
  EXPECT_EQ(CountRegions(bare), 1);

  mms_SweepSolid third = mms_SquarePrism();
  mms_GridFace invalid;
  invalid.SetFace(Top(third));
  invalid.SetKind(0);
  invalid.SetValid(false);
  EXPECT_EQ(invalid.GetRegion(third.cell), nullptr);
  EXPECT_EQ(CountRegions(Top(third)), 0);
}
