// Choosing the source, target and side faces of a uniform sweep, as the
// translational sweep's set-up runs it, over solids made by the kernel; and
// the single steps: squareness order, generator types, three groups, the
// adjacency trials, internal groups, side-face and end-face tests and the
// final choice of the source end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gml_GeometricModel.h"
#include "mms_SweepFixtures.h"
#include "mms_UniformSweepProbe.h"
#include "mms_Utils.h"

namespace {

// Where a solid's source and target lie (centroids of their first faces)
// and how many side faces it has.
struct Expected {
  bool found;
  gsl_Point source, target;
  int sources, targets, sides;
};

// Within the rise of the spline ends.
void ExpectNear(gsl_Point const& a, gsl_Point const& b) {
  EXPECT_NEAR(a.X(), b.X(), 1e-4);
  EXPECT_NEAR(a.Y(), b.Y(), 1e-4);
  EXPECT_NEAR(a.Z(), b.Z(), 1e-4);
}

// An absent or empty face list.
bool Empty(msh_PolyFace const* faces) { return !faces || faces->NumFaces() == 0; }

std::vector<msh_PolyFace> SingleFaceGroups(std::vector<gml_FaceGI const*> const& faces) {
  std::vector<msh_PolyFace> groups;
  for (gml_FaceGI const* f : faces) groups.emplace_back(f);
  return groups;
}

}  // namespace

// The whole set-up over the fixtures: which end is swept to which, and how
// many side faces carry the sweep.
TEST(mms_MRUniformSweep2D, SetUpChoosesTheEndsOfEachSolid) {
  struct Case {
    char const* name;
    std::function<mms_SweepSolid()> make;
    Expected expected;
  } const cases[] = {
      // Equal ends by generator type: the end face becomes the source.
      {"square prism", [] { return mms_SquarePrism(); }, {true, {0.5, 0.5, 1}, {0.5, 0.5, 0}, 1, 1, 4}},
      {"L prism", [] { return mms_LPrism(); }, {true, {1.1, 1.1, 0}, {1.1, 1.1, 2}, 1, 1, 6}},
      {"triangle prism", [] { return mms_NGonPrism(3); }, {true, {0, 0, 1}, {0, 0, 0}, 1, 1, 3}},
      {"cylinder", [] { return mms_ExtrudedCylinder(); }, {true, {0, 0, 0}, {0, 0, 2}, 1, 1, 1}},
      {"tube", [] { return mms_Tube(); }, {true, {0, 0, 1}, {0, 0, 0}, 1, 1, 2}},
      // The split top has more faces, so it is the source.
      {"split top", [] { return mms_PrismWithSplitTop(); }, {true, {0.25, 0.5, 1}, {0.5, 0.5, 0}, 2, 1, 4}},
      {"ring cylinder", [] { return mms_RingFrustum(1, 1, 1); }, {true, {0, 0, 0}, {0, 0, 1}, 1, 1, 1}},
      {"ring cone", [] { return mms_RingFrustum(2, 1, 1); }, {true, {0, 0, 0}, {0, 0, 1}, 1, 1, 1}},
      {"spline ends", [] { return mms_SplineEndPrism(0.00005); }, {true, {0.5, 0.5, 1}, {0.5, 0.5, 0}, 1, 1, 4}},
      // Three groups each touching the other two.
      {"revolved triangle", [] { return mms_RevolvedTriangle(); }, {false, {}, {}, 0, 0, 0}},
      // The base touches all five other groups.
      {"pentagon pyramid", [] { return mms_PentagonPyramid(); }, {false, {}, {}, 0, 0, 0}},
      // The spline end departs from its plane too far.
      {"bent spline ends", [] { return mms_SplineEndPrism(0.05); }, {false, {}, {}, 0, 0, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    ASSERT_TRUE(solid.cell);
    mms_UniformSweepProbe region(solid.cell);
    bool found = region.FindSourceAndTarget();
    ASSERT_EQ(found, c.expected.found);
    if (!found) continue;
    EXPECT_EQ(region.Source()->NumFaces(), c.expected.sources);
    EXPECT_EQ(region.Target()->NumFaces(), c.expected.targets);
    EXPECT_EQ(region.Sides()->NumFaces(), c.expected.sides);
    EXPECT_EQ(region.GetNumOppositePairs(), unsigned(c.expected.sides));
    ExpectNear(region.Source()->Face(0)->Centroid(), c.expected.source);
    ExpectNear(region.Target()->Face(0)->Centroid(), c.expected.target);
    EXPECT_TRUE(region.HasSweepPath() || region.SideRingFlag(0) == 1);
    // Validation runs the same set-up.
    mms_UniformSweepProbe validated(solid.cell);
    EXPECT_TRUE(validated.IsValid());
  }
}

// Prisms over every polygon from 3 to 12 corners sweep from one end to the
// other with every wall a side face, whatever road the group count takes.
TEST(mms_MRUniformSweep2D, EveryPolygonPrismSweepsEndToEnd) {
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(n);
    mms_SweepSolid solid = mms_NGonPrism(n);
    mms_UniformSweepProbe region(solid.cell);
    ASSERT_TRUE(region.FindSourceAndTarget());
    EXPECT_EQ(region.Sides()->NumFaces(), n);
    EXPECT_NEAR(std::fabs(region.Source()->Face(0)->Centroid().Z() - region.Target()->Face(0)->Centroid().Z()), 1.0,
                1e-9);
    EXPECT_EQ(region.NumPathChains(), 2u * unsigned(n));
    // The adjacency: each wall touches its two neighbours and both ends.
    region.BuildGroupAdjacency();
    for (unsigned g = 0; g < region.NumFaceGroups(); ++g) {
      bool wall = region.FaceGroups()[g].Face(0)->Loops()[0]->Coedges().size() == 4 && n != 4;
      if (wall) EXPECT_EQ(region.GroupDegree(g), 4u) << g;
      EXPECT_TRUE(region.GroupsAdjacent(g, g));
      for (unsigned k = 0; k < region.NumFaceGroups(); ++k)
        EXPECT_EQ(region.GroupsAdjacent(g, k),
                  g == k || region.FaceGroups()[g].CommonEdge(region.FaceGroups()[k]));
    }
  }
}

TEST(mms_MRUniformSweep2D, TheMostSquareOfSixFacesGoesFirst) {
  // The 1 x 2 x 3 box: its x faces (2 by 3) are the most square.
  mms_SweepSolid box = mms_SewnSweepSolid({{{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 0, 0}},
                                          {{0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}},
                                          {{0, 0, 0}, {1, 0, 0}, {1, 0, 3}, {0, 0, 3}},
                                          {{0, 2, 0}, {0, 2, 3}, {1, 2, 3}, {1, 2, 0}},
                                          {{0, 0, 0}, {0, 0, 3}, {0, 2, 3}, {0, 2, 0}},
                                          {{1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {1, 0, 3}}});
  gml_FaceGI const* z0 = box.FaceNear(0.5, 1, 0);
  gml_FaceGI const* y0 = box.FaceNear(0.5, 0, 1.5);
  gml_FaceGI const* z1 = box.FaceNear(0.5, 1, 3);
  gml_FaceGI const* x0 = box.FaceNear(0, 1, 1.5);
  gml_FaceGI const* y1 = box.FaceNear(0.5, 2, 1.5);
  gml_FaceGI const* x1 = box.FaceNear(1, 1, 1.5);
  mms_UniformSweepProbe region(box.cell, SingleFaceGroups({z0, y0, z1, x0, y1, x1}));
  region.OrderSixGroupsBySquareness();
  std::vector<gml_FaceGI const*> order;
  for (msh_PolyFace const& g : region.FaceGroups()) order.push_back(g.Face(0));
  // x0 wins (x1 ties with it later and does not), and z0 takes its place.
  EXPECT_EQ(order, (std::vector<gml_FaceGI const*>{x0, y0, z1, z0, y1, x1}));

  // Group 0 already the most square: nothing moves.
  mms_UniformSweepProbe settled(box.cell, SingleFaceGroups({x1, y0, z1, x0, y1, z0}));
  settled.OrderSixGroupsBySquareness();
  EXPECT_EQ(settled.FaceGroups()[0].Face(0), x1);
  EXPECT_EQ(settled.FaceGroups()[3].Face(0), x0);

  // Not six single-face groups: nothing moves.
  std::vector<msh_PolyFace> five = SingleFaceGroups({z0, y0, z1, x0, y1});
  five[4].Append(x1);
  mms_UniformSweepProbe grouped(box.cell, five);
  grouped.OrderSixGroupsBySquareness();
  EXPECT_EQ(grouped.FaceGroups()[0].Face(0), z0);
}

TEST(mms_MRUniformSweep2D, GeneratorTypesChooseTheEnds) {
  mms_SweepSolid prism = mms_SquarePrism();
  gml_FaceGI const* bottom = prism.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* top = prism.FaceNear(0.5, 0.5, 1);
  ASSERT_EQ(bottom->GetGeneratorType(), cax_GT_SweepStart);
  ASSERT_EQ(top->GetGeneratorType(), cax_GT_SweepEnd);
  for (gml_FaceGI const* f : prism.cell->Faces())
    if (f != bottom && f != top) EXPECT_EQ(f->GetGeneratorType(), cax_GT_SweepSide);

  // Equal face counts: the end of the sweep (type 9) is the source.
  {
    mms_UniformSweepProbe region(prism.cell, mms_FindFaceGroupsForMeshSweeping(prism.cell));
    ASSERT_TRUE(region.AssignFacesByGenerator());
    EXPECT_EQ(region.Source()->Face(0), top);
    EXPECT_EQ(region.Target()->Face(0), bottom);
    EXPECT_EQ(region.Sides()->NumFaces(), 4);
  }
  // The larger end is the source: the split top of two faces.
  {
    mms_SweepSolid split = mms_PrismWithSplitTop();
    mms_UniformSweepProbe region(split.cell, mms_FindFaceGroupsForMeshSweeping(split.cell));
    ASSERT_TRUE(region.AssignFacesByGenerator());
    EXPECT_EQ(region.Source()->NumFaces(), 2);
    EXPECT_EQ(region.Source()->Face(0)->GetGeneratorType(), cax_GT_SweepEnd);
  }
  // The top given another type.
  struct Case {
    char const* name;
    cax_GeneratorType top;
  } const failing[] = {
      {"two starts", cax_GT_SweepStart},
      {"no end", cax_GT_SweepSide},
      {"a face made otherwise", cax_GT_None},
  };
  for (Case const& c : failing) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = mms_SquarePrism();
    solid.model->SetGeneratorType(solid.FaceNear(0.5, 0.5, 1), c.top);
    mms_UniformSweepProbe region(solid.cell, mms_FindFaceGroupsForMeshSweeping(solid.cell));
    EXPECT_FALSE(region.AssignFacesByGenerator());
    EXPECT_TRUE(Empty(region.Source()));
    EXPECT_TRUE(Empty(region.Sides()));
  }
  // Five walls are one too many.
  mms_SweepSolid pentagon = mms_NGonPrism(5);
  mms_UniformSweepProbe five(pentagon.cell, mms_FindFaceGroupsForMeshSweeping(pentagon.cell));
  EXPECT_FALSE(five.AssignFacesByGenerator());
  mms_SweepSolid square = mms_NGonPrism(4);
  mms_UniformSweepProbe four(square.cell, mms_FindFaceGroupsForMeshSweeping(square.cell));
  EXPECT_TRUE(four.AssignFacesByGenerator());
}

TEST(mms_MRUniformSweep2D, GeneratorTypesOfACopyComeFromTheOriginal) {
  mms_SweepSolid prism = mms_SquarePrism();
  std::unique_ptr<gml_GeometricModel> copy(prism.model->Copy(false));
  gml_CellGI const* cell = copy->GetCell(1);
  // The copy's own faces carry no types; their originals do.
  for (gml_FaceGI const* f : cell->Faces()) copy->SetGeneratorType(f, cax_GT_None);
  mms_UniformSweepProbe region(cell, mms_FindFaceGroupsForMeshSweeping(cell));
  ASSERT_TRUE(region.AssignFacesByGenerator());
  EXPECT_EQ(region.Source()->Face(0)->PtrOriginalGC(), prism.FaceNear(0.5, 0.5, 1));
}

TEST(mms_MRUniformSweep2D, ThreeGroupsInAChain) {
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  gml_FaceGI const* bottom = cylinder.FaceNear(0, 0, 0);
  gml_FaceGI const* top = cylinder.FaceNear(0, 0, 2);
  gml_FaceGI const* wall = cylinder.FaceNear(1, 0, 1);
  ASSERT_NE(wall, bottom);
  // g0 - g1 - g2: the middle one is the side, the first the source.
  mms_UniformSweepProbe chain(cylinder.cell, SingleFaceGroups({bottom, wall, top}));
  ASSERT_TRUE(chain.AssignFacesOfThreeGroups());
  EXPECT_EQ(chain.Source()->Face(0), bottom);
  EXPECT_EQ(chain.Target()->Face(0), top);
  EXPECT_EQ(chain.Sides()->Face(0), wall);
  mms_UniformSweepProbe reordered(cylinder.cell, SingleFaceGroups({top, bottom, wall}));
  ASSERT_TRUE(reordered.AssignFacesOfThreeGroups());
  EXPECT_EQ(reordered.Source()->Face(0), top);
  EXPECT_EQ(reordered.Sides()->Face(0), wall);

  // Three groups each touching the other two.
  mms_SweepSolid ring = mms_RevolvedTriangle();
  mms_UniformSweepProbe mutual(ring.cell, mms_FindFaceGroupsForMeshSweeping(ring.cell));
  ASSERT_EQ(mutual.NumFaceGroups(), 3u);
  EXPECT_FALSE(mutual.AssignFacesOfThreeGroups());
  EXPECT_TRUE(Empty(mutual.Source()));
}

TEST(mms_MRUniformSweep2D, AdjacencyTrials) {
  // The pentagon's base touches all five triangles: no trial at all.
  mms_SweepSolid pyramid = mms_PentagonPyramid();
  mms_UniformSweepProbe apex(pyramid.cell, mms_FindFaceGroupsForMeshSweeping(pyramid.cell));
  apex.BuildGroupAdjacency();
  unsigned degreeFive = 0;
  for (unsigned g = 0; g < apex.NumFaceGroups(); ++g) degreeFive += apex.GroupDegree(g) == 5;
  EXPECT_EQ(degreeFive, 1u);
  EXPECT_FALSE(apex.AssignFacesByAdjacency());
  EXPECT_TRUE(Empty(apex.Source()));
  EXPECT_TRUE(Empty(apex.Sides()));

  // The tube: the first trial (a wall swept to the other wall) has annuli as
  // side faces and is rejected; the ends are found next.
  mms_SweepSolid tube = mms_Tube();
  std::vector<msh_PolyFace> groups = mms_FindFaceGroupsForMeshSweeping(tube.cell);
  ASSERT_EQ(groups.size(), 4u);
  ASSERT_EQ(groups[0].Face(0)->Loops().size(), 1u);
  mms_UniformSweepProbe trial(tube.cell, groups);
  trial.BuildGroupAdjacency();
  ASSERT_TRUE(trial.AssignFacesByAdjacency());
  EXPECT_EQ(trial.Source()->Face(0)->Loops().size(), 2u);
  EXPECT_EQ(trial.Target()->Face(0)->Loops().size(), 2u);
  EXPECT_EQ(trial.Sides()->NumFaces(), 2);

  // A box swept from its first face to the opposite one.
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe plain(box.cell, mms_FindFaceGroupsForMeshSweeping(box.cell));
  plain.BuildGroupAdjacency();
  ASSERT_TRUE(plain.AssignFacesByAdjacency());
  EXPECT_EQ(plain.Source()->Face(0), box.cell->Faces()[0]);
  EXPECT_FALSE(plain.Target()->SharesEdgeWith(box.cell->Faces()[0]));
}

TEST(mms_MRUniformSweep2D, InternalGroups) {
  // A slit from bottom to top: a side face between the two ends.
  mms_SweepSolid through = mms_BoxWithSlit(1.0);
  mms_UniformSweepProbe region(through.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  EXPECT_TRUE(region.HasInternalGroups());
  EXPECT_NEAR(region.Source()->Face(0)->Centroid().Z(), 0.0, 1e-9);
  EXPECT_NEAR(region.Target()->Face(0)->Centroid().Z(), 1.0, 1e-9);
  ASSERT_EQ(region.Sides()->NumFaces(), 5);
  // The internal face comes last among the side faces.
  gml_FaceGI const* slit = region.Sides()->Face(4);
  EXPECT_EQ(slit->PtrFrontCell(), slit->PtrBackCell());

  // A slit that only touches the bottom.
  mms_SweepSolid half = mms_BoxWithSlit(0.5);
  mms_UniformSweepProbe stub(half.cell, mms_FindFaceGroupsForMeshSweeping(half.cell));
  stub.BuildGroupAdjacency();
  ASSERT_TRUE(stub.HasInternalGroups());
  for (unsigned g = 0; g < stub.NumFaceGroups(); ++g)
    if (stub.IsInternalGroup(g)) EXPECT_EQ(stub.GroupDegree(g), 1u);
  EXPECT_FALSE(stub.AssignFacesOfManyGroups());
  EXPECT_TRUE(Empty(stub.Source()));
  mms_UniformSweepProbe whole(half.cell);
  EXPECT_FALSE(whole.FindSourceAndTarget());
}

TEST(mms_MRUniformSweep2D, SideAndEndFaceTests) {
  mms_SweepSolid holed = mms_Tube();
  mms_SweepSolid ring = mms_RingFrustum(1, 1, 1);
  mms_SweepSolid cone = mms_RingFrustum(2, 1, 1);
  mms_UniformSweepProbe region(ring.cell);
  struct Case {
    char const* name;
    gml_FaceGI const* face;
    bool acceptable;
  } const cases[] = {
      {"annulus on a plane", holed.FaceNear(0, 0, 0), false},
      {"seamed cylinder", holed.cell->Faces()[0], true},
      {"ring cylinder", ring.cell->Faces()[1], true},
      {"ring cone", cone.cell->Faces()[1], true},
      {"disk", ring.cell->Faces()[0], true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.face);
    EXPECT_EQ(region.IsAcceptableSideFace(c.face), c.acceptable);
  }
  ASSERT_EQ(ring.cell->Faces()[1]->Loops().size(), 2u);
  ASSERT_EQ(holed.FaceNear(0, 0, 0)->Loops().size(), 2u);

  // End faces: planes, and splines within 0.0001 of a plane.
  struct End {
    char const* name;
    std::function<mms_SweepSolid()> make;
    bool planar;
  } const ends[] = {
      {"planes", [] { return mms_SquarePrism(); }, true},
      {"flat spline", [] { return mms_SplineEndPrism(0.0); }, true},
      {"spline within the tolerance", [] { return mms_SplineEndPrism(0.00009); }, true},
      {"spline beyond it", [] { return mms_SplineEndPrism(0.001); }, false},
  };
  for (End const& e : ends) {
    SCOPED_TRACE(e.name);
    mms_SweepSolid solid = e.make();
    mms_UniformSweepProbe r(solid.cell);
    r.SetFaces({solid.FaceNear(0.5, 0.5, 0)}, {solid.FaceNear(0.5, 0.5, 1)}, {});
    EXPECT_EQ(r.HasPlanarEndFaces(), e.planar);
  }
  // Cylinders are never end faces.
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  mms_UniformSweepProbe sideways(cylinder.cell);
  sideways.SetFaces({cylinder.FaceNear(1, 0, 1)}, {cylinder.FaceNear(0, 0, 2)}, {});
  EXPECT_FALSE(sideways.HasPlanarEndFaces());
}

TEST(mms_MRUniformSweep2D, RingFacesMeetTheirEndsAtRightOrWideAngles) {
  // The angle between the side's and the base's normals, by the frustum's
  // slope: a cylinder gives pi/2; a cone narrowing by h / sqrt(3) gives
  // 2.0944 (120 degrees).
  double const h = 1.0;
  struct Case {
    char const* name;
    double r1;
    bool accepted;
  } const cases[] = {
      {"cylinder", 1.0, true},
      {"120 degrees", 1.0 - h / std::sqrt(3.0), true},
      {"almost 120 degrees", 1.0 - h / std::sqrt(3.0) * 1.005, true},
      {"105 degrees", 1.0 - h * std::tan(15.0 * M_PI / 180.0), false},
      {"widening cone", 1.3, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = mms_RingFrustum(1.0, c.r1, h);
    mms_UniformSweepProbe region(solid.cell);
    gml_FaceGI const* side = solid.cell->Faces()[1];
    ASSERT_EQ(side->Loops().size(), 2u);
    EXPECT_EQ(region.IsRightAngledRingFace(side), c.accepted);
  }
  // A seamed cylinder has one loop.
  mms_SweepSolid seamed = mms_ExtrudedCylinder();
  EXPECT_FALSE(mms_UniformSweepProbe(seamed.cell).IsRightAngledRingFace(seamed.FaceNear(1, 0, 1)));
}

TEST(mms_MRUniformSweep2D, ChoosingTheSourceEnd) {
  // A square bottom and a top of six vertices (two top edges split).
  mms_SweepSolid sewn = mms_CubeWithSixVertexTop();
  gml_FaceGI const* bottom = sewn.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* top = sewn.FaceNear(0.5, 0.5, 1);
  ASSERT_EQ(bottom->Vertices().size(), 4u);
  ASSERT_EQ(top->Vertices().size(), 6u);
  std::vector<gml_FaceGI const*> walls;
  for (gml_FaceGI const* f : sewn.cell->Faces())
    if (f != bottom && f != top) walls.push_back(f);
  mms_UniformSweepProbe region(sewn.cell);
  region.SetFaces({bottom}, {top}, walls);
  ASSERT_TRUE(region.SetSweepPaths());
  bool sense = region.PathChainSense(0);
  ASSERT_TRUE(region.ChooseSourceAndTarget());
  EXPECT_EQ(region.SourceFaces()->Face(0), top);
  EXPECT_EQ(region.TargetFaces()->Face(0), bottom);
  EXPECT_NE(region.PathChainSense(0), sense);
  EXPECT_TRUE(region.IsSourceVertex(sewn.VertexAt(0.5, 0, 1)));
  // Already the larger end: stays.
  ASSERT_TRUE(region.ChooseSourceAndTarget());
  EXPECT_EQ(region.SourceFaces()->Face(0), top);

  // Both ends of two faces: neither can be the target.
  mms_SweepSolid split = mms_CubeWithSplitEnds();
  std::vector<gml_FaceGI const*> lows, highs, sides;
  for (gml_FaceGI const* f : split.cell->Faces()) {
    double z = f->Centroid().Z();
    (z < 0.01 ? lows : z > 0.99 ? highs : sides).push_back(f);
  }
  ASSERT_EQ(lows.size(), 2u);
  ASSERT_EQ(highs.size(), 2u);
  mms_UniformSweepProbe both(split.cell);
  both.SetFaces(lows, highs, sides);
  ASSERT_TRUE(both.SetSweepPaths());
  EXPECT_FALSE(both.ChooseSourceAndTarget());
}
