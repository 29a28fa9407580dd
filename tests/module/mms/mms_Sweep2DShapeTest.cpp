// The shape tests that choose between a translation sweep and a constant
// sweep, on solids made with the kernel.
#include <gtest/gtest.h>

#include "mms_MRSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_Sweep2DFixtures.h"

namespace {

// A region whose faces are assigned and whose paths are set, before the
// shape tests.
struct Assigned {
  explicit Assigned(mms_SweepSolid s) : solid(std::move(s)), region(solid.cell, false) {}
  bool Prepare() { return region.AssignFacesFromGroups() && region.SetSweepPaths() && region.ChooseSourceAndTarget(); }
  mms_SweepSolid solid;
  mms_MRSweep2D region;
};

}  // namespace

// Prisms with parallel straight paths of equal length are translation
// sweeps; their sides are planes or cylinders, so never constant sweeps.
TEST(mms_MRSweep2DShape, TranslationAcceptsPrismsWithParallelEqualPaths) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
  } const cases[] = {
      {"square", [] { return mms_SquarePrism(); }},
      {"L", [] { return mms_LPrism(); }},
      {"hexagon", [] { return mms_NGonPrism(6); }},
      {"tall square", [] { return mms_SquarePrism(7.5); }},
      {"cylinder", [] { return mms_ExtrudedCylinder(); }},
      {"tube", [] { return mms_Tube(); }},
      {"ring", [] { return mms_RingFrustum(1.0, 1.0, 1.0, 0.0); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Assigned a(c.make());
    ASSERT_TRUE(a.Prepare());
    EXPECT_TRUE(a.region.ArePathsTranslational());
    EXPECT_TRUE(a.region.CanSweepByTranslation());
    EXPECT_EQ(a.region.NodePlacement(), 1);
    EXPECT_TRUE(a.region.AreEndPlanesParallel(a.region.SourceFaces()->Face(0), a.region.TargetFaces()->Face(0)));
    Assigned b(c.make());
    ASSERT_TRUE(b.Prepare());
    EXPECT_FALSE(b.region.CanSweepConstantly());
    EXPECT_EQ(b.region.NodePlacement(), 4);
  }
}

TEST(mms_MRSweep2DShape, EndCurvesMayDifferByUnderTwoPercent) {
  struct Case {
    char const* name;
    double excess;
    bool passes;
  } const cases[] = {{"equal", 0.0, true}, {"1 percent", 0.01, true}, {"3 percent", 0.03, false}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid prism = mms_ArcTopPrism(c.excess);
    // One group a face: the bottom, the top, then the sides.
    std::vector<msh_PolyFace> groups(2);
    std::vector<int> sides;
    for (gml_FaceGI const* f : prism.cell->Faces()) {
      double z = f->Centroid().Z();
      if (z < 0.01)
        groups[0].Append(f);
      else if (z > 0.99)
        groups[1].Append(f);
      else {
        sides.push_back(int(groups.size()));
        groups.emplace_back(f);
      }
    }
    ASSERT_EQ(sides.size(), 3u);
    mms_MRSweep2D region(prism.cell, groups, false);
    region.AssignEndAndSideGroups(0, 1, sides);
    ASSERT_TRUE(region.SetSweepPaths());
    // The paths are translates whatever the arc: the end curves decide.
    EXPECT_TRUE(region.ArePathsTranslational());
    EXPECT_EQ(region.CanSweepByTranslation(), c.passes);
    EXPECT_EQ(region.NodePlacement(), c.passes ? 1 : 4);
    ASSERT_EQ(region.NumEndCurves(), 6u);
    mms_MRSweep2D whole(prism.cell, false);
    EXPECT_EQ(whole.IsValid(), c.passes);
  }
}

TEST(mms_MRSweep2DShape, EndPlanesMustBeParallelAndApart) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_MRSweep2D region(prism.cell, false);
  gml_FaceGI const* bottom = prism.FaceNear(0.5, 0.5, 0.0);
  gml_FaceGI const* top = prism.FaceNear(0.5, 0.5, 1.0);
  gml_FaceGI const* wall = prism.FaceNear(0.5, 0.0, 0.5);
  EXPECT_TRUE(region.AreEndPlanesParallel(bottom, top));
  EXPECT_TRUE(region.AreEndPlanesParallel(top, bottom));
  EXPECT_FALSE(region.AreEndPlanesParallel(bottom, wall));
  // Two faces of one plane, normals equal: not apart.
  mms_SweepSolid split = mms_CubeWithSplitEnds();
  gml_FaceGI const* left = split.FaceNear(0.25, 0.5, 0.0);
  gml_FaceGI const* right = split.FaceNear(0.75, 0.5, 0.0);
  ASSERT_NE(left, right);
  EXPECT_TRUE(left->NormalAtPoint(gsl_Point(0.25, 0.5, 0)).IsParallel(right->NormalAtPoint(gsl_Point(0.75, 0.5, 0))));
  mms_MRSweep2D other(split.cell, false);
  EXPECT_FALSE(other.AreEndPlanesParallel(left, right));
  // A curved face is no plane.
  mms_SweepSolid cylinder = mms_ExtrudedCylinder();
  mms_MRSweep2D round(cylinder.cell, false);
  EXPECT_FALSE(round.AreEndPlanesParallel(cylinder.FaceNear(0, 0, 0), cylinder.FaceNear(1, 0, 1)));
}

TEST(mms_MRSweep2DShape, DisplacementsCompareWithinAThousandth) {
  gsl_Point const p(1, 2, 3), q(1, 2, 1);
  EXPECT_TRUE(mms_MRSweep2D::IsSameDisplacement(0, 0, 2, p, q));
  EXPECT_TRUE(mms_MRSweep2D::IsSameDisplacement(0.0009, 0, 2.0009, p, q));
  EXPECT_FALSE(mms_MRSweep2D::IsSameDisplacement(0.0011, 0, 2, p, q));
  EXPECT_FALSE(mms_MRSweep2D::IsSameDisplacement(0, 0, -2, p, q));
}

TEST(mms_MRSweep2DShape, SideFacesThatCannotCarryAConstantSweep) {
  // A planar side face between straight paths.
  Assigned prism(mms_SquarePrism());
  ASSERT_TRUE(prism.Prepare());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(prism.region.IsSideFaceSweepable(prism.region.SideFaces()->Face(i), i));
  // A one-loop cylinder side face closed on itself along its seam.
  Assigned cylinder(mms_ExtrudedCylinder());
  ASSERT_TRUE(cylinder.Prepare());
  gml_FaceGI const* side = cylinder.region.SideFaces()->Face(0);
  ASSERT_EQ(side->Loops().size(), 1u);
  EXPECT_FALSE(cylinder.region.IsSideFaceSweepable(side, 0));
  // A ring cylinder meets nothing of itself; a torus face passes.
  Assigned ring(mms_RingFrustum(1.0, 1.0, 1.0, 0.0));
  ASSERT_TRUE(ring.Prepare());
  EXPECT_TRUE(ring.region.IsSideFaceSweepable(ring.region.SideFaces()->Face(0), 0));
  Assigned torus(mms_QuarterTorus());
  ASSERT_TRUE(torus.Prepare());
  EXPECT_TRUE(torus.region.IsSideFaceSweepable(torus.region.SideFaces()->Face(0), 0));
}

TEST(mms_MRSweep2DShape, EqualSpacingWithinTheTwoTolerances) {
  // Rows 10 apart (reference squared spacing 100); the second column's
  // squared spacing is the case's.
  struct Case {
    char const* name;
    double squared;
    bool passes;
    bool projects;
  } const cases[] = {{"equal", 100.0, true, false},
                     {"100.05", 100.05, true, false},
                     {"100.3", 100.3, true, true},
                     {"99.7", 99.7, true, true},
                     {"100.5", 100.5, false, false},
                     {"99.5", 99.5, false, false}};
  mms_SweepSolid prism = mms_SquarePrism();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_MRSweep2D region(prism.cell, false);
    std::vector<std::vector<gsl_Point>> rows = {{{0, 0, 0}, {0, 5, 0}}, {{10, 0, 0}, {std::sqrt(c.squared), 5, 0}}};
    EXPECT_EQ(region.HasEqualSpacing(rows), c.passes);
    if (c.passes) {
      EXPECT_EQ(region.ProjectSideNodes(), c.projects);
    }
  }
}

TEST(mms_MRSweep2DShape, QuarterTorusSweepsConstantly) {
  mms_SweepSolid torus = mms_QuarterTorus();
  mms_MRSweep2D region(torus.cell, false);
  ASSERT_TRUE(region.IsValid());
  EXPECT_EQ(region.NodePlacement(), 0);
  ASSERT_EQ(region.SideFaces()->NumFaces(), 1);
  ASSERT_EQ(region.SideFaces()->Face(0)->SurfaceKind(), gml_TorusSurface);
  EXPECT_FALSE(region.CanSweepByTranslation());
  // The seam runs along the sweep on the edge of the parameter range.
  cow_List<double> u, v;
  bool alongFirst = true;
  ASSERT_TRUE(region.GetSideFaceIsoParams(region.SideFaces()->Face(0), 0, u, v, alongFirst));
  EXPECT_EQ(u.Length(), 11);
  EXPECT_EQ(v.Length(), 11);
  EXPECT_TRUE(region.ArePathsIsoLines(region.SideFaces()->Face(0), 0, alongFirst));
  EXPECT_FALSE(region.ArePathsIsoLines(region.SideFaces()->Face(0), 0, !alongFirst));
}

TEST(mms_MRSweep2DShape, ARevolvableCellIsLeftToTheRevolvedSweep) {
  mms_SweepSolid torus = mms_QuarterTorus();
  auto* attribs = att_MakeOnChain<mms_MeshabilityAttribs>(torus.cell);  // the cell's chain owns it
  attribs->SetCanBeRevldNoDegen(true);
  mms_MRSweep2D region(torus.cell, false);
  EXPECT_FALSE(region.IsValid());
  attribs->SetCanBeRevldNoDegen(false);
  attribs->SetCanBeRevldDegen(true);
  mms_MRSweep2D again(torus.cell, false);
  EXPECT_FALSE(again.IsValid());
  attribs->SetCanBeRevldDegen(false);
  mms_MRSweep2D allowed(torus.cell, false);
  EXPECT_TRUE(allowed.IsValid());
  EXPECT_EQ(allowed.NodePlacement(), 0);
}
