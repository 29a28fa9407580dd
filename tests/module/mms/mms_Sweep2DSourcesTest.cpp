// Other source faces and other sweep directions of the swept cell region,
// and its lifecycle steps: copies onto other cells, the auxiliary source
// faces, coedges of an edge, seeds copied along the path, and a region
// taken through the mesh generator's steps.
#include <gtest/gtest.h>

#include <memory>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRSweep2D.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_SweepDriver.h"
#include "mms_VirtualFace.h"

TEST(mms_MRSweep2DSources, ASourceFaceGivesACopy) {
  mms_SweepSolid prism = mms_LPrism();
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  std::unique_ptr<mms_MRSweep2D> copy(region.MakeRegionFromSource(region.SourceFaces()->Face(0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsAttached());
  EXPECT_EQ(copy->SourceFaces()->Face(0), region.SourceFaces()->Face(0));
  EXPECT_EQ(copy->TargetFaces()->Face(0), region.TargetFaces()->Face(0));
  EXPECT_EQ(copy->NumPathChains(), region.NumPathChains());
  EXPECT_EQ(mms_RegionsOn(prism.cell), 0);
}

TEST(mms_MRSweep2DSources, ATargetFaceTurnsTheSweepRound) {
  mms_SweepSolid prism = mms_NGonPrism(5);
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  gml_FaceGI const* source = region.SourceFaces()->Face(0);
  gml_FaceGI const* target = region.TargetFaces()->Face(0);
  std::unique_ptr<mms_MRSweep2D> turned(region.MakeRegionFromSource(target));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->SourceFaces()->Face(0), target);
  EXPECT_EQ(turned->TargetFaces()->Face(0), source);
  // Its end curves are set afresh: each source-side curve lies on the new
  // source.
  ASSERT_EQ(turned->NumEndCurves(), 10u);
  for (unsigned i = 0; i < 5; ++i) {
    ASSERT_NE(turned->EndCurve(2 * i), nullptr);
    EXPECT_TRUE(turned->SourceFaces()->IsBoundaryEdge(turned->EndCurve(2 * i)->GetCoedge(0)));
    EXPECT_TRUE(turned->TargetFaces()->IsBoundaryEdge(turned->EndCurve(2 * i + 1)->GetCoedge(0)));
  }
}

TEST(mms_MRSweep2DSources, ATargetFaceOfATwoFaceSourceGivesNothing) {
  mms_SweepSolid cube = mms_CubeWithSplitBottom();
  mms_MRSweep2D region(cube.cell, false);
  ASSERT_TRUE(region.IsValid());
  ASSERT_EQ(region.SourceFaces()->NumFaces(), 2);
  ASSERT_EQ(region.TargetFaces()->NumFaces(), 1);
  EXPECT_EQ(region.MakeRegionFromSource(region.TargetFaces()->Face(0)), nullptr);
  std::unique_ptr<mms_MRSweep2D> copy(region.MakeRegionFromSource(region.SourceFaces()->Face(1)));
  EXPECT_NE(copy, nullptr);
}

TEST(mms_MRSweep2DSources, SideFacesNeedSixFaceGroups) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
    bool sixGroups;
  } const cases[] = {
      {"pentagon prism", [] { return mms_NGonPrism(5); }, false},
      {"triangle prism", [] { return mms_NGonPrism(3); }, false},
      {"L prism", [] { return mms_LPrism(); }, false},
      {"square prism", [] { return mms_SquarePrism(); }, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_MRSweep2D region(solid.cell, false);
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(region.NumFaceGroups() == 6, c.sixGroups);
    for (int i = 0; i < region.SideFaces()->NumFaces(); ++i) {
      std::unique_ptr<mms_MRSweep2D> made(region.MakeRegionFromSource(region.SideFaces()->Face(i)));
      EXPECT_EQ(made != nullptr, c.sixGroups);
      if (!made) continue;
      // The side face is the new source, the face across the box the
      // target, and the old ends are sides.
      EXPECT_EQ(made->SourceFaces()->Face(0), region.SideFaces()->Face(i));
      EXPECT_EQ(made->SideFaces()->NumFaces(), 4);
      EXPECT_TRUE(made->SideFaces()->Contains(region.SourceFaces()->Face(0)));
      EXPECT_TRUE(made->SideFaces()->Contains(region.TargetFaces()->Face(0)));
      EXPECT_EQ(made->NumEndCurves(), 8u);
    }
    EXPECT_EQ(mms_RegionsOn(solid.cell), 0);
  }
}

TEST(mms_MRSweep2DSources, MultiWaySweepIsComputedOnce) {
  // Five face groups: false, and nothing made.
  mms_SweepSolid triangle = mms_NGonPrism(3);
  auto* five = att_MakeOnChain<mms_MRSweep2D>(triangle.cell, true);  // the cell's chain owns it
  ASSERT_TRUE(five->IsValid());
  ASSERT_EQ(five->NumFaceGroups(), 5u);
  EXPECT_FALSE(five->IsMultiWaySweep());
  EXPECT_TRUE(five->MultiWaySweepKnown());
  EXPECT_EQ(mms_RegionsOn(triangle.cell), 1);
  EXPECT_FALSE(five->IsMultiWaySweep());
  // A copy takes the stored answer.
  mms_MRSweep2D copy(*five);
  EXPECT_TRUE(copy.MultiWaySweepKnown());
  EXPECT_FALSE(copy.IsMultiWaySweep());

  // A box of six single-face groups: true, and only the region itself
  // remains on the cell.
  mms_SweepSolid box = mms_SquarePrism(2.0);
  auto* six = att_MakeOnChain<mms_MRSweep2D>(box.cell, true);
  ASSERT_TRUE(six->IsValid());
  ASSERT_EQ(six->NumFaceGroups(), 6u);
  for (msh_PolyFace const& g : six->FaceGroups()) EXPECT_EQ(g.NumFaces(), 1);
  EXPECT_TRUE(six->IsMultiWaySweep());
  EXPECT_EQ(mms_RegionsOn(box.cell), 1);
  EXPECT_EQ(mms_GetFirstMeshRegion(box.cell), six);
  // Its own choice of faces is untouched.
  EXPECT_EQ(six->SideFaces()->NumFaces(), 4);
}

TEST(mms_MRSweep2DSources, VirtualTopologySwitchesTheSourceTechniqueOnValidation) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_MRSweep2D region(prism.cell, false);
  EXPECT_EQ(region.SourceTechnique(), mms_ST_MedialAxis);
  prism.model->SetVirtualCompIntegrator(std::make_unique<mms_OneVirtualFace>(prism.FaceNear(0.5, 0.0, 0.5)));
  ASSERT_TRUE(region.IsValid());
  EXPECT_EQ(region.SourceTechnique(), mms_ST_AdvancingFront);
  prism.model->SetVirtualCompIntegrator(nullptr);
  mms_MRSweep2D plain(prism.cell, false);
  ASSERT_TRUE(plain.IsValid());
  EXPECT_EQ(plain.SourceTechnique(), mms_ST_MedialAxis);
}

TEST(mms_MRSweep2DLifecycle, CopyToComponentOnlyOnCells) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_SweepSolid other = mms_ExtrudedCylinder();
  mms_MRSweep2D region(prism.cell, false);
  region.CopyToComponent(other.cell->Faces()[0]);
  EXPECT_EQ(mms_GetFirstMeshRegion(other.cell->Faces()[0]), nullptr);
  region.CopyToComponent(other.cell);
  ASSERT_EQ(mms_RegionsOn(other.cell), 1);
  auto* copied = dynamic_cast<mms_MRSweep2D*>(mms_GetFirstMeshRegion(other.cell));
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->IsValid());
  EXPECT_EQ(copied->SideFaces()->NumFaces(), 1);
  // An invalid copy stays attached too.
  mms_SweepSolid pyramid = mms_PentagonPyramid();
  region.CopyToComponent(pyramid.cell);
  ASSERT_EQ(mms_RegionsOn(pyramid.cell), 1);
  EXPECT_FALSE(mms_GetFirstMeshRegion(pyramid.cell)->IsValid());
}

TEST(mms_MRSweep2DLifecycle, AuxSourceFacesOnlyForTheMedialAxis) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_UseAdvancingFront(prism.cell);
  mms_MRSweep2D region(prism.cell, false);
  ASSERT_TRUE(region.IsValid());
  ASSERT_EQ(region.SourceTechnique(), mms_ST_AdvancingFront);
  EXPECT_TRUE(region.GetAuxSourceFaces().empty());
  region.AutoPartition();
  EXPECT_TRUE(region.AuxFaces().empty());
  EXPECT_TRUE(region.GetAuxSourceFaces().empty());
}

TEST(mms_MRSweep2DLifecycle, CoedgesOfAnOriginalEdge) {
  mms_SweepSolid original = mms_SquarePrism();
  mms_SweepSolid copy = mms_SquarePrism();
  mms_MRSweep2D region(original.cell, false);
  std::vector<gml_FaceGI*> const cellFaces = copy.cell->Faces();
  std::vector<gml_FaceGI const*> faces(cellFaces.begin(), cellFaces.end());
  gml_EdgeGI* edge = original.model->GetEdge(1);
  // No edge of the copy has an original yet.
  EXPECT_EQ(region.GetCoedgesOfEdge(edge, faces).Length(), 0);
  EXPECT_EQ(region.GetCoedgesOfEdge(nullptr, faces).Length(), 0);
  // Every edge of the copy made from its twin: the coedges of the twin,
  // its edge once, in face order.
  for (int i = 1; i <= copy.model->NumberOfEdges(); ++i) copy.model->GetEdge(i)->SetOriginalGC(original.model->GetEdge(i));
  gml_CoedgeList list = region.GetCoedgesOfEdge(edge, faces);
  ASSERT_EQ(list.Length(), 1);
  EXPECT_EQ(list.GetCoedge(0)->Edge(), copy.model->GetEdge(1));
  gml_FaceGI const* first = nullptr;
  for (gml_FaceGI const* f : faces)
    for (gml_EdgeGI const* e : f->Edges())
      if (!first && e == copy.model->GetEdge(1)) first = f;
  EXPECT_EQ(list.GetCoedge(0)->Face(), first);
  // Edges of faces not handed over are not found.
  EXPECT_EQ(region.GetCoedgesOfEdge(edge, {}).Length(), 0);
}

TEST(mms_MRSweep2DLifecycle, DriverTakesPrismsThroughTheSteps) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
  } const cases[] = {
      {"square", [] { return mms_SquarePrism(); }},
      {"L", [] { return mms_LPrism(); }},
      {"hexagon", [] { return mms_NGonPrism(6); }},
      {"cylinder", [] { return mms_ExtrudedCylinder(); }},
      {"tube", [] { return mms_Tube(); }},
      {"quarter torus", [] { return mms_QuarterTorus(); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_UseAdvancingFront(solid.cell);
    mms_MRSweep2D region(solid.cell, false);
    mms_SweepDriverOptions options;
    options.pathDensity = 4;
    EXPECT_EQ(mms_RunSweepSteps(region, options), "");
    EXPECT_EQ(region.PathDensity(), 4);
    ASSERT_EQ(region.PathSeedPositions().size(), 15u);
    EXPECT_EQ(region.VertexMap().size(), std::size_t(region.NumTargetVertices()));
    EXPECT_EQ(region.SideStrips().size(), std::size_t(region.SideFaces()->NumFaces()));
    // The path seeds run from the source to the target.
    std::vector<double> const& seeds = region.PathSeedPositions();
    gsl_Point first(seeds[0], seeds[1], seeds[2]), last(seeds[12], seeds[13], seeds[14]);
    EXPECT_LT(region.SourceFaces()->Face(0)->DistanceTo(first), 1e-6);
    EXPECT_LT(region.TargetFaces()->Face(0)->DistanceTo(last), 1e-6);
  }
  mms_SweepSolid pyramid = mms_PentagonPyramid();
  mms_MRSweep2D invalid(pyramid.cell, false);
  EXPECT_EQ(mms_RunSweepSteps(invalid), "IsValid");
}

TEST(mms_MRSweep2DLifecycle, DriverTakesAMedialAxisSourceThroughTheSteps) {
  // The source split in the auxiliary model, its pieces meshed as one.
  for (int sides : {4, 6}) {
    SCOPED_TRACE(sides);
    mms_SweepSolid solid = mms_NGonPrism(sides);
    mms_MRSweep2D region(solid.cell, false);
    mms_SweepDriverOptions options;
    options.pathDensity = 3;
    ASSERT_EQ(mms_RunSweepSteps(region, options), "");
    EXPECT_EQ(region.SourceTechnique(), mms_ST_MedialAxis);
    EXPECT_FALSE(region.GetAuxSourceFaces().empty());
    EXPECT_EQ(region.PathSeedPositions().size(), 12u);
    std::unique_ptr<msh_Mesh2D> source = region.MeshSourceFaces();
    ASSERT_NE(source, nullptr);
    EXPECT_GT(source->NumElements(), 0);
  }
}

namespace {

// The coedge of the cell's face whose edge runs between the two points.
gml_CoedgeGI const* EdgeBetween(mms_SweepSolid const& s, gsl_Point const& a, gsl_Point const& b) {
  for (gml_FaceGI const* f : s.cell->Faces())
    for (gml_CoedgeGI const* c : f->Coedges()) {
      gsl_Point p = c->StartVertex()->Point(), q = c->EndVertex()->Point();
      if ((p.Distance(a) < 1e-9 && q.Distance(b) < 1e-9) || (p.Distance(b) < 1e-9 && q.Distance(a) < 1e-9)) return c;
    }
  return nullptr;
}

std::vector<gsl_Point> SeedsOf(gml_CoedgeGI const* c) { return dns_GetDensity(c)->GetIntproSeedPosns(); }

void ExpectSamePoints(std::vector<gsl_Point> const& got, std::vector<gsl_Point> const& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_LT(got[i].Distance(want[i]), 1e-9) << "seed " << i;
}

}  // namespace

TEST(mms_MRSweep2DLifecycle, CopyPathSeedsMovesOneDensityByTheSweep) {
  mms_SweepSolid prism = mms_SquarePrism(2.0);
  mms_UseAdvancingFront(prism.cell);
  mms_MRSweep2D region(prism.cell, false);
  mms_SweepDriverOptions options;
  options.pathDensity = 3;
  ASSERT_EQ(mms_RunSweepSteps(region, options), "");
  double const up = region.SourceFaces()->Face(0)->Centroid().Z() < 1.0 ? 2.0 : -2.0;
  double const from = up > 0 ? 0.0 : 2.0;
  gml_CoedgeGI const* source = EdgeBetween(prism, {0, 0, from}, {1, 0, from});
  gml_CoedgeGI const* target = EdgeBetween(prism, {0, 0, from + up}, {1, 0, from + up});
  ASSERT_TRUE(source && target);
  // Seeds that bunch towards one end, so that order shows.
  dns_EdgeDensity* density = dns_GetDensity(source);
  density->SetSeedFractions({0.0, 0.1, 0.3, 0.6, 1.0});
  ASSERT_EQ(density->IntproNumElem(), 4);
  std::vector<gsl_Point> want;
  for (gsl_Point const& p : SeedsOf(source)) want.push_back(p + gsl_Vector(0, 0, up));
  region.CopyPathSeeds(target, {density});
  EXPECT_EQ(dns_GetDensity(target)->IntproNumElem(), 4);
  ExpectSamePoints(SeedsOf(target), want);
}

TEST(mms_MRSweep2DLifecycle, CopyPathSeedsFollowsTheChain) {
  // The top's edges y = 0 and y = 1 run as two halves each; the bottom's
  // run whole.
  mms_SweepSolid cube = mms_CubeWithSixVertexTop();
  mms_UseAdvancingFront(cube.cell);
  mms_MRSweep2D region(cube.cell, false);
  ASSERT_TRUE(region.IsValid());
  // Sweep from the top, whichever end the set-up chose.
  if (region.SourceFaces()->Face(0)->Centroid().Z() < 0.5) {
    region.SwapSourceAndTarget();
    region.ClearEndCurves();
    region.SetEndCurves();
  }
  mms_SweepDriverOptions options;
  options.pathDensity = 2;
  ASSERT_EQ(mms_RunSweepSteps(region, options), "");
  std::vector<double> const& seeds = region.PathSeedPositions();
  ASSERT_NEAR(seeds[2], 1.0, 1e-9);
  ASSERT_NEAR(seeds[8], 0.0, 1e-9);
  gml_CoedgeGI const* left = EdgeBetween(cube, {0, 0, 1}, {0.5, 0, 1});
  gml_CoedgeGI const* right = EdgeBetween(cube, {0.5, 0, 1}, {1, 0, 1});
  gml_CoedgeGI const* across = EdgeBetween(cube, {0.5, 1, 1}, {1, 1, 1});
  gml_CoedgeGI const* bottom = EdgeBetween(cube, {0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(left && right && across && bottom);
  dns_EdgeDensity* a = dns_GetDensity(left);
  dns_EdgeDensity* b = dns_GetDensity(right);
  a->SetIntproNumElem(2);
  b->SetIntproNumElem(3);
  // The first runs from x = 0, the second against the chain, from x = 1.
  a->SetFirstElemVertex(cube.VertexAt(0, 0, 1));
  b->SetFirstElemVertex(cube.VertexAt(1, 0, 1));
  ASSERT_LT(SeedsOf(right).front().Distance(gsl_Point(1, 0, 1)), 1e-9);
  region.CopyPathSeeds(bottom, {a, b});
  std::vector<gsl_Point> got = SeedsOf(bottom);
  EXPECT_EQ(dns_GetDensity(bottom)->IntproNumElem(), 5);
  ASSERT_EQ(got.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    double const x = i <= 2 ? 0.25 * double(i) : 0.5 + (double(i) - 2.0) / 6.0;
    EXPECT_LT(got[i].Distance(gsl_Point(x, 0, 0)), 1e-9) << "seed " << i;
  }
  // Densities that do not join leave the seeds as they were.
  dns_GetDensity(bottom)->SetIntproNumElem(4);
  std::vector<gsl_Point> const kept = SeedsOf(bottom);
  region.CopyPathSeeds(bottom, {a, dns_GetDensity(across)});
  EXPECT_EQ(dns_GetDensity(bottom)->IntproNumElem(), 4);
  ExpectSamePoints(SeedsOf(bottom), kept);
}
