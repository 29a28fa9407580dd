// Whole revolved meshing runs through the mesh generator's steps: the
// source meshed, turned into layers about the axis and tied to the cell,
// on rectangles off the axis and on it, turned 90 and 360 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_Sweep2DFixtures.h"
#include "mms_SweepDriver.h"
#include "mms_SweptMeshChecks.h"
#include "mms_TestRegion.h"
#include "mms_ThrownText.h"

namespace {

// A revolved region taken through the generator's steps and meshed.
struct RevolvedRun {
  RevolvedRun(mms_SweepSolid s, double size, int layers, int algorithm = 2, int topology = 0)
      : solid(std::move(s)) {
    cax_MeshControls controls;
    controls.SetAlgorithm(algorithm);
    controls.SetTopology(topology);
    gml_SetMeshControlData(solid.cell, controls);
    region = std::make_unique<mms_MRRevolve2D>(solid.cell, false);
    mms_SweepDriverOptions options;
    options.elementSize = size;
    options.pathDensity = layers;
    steps = mms_RunSweepSteps(*region, options);
    if (steps.empty()) mms_SeedAuxPieces(*region, size);
  }
  bool Generate() {
    if (!steps.empty()) return false;
    cmdC_GetWIP()->ClearRecords();
    steps = mms_ThrownText([&] { mesh.reset(region->GenerateMesh()); });
    if (steps == "<nothing thrown>") steps.clear();
    return steps.empty() && mesh;
  }
  std::string Check() const { return mms_CheckSweptMesh(*mesh, solid.cell); }
  std::vector<std::string> Classes() const {
    std::vector<std::string> names;
    bme_ElementData const& e = mesh->ConstGetElementData();
    for (int k = 0; k < e.NumClasses(); ++k) names.push_back(e.Class(k).GetElemType());
    return names;
  }
  int Milestones(char const* text) const {
    std::vector<cow_String> const all = cmdC_GetWIP()->Texts(wip_Record::MILESTONE);
    return int(std::count(all.begin(), all.end(), cow_String(text)));
  }

  mms_SweepSolid solid;
  std::unique_ptr<mms_MRRevolve2D> region;
  std::string steps;
  std::unique_ptr<msh_Mesh> mesh;
};

}  // namespace

TEST(RevolvedGenerate, RectanglesTurnedAQuarterMeshSoundly) {
  struct Case {
    char const* name;
    double x0;
    std::vector<std::string> classes;
  };
  for (Case const& c : {Case{"off the axis", 1.0, {"C3D8R"}}, Case{"on the axis", 0.0, {"C3D8R", "C3D6"}}}) {
    SCOPED_TRACE(c.name);
    RevolvedRun run(mms_RevolvedRectangle(c.x0, c.x0 + 1.0, 0, 1, 90), 0.25, 6);
    ASSERT_TRUE(run.Generate()) << run.steps;
    EXPECT_EQ(run.Milestones("Generating revolved mesh..."), 2);
    EXPECT_EQ(run.region->Mesh(), run.mesh.get());
    EXPECT_EQ(run.Classes(), c.classes);
    EXPECT_EQ(run.Check(), "");
  }
}

TEST(RevolvedGenerate, AProfileOfTrianglesAndQuadrilateralsGivesBothSolids) {
  RevolvedRun run(mms_RevolvedPolygon({{1, 0}, {2, 0}, {2, 0.4}, {1.2, 1.3}}, 90), 0.2, 5);
  ASSERT_TRUE(run.Generate()) << run.steps;
  EXPECT_EQ(run.Check(), "");
  // The source's classes in their order: one solid class over each.
  EXPECT_EQ(run.Classes(), (std::vector<std::string>{"C3D6", "C3D8R"}));
}

TEST(RevolvedGenerate, AFullRevolutionClosesItsPathsOnTheFirstLayer) {
  // A square on its corner turned a full revolution: four cones, each
  // path a single closed circle.
  RevolvedRun run(mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360), 0.25, 8);
  ASSERT_TRUE(run.region->FullRevolution());
  ASSERT_TRUE(run.Generate()) << run.steps;
  EXPECT_EQ(run.Milestones("Generating revolved mesh..."), 2);
  EXPECT_EQ(run.Check(), "");
  int paths = 0;
  for (int i = 0; i < run.mesh->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = run.mesh->Dcel()->Get(i);
    if (!run.region->IsCoedgeInSweepPath(d.GCoedge())) continue;
    ++paths;
    ASSERT_EQ(d.Elements().size(), 8u);
    ASSERT_EQ(d.Nodes().size(), 9u);
    EXPECT_EQ(d.Nodes().back(), d.Nodes().front());
    // It runs with its coedge: the second node comes before the last but
    // one along it.
    double t1 = 0.0, t2 = 0.0;
    auto at = [&](int node) {
      double const* p = run.mesh->ConstGetNodeData().Coords(node);
      return gsl_Point(p[0], p[1], p[2]);
    };
    d.GCoedge()->Edge()->ClosestPoint(at(d.Nodes()[1]), &t1);
    d.GCoedge()->Edge()->ClosestPoint(at(d.Nodes()[7]), &t2);
    EXPECT_EQ(t1 < t2, d.GCoedge()->Sense());
  }
  EXPECT_EQ(paths, 4);
  // Each side face: its meridian nodes once per layer, its elements once.
  for (gml_FaceGI const* f : run.solid.cell->Faces()) {
    msh_DFace const* d = run.mesh->FindDFace(f);
    ASSERT_NE(d, nullptr);
    std::vector<int> nodes = d->Nodes();
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(std::adjacent_find(nodes.begin(), nodes.end()), nodes.end());
    EXPECT_EQ(d->Elements().size() % 8, 0u);
  }
}

TEST(RevolvedGenerate, AxisNodesAppearOnceOnTheFacesAtTheAxis) {
  for (int layers : {2, 5}) {
    SCOPED_TRACE(layers);
    RevolvedRun run(mms_RevolvedRectangle(0, 1, 0, 1, 90), 0.25, layers);
    ASSERT_TRUE(run.Generate()) << run.steps;
    EXPECT_EQ(run.Check(), "");
    // 5 nodes along the axis, shared by every layer: 25 source nodes and
    // 20 a layer.
    EXPECT_EQ(run.mesh->NumNodes(), 25 + 20 * layers);
    for (int i = 0; i < run.mesh->Dfl()->NumDEntities(); ++i) {
      std::vector<int> nodes = run.mesh->Dfl()->Get(i).Nodes();
      std::sort(nodes.begin(), nodes.end());
      EXPECT_EQ(std::adjacent_find(nodes.begin(), nodes.end()), nodes.end());
    }
  }
}

TEST(RevolvedGenerate, AWedgeTopologyAtTheAxisStoresNothing) {
  RevolvedRun run(mms_RevolvedRectangle(0, 1, 0, 1, 90), 0.25, 4, 2, 6);
  EXPECT_FALSE(run.Generate());
  EXPECT_EQ(run.steps, "mms_MRRevolve2D:Error: Cannot generate a wedge mesh using degenerate revolving");
  EXPECT_EQ(run.region->Mesh(), nullptr);
  // Off the axis the same topology revolves triangles into wedges.
  RevolvedRun ring(mms_RevolvedRectangle(1, 2, 0, 1, 90), 0.25, 4, 2, 6);
  ASSERT_TRUE(ring.Generate()) << ring.steps;
  EXPECT_EQ(ring.Classes(), (std::vector<std::string>{"C3D6"}));
  EXPECT_EQ(ring.Check(), "");
}

TEST(RevolvedGenerate, AMeshedCellBeyondTheTargetTurnsTheRevolutionRound) {
  mms_RevolvedHalves halves = mms_RevolvedRingHalves();
  ASSERT_TRUE(halves.first && halves.second && halves.shared);
  // The second half meshed first, its mesh held by a region on its chain.
  cax_MeshControls controls;
  controls.SetAlgorithm(2);
  for (gml_CellGI const* c : {halves.first, halves.second}) gml_SetMeshControlData(c, controls);
  mms_MRRevolve2D second(halves.second, false);
  mms_SweepDriverOptions options;
  options.elementSize = 0.25;
  options.pathDensity = 4;
  ASSERT_EQ(mms_RunSweepSteps(second, options), "");
  std::unique_ptr<msh_Mesh> beside(second.GenerateMesh());
  second.SetMesh(nullptr);
  ASSERT_TRUE(beside);
  auto* holder = new mms_TestRegion(halves.second, gml_FrontCell(halves.shared, halves.second), true, true,
                                    mms_MRT_Revolve, mms_CN_MRRevolve2D);  // owned by the cell's chain
  holder->SetMesh(beside.get());
  // The first half, revolving towards the shared face.
  mms_MRRevolve2D base(halves.first, false);
  ASSERT_TRUE(base.IsValid());
  std::unique_ptr<mms_MRRevolve2D> region(base.IsFaceTarget(halves.shared) ? new mms_MRRevolve2D(base)
                                                                             : base.MakeRegionTargetToSource());
  ASSERT_TRUE(region);
  ASSERT_EQ(mms_RunSweepSteps(*region, options), "");
  ASSERT_TRUE(region->IsFaceTarget(halves.shared));
  ASSERT_TRUE(region->ShouldSweepFromTarget());
  std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(region->Mesh(), mesh.get());
  EXPECT_EQ(mms_CheckSweptMesh(*mesh, halves.first), "");
  // Revolved from the shared face: its discrete face comes first, and its
  // nodes are the second half's.
  ASSERT_TRUE(mesh->Dfl() && mesh->Dfl()->NumDEntities() > 0);
  EXPECT_EQ(mesh->Dfl()->Get(0).GFace(), halves.shared);
  msh_DFace const* ours = mesh->FindDFace(halves.shared);
  msh_DFace const* theirs = beside->FindDFace(halves.shared);
  ASSERT_TRUE(ours && theirs);
  ASSERT_EQ(ours->Nodes().size(), theirs->Nodes().size());
  for (int k : ours->Nodes()) {
    double const* p = mesh->ConstGetNodeData().Coords(k);
    double best = 1e9;
    for (int j : theirs->Nodes()) {
      double const* q = beside->ConstGetNodeData().Coords(j);
      best = std::min(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    }
    EXPECT_LT(best, 1e-6);
  }
  delete holder;
}

TEST(RevolvedGenerate, ARegionWithoutPathSeedsMakesNothing) {
  mms_SweepSolid s = mms_RevolvedRectangle(1, 2, 0, 1, 90);
  mms_UseAdvancingFront(s.cell);
  mms_MRRevolve2D region(s.cell, false);
  ASSERT_TRUE(region.IsValid());
  cmdC_GetWIP()->ClearRecords();
  EXPECT_EQ(region.GenerateMesh(), nullptr);
  EXPECT_EQ(region.Mesh(), nullptr);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::MILESTONE).size(), 1u);
}

TEST(RevolvedGenerate, ADoubleConeMeshesFromItsCutWithTheMedialAxis) {
  RevolvedRun run(mms_RevolvedPolygon({{0, 0}, {1, 0.5}, {0, 1}}, 360), 0.25, 8, 0);
  ASSERT_TRUE(run.region->FullRevolution());
  ASSERT_TRUE(run.region->TouchesAxis());
  ASSERT_TRUE(run.Generate()) << run.steps;
  EXPECT_TRUE(run.region->SplitWithMedialAxis());
  EXPECT_EQ(run.Check(), "");
  // Hexahedra off the axis, wedges from the quadrilaterals on it.
  EXPECT_EQ(run.Classes(), (std::vector<std::string>{"C3D8R", "C3D6"}));
}

TEST(RevolvedGenerate, AFullRingMeshesWithEitherSourceMesher) {
  // The cut of a full revolution lies inside the cell, which bounds it on
  // both sides; the medial axis partitions and maps it all the same.
  for (int algorithm : {0, 2}) {
    SCOPED_TRACE(algorithm);
    RevolvedRun run(mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360), 0.25, 8, algorithm);
    ASSERT_TRUE(run.region->FullRevolution());
    ASSERT_TRUE(run.Generate()) << run.steps;
    EXPECT_EQ(run.region->SplitWithMedialAxis(), algorithm == 0);
    EXPECT_EQ(run.Check(), "");
    EXPECT_EQ(run.Classes(), (std::vector<std::string>{"C3D8R"}));
  }
}
