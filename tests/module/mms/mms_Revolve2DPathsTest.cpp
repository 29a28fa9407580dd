// Paths and path seeds of the revolved cell region: the layer count from
// the arc, seeds turned about the axis on the side face, the axis sense,
// full revolutions on spheres and elsewhere, and end curves through the
// axis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dns_Density.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_ThrownText.h"

namespace {

char const* const kUnsupported = "mms_MRRevolve2D:Error: unsupported geometry";

std::unique_ptr<mms_MRRevolve2D> Classified(mms_SweepSolid const& s) {
  auto r = std::make_unique<mms_MRRevolve2D>(s.cell, false);
  r->IsValid();
  return r;
}

int SideIndex(mms_MRRevolve2D const& r, gml_FaceGI const* face) {
  for (int i = 0; i < r.SideFaces()->NumFaces(); ++i)
    if (r.SideFaces()->Face(i) == face) return i;
  return -1;
}

std::vector<gsl_Point> Seeds(mms_MRRevolve2D const& r) {
  std::vector<double> const& xyz = r.PathSeedPositions();
  std::vector<gsl_Point> points;
  for (std::size_t k = 0; k + 2 < xyz.size(); k += 3) points.emplace_back(xyz[k], xyz[k + 1], xyz[k + 2]);
  return points;
}

// Seeds every edge of the cell with elements of the size.
void SeedEdges(gml_CellGI const* cell, double size) {
  for (gml_FaceGI* f : cell->Faces())
    for (gml_EdgeGI* e : f->Edges()) dns_SetDensity(e)->SetElementSize(size);
}

bool AlongZ(gsl_Vector const* d) { return d && std::fabs(std::fabs(d->Normalized().z()) - 1.0) < 1e-9; }

double RadiusAboutZ(gsl_Point const& p) { return std::hypot(p.X(), p.Y()); }

// The inner wall (radius 0.5) of a quarter ring and its source-side coedge.
struct InnerWall {
  mms_SweepSolid s = mms_RevolvedRectangle(0.5, 1, 0, 1, 90);
  std::unique_ptr<mms_MRRevolve2D> r = Classified(s);
  gml_FaceGI const* face = s.FaceNear(0.35, 0.35, 0.5);
  gml_CoedgeGI const* coedge = nullptr;
  InnerWall() {
    int const i = r->IsValid() ? SideIndex(*r, face) : -1;
    if (i >= 0 && r->EndCurve(2 * unsigned(i))) coedge = r->EndCurve(2 * unsigned(i))->GetCoedge(0);
  }
};

// ---- layers from the arc

TEST(Revolve2DSeeds, LayersFollowTheArcLength) {
  struct Row {
    double size;
    int layers;
  } const rows[] = {{0.1, 8}, {0.2, 4}, {0.3, 3}, {0.785, 1}, {10.0, 1}};
  for (Row const& row : rows) {
    InnerWall w;
    ASSERT_NE(w.coedge, nullptr);
    w.r->SetIntProPathDensity(0);
    w.r->RevolvePathSeeds(w.face, gsl_Point(0.5, 0, 0.5), gsl_Point(0, 0.5, 0.5), w.coedge, row.size);
    EXPECT_EQ(w.r->PathDensity(), row.layers) << row.size;
    EXPECT_EQ(Seeds(*w.r).size(), std::size_t(row.layers) + 1) << row.size;
  }
}

TEST(Revolve2DSeeds, InnerSeedsTurnAboutTheAxisOnTheFace) {
  InnerWall w;
  ASSERT_NE(w.coedge, nullptr);
  w.r->SetIntProPathDensity(0);
  gsl_Point const start(0.5, 0, 0.25), end(0, 0.5, 0.25);
  w.r->RevolvePathSeeds(w.face, start, end, w.coedge, 0.1);
  std::vector<gsl_Point> const seeds = Seeds(*w.r);
  ASSERT_EQ(seeds.size(), 9u);
  EXPECT_LT(seeds.front().Distance(start), 1e-12);
  EXPECT_LT(seeds.back().Distance(end), 1e-12);
  for (std::size_t k = 1; k + 1 < seeds.size(); ++k) {
    EXPECT_NEAR(w.face->DistanceTo(seeds[k]), 0.0, 1e-7) << k;
    EXPECT_NEAR(RadiusAboutZ(seeds[k]), 0.5, 1e-7) << k;
    EXPECT_NEAR(seeds[k].Z(), 0.25, 1e-7) << k;
    EXPECT_NEAR(std::atan2(seeds[k].Y(), seeds[k].X()), M_PI / 2 * double(k) / 8.0, 1e-7) << k;
  }
}

TEST(Revolve2DSeeds, PresetDensityStays) {
  InnerWall w;
  ASSERT_NE(w.coedge, nullptr);
  w.r->SetIntProPathDensity(5);
  w.r->RevolvePathSeeds(w.face, gsl_Point(0.5, 0, 0.5), gsl_Point(0, 0.5, 0.5), w.coedge, 0.1);
  EXPECT_EQ(w.r->PathDensity(), 5);
  EXPECT_EQ(Seeds(*w.r).size(), 6u);
}

TEST(Revolve2DSeeds, AxisTurnsOnceTowardsTheTarget) {
  InnerWall w;
  ASSERT_NE(w.coedge, nullptr);
  gsl_Point const start(0.5, 0, 0.5), end(0, 0.5, 0.5);
  w.r->SetIntProPathDensity(4);
  w.r->RevolvePathSeeds(w.face, start, end, w.coedge, 0.1);
  ASSERT_NE(w.r->AxisDirection(), nullptr);
  // A positive turn about the axis carries the source towards the target.
  gsl_Vector const sense = *w.r->AxisDirection();
  EXPECT_GT(sense.z(), 0.0);
  EXPECT_GT(Seeds(*w.r)[1].Y(), 0.0);
  // Seen from the target's coedge, the axis points the other way: turned
  // once, and it stays so.
  int const i = SideIndex(*w.r, w.face);
  gml_CoedgeGI const* back = w.r->EndCurve(2 * unsigned(i) + 1)->GetCoedge(0);
  w.r->RevolvePathSeeds(w.face, end, start, back, 0.1);
  EXPECT_LT(w.r->AxisDirection()->z(), 0.0);
  w.r->RevolvePathSeeds(w.face, end, start, back, 0.1);
  EXPECT_LT(w.r->AxisDirection()->z(), 0.0);
  EXPECT_GT(Seeds(*w.r)[1].X(), 0.0);
  EXPECT_LT(Seeds(*w.r)[1].Y(), 0.5);
}

TEST(Revolve2DSeeds, CreatePathSeedsOfAQuarterRing) {
  mms_SweepSolid s = mms_RevolvedRectangle(0.5, 1, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  for (int i = 0; i < r->SideFaces()->NumFaces(); ++i) {
    r->SetIntProPathDensity(0);
    r->CreatePathSeeds(i);
    std::vector<gsl_Point> const seeds = Seeds(*r);
    ASSERT_EQ(seeds.size(), std::size_t(r->PathDensity()) + 1) << i;
    ASSERT_GE(seeds.size(), 2u);
    gml_FaceGI const* face = r->SideFaces()->Face(i);
    double const radius = RadiusAboutZ(seeds.front());
    for (std::size_t k = 1; k + 1 < seeds.size(); ++k) {
      EXPECT_NEAR(face->DistanceTo(seeds[k]), 0.0, 1e-6) << i << " " << k;
      EXPECT_NEAR(RadiusAboutZ(seeds[k]), radius, 1e-6) << i << " " << k;
    }
    // From the source end face to the target end face.
    EXPECT_TRUE(r->SourceFaces()->Face(0)->DistanceTo(seeds.front()) < 1e-6) << i;
    if (face->SurfaceKind() == gml_CylinderSurface)
      EXPECT_TRUE(r->TargetFaces()->Face(0)->DistanceTo(seeds.back()) < 1e-6) << i;
  }
}

// ---- full revolutions

TEST(Revolve2DSeeds, FullRevolutionOnASphereClosesOnItsFirstSeed) {
  mms_SweepSolid s = mms_RevolvedSphereZone();
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  ASSERT_TRUE(r->FullRevolution());
  gml_FaceGI const* sphere = s.FaceNear(2, 0, 0);
  ASSERT_EQ(sphere->SurfaceKind(), gml_SphereSurface);
  int const i = SideIndex(*r, sphere);
  ASSERT_GE(i, 0);
  SeedEdges(s.cell, 0.5);
  for (int preset : {0, 7}) {
    r->SetIntProPathDensity(preset);
    r->CreatePathSeeds(i);
    std::vector<gsl_Point> const seeds = Seeds(*r);
    ASSERT_GE(seeds.size(), 3u);
    // Without a preset, the circumference at the size: 2 pi 2 / 0.5.
    EXPECT_EQ(r->PathDensity(), preset ? preset : 25);
    EXPECT_EQ(seeds.size(), std::size_t(r->PathDensity()) + 1);
    EXPECT_LT(seeds.front().Distance(seeds.back()), 1e-12);
    for (std::size_t k = 1; k + 1 < seeds.size(); ++k) {
      EXPECT_NEAR(sphere->DistanceTo(seeds[k]), 0.0, 1e-6) << k;
      EXPECT_NEAR(RadiusAboutZ(seeds[k]), RadiusAboutZ(seeds.front()), 1e-6) << k;
    }
  }
}

TEST(Revolve2DSeeds, FullRevolutionOffASphereIsUnsupported) {
  // Four cones.
  mms_SweepSolid s = mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  ASSERT_TRUE(r->FullRevolution());
  r->SetIntProPathDensity(3);
  gsl_Point const start = r->EndCurve(0)->StartPosition();
  r->RevolvePathSeeds(r->SideFaces()->Face(0), start, start, r->EndCurve(0)->GetCoedge(0), 0.1);
  std::vector<double> const before = r->PathSeedPositions();
  ASSERT_EQ(before.size(), 12u);
  EXPECT_LT(Seeds(*r).front().Distance(Seeds(*r).back()), 1e-12);
  for (int i = 0; i < r->SideFaces()->NumFaces(); ++i) {
    EXPECT_EQ(mms_ThrownText([&] { r->CreatePathSeeds(i); }), kUnsupported) << i;
    EXPECT_EQ(r->PathSeedPositions(), before) << i;
    EXPECT_EQ(r->PathDensity(), 3) << i;
  }
}

// ---- end curves of side faces through the axis

TEST(Revolve2DPaths, EndCurveThroughTheAxisIsSplitThere) {
  mms_SweepSolid s = mms_RevolvedRectangle(0, 1, 0, 1, 180);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  for (double z : {0.0, 1.0}) {
    gml_FaceGI const* disk = s.FaceNear(0, 0.42, z);
    int const i = SideIndex(*r, disk);
    ASSERT_GE(i, 0) << z;
    msh_PolyCurve const* onSource = r->EndCurve(2 * unsigned(i));
    msh_PolyCurve const* onTarget = r->EndCurve(2 * unsigned(i) + 1);
    ASSERT_NE(onSource, nullptr);
    ASSERT_NE(onTarget, nullptr);
    EXPECT_EQ(onSource->NumCoedges(), 1);
    EXPECT_EQ(onTarget->NumCoedges(), 1);
    bool side = false;
    EXPECT_TRUE(r->IsSideOnEndFace(onSource->GetCoedge(0), side) && side);
    EXPECT_TRUE(r->IsSideOnEndFace(onTarget->GetCoedge(0), side) && !side);
    // Given back as one curve, it splits at its first coedge on the axis.
    msh_PolyCurve whole(*onSource);
    whole += *onTarget;
    auto copy = std::make_unique<msh_PolyCurve>(whole);
    r->CompleteSweepPath(copy.get(), 2 * i);
    EXPECT_EQ(r->EndCurve(2 * unsigned(i))->NumCoedges(), 1);
    EXPECT_EQ(r->EndCurve(2 * unsigned(i) + 1)->NumCoedges(), 1);
  }
}

// ---- seeds after seed propagation and by default

TEST(Revolve2DSeeds, AfterSeedPropagationTheReferencePathGivesTheLayers) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  SeedEdges(s.cell, 0.25);
  r->UpdateAfterIntPro();
  std::vector<gsl_Point> const seeds = Seeds(*r);
  ASSERT_GE(seeds.size(), 3u);
  EXPECT_EQ(seeds.size(), std::size_t(r->PathDensity()) + 1);
  // From the source end face to the target end face, along one arc.
  EXPECT_LT(r->SourceFaces()->Face(0)->DistanceTo(seeds.front()), 1e-6);
  EXPECT_LT(r->TargetFaces()->Face(0)->DistanceTo(seeds.back()), 1e-6);
  for (gsl_Point const& p : seeds) EXPECT_NEAR(RadiusAboutZ(p), RadiusAboutZ(seeds.front()), 1e-6);
  // Turned round, the region's seeds run the other way.
  std::unique_ptr<mms_MRRevolve2D> turned(r->MakeRegionTargetToSource());
  ASSERT_NE(turned, nullptr);
  turned->UpdateAfterIntPro();
  std::vector<gsl_Point> const back = Seeds(*turned);
  ASSERT_EQ(back.size(), seeds.size());
  EXPECT_LT(turned->SourceFaces()->Face(0)->DistanceTo(back.front()), 1e-6);
  EXPECT_LT(turned->TargetFaces()->Face(0)->DistanceTo(back.back()), 1e-6);
}

TEST(Revolve2DSeeds, SeedsBetweenTwoVerticesOfASideFace) {
  InnerWall w;
  ASSERT_NE(w.coedge, nullptr);
  gml_VertexGI const* from = w.s.VertexAt(0.5, 0, 0);
  gml_VertexGI const* to = w.s.VertexAt(0, 0.5, 0);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  w.r->SetIntProPathDensity(0);
  w.r->CreatePathSeedsBetween(w.face, from, to, 0.1, 0.3);
  std::vector<gsl_Point> const seeds = Seeds(*w.r);
  // The mean size 0.2 over the arc of a quarter of pi: 4 layers.
  ASSERT_EQ(seeds.size(), 5u);
  EXPECT_LT(seeds.front().Distance(from->Point()), 1e-12);
  EXPECT_LT(seeds.back().Distance(to->Point()), 1e-12);
}

TEST(Revolve2DSeeds, TorusTurnsAboutAnotherAxisThanItsFaceRegionFirstReads) {
  // The torus face reads first as turning about its tube's axis; the cell
  // turns about z by the second reading, whose path nodes the face region
  // does not give, and a torus is no sphere.
  mms_SweepSolid s = mms_RevolvedCircle();
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  EXPECT_TRUE(r->FullRevolution());
  EXPECT_TRUE(AlongZ(r->AxisDirection()));
  EXPECT_EQ(r->SideFaces()->NumFaces(), 1);
  SeedEdges(s.cell, 0.5);
  EXPECT_EQ(mms_ThrownText([&] { r->CreatePathSeedsWithoutTarget(); }), kUnsupported);
  EXPECT_EQ(mms_GetFirstMeshRegion(r->SideFaces()->Face(0)), nullptr);
  // Nothing of the sort with end faces.
  mms_SweepSolid ring = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto q = Classified(ring);
  ASSERT_TRUE(q->IsValid());
  q->CreatePathSeedsWithoutTarget();
  EXPECT_TRUE(q->PathSeedPositions().empty());
}

TEST(Revolve2DPaths, ThreeSidedFaceAtTheAxisGetsBothEndCurves) {
  // The quarter disks of a quarter turn of a square on the axis: one side
  // collapses at the axis, the two radial sides are the end curves.
  mms_SweepSolid s = mms_RevolvedRectangle(0, 1, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  for (double z : {0.0, 1.0}) {
    int const i = SideIndex(*r, s.FaceNear(0.42, 0.42, z));
    ASSERT_GE(i, 0) << z;
    for (int end : {0, 1}) {
      msh_PolyCurve const* curve = r->EndCurve(2 * unsigned(i) + unsigned(end));
      ASSERT_NE(curve, nullptr) << z;
      bool onSource = false;
      EXPECT_TRUE(r->IsSideOnEndFace(curve->GetCoedge(0), onSource));
      EXPECT_EQ(onSource, end == 0);
      EXPECT_TRUE(r->IsOnAxis(curve->StartPosition()) || r->IsOnAxis(curve->EndPosition()));
    }
  }
}

TEST(Revolve2DPaths, SidesOfASideFaceBecomeItsPaths) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  gml_FaceGI const* wall = s.FaceNear(1.41, 1.41, 0.5);
  int const i = SideIndex(*r, wall);
  ASSERT_GE(i, 0);
  ASSERT_TRUE(r->SetSweepPathsOnFace(wall, i));
  for (int k : {0, 1}) {
    msh_PolyCurve const* path = r->PathChain(2 * unsigned(i) + unsigned(k));
    ASSERT_NE(path, nullptr);
    bool fromSource = false;
    EXPECT_TRUE(r->ClassifyPathCurve(path, fromSource));
    EXPECT_EQ(r->PathChainSense(2 * unsigned(i) + unsigned(k)), fromSource);
    EXPECT_EQ(path->GetCoedge(0)->Edge()->CurveKind(), gml_CircleCurve);
  }
  // An end face has no side that runs from source to target.
  EXPECT_FALSE(r->SetSweepPathsOnFace(r->SourceFaces()->Face(0), i));
}

TEST(Revolve2DLifecycle, PreparationMapsTheTargetVerticesOfEndFacesOnly) {
  mms_SweepSolid ring = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(ring);
  ASSERT_TRUE(r->IsValid());
  r->UpdateAfterAutoPartition();
  ASSERT_EQ(r->VertexMap().size(), 4u);
  for (gml_VertexGI const* v : r->TargetFaces()->Face(0)->Vertices()) {
    gml_VertexGI const* from = nullptr;
    for (mms_SweepVertexPair const& p : r->VertexMap())
      if (p._target == v) from = p._source;
    ASSERT_NE(from, nullptr);
    // The source vertex turned a quarter about z.
    gsl_Point const a = from->Point(), b = v->Point();
    EXPECT_NEAR(b.X(), -a.Y(), 1e-9);
    EXPECT_NEAR(b.Y(), a.X(), 1e-9);
    EXPECT_NEAR(b.Z(), a.Z(), 1e-9);
  }
  EXPECT_EQ(r->SideStrips().size(), 4u);
  mms_SweepSolid closed = mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360);
  auto c = Classified(closed);
  ASSERT_TRUE(c->IsValid());
  c->UpdateAfterAutoPartition();
  EXPECT_TRUE(c->VertexMap().empty());
  EXPECT_TRUE(c->SideStrips().empty());
}

}  // namespace
