// Sweep paths and end curves of the side faces of a uniform sweep: four
// sided walls, seamed cylinders, ring faces, faces that cannot carry a
// sweep, three-sided faces and the reference path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "dns_Density.h"
#include "mms_SweepFixtures.h"
#include "mms_UniformSweepProbe.h"
#include "tst_Geometry.h"

namespace {

// The cell's faces other than the given ones.
std::vector<gml_FaceGI const*> OtherFaces(gml_CellGI const* cell, std::vector<gml_FaceGI const*> const& ends) {
  std::vector<gml_FaceGI const*> out;
  for (gml_FaceGI const* f : cell->Faces())
    if (std::find(ends.begin(), ends.end(), f) == ends.end()) out.push_back(f);
  return out;
}

}  // namespace

TEST(mms_MRUniformSweep2D, FourSidedWallsCarryTwoPathsEach) {
  mms_SweepSolid prism = mms_LPrism();
  mms_UniformSweepProbe region(prism.cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  unsigned const sides = unsigned(region.Sides()->NumFaces());
  ASSERT_EQ(region.NumPathChains(), 2 * sides);
  ASSERT_EQ(region.NumSideRingFlags(), sides);
  EXPECT_TRUE(region.HasSweepPath());
  double const sourceZ = region.Source()->Face(0)->Centroid().Z();
  for (unsigned i = 0; i < region.NumPathChains(); ++i) {
    SCOPED_TRACE(i);
    msh_PolyCurve const* chain = region.PathChain(i);
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->NumCoedges(), 1);
    // The chain lies on its own side face, and the sense says whether it
    // starts on the source.
    EXPECT_EQ(chain->GetCoedge(0)->Face(), region.Sides()->Face(int(i / 2)));
    bool startsOnSource = std::abs(chain->StartVertex()->Point().Z() - sourceZ) < 1e-9;
    EXPECT_EQ(region.PathChainSense(i), startsOnSource);
    EXPECT_NE(chain->StartVertex()->Point().Z(), chain->EndVertex()->Point().Z());
  }
  for (unsigned i = 0; i < sides; ++i) EXPECT_EQ(region.SideRingFlag(i), 0);

  // End curves: the wall's bottom and top edges, source first.
  region.SetEndCurves();
  ASSERT_EQ(region.NumEndCurves(), 2 * sides);
  for (unsigned i = 0; i < sides; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(region.EndCurve(2 * i) && region.EndCurve(2 * i + 1));
    EXPECT_TRUE(region.SourceFaces()->IsBoundaryEdge(region.EndCurve(2 * i)->GetCoedge(0)));
    EXPECT_TRUE(region.TargetFaces()->IsBoundaryEdge(region.EndCurve(2 * i + 1)->GetCoedge(0)));
  }
  EXPECT_EQ(region.GetReferencePathIndex(), 0);
}

TEST(mms_MRUniformSweep2D, FacesThatCannotCarryASweep) {
  struct Case {
    char const* name;
    std::function<bool()> set;
  };
  mms_SweepSolid pentagon = mms_NGonPrism(5);
  mms_SweepSolid plate = mms_PlateWithTwoHoles();
  mms_SweepSolid wedge = mms_Wedge();
  mms_SweepSolid box = mms_SquarePrism();
  Case const cases[] = {
      // The pentagon end as a side face: five sides.
      {"five sides",
       [&] {
         mms_UniformSweepProbe r(pentagon.cell);
         r.SetFaces({pentagon.cell->Faces()[0]}, {pentagon.cell->Faces()[2]}, {pentagon.FaceNear(0, 0, 1)});
         return r.SetSweepPaths();
       }},
      // The plate's top with two holes: three loops.
      {"three loops",
       [&] {
         mms_UniformSweepProbe r(plate.cell);
         gml_FaceGI const* top = plate.FaceNear(2, 1, 1);
         EXPECT_EQ(top->Loops().size(), 3u);
         r.SetFaces({plate.FaceNear(2, 0, 0.5)}, {plate.FaceNear(2, 2, 0.5)}, {top});
         return r.SetSweepPaths();
       }},
      // The wedge's end triangles have three sides.
      {"three sides",
       [&] {
         mms_UniformSweepProbe r(wedge.cell);
         gml_FaceGI const* bottom = wedge.FaceNear(0.5, 0.5, 0);
         gml_FaceGI const* slope = wedge.FaceNear(0.5, 0.5, 0.5);
         r.SetFaces({bottom}, {slope}, OtherFaces(wedge.cell, {bottom, slope}));
         return r.SetSweepPaths();
       }},
      {"no side faces",
       [&] {
         mms_UniformSweepProbe r(box.cell);
         r.SetFaces({box.FaceNear(0.5, 0.5, 0)}, {box.FaceNear(0.5, 0.5, 1)}, {});
         return r.SetSweepPaths();
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.set());
  }
}

TEST(mms_MRUniformSweep2D, ASeamedCylinderRunsBothPathsAlongItsSeam) {
  for (bool tube : {false, true}) {
    SCOPED_TRACE(tube ? "tube" : "cylinder");
    mms_SweepSolid solid = tube ? mms_Tube() : mms_ExtrudedCylinder();
    mms_UniformSweepProbe region(solid.cell);
    ASSERT_TRUE(region.FindSourceAndTarget());
    for (unsigned i = 0; i < region.GetNumOppositePairs(); ++i) {
      gml_FaceGI const* wall = region.Sides()->Face(int(i));
      ASSERT_EQ(wall->Loops().size(), 1u);
      msh_PolyCurve const* up = region.PathChain(2 * i);
      msh_PolyCurve const* down = region.PathChain(2 * i + 1);
      ASSERT_TRUE(up && down);
      ASSERT_EQ(up->NumCoedges(), 1);
      ASSERT_EQ(down->NumCoedges(), 1);
      // Both coedges of the seam, one each way.
      EXPECT_EQ(up->GetCoedge(0)->Edge(), down->GetCoedge(0)->Edge());
      EXPECT_NE(up->GetCoedge(0), down->GetCoedge(0));
      EXPECT_NE(region.PathChainSense(2 * i), region.PathChainSense(2 * i + 1));
      EXPECT_EQ(region.SideRingFlag(i), 0);
    }
    region.SetEndCurves();
    for (unsigned i = 0; i < region.NumEndCurves(); ++i) {
      ASSERT_TRUE(region.EndCurve(i));
      EXPECT_TRUE(region.EndCurve(i)->IsClosed());
    }
  }
}

TEST(mms_MRUniformSweep2D, ARingFaceHasNoPathsAndItsLoopsAsEndCurves) {
  for (double r1 : {1.0, 0.5}) {
    SCOPED_TRACE(r1);
    mms_SweepSolid ring = mms_RingFrustum(1.0, r1, 1.0);
    mms_UniformSweepProbe region(ring.cell);
    ASSERT_TRUE(region.FindSourceAndTarget());
    gml_FaceGI const* side = region.Sides()->Face(0);
    ASSERT_EQ(side->Loops().size(), 2u);
    EXPECT_EQ(region.SideRingFlag(0), 1);
    EXPECT_EQ(region.PathChain(0), nullptr);
    EXPECT_EQ(region.PathChain(1), nullptr);
    EXPECT_FALSE(region.HasSweepPath());
    region.SetEndCurves();
    ASSERT_TRUE(region.EndCurve(0) && region.EndCurve(1));
    EXPECT_EQ(region.EndCurve(0)->GetCoedge(0), side->Loops()[0]->Coedges()[0]);
    EXPECT_EQ(region.EndCurve(1)->GetCoedge(0), side->Loops()[1]->Coedges()[0]);
    EXPECT_NEAR(region.EndCurve(0)->StartPosition().Z(), 0.0, 1e-9);
    EXPECT_NEAR(region.EndCurve(1)->StartPosition().Z(), 1.0, 1e-9);
    EXPECT_EQ(region.GetReferencePathIndex(), 0);
  }
  // A ring face whose loops do not both lie on the ends.
  mms_SweepSolid ring = mms_RingFrustum(1.0, 1.0, 1.0);
  mms_UniformSweepProbe region(ring.cell);
  region.SetFaces({ring.cell->Faces()[0]}, {}, {ring.cell->Faces()[1]});
  EXPECT_FALSE(region.SetSweepPaths());
}

TEST(mms_MRUniformSweep2D, ThreeSidedFacesSetNoEndCurvesHere) {
  mms_SweepSolid wedge = mms_Wedge();
  gml_FaceGI const* bottom = wedge.FaceNear(0.5, 0.5, 0);
  gml_FaceGI const* slope = wedge.FaceNear(0.5, 0.5, 0.5);
  gml_FaceGI const* wall = wedge.FaceNear(0.5, 1, 0.5);
  gml_FaceGI const* left = wedge.FaceNear(0, 0.66, 0.33);
  gml_FaceGI const* right = wedge.FaceNear(1, 0.66, 0.33);
  ASSERT_TRUE(bottom && slope && wall && left && right);
  ASSERT_NE(left, right);
  mms_UniformSweepProbe region(wedge.cell);
  region.SetFaces({bottom}, {slope}, {wall, left, right});
  region.SetEndCurves();
  ASSERT_EQ(region.NumEndCurves(), 6u);
  EXPECT_TRUE(region.EndCurve(0) && region.EndCurve(1));
  for (unsigned i = 2; i < 6; ++i) EXPECT_EQ(region.EndCurve(i), nullptr) << i;
}

TEST(mms_MRUniformSweep2D, TheReferencePathPrefersChainsTheMesherSeeded) {
  // The triangular prism whose vertical edges are each two edges.
  auto model = std::make_unique<gml_GeometricModel>(tst_SplitEdgePrism());
  gml_CellGI const* cell = model->GetCell(1);
  {
    mms_UniformSweepProbe empty(cell);
    EXPECT_EQ(empty.GetReferencePathIndex(), 0);
  }
  mms_UniformSweepProbe region(cell);
  ASSERT_TRUE(region.FindSourceAndTarget());
  ASSERT_EQ(region.NumPathChains(), 6u);
  for (unsigned i = 0; i < 6; ++i) ASSERT_EQ(region.PathChain(i)->NumCoedges(), 2);
  // No seeds: the first chain of more than one coedge.
  EXPECT_EQ(region.GetReferencePathIndex(), 0);
  auto seed = [](gml_CoedgeGI const* c, dns_SeedCreator creator) {
    dns_EdgeDensity* d = dns_SetDensity(const_cast<gml_EdgeGI*>(c->Edge()));
    d->SetNumElements(2);
    d->SetSeedCreator(creator);
  };
  // The first chain on the given chain's edges.
  auto firstOnEdgesOf = [](mms_UniformSweepProbe& r, unsigned k) {
    auto edges = [&r](unsigned i) {
      std::set<gml_EdgeGI const*> out;
      for (int c = 0; c < r.PathChain(i)->NumCoedges(); ++c) out.insert(r.PathChain(i)->GetCoedge(c)->Edge());
      return out;
    };
    unsigned i = 0;
    while (edges(i) != edges(k)) ++i;
    return int(i);
  };
  // One vertical line wholly seeded by the mesher, another partly by the
  // user.
  unsigned const full = 4;
  unsigned partial = 0;
  while (firstOnEdgesOf(region, partial) == firstOnEdgesOf(region, full)) ++partial;
  seed(region.PathChain(partial)->GetCoedge(0), dns_SC_Mesher);
  seed(region.PathChain(partial)->GetCoedge(1), dns_SC_User);
  seed(region.PathChain(full)->GetCoedge(0), dns_SC_Mesher);
  seed(region.PathChain(full)->GetCoedge(1), dns_SC_Mesher);
  EXPECT_EQ(region.GetReferencePathIndex(), firstOnEdgesOf(region, full));

  // Single-coedge chains: the seeded one.
  mms_SweepSolid box = mms_SquarePrism();
  mms_UniformSweepProbe simple(box.cell);
  ASSERT_TRUE(simple.FindSourceAndTarget());
  EXPECT_EQ(simple.GetReferencePathIndex(), 0);
  seed(simple.PathChain(5)->GetCoedge(0), dns_SC_Mesher);
  EXPECT_EQ(simple.GetReferencePathIndex(), firstOnEdgesOf(simple, 5));
}
