// Whole meshing runs, as the host starts them, on cells turned about an
// edge that lies on the axis, their controls asking for a hex-dominated
// mesh by the sweep technique: the revolve meshes them, hexahedra off the
// axis and wedges along it, a double cone (a full revolution at the axis)
// included. A rectangle on the axis turned a full
// revolution (the solid cylinder) is not revolved: its discs are bounded
// by one circle each, so they have no source side and keep no vertex on
// the axis. Cut into quarters by two planes through its axis, the solid
// cylinder is four such turns.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "mgr_GeneratorFixtures.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGNode.h"
#include "mgr_PartRunFixture.h"
#include "mgr_RegionKinds.h"
#include "mms_MRRevolve1DSide.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityMgr.h"
#include "mms_RevolveFixtures.h"
#include "mms_SweptMeshChecks.h"

namespace {

constexpr int kHexDominated = 8, kSweep = 3;
constexpr int kSeeds = 4;  // elements on every edge

struct Case {
  char const* name;
  std::vector<std::array<double, 2>> profile;  // (x, z), x the distance from the axis
  double degrees;
  bool touchesAxis;
  int hexes;   // per layer
  int wedges;  // per layer, one per element along the axis edge
};
void PrintTo(Case const& c, std::ostream* os) { *os << c.name; }

std::vector<std::array<double, 2>> Square(double x0) { return {{x0, 0}, {x0 + 1, 0}, {x0 + 1, 1}, {x0, 1}}; }

bool OnAxis(double const* p) { return std::hypot(p[0], p[1]) <= 1e-6; }

class AxisRevolveRun : public mgr_PartRunFixture, public ::testing::WithParamInterface<Case> {
protected:
  void Mesh(Case const& c) {
    mms_SweepSolid s = mms_RevolvedPolygon(c.profile, c.degrees);
    cell = s.cell;
    AddPart("Part", std::shared_ptr<gml_GeometricModel const>(std::move(s.model)));
    mgr_SeedAll(*model, kSeeds);
    SetCellControls(kHexDominated, kSweep);
    mgr_MeshGenerator generator(handle);
    mesh = mgr_Checked(generator.GenerateMesh(mgr_GenerateOptions::UserGraph()));
  }
  gml_CellGI const* cell = nullptr;
  std::unique_ptr<msh_Mesh> mesh;
};

TEST_P(AxisRevolveRun, RevolvesHexahedraAndWedgesAlongTheAxis) {
  Case const& c = GetParam();
  Mesh(c);
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  mms_MRRevolve2D* revolve = mgr_RevolveRegion(mms_GetMeshRegion(cell));
  ASSERT_NE(revolve, nullptr) << "the cell is meshed by its revolve";
  EXPECT_EQ(revolve->TouchesAxis(), c.touchesAxis);
  EXPECT_EQ(revolve->FullRevolution(), c.degrees == 360);
  int const layers = kSeeds;
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), c.hexes * layers);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D6"), c.wedges * layers);
  EXPECT_EQ(mesh->NumElements(), (c.hexes + c.wedges) * layers);
  // Every wedge has its axis edge on the axis, and no hexahedron reaches it.
  bme_ElementData const& ed = mesh->ConstGetElementData();
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const corners = ed.Topology(e).NumCorners();
    int on = 0;
    for (int i = 0; i < corners; ++i) on += OnAxis(nd.Coords(ed.Connectivity(e)[i]));
    EXPECT_EQ(on, corners == 6 ? 2 : 0) << "element " << e << " of " << corners << " corners";
  }
  mms_SweptMeshExpectation expect;
  expect.sourceElements = c.hexes + c.wedges;
  expect.layers = layers;
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, cell, expect), "");
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    TurnedRectangles, AxisRevolveRun,
    ::testing::Values(Case{"QuarterOffTheAxis", Square(1), 90, false, 16, 0},
                      Case{"QuarterOnTheAxis", Square(0), 90, true, 12, 4},
                      Case{"HalfOnTheAxis", Square(0), 180, true, 12, 4},
                      Case{"ThreeQuartersOnTheAxis", Square(0), 270, true, 12, 4},
                      // Two cones meeting at their bases: a full revolution
                      // whose source is the cut it makes itself.
                      Case{"DoubleCone", {{0, 0}, {1, 0.5}, {0, 1}}, 360, true, 8, 4}),
    [](auto const& info) { return std::string(info.param.name); });

// The solid cylinder (radius 1, 0 <= z <= 2) cut by the planes x = 0 and
// y = 0 into four quarter turns: each is revolved on its own, the quarters
// meet node for node across the cuts, and each cell meshed alone passes
// the swept-mesh checker.
TEST_F(AxisRevolveRun, AQuarteredCylinderRevolvesEachQuarter) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  for (gp_Dir const n : {gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)})
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), n), -5, 5, -5, 5).Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  ASSERT_TRUE(split.IsDone());
  AddPart("Part", std::make_shared<gml_GeometricModel const>(split.Shape()));
  ASSERT_EQ(model->NumberOfCells(), 4);
  mgr_SeedAll(*model, kSeeds);
  SetCellControls(kHexDominated, kSweep);
  mesh = mgr_Checked(mgr_MeshGenerator(handle).GenerateMesh(mgr_GenerateOptions::UserGraph()));
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mut_GetMeshOutcome()->HasFailures());
  int const perCell = 16 * kSeeds;  // 4 x 4 quadrilaterals in kSeeds layers
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D8R"), 4 * 12 * kSeeds);
  EXPECT_EQ(mgr_CountElements(*mesh, "C3D6"), 4 * 4 * kSeeds);
  EXPECT_EQ(mgr_CloseNodePairs(*mesh, 1e-6), 0);
  EXPECT_GT(mgr_MinSolidVolume(*mesh), 0.0);
  // Free element faces only on the cylinder's boundary, none on the cuts.
  for (std::array<double, 3> const& c : mgr_FreeFaceCentroids(*mesh))
    EXPECT_TRUE(std::fabs(c[2]) < 1e-6 || std::fabs(c[2] - 2.0) < 1e-6 || std::hypot(c[0], c[1]) > 0.95)
        << c[0] << " " << c[1] << " " << c[2];
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    gml_CellGI const* quarter = model->GetCell(i);
    mms_MRRevolve2D* revolve = mgr_RevolveRegion(mms_GetMeshRegion(quarter));
    ASSERT_NE(revolve, nullptr);
    EXPECT_TRUE(revolve->TouchesAxis());
    EXPECT_NEAR(revolve->Angle(), 90.0, 1e-6);
    gml_GeometricComponent const* one[] = {quarter};
    std::unique_ptr<msh_Mesh> alone(mgr_Checked(mgr_MeshGenerator(handle, one, 1, false).GenerateMesh(mgr_GenerateOptions::UserGraph())));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->NumElements(), perCell);
    mms_SweptMeshExpectation expect;
    expect.sourceElements = 16;
    expect.layers = kSeeds;
    EXPECT_EQ(mms_CheckSweptMesh(*alone, quarter, expect), "");
  }
}

// The kernel closes both full turns with planar discs bounded by one circle
// edge: the side region of a disc is a full revolution about the axis
// without a source side (an apex fan), and no vertex of the cell lies on
// the axis. The discs are then the end faces of a revolution, square to
// the axis, and the revolve is refused: the node offers none.
TEST(AxisRevolveCandidates, FullTurnsOfARectangleOnTheAxisAreNotRevolved) {
  struct Full {
    char const* name;
    std::unique_ptr<gml_GeometricModel> (*make)();
  };
  Full const cases[] = {
      {"rectangle turned 360 degrees", [] { return std::move(mms_RevolvedRectangle(0, 1, 0, 1, 360).model); }},
      {"kernel cylinder", [] { return std::make_unique<gml_GeometricModel>(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape()); }}};
  for (Full const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<gml_GeometricModel> model = c.make();
    ASSERT_EQ(model->NumberOfCells(), 1);
    gml_CellGI const* cell = model->GetCell(1);
    int discs = 0;
    for (gml_FaceGI const* f : cell->Faces()) {
      if (!f->IsPlanar()) continue;
      ++discs;
      ASSERT_EQ(f->Loops().size(), 1u);
      EXPECT_EQ(f->Loops()[0]->Coedges().size(), 1u) << "one circle, no seam";
      mms_MRRevolve1DSide side(f, gml_FrontCell(f, cell), false);
      ASSERT_TRUE(side.IsValid());
      EXPECT_EQ(side.MeshFamily(), mms_RFF_Apex);
      EXPECT_TRUE(side.FullRevolution());
      EXPECT_FALSE(side.HasSourceTarget());
      EXPECT_EQ(side.SourceSide(), nullptr);
    }
    EXPECT_EQ(discs, 2);
    mms_MRRevolve2D region(cell, false);
    EXPECT_FALSE(region.IsValid());
    ASSERT_NE(region.AxisDirection(), nullptr) << "the cylinder turns about the axis";
    EXPECT_FALSE(region.FullRevolution());
    EXPECT_FALSE(region.IsEndFaceMeridional(region.SourceFaces()));
    for (gml_FaceGI const* f : cell->Faces()) EXPECT_FALSE(region.IsFaceOnAxis(f));
    mgr_SetControls(cell, kHexDominated, kSweep);
    mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
    mgr_MGNode node(cell, 0);
    node.BuildCandidates();
    EXPECT_FALSE(node.IsRevolvable());
    for (int i = 0; i < node.NumCandidates(); ++i) EXPECT_FALSE(node.Candidate(i)->IsRevolve());
  }
}

}  // namespace
