// Source faces of a revolution: the pieces a source splits into, the reuse
// of the split when the technique changes, and the structured regions of
// the pieces at the axis with their corners.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "mms_MRRevolve2D.h"
#include "mms_MRTopRect.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_RevolveFixtures.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_ThrownText.h"
#include "uti_InterruptedException.h"

namespace {

void UseAlgorithm(gml_CellGI const* cell, int algorithm) {
  cax_MeshControls controls;
  controls.SetAlgorithm(algorithm);
  gml_SetMeshControlData(cell, controls);
}

struct Fixture {
  char const* name;
  mms_SweepSolid (*make)();
};

mms_SweepSolid QuarterRing() { return mms_RevolvedRectangle(1, 2, 0, 1, 90); }
mms_SweepSolid QuarterCylinder() { return mms_RevolvedRectangle(0, 1, 0, 1, 90); }
// A square on its corner turned a full revolution: four cones.
mms_SweepSolid Diamond() { return mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360); }
// A triangle with an edge on the axis turned a full revolution: two cones
// meeting at their bases, the apexes on the axis.
mms_SweepSolid DoubleCone() { return mms_RevolvedPolygon({{0, 0}, {1, 0.5}, {0, 1}}, 360); }

}  // namespace

TEST(RevolvedSource, PiecesOfTheSourceFollowTheRevolution) {
  struct Case {
    Fixture fixture;
    bool full, axis;
    int pieces;
  };
  for (Case const& c : {Case{{"quarter ring", QuarterRing}, false, false, 0},
                        Case{{"quarter cylinder", QuarterCylinder}, false, true, 0},
                        Case{{"full ring", Diamond}, true, false, 1},
                        Case{{"full revolution at the axis", DoubleCone}, true, true, 2}}) {
    SCOPED_TRACE(c.fixture.name);
    mms_SweepSolid s = c.fixture.make();
    UseAlgorithm(s.cell, 2);
    mms_MRRevolve2D r(s.cell, false);
    ASSERT_TRUE(r.IsValid());
    ASSERT_EQ(r.FullRevolution(), c.full);
    ASSERT_EQ(r.TouchesAxis(), c.axis);
    r.SetSourceTechnique();
    gml_FaceGI const* face = r.SourceFaces() && r.SourceFaces()->NumFaces() ? r.SourceFaces()->Face(0) : nullptr;
    EXPECT_EQ(r.GetNumSubFacesOfSource(face), c.pieces);
  }
}

TEST(RevolvedSource, ASplitIsMadeAgainOnlyWhereTheRevolutionCutsOrTouchesTheAxis) {
  struct Case {
    Fixture fixture;
    bool reusable;
  };
  for (Case const& c : {Case{{"quarter ring", QuarterRing}, true}, Case{{"quarter cylinder", QuarterCylinder}, false},
                        Case{{"full ring", Diamond}, false}}) {
    SCOPED_TRACE(c.fixture.name);
    mms_SweepSolid s = c.fixture.make();
    UseAlgorithm(s.cell, 2);
    mms_MRRevolve2D r(s.cell, false);
    ASSERT_TRUE(r.IsValid());
    r.AutoPartition();
    EXPECT_FALSE(r.SplitWithMedialAxis());
    EXPECT_TRUE(r.IsAuxGMReusable());
    UseAlgorithm(s.cell, 0);  // now the medial axis
    EXPECT_EQ(r.IsAuxGMReusable(), c.reusable);
    UseAlgorithm(s.cell, 2);
    EXPECT_TRUE(r.IsAuxGMReusable());
  }
}

TEST(RevolvedSource, APieceAtTheAxisIsARectangleFromItsAxisEdge) {
  mms_SweepSolid s = QuarterCylinder();
  UseAlgorithm(s.cell, 2);
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  // The source face itself is not meshed at the axis, only its pieces.
  EXPECT_EQ(r.MakeSourceFaceRegion(r.SourceFaces()->Face(0), false), nullptr);
  r.AutoPartition();
  ASSERT_EQ(r.AuxFaces().size(), 1u);
  gml_FaceGI const* piece = r.AuxFaces()[0];
  // The corners as the loop gives them: A where it arrives on the axis, B
  // where it leaves, then the off-axis vertices in loop order (their
  // angles are equal, so the first is C).
  std::vector<gml_CoedgeGI*> const& loop = piece->Loops()[0]->Coedges();
  ASSERT_EQ(loop.size(), 4u);
  std::size_t arrive = 4;
  for (std::size_t i = 0; i < 4; ++i)
    if (r.IsOnAxis(loop[i]->EndVertex()->Point()) && !r.IsOnAxis(loop[i]->StartVertex()->Point())) arrive = i;
  ASSERT_LT(arrive, 4u);
  std::vector<gml_VertexGI const*> const want{loop[arrive]->EndVertex(), loop[(arrive + 1) % 4]->EndVertex(),
                                             loop[(arrive + 2) % 4]->EndVertex(), loop[(arrive + 3) % 4]->EndVertex()};
  mms_MeshRegion* region = r.MakeSourceFaceRegion(piece, true);
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->DynTypeId(), mms_MRTopRect::TypeId());
  EXPECT_EQ(static_cast<mms_MRTopRect*>(region)->GetCorners(), want);
  delete region;
}

TEST(RevolvedSource, AThreeSidedPieceAtTheAxisKeepsTheUsualRegion) {
  mms_SweepSolid s = mms_RevolvedPolygon({{0, 0}, {1, 0}, {0, 1}}, 90);
  UseAlgorithm(s.cell, 2);
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.TouchesAxis());
  r.AutoPartition();
  ASSERT_FALSE(r.AuxFaces().empty());
  gml_FaceGI const* piece = r.AuxFaces()[0];
  // Three sides, one of them on the axis: a single vertex off it.
  ASSERT_EQ(piece->Loops().size(), 1u);
  ASSERT_EQ(piece->Loops()[0]->Coedges().size(), 3u);
  int offAxis = 0;
  for (gml_CoedgeGI const* c : piece->Loops()[0]->Coedges()) offAxis += r.IsOnAxis(c->StartVertex()->Point()) ? 0 : 1;
  ASSERT_EQ(offAxis, 1);
  ASSERT_TRUE(r.IsFaceOnAxis(piece));
  std::unique_ptr<mms_MeshRegion> usual(r.mms_MRUniformSweep2D::MakeSourceFaceRegion(piece, true));
  ASSERT_NE(usual, nullptr);
  unsigned const type = usual->DynTypeId();
  auto const* usualRect = dynamic_cast<mms_MRTopRect const*>(usual.get());
  int const kind = usualRect ? usualRect->Kind() : -1;
  std::vector<gml_VertexGI const*> const corners = usualRect ? usualRect->GetCorners() : std::vector<gml_VertexGI const*>{};
  usual.reset();
  std::unique_ptr<mms_MeshRegion> made(r.MakeSourceFaceRegion(piece, true));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->DynTypeId(), type);
  // The same region as the base makes, not one cornered at the axis.
  auto const* rect = dynamic_cast<mms_MRTopRect const*>(made.get());
  ASSERT_EQ(rect != nullptr, kind >= 0);
  if (rect) {
    EXPECT_EQ(rect->Kind(), kind);
    EXPECT_EQ(rect->GetCorners(), corners);
  }
}

TEST(RevolvedSource, CoedgesOfAnEdgeOnTheCutComeThroughTheirPartners) {
  mms_SweepSolid s = Diamond();
  UseAlgorithm(s.cell, 2);
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  r.AutoPartition();
  ASSERT_FALSE(r.AuxFaces().empty());
  // Each side face's meridian lies on the cut: one coedge of the pieces
  // runs along it, found through its partner on the side face.
  for (unsigned i = 0; 2 * i < r.NumEndCurves(); ++i) {
    gml_EdgeGI const* meridian = r.EndCurve(2 * i)->GetCoedge(0)->Edge();
    gml_CoedgeList const found = r.GetCoedgesOfEdge(meridian, r.AuxFaces());
    ASSERT_EQ(found.Coedges().size(), 1u);
    EXPECT_EQ(found.Coedges()[0]->Edge()->PtrOriginalGC(), meridian);
  }
  // A quarter ring has source faces: the pieces' own coedges are looked at.
  mms_SweepSolid q = QuarterRing();
  UseAlgorithm(q.cell, 0);
  mms_MRRevolve2D e(q.cell, false);
  ASSERT_TRUE(e.IsValid());
  e.AutoPartition();
  gml_FaceGI const* source = e.SourceFaces()->Face(0);
  for (gml_EdgeGI const* edge : source->Edges()) {
    gml_CoedgeList const found = e.GetCoedgesOfEdge(edge, e.AuxFaces());
    EXPECT_FALSE(found.Coedges().empty());
    for (gml_CoedgeGI const* c : found.Coedges()) EXPECT_EQ(c->Edge()->PtrOriginalGC(), edge);
  }
}

TEST(RevolvedSource, TheCutOfAFullRevolutionLeavesTheAxisRadially) {
  mms_SweepSolid s = Diamond();
  mms_MRRevolve2D fresh(s.cell, false);
  gsl_Vector direction;
  EXPECT_FALSE(fresh.FindSplitDirection(direction));  // no axis yet
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.FindSplitDirection(direction));
  // Perpendicular to the axis, towards the first edge that is not a circle
  // about it (a seam of the cones, at angle 0).
  EXPECT_NEAR(direction.Normalized().Dot(r.AxisDirection()->Normalized()), 0.0, 1e-9);
  EXPECT_GT(direction.Length(), 0.9);
  EXPECT_NEAR(std::atan2(direction.y(), direction.x()), 0.0, 1e-6);
}

// A ring whose every edge is a circle about the axis (a torus bounded by
// two parallels) revolves fully, but no edge gives a radial direction to
// cut it along.
TEST(RevolvedSource, ARingOfCirclesAboutTheAxisHasNoCut) {
  mms_SweepSolid s = mms_TorusOfParallels();
  UseAlgorithm(s.cell, 2);
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  ASSERT_TRUE(r.FullRevolution());
  ASSERT_FALSE(r.TouchesAxis());
  ASSERT_EQ(s.model->NumberOfEdges(), 2);
  for (int i = 1; i <= s.model->NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = s.model->GetEdge(i);
    EXPECT_EQ(e->CurveKind(), gml_CircleCurve);
    EXPECT_EQ(e->StartVertex(), e->EndVertex());
  }
  gsl_Vector direction;
  EXPECT_FALSE(r.FindSplitDirection(direction));
  EXPECT_EQ(mms_ThrownText([&] { r.AutoPartition(); }),
            "mms_MRRevolve2D:Error: failed to define internal split of revolved region");
  EXPECT_TRUE(r.AuxFaces().empty());
}

TEST(RevolvedSource, AnInterruptionInTheSplitAtTheAxisPassesOn) {
  mms_SweepSolid s = QuarterCylinder();
  UseAlgorithm(s.cell, 2);
  mms_MRRevolve2D r(s.cell, false);
  ASSERT_TRUE(r.IsValid());
  cmdC_GetWIP()->RequestInterrupt();
  bool interrupted = false;
  try {
    r.AutoPartition();
  } catch (uti_InterruptedException const&) {
    interrupted = true;
  }
  cmdC_GetWIP()->ClearInterrupt();
  EXPECT_TRUE(interrupted);
  EXPECT_TRUE(r.AuxFaces().empty());
  // Asked again, the split is made.
  r.AutoPartition();
  EXPECT_FALSE(r.AuxFaces().empty());
}
