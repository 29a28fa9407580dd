// The swept cell region's identity and set-up: its type, what the
// constructors and the copy make, which cells it accepts and what a failed
// set-up leaves.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>

#include "cax_MeshControls.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "mms_MRAutoTet.h"
#include "mms_MRSweep2D.h"
#include "mms_Sweep2DFixtures.h"

namespace {


}  // namespace

TEST(mms_MRSweep2D, TypeAndRegionType) {
  mms_SweepSolid prism = mms_SquarePrism();
  mms_MRSweep2D region(prism.cell, false);
  mms_MeshRegion const& base = region;
  EXPECT_EQ(mms_MRSweep2D::TypeId(), 52690950u);
  EXPECT_EQ(base.DynTypeId(), 52690950u);
  EXPECT_EQ(base.RegionType(), mms_MRT_Sweep);
  EXPECT_EQ(int(base.RegionType()), 2);
  EXPECT_FALSE(region.MultiWaySweepKnown());

  std::vector<msh_PolyFace> groups;
  for (gml_FaceGI const* f : prism.cell->Faces()) groups.emplace_back(f);
  mms_MRSweep2D given(prism.cell, groups, false);
  EXPECT_EQ(given.RegionType(), mms_MRT_Sweep);
  EXPECT_EQ(given.NumFaceGroups(), 6u);
  EXPECT_FALSE(given.MultiWaySweepKnown());
}

TEST(mms_MRSweep2D, AttachedOnlyWhenAskedAndCopiesNever) {
  mms_SweepSolid prism = mms_SquarePrism();
  auto* attached = att_MakeOnChain<mms_MRSweep2D>(prism.cell, true);  // the cell's chain owns it
  EXPECT_TRUE(attached->IsAttached());
  EXPECT_EQ(mms_RegionsOn(prism.cell), 1);
  ASSERT_TRUE(attached->IsValid());
  EXPECT_EQ(mms_RegionsOn(prism.cell), 1);

  mms_MRSweep2D copy(*attached);
  EXPECT_FALSE(copy.IsAttached());
  EXPECT_EQ(copy.RegionType(), mms_MRT_Sweep);
  EXPECT_EQ(copy.DynTypeId(), 52690950u);
  EXPECT_TRUE(copy.IsValid());
  EXPECT_EQ(copy.SourceFaces()->NumFaces(), 1);
  EXPECT_EQ(mms_RegionsOn(prism.cell), 1);

  mms_MRSweep2D loose(prism.cell, false);
  EXPECT_FALSE(loose.IsAttached());
  EXPECT_TRUE(loose.IsValid());
  EXPECT_EQ(mms_RegionsOn(prism.cell), 1);
}

TEST(mms_MRSweep2D, PrismsAreTranslationSweeps) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
    int sides;
  } const cases[] = {
      {"square", [] { return mms_SquarePrism(); }, 4},
      {"L", [] { return mms_LPrism(); }, 6},
      {"hexagon", [] { return mms_NGonPrism(6); }, 6},
      {"cylinder", [] { return mms_ExtrudedCylinder(); }, 1},
      {"tube", [] { return mms_Tube(); }, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    mms_MRSweep2D region(solid.cell, false);
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(region.NodePlacement(), 1);
    EXPECT_EQ(region.SideFaces()->NumFaces(), c.sides);
    EXPECT_EQ(region.SourceFaces()->NumFaces(), 1);
    EXPECT_EQ(region.TargetFaces()->NumFaces(), 1);
    EXPECT_EQ(region.NumSourceVertices(), int(region.SourceFaces()->Face(0)->Vertices().size()));
  }
}

TEST(mms_MRSweep2D, CellsThatCannotBeSweptStayInvalid) {
  struct Case {
    char const* name;
    mms_SweepSolid (*make)();
  } const cases[] = {
      {"two shells", [] { return mms_HollowBox(); }},
      {"two faces", [] { return mms_HalfBall(); }},
      {"pyramid", [] { return mms_PentagonPyramid(); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    mms_SweepSolid solid = c.make();
    ASSERT_NE(solid.cell, nullptr);
    auto* region = att_MakeOnChain<mms_MRSweep2D>(solid.cell, true);
    EXPECT_FALSE(region->IsValid());
    // The answer is kept: a second call does not set up again.
    EXPECT_FALSE(region->IsValid());
    EXPECT_EQ(mms_RegionsOn(solid.cell), 1);
    delete region;
    EXPECT_EQ(mms_RegionsOn(solid.cell), 0);
  }
  mms_SweepSolid hollow = mms_HollowBox();
  EXPECT_EQ(hollow.cell->Shells().size(), 2u);
  mms_SweepSolid half = mms_HalfBall();
  EXPECT_EQ(half.cell->Faces().size(), 2u);
}

// The free tetrahedral mesher takes the faces of a sweep that meshes its
// source with triangles as given: its source and target, never its sides,
// and none of a sweep of quadrilaterals.
TEST(mms_MRSweep2D, TriangleSweepEndsAreTheTetMeshersGivenFaces) {
  for (int topology : {6, 7}) {
    SCOPED_TRACE(topology);
    mms_SweepSolid prism = mms_SquarePrism();
    gml_SetMeshControlData(prism.cell, cax_MeshControls(topology, 3, 0, 0, 0.0));
    mms_MRSweep2D region(prism.cell, false);
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(region.MeshSourceWithTri(), topology == 6);
    int ends = 0;
    for (gml_FaceGI const* f : prism.cell->Faces()) {
      bool const end = region.IsFaceSource(f) || region.IsFaceTarget(f);
      ends += end;
      EXPECT_EQ(mms_MRAutoTet::IsTriSweepEndFace(&region, f), end && topology == 6);
    }
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(mms_MRAutoTet::IsTriSweepEndFace(nullptr, prism.cell->Faces()[0]));
    EXPECT_FALSE(mms_MRAutoTet::IsTriSweepEndFace(&region, nullptr));
  }
}

// A unit cube extruded from a square along each axis by the part features'
// construction: every pair of opposite faces could end the sweep, the
// recorded generator picks the ends, and the tetrahedral mesher takes
// exactly those two faces, normal to the extrusion, as given.
TEST(mms_MRSweep2D, TriangleSweepEndsOfAConstructedPrismAreItsGeneratorEnds) {
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    auto at = [axis](double u, double v) {
      double c[3] = {0, 0, 0};
      c[(axis + 1) % 3] = u;
      c[(axis + 2) % 3] = v;
      return gp_Pnt(c[0], c[1], c[2]);
    };
    BRepBuilderAPI_MakePolygon square(at(0, 0), at(1, 0), at(1, 1), at(0, 1), true);
    TopoDS_Face profile = BRepBuilderAPI_MakeFace(square.Wire(), true).Face();
    gsl_Vector along(axis == 0, axis == 1, axis == 2);
    std::unique_ptr<gml_ToolGeometry> tool(gml_Construct::Prism(profile, along));
    ASSERT_TRUE(tool && gml_Construct::Success());
    gml_GeometricModel model(tool->Shape());
    model.TakeStringAttributes(tool->Body()->StringAttributes());
    gml_CellGI* cell = model.GetCell(1);
    ASSERT_TRUE(cell);
    gml_SetMeshControlData(cell, cax_MeshControls(6, 3, 0, 0, 0.0));
    mms_MRSweep2D region(cell, false);
    ASSERT_TRUE(region.IsValid());
    int ends = 0;
    for (gml_FaceGI const* f : cell->Faces()) {
      BRepAdaptor_Surface surface(TopoDS::Face(f->Shape()));
      ASSERT_EQ(surface.GetType(), GeomAbs_Plane);
      gp_Dir n = surface.Plane().Axis().Direction();
      double c[3] = {n.X(), n.Y(), n.Z()};
      bool const end = std::fabs(std::fabs(c[axis]) - 1.0) < 1e-12;
      ends += end;
      EXPECT_EQ(mms_MRAutoTet::IsTriSweepEndFace(&region, f), end);
    }
    EXPECT_EQ(ends, 2);
  }
}
