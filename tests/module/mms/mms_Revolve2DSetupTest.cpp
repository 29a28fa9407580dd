// The revolved cell region's set-up on cells turned about an axis: the
// identity and copies of the region, the axis search over the face groups,
// the end faces of partial and half revolutions and the contact with the
// axis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "mms_MRRevolve1DSide.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_Utils.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

// A region whose set-up is counted, and throws when told to.
class CountedRevolve : public mms_MRRevolve2D {
public:
  CountedRevolve(gml_CellGI const* cell, bool throwMeshingError)
      : mms_MRRevolve2D(cell, false), throw_(throwMeshingError) {}
  bool FindSourceAndTarget() override {
    ++runs;
    if (throw_) NEX_THROW(mut_MesException(atr_Translate("mms_MRRevolve2D:Error: Data corruption detected"), false));
    return mms_MRRevolve2D::FindSourceAndTarget();
  }
  int runs = 0;

private:
  bool throw_;
};

mms_SweepSolid mms_Diamond() { return mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360); }

std::unique_ptr<mms_MRRevolve2D> Classified(mms_SweepSolid const& s) {
  auto r = std::make_unique<mms_MRRevolve2D>(s.cell, false);
  r->IsValid();
  return r;
}

int Count(msh_PolyFace const* faces) { return faces ? faces->NumFaces() : -1; }

bool AlongZ(gsl_Vector const* d) {
  return d && std::fabs(std::fabs(d->Normalized().z()) - 1.0) < 1e-6;
}

// ---- the region

TEST(Revolve2DRegion, FreshRegionHasNoAxis) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  mms_MRRevolve2D r(s.cell, false);
  EXPECT_EQ(mms_MRRevolve2D::TypeId(), 52690959u);
  EXPECT_EQ(r.DynTypeId(), 52690959u);
  EXPECT_EQ(r.RegionType(), mms_MRT_Revolve);
  EXPECT_EQ(r.AxisDirection(), nullptr);
  EXPECT_EQ(r.AxisPoint(), nullptr);
  EXPECT_EQ(r.Angle(), 0.0);
  EXPECT_TRUE(r.SplitWithMedialAxis());
  EXPECT_FALSE(r.FullRevolution());
  EXPECT_FALSE(r.TouchesAxis());
  EXPECT_FALSE(r.IsFaceOnAxis(s.cell->Faces()[0]));
}

TEST(Revolve2DRegion, CopyKeepsItsOwnAxis) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  auto copy = std::make_unique<mms_MRRevolve2D>(*r);
  ASSERT_NE(copy->AxisDirection(), nullptr);
  EXPECT_NE(copy->AxisDirection(), r->AxisDirection());
  gsl_Vector const d = *r->AxisDirection();
  gsl_Point const p = *r->AxisPoint();
  r.reset();
  ASSERT_NE(copy->AxisDirection(), nullptr);
  EXPECT_NEAR(copy->AxisDirection()->Dot(d), d.Dot(d), 1e-12);
  EXPECT_NEAR(copy->AxisPoint()->Distance(p), 0.0, 1e-12);
  EXPECT_EQ(copy->Angle(), 90.0);
  EXPECT_EQ(copy->RegionType(), mms_MRT_Revolve);
  EXPECT_TRUE(copy->SourceElementMap().empty());
}

TEST(Revolve2DRegion, CopyToComponentMakesRegionsOnCellsOnly) {
  mms_SweepSolid s = mms_Diamond();
  mms_SweepSolid other = mms_Diamond();
  mms_MRRevolve2D r(s.cell, true);
  gml_FaceGI const* face = other.cell->Faces()[0];
  r.CopyToComponent(face);
  EXPECT_EQ(mms_GetFirstMeshRegion(face), nullptr);
  r.CopyToComponent(other.cell);
  auto* made = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(other.cell, mms_MRT_Revolve));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsValid());
  EXPECT_TRUE(made->FullRevolution());
  delete made;
}

TEST(Revolve2DRegion, ValidityIsComputedOnceAndMeshingErrorsAnswerFalse) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  CountedRevolve fine(s.cell, false);
  EXPECT_TRUE(fine.IsValid());
  EXPECT_TRUE(fine.IsValid());
  EXPECT_EQ(fine.runs, 1);
  CountedRevolve broken(s.cell, true);
  EXPECT_FALSE(broken.IsValid());
  EXPECT_FALSE(broken.IsValid());
  EXPECT_EQ(broken.runs, 1);
}

TEST(Revolve2DRegion, TargetToSourceNeedsOneSourceBoundedBySides) {
  // A quarter ring turns round: its end faces swap.
  mms_SweepSolid ring = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(ring);
  ASSERT_TRUE(r->IsValid());
  gml_FaceGI const* source = r->SourceFaces()->Face(0);
  gml_FaceGI const* target = r->TargetFaces()->Face(0);
  std::unique_ptr<mms_MRRevolve2D> turned(r->MakeRegionTargetToSource());
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->IsFaceSource(target));
  EXPECT_TRUE(turned->IsFaceTarget(source));
  EXPECT_FALSE(turned->IsAttached());
  ASSERT_EQ(turned->NumEndCurves(), 2 * unsigned(turned->SideFaces()->NumFaces()));
  for (unsigned i = 0; i + 1 < turned->NumEndCurves(); i += 2) {
    ASSERT_NE(turned->EndCurve(i), nullptr);
    EXPECT_TRUE(turned->IsSourceVertex(turned->EndCurve(i)->StartVertex()));
    EXPECT_TRUE(turned->IsTargetVertex(turned->EndCurve(i + 1)->StartVertex()));
  }
  // Two source faces: nothing.
  mms_SweepSolid split = mms_RevolvedSplitRectangle(180);
  auto h = Classified(split);
  ASSERT_TRUE(h->IsValid());
  ASSERT_EQ(Count(h->SourceFaces()), 2);
  EXPECT_EQ(h->MakeRegionTargetToSource(), nullptr);
  // A source face with a loop without coedges cannot become the target.
  mms_SweepSolid hollow = mms_RevolvedRectangleWithEmptyLoop();
  auto e = Classified(hollow);
  ASSERT_TRUE(e->IsValid());
  ASSERT_EQ(Count(e->SourceFaces()), 1);
  ASSERT_EQ(e->SourceFaces()->Face(0)->Loops().size(), 2u);
  EXPECT_EQ(e->MakeRegionTargetToSource(), nullptr);
}

// ---- the set-up

TEST(Revolve2DSetup, ClosedRingIsAFullRevolution) {
  // A square turned on its corner: four cones, each closed by a seam.
  mms_SweepSolid s = mms_Diamond();
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  EXPECT_TRUE(r->FullRevolution());
  EXPECT_FALSE(r->TouchesAxis());
  EXPECT_EQ(Count(r->SourceFaces()), 0);
  EXPECT_EQ(Count(r->TargetFaces()), 0);
  EXPECT_EQ(Count(r->SideFaces()), 4);
  EXPECT_EQ(r->SideFaces()->NumFaces(), int(s.cell->Faces().size()));
  EXPECT_TRUE(AlongZ(r->AxisDirection()));
  EXPECT_NEAR(r->Angle(), 360.0, 1e-6);
  // The side faces' regions made on the way are gone again.
  for (gml_FaceGI const* f : s.cell->Faces()) EXPECT_EQ(mms_GetFirstMeshRegion(f), nullptr);
}

TEST(Revolve2DSetup, QuarterRingHasItsEndFacesAsSourceAndTarget) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  EXPECT_FALSE(r->FullRevolution());
  EXPECT_NEAR(r->Angle(), 90.0, 1e-6);
  EXPECT_TRUE(AlongZ(r->AxisDirection()));
  ASSERT_EQ(Count(r->SourceFaces()), 1);
  ASSERT_EQ(Count(r->TargetFaces()), 1);
  EXPECT_EQ(Count(r->SideFaces()), 4);
  gml_FaceGI const* ends[2] = {s.FaceNear(1.5, 0, 0.5), s.FaceNear(0, 1.5, 0.5)};
  for (gml_FaceGI const* f : ends) EXPECT_TRUE(r->IsSourceOrTargetFace(f));
  EXPECT_TRUE(r->HasSweepPath());
  for (gml_FaceGI const* f : s.cell->Faces()) EXPECT_EQ(mms_GetFirstMeshRegion(f), nullptr);
}

TEST(Revolve2DSetup, ThreeGroupsThatDoNotRevolveAreRefused) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  std::vector<msh_PolyFace> groups = mms_FindFaceGroupsForMeshSweeping(s.cell);
  ASSERT_EQ(groups.size(), 6u);
  {
    mms_MRRevolve2D two(s.cell, groups, false);
    EXPECT_TRUE(two.IsValid());  // the two end groups do not revolve
  }
  // A third group that does not revolve: a planar face of another body.
  mms_SweepSolid box = mms_SquarePrism();
  groups.push_back(msh_PolyFace(box.FaceNear(0.5, 0.5, 0.0)));
  mms_MRRevolve2D three(s.cell, groups, false);
  EXPECT_FALSE(three.IsValid());
  EXPECT_EQ(three.AxisDirection(), nullptr);
}

TEST(Revolve2DSetup, SameRevolutionIsOneLineAndOneAngle) {
  gsl_Vector const z(0, 0, 1);
  gsl_Point const o(0, 0, 0);
  struct Row {
    char const* name;
    gsl_Vector d2;
    gsl_Point p2;
    double a2;
    bool same;
  } const rows[] = {
      {"equal", z, o, 90, true},
      {"opposite direction, other point on the line", gsl_Vector(0, 0, -1), gsl_Point(0, 0, 3), 90, true},
      {"other point below", z, gsl_Point(0, 0, -2), 90, true},
      {"direction not normalised", gsl_Vector(0, 0, -5), gsl_Point(0, 0, 1), 90, true},
      {"parallel line", z, gsl_Point(1, 0, 0), 90, false},
      {"other direction", gsl_Vector(1, 0, 0), o, 90, false},
      {"angle beyond the tolerance", z, gsl_Point(0, 0, 1), 90.001, false},
      {"angle within the tolerance", z, gsl_Point(0, 0, 1), 90.00001, true},
  };
  for (Row const& row : rows)
    EXPECT_EQ(mms_MRRevolve2D::IsSameRevolution(z, o, 90, row.d2, row.p2, row.a2, 0.0001), row.same) << row.name;
}

TEST(Revolve2DSetup, FacesOfOneGroupMatchAlongTheAxis) {
  // The outer wall is two faces, one group, whose regions put their axis
  // points at different heights on the axis.
  mms_SweepSolid s = mms_RevolvedPolygon({{1, 0}, {2, 0}, {2, 0.5}, {2, 1}, {1, 1}}, 90);
  std::vector<msh_PolyFace> const groups = mms_FindFaceGroupsForMeshSweeping(s.cell);
  gml_FaceGI const* low = s.FaceNear(1.41, 1.41, 0.25);
  gml_FaceGI const* high = s.FaceNear(1.41, 1.41, 0.75);
  ASSERT_NE(low, high);
  bool together = false;
  for (msh_PolyFace const& g : groups) together = together || (g.Contains(low) && g.Contains(high));
  ASSERT_TRUE(together);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  EXPECT_NEAR(r->Angle(), 90.0, 1e-6);
  EXPECT_EQ(Count(r->SideFaces()), 5);
  EXPECT_TRUE(r->SideFaces()->Contains(low));
  EXPECT_TRUE(r->SideFaces()->Contains(high));
}

TEST(Revolve2DSetup, HalfRevolutionSplitsItsEndGroupAtTheAxis) {
  for (bool split : {false, true}) {
    mms_SweepSolid s = split ? mms_RevolvedSplitRectangle(180) : mms_RevolvedRectangle(0, 1, 0, 1, 180);
    auto r = Classified(s);
    ASSERT_TRUE(r->IsValid()) << split;
    EXPECT_NEAR(r->Angle(), 180.0, 1e-6);
    EXPECT_TRUE(r->TouchesAxis());
    // The half of two faces is the source.
    ASSERT_EQ(Count(r->SourceFaces()), split ? 2 : 1);
    ASSERT_EQ(Count(r->TargetFaces()), 1);
    // Every end face in exactly one half, each half on one side of the axis.
    std::vector<gml_FaceGI const*> ends;
    for (gml_FaceGI const* f : s.cell->Faces())
      if (f->SurfaceKind() == gml_PlaneSurface && std::fabs(f->NormalAtPoint(f->Centroid()).z()) < 1e-6)
        ends.push_back(f);
    ASSERT_EQ(ends.size(), split ? 3u : 2u);
    for (gml_FaceGI const* f : ends) EXPECT_NE(r->IsFaceSource(f), r->IsFaceTarget(f));
    for (msh_PolyFace const* half : {r->SourceFaces(), r->TargetFaces()})
      for (gml_FaceGI const* f : half->Faces())
        EXPECT_EQ(f->Centroid().X() > 0, half->Face(0)->Centroid().X() > 0);
    for (gml_FaceGI const* f : ends) EXPECT_TRUE(r->IsFaceOnAxis(f));
  }
}

TEST(Revolve2DSetup, HalfRevolutionWithTwoEndGroupsIsNotSplit) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 180);
  auto r = Classified(s);
  ASSERT_TRUE(r->IsValid());
  EXPECT_NEAR(r->Angle(), 180.0, 1e-6);
  EXPECT_FALSE(r->TouchesAxis());
  ASSERT_EQ(Count(r->SourceFaces()), 1);
  ASSERT_EQ(Count(r->TargetFaces()), 1);
  EXPECT_NE(r->SourceFaces()->Face(0)->Centroid().X() > 0, r->TargetFaces()->Face(0)->Centroid().X() > 0);
}

TEST(Revolve2DSetup, AxisContactMustRunAlongAnEdge) {
  // A quarter turn of a square with an edge on the axis: valid, degenerate.
  mms_SweepSolid edge = mms_RevolvedRectangle(0, 1, 0, 1, 90);
  auto e = Classified(edge);
  ASSERT_TRUE(e->IsValid());
  EXPECT_TRUE(e->TouchesAxis());
  EXPECT_TRUE(e->IsAxisContactValid());
  // A triangle touching the axis at one vertex.
  mms_SweepSolid vertex = mms_RevolvedPolygon({{0, 0}, {1, 0}, {1, 1}}, 90);
  auto v = Classified(vertex);
  EXPECT_FALSE(v->IsValid());
  EXPECT_TRUE(v->TouchesAxis());
  EXPECT_FALSE(v->IsAxisContactValid());
  // Off the axis nothing touches.
  mms_SweepSolid off = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto o = Classified(off);
  ASSERT_TRUE(o->IsValid());
  EXPECT_FALSE(o->TouchesAxis());
  for (gml_FaceGI const* f : off.cell->Faces()) EXPECT_FALSE(o->IsFaceOnAxis(f));
}

TEST(Revolve2DSetup, EndFacesMustContainTheAxisDirection) {
  mms_SweepSolid s = mms_RevolvedTiltedRectangle(20);
  auto r = Classified(s);
  EXPECT_FALSE(r->IsValid());
  mms_SweepSolid ring = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  auto q = Classified(ring);
  ASSERT_TRUE(q->IsValid());
  EXPECT_TRUE(q->IsEndFaceMeridional(q->SourceFaces()));
  msh_PolyFace top(ring.FaceNear(1.06, 1.06, 1.0));
  ASSERT_EQ(top.Face(0)->SurfaceKind(), gml_PlaneSurface);
  EXPECT_FALSE(q->IsEndFaceMeridional(&top));
  msh_PolyFace curved(ring.FaceNear(1.41, 1.41, 0.5));
  EXPECT_TRUE(q->IsEndFaceMeridional(&curved));  // not planar
  EXPECT_TRUE(q->IsEndFaceMeridional(nullptr));
}

// A rectangle turned a full revolution (the kernel's closed cell, its
// cylinders closed by seams) bounds the cell with planar annuli, or discs,
// square to the axis. Their face regions revolve but have no source edge
// chain, so they cannot turn with the cell; the cell is no full revolution
// but one with two end faces, and those do not contain the axis direction.
// The cell is refused.
TEST(Revolve2DSetup, RectanglesTurnedAFullRevolutionAreRefused) {
  struct Case {
    double x0;
    int sides;  // cylinders
  };
  for (Case const& c : {Case{1.0, 2}, Case{0.0, 1}}) {
    SCOPED_TRACE(c.x0);
    mms_SweepSolid s = mms_RevolvedRectangle(c.x0, 2, 0, 1, 360);
    int planar = 0;
    for (gml_FaceGI const* f : s.cell->Faces()) {
      mms_MRRevolve1DSide side(f, gml_FrontCell(f, s.cell), false);
      ASSERT_TRUE(side.IsValid());
      EXPECT_EQ(side.Angle(), 360.0);
      EXPECT_EQ(side.SourceSide() == nullptr, f->IsPlanar()) << f->SurfaceKind();
      planar += f->IsPlanar();
    }
    EXPECT_EQ(planar, 2);
    mms_MRRevolve2D r(s.cell, false);
    EXPECT_FALSE(r.FindSourceAndTarget());
    EXPECT_FALSE(r.FullRevolution());
    ASSERT_EQ(Count(r.SourceFaces()), 1);
    ASSERT_EQ(Count(r.TargetFaces()), 1);
    EXPECT_TRUE(r.SourceFaces()->Face(0)->IsPlanar());
    EXPECT_TRUE(r.TargetFaces()->Face(0)->IsPlanar());
    EXPECT_EQ(Count(r.SideFaces()), c.sides);
    EXPECT_FALSE(r.IsEndFaceMeridional(r.SourceFaces()));
    EXPECT_FALSE(Classified(s)->IsValid());
  }
}

}  // namespace
