// The meshability controller of a model and its proxy: building both graphs
// with their capacity, the neutral answers without a graph, the choice of
// graph by the user flag, meshed and erased cells, partial rebuilds after
// a partition, and the module's start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include "att_Attach.h"
#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "ftr_FeatureList.h"
#include "gml_Construct.h"
#include "gml_SweepPathProp.h"
#include "mgr_Choices.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGController.h"
#include "mgr_MGProxy.h"
#include "mgr_Module.h"
#include "mgr_Stacks.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_Mesh.h"
#include "typ_ArchCompTable.h"
#include "typ_DebugFlags.h"

namespace {

using Cells = std::vector<gml_CellGI const*>;
using Faces = std::vector<gml_FaceGI const*>;

// A mesh that holds only discrete cells of the given cells.
std::unique_ptr<msh_Mesh> CellsMesh(Cells const& cells) {
  auto mesh = std::make_unique<msh_Mesh>(1, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>(),
                                         nullptr, 3);
  auto dcl = std::make_unique<msh_DCellArray>();
  for (gml_CellGI const* c : cells) dcl->Append(std::make_unique<msh_DCell>(c));
  mesh->SetDcl(std::move(dcl));
  return mesh;
}

Cells AllCells(gml_GeometricModel const& model) {
  Cells cells;
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells.push_back(model.GetCell(i));
  return cells;
}

Cells Meshed(mgr_MeshabilityGraph const& g) { return g.GetMeshedCells(); }

// Three hex boxes in a row (cells in index order) and their controller,
// with both graphs built unless asked not to.
struct HexRow {
  explicit HexRow(bool build = true) : model(mgr_BoxGrid(3, 1)) {
    mgr_SetAllControls(*model, 7);
    c = AllCells(*model);
    mgc = std::make_unique<mgr_MGController>(model.get());
    if (build) mgc->BuildMeshabilityGraph(nullptr);
  }
  std::unique_ptr<gml_GeometricModel> model;
  Cells c;
  std::unique_ptr<mgr_MGController> mgc;
};

// ---- building

TEST(Controller, GraphCapacityIsSixteenUpToSevenCellsThenTwiceTheCells) {
  for (int n = 0; n <= 40; ++n) EXPECT_EQ(mgr_MGController::GraphCapacity(n), n <= 7 ? 16 : 2 * n) << n;
  for (int n : {1, 7, 8, 12}) {
    auto model = mgr_BoxStack(n);
    mgr_SetAllControls(*model, 7);
    mgr_MGController mgc(model.get());
    mgc.BuildMeshabilityGraph(nullptr);
    ASSERT_NE(mgc.SystemGraph(), nullptr);
    ASSERT_NE(mgc.UserGraph(), nullptr);
    EXPECT_EQ(mgc.SystemGraph()->Capacity(), n <= 7 ? 16 : 2 * n) << n;
    EXPECT_EQ(mgc.UserGraph()->Capacity(), mgc.SystemGraph()->Capacity()) << n;
    EXPECT_FALSE(mgc.SystemGraph()->UserMode());
    EXPECT_TRUE(mgc.UserGraph()->UserMode());
    EXPECT_EQ(mgc.SystemGraph()->NumNodes(), n);
    EXPECT_EQ(mgc.UserGraph()->NumNodes(), n);
    mgr_ExpectNothingStaged(*mgc.UserGraph());
  }
}

TEST(Controller, WithoutSolidCellsEveryQueryGivesItsNeutralAnswer) {
  gml_GeometricModel empty;
  gml_GeometricModel sheet(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape());
  ASSERT_EQ(sheet.NumberOfCells(), 0);
  ASSERT_EQ(sheet.NumberOfFaces(), 1);
  auto other = mgr_BoxStack(2);
  for (gml_GeometricModel* model : {&empty, &sheet}) {
    mgr_MGController mgc(model);
    mgc.BuildMeshabilityGraph(nullptr);
    auto mesh = CellsMesh({other->GetCell(1)});
    mgc.BuildMeshabilityGraph(mesh.get());
    Cells changed;
    mgc.UpdateGraphAfterPartition({sheet.GetFace(1)}, changed);
    EXPECT_EQ(mgc.SystemGraph(), nullptr);
    EXPECT_EQ(mgc.UserGraph(), nullptr);
    EXPECT_TRUE(changed.empty());
    gml_CellGI const* cells[] = {other->GetCell(1), other->GetCell(2)};
    for (bool user : {false, true}) {
      EXPECT_TRUE(mgc.IsCompatible(user));
      EXPECT_TRUE(mgc.IsCompatible(cells, 2, user));
      EXPECT_FALSE(mgc.HasShapeConflict(user));
      EXPECT_FALSE(mgc.HasShapeConflict(cells, 1, user));
      EXPECT_TRUE(mgc.CompatibleWithNgbrs(cells, 1, cells + 1, 1, user, false));
      Faces faces;
      mgc.GetIncompatibleInterfaces(faces, user, false);
      mgc.GetIncompatibleInterfaces(cells, 2, faces, user, false);
      mgc.GetShapeConflictInterfaces(faces, user);
      mgc.GetShapeConflictInterfaces(cells, 2, faces, user);
      mgc.GetFacesToAutoPartition(cells[0], nullptr, 0, faces, user);
      EXPECT_TRUE(faces.empty());
      gml_CellGI const* out[] = {nullptr, nullptr};
      mgc.OrderRegionsForMeshing(cells, out, 2, user);
      EXPECT_EQ(out[0], nullptr) << "nothing written";
      EXPECT_EQ(mgc.GetActiveTechnique(cells[0], user), 0);
      bool regionChanged = false, familyChanged = false;
      mgc.ActivateChoice(cells[0], user, regionChanged, familyChanged);
      EXPECT_FALSE(regionChanged);
    }
    gml_GeometricComponent const* comps[] = {other->GetCell(1)};
    EXPECT_TRUE(mgc.KeepsAuxiliaryGeometry(comps, 1));
    EXPECT_TRUE(mgc.UserGraphHasFewerIncompatibleInterfaces(cells, 2));
  }
}

TEST(Controller, MeshMarksItsCellsMeshedInBothGraphs) {
  HexRow row(false);
  Cells const& all = row.c;
  mgr_MGController& mgc = *row.mgc;
  // A discrete cell per solid cell: every cell; fewer: the listed ones.
  auto whole = CellsMesh(all);
  mgc.BuildMeshabilityGraph(whole.get());
  EXPECT_TRUE(mgc.SystemGraph()->AllMeshed());
  EXPECT_TRUE(mgc.UserGraph()->AllMeshed());
  auto part = CellsMesh({all[1]});
  mgc.BuildMeshabilityGraph(part.get());
  EXPECT_EQ(Meshed(*mgc.SystemGraph()), Cells{all[1]});
  EXPECT_EQ(Meshed(*mgc.UserGraph()), Cells{all[1]});
  auto faceOnly = CellsMesh({});
  faceOnly->SetDcl(nullptr);
  mgc.BuildMeshabilityGraph(faceOnly.get());
  EXPECT_FALSE(mgc.SystemGraph()->AnyMeshed());
  EXPECT_FALSE(mgc.UserGraph()->AnyMeshed());
  // The user graph's choices are the cells' active regions.
  for (gml_CellGI const* c : all)
    EXPECT_EQ(mms_GetMeshRegion(c), mgc.UserGraph()->NodeOf(c)->CurrentCandidate()->region);
}

// ---- choice of graph

TEST(Controller, UserFlagAsksTheUserGraphWhileThereIsOne) {
  // The user assigned a sweep to the first of two hex boxes: the user graph
  // sweeps it, the system graph maps it.
  auto model = mgr_BoxGrid(2, 1);
  Cells const c = AllCells(*model);
  mgr_SetControls(c[0], 7, 3);
  mgr_SetControls(c[1], 7);
  mgr_MGController mgc(model.get());
  mgc.BuildMeshabilityGraph(nullptr);
  EXPECT_EQ(mgc.GetActiveTechnique(c[0], true), mgr_TechSweep);
  EXPECT_EQ(mgc.GetActiveTechnique(c[0], false), mgr_TechMapped);
  EXPECT_EQ(mms_GetMeshabilityAttribs(c[0])->GetActiveMeshTech(), mgr_TechSweep) << "the user graph's choice";
  // Either graph's choice written to the cell on demand.
  for (bool user : {false, true}) {
    bool regionChanged = false, familyChanged = false;
    mgc.ActivateChoice(c[0], user, regionChanged, familyChanged);
    EXPECT_TRUE(regionChanged) << user;
    EXPECT_TRUE(familyChanged) << user;
    EXPECT_EQ(mms_GetMeshabilityAttribs(c[0])->GetActiveMeshTech(), user ? mgr_TechSweep : mgr_TechMapped);
  }
  // A shape conflict in the user graph only.
  mgr_MGEdge* e = mgc.UserGraph()->Edge(0);
  e->state = e->stagedState = mgr_CONFLICT;
  e->shape = true;
  EXPECT_TRUE(mgc.HasShapeConflict(true));
  EXPECT_FALSE(mgc.HasShapeConflict(false));
  EXPECT_TRUE(mgc.HasShapeConflict(c.data(), 2, true));
  EXPECT_FALSE(mgc.HasShapeConflict(c.data(), 1, true)) << "the other cell is neither listed nor meshed";
  EXPECT_TRUE(mgc.IsCompatible(true)) << "shape conflicts are ignored";
  EXPECT_TRUE(mgc.IsCompatible(c.data(), 2, true));
  Faces faces;
  mgc.GetIncompatibleInterfaces(faces, true, true);
  mgc.GetIncompatibleInterfaces(c.data(), 2, faces, true, true);
  mgc.GetIncompatibleInterfaces(faces, false, false);
  mgc.GetShapeConflictInterfaces(faces, false);
  EXPECT_TRUE(faces.empty());
  mgc.GetIncompatibleInterfaces(faces, true, false);
  EXPECT_EQ(faces, Faces{e->face});
  faces.clear();
  mgc.GetShapeConflictInterfaces(c.data(), 2, faces, true);
  EXPECT_EQ(faces, Faces{e->face});
  EXPECT_FALSE(mgc.CompatibleWithNgbrs(c.data(), 1, c.data() + 1, 1, true, false));
  EXPECT_TRUE(mgc.CompatibleWithNgbrs(c.data(), 1, c.data() + 1, 1, true, true));
  EXPECT_TRUE(mgc.CompatibleWithNgbrs(c.data(), 1, c.data() + 1, 1, false, false));

  // Without the user graph the flag falls back to the system graph, except
  // for CompatibleWithNgbrs, which answers true for a missing user graph.
  Cells changed;
  mgc.DropUserGraph(changed);
  EXPECT_EQ(mgc.UserGraph(), nullptr);
  EXPECT_EQ(changed, Cells{c[0]}) << "the block is the first cell's region again";
  EXPECT_EQ(mms_GetMeshabilityAttribs(c[0])->GetActiveMeshTech(), mgr_TechMapped);
  EXPECT_EQ(mgc.GetActiveTechnique(c[0], true), mgr_TechMapped);
  EXPECT_FALSE(mgc.HasShapeConflict(true));
  EXPECT_TRUE(mgc.UserGraphHasFewerIncompatibleInterfaces(c.data(), 2));
  mgr_MGEdge* s = mgc.SystemGraph()->Edge(0);
  s->state = s->stagedState = mgr_CONFLICT;
  EXPECT_FALSE(mgc.IsCompatible(true));
  EXPECT_FALSE(mgc.CompatibleWithNgbrs(c.data(), 1, c.data() + 1, 1, false, true));
  EXPECT_TRUE(mgc.CompatibleWithNgbrs(c.data(), 1, c.data() + 1, 1, true, true));
}

TEST(Controller, FewerIncompatibleInterfacesInTheUserGraph) {
  HexRow row;
  Cells const& c = row.c;
  mgr_MGController& mgc = *row.mgc;
  EXPECT_FALSE(mgc.UserGraphHasFewerIncompatibleInterfaces(c.data(), 3)) << "none in either";
  // One real conflict in the system graph.
  gml_FaceGI const* f = mgr_SharedFace(c[0], c[1]);
  mgr_MGEdge* e = mgc.SystemGraph()->NodeOf(c[0])->EdgeOnFace(f);
  e->state = e->stagedState = mgr_CONFLICT;
  EXPECT_TRUE(mgc.UserGraphHasFewerIncompatibleInterfaces(c.data(), 3));
  EXPECT_TRUE(mgc.UserGraphHasFewerIncompatibleInterfaces(c.data(), 2));
  EXPECT_FALSE(mgc.UserGraphHasFewerIncompatibleInterfaces(c.data() + 2, 1)) << "far from the conflict";
}

// ---- meshed and erased

TEST(Controller, MeshedUpdatesWaitForTheUserGraph) {
  HexRow row;
  Cells const& c = row.c;
  mgr_MGController& mgc = *row.mgc;
  mgc.SetIsMeshed(c.data(), 1, true);
  EXPECT_EQ(Meshed(*mgc.SystemGraph()), Cells{c[0]});
  EXPECT_EQ(Meshed(*mgc.UserGraph()), Cells{c[0]});
  Cells changed;
  mgc.DropUserGraph(changed);
  mgc.SetIsMeshed(true);
  mgc.SetIsMeshed(c.data() + 1, 1, true);
  mgc.UpdateGraphsAfterMeshing(c.data() + 2, 1);
  mgc.UpdateGraphsAfterMeshErasing(c.data(), 1);
  EXPECT_EQ(Meshed(*mgc.SystemGraph()), Cells{c[0]}) << "nothing changed";
  EXPECT_EQ(mgc.UserGraph(), nullptr);
  // Back with both graphs, the updates reach both.
  mgc.BuildMeshabilityGraph(nullptr);
  mgc.UpdateGraphsAfterMeshing(c.data() + 1, 2);
  EXPECT_EQ(Meshed(*mgc.SystemGraph()), (Cells{c[1], c[2]}));
  EXPECT_EQ(Meshed(*mgc.UserGraph()), (Cells{c[1], c[2]}));
  mgc.SetIsMeshed(true);
  EXPECT_TRUE(mgc.SystemGraph()->AllMeshed());
  mgc.SetIsMeshed(false);
  EXPECT_FALSE(mgc.UserGraph()->AnyMeshed());
}

TEST(Controller, ErasingReRunsTheMeshedUpdateForTheCellsThatStayMeshed) {
  // Two wedge prisms swept up in the user graph: the upper one takes its
  // source mesh from the lower one.
  auto model = mgr_PentagonStack(2);
  mgr_SetAllControls(*model, 6);
  Cells const c = {mgr_CellAt(*model, 0, 0, 0.5), mgr_CellAt(*model, 0, 0, 1.5)};
  gml_FaceGI const* f = mgr_SharedFace(c[0], c[1]);
  mgr_MGController mgc(model.get());
  mgc.BuildMeshabilityGraph(nullptr);
  mgr_MeshabilityGraph& user = *mgc.UserGraph();
  mgr_SweepFrom(user, c[1], f);
  mgr_SweepFrom(user, c[0], mgr_FaceAt(*model, 0, 0, 0));
  mgr_MGEdge const* e = user.NodeOf(c[0])->EdgeOnFace(f);
  ASSERT_EQ(e->state, mgr_DEPENDENT);
  ASSERT_EQ(e->node0->Cell(), c[0]);
  mgc.SetIsMeshed(true);
  // The lower cell's mesh is erased: the upper one, still meshed, is
  // followed again, and the lower cell turns to sweep away from it.
  mgc.UpdateGraphsAfterMeshErasing(c.data(), 1);
  for (mgr_MeshabilityGraph const* g : {mgc.SystemGraph(), mgc.UserGraph()})
    EXPECT_EQ(Meshed(*g), Cells{c[1]}) << "the erased cell is not marked meshed again";
  EXPECT_EQ(e->state, mgr_INDEPENDENT);
  mgr_MeshTechBucket const* now = user.NodeOf(c[0])->CurrentCandidate();
  EXPECT_TRUE(mgr_SweptRegion(now->region)->IsFaceSource(f));
  EXPECT_EQ(mms_GetMeshRegion(c[0]), now->region) << "activated";
  mgr_ExpectNothingStaged(user);
  // Erasing everything leaves nothing to follow.
  mgc.UpdateGraphsAfterMeshErasing(c.data(), 2);
  EXPECT_FALSE(mgc.SystemGraph()->AnyMeshed());
  EXPECT_FALSE(mgc.UserGraph()->AnyMeshed());
  EXPECT_EQ(user.NodeOf(c[0])->CurrentCandidate(), now);
}

// ---- partial rebuilds

// The graph's nodes: those of the kept cells in their old order, then the
// rebuilt ones.
void ExpectRebuilt(mgr_MeshabilityGraph const& g, Cells const& before, Cells rebuilt) {
  Cells now;
  for (int i = 0; i < g.NumNodes(); ++i) now.push_back(g.Node(i)->Cell());
  ASSERT_EQ(now.size(), before.size());
  Cells kept;
  for (gml_CellGI const* c : before)
    if (std::find(rebuilt.begin(), rebuilt.end(), c) == rebuilt.end()) kept.push_back(c);
  EXPECT_EQ(Cells(now.begin(), now.begin() + long(kept.size())), kept);
  Cells tail(now.begin() + long(kept.size()), now.end());
  std::sort(tail.begin(), tail.end());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(tail, rebuilt);
}

struct PartitionCase {
  char const* name;
  int kind;  // of the changed component: cell, face, edge or coedge
  std::vector<int> rebuilt;
  friend void PrintTo(PartitionCase const& c, std::ostream* os) { *os << c.name; }
};

class Partition : public ::testing::TestWithParam<PartitionCase> {};

TEST_P(Partition, ChangedComponentRebuildsTheCellsItTouches) {
  PartitionCase const& pc = GetParam();
  HexRow row;
  gml_GeometricModel const* model = row.model.get();
  Cells const c = {mgr_CellAt(*model, 0.5, 0.5, 0.5), mgr_CellAt(*model, 1.5, 0.5, 0.5),
                   mgr_CellAt(*model, 2.5, 0.5, 0.5)};
  mgr_MGController& mgc = *row.mgc;
  mgr_MeshabilityGraph const* system = mgc.SystemGraph();
  mgr_MeshabilityGraph const* user = mgc.UserGraph();
  Cells before;
  for (int i = 0; i < system->NumNodes(); ++i) before.push_back(system->Node(i)->Cell());
  gml_FaceGI const* f = mgr_SharedFace(c[0], c[1]);
  // The vertical edge of that face at y = 0, x = 1.
  gml_EdgeGI const* edge = static_cast<gml_EdgeGI const*>(model->FindAt(gml_EdgeKind, gsl_Point(1, 0, 0.5)));
  ASSERT_NE(edge, nullptr);
  gml_GeometricComponent const* changed = pc.kind == gml_CellKind   ? static_cast<gml_GeometricComponent const*>(c[1])
                                          : pc.kind == gml_FaceKind ? static_cast<gml_GeometricComponent const*>(f)
                                          : pc.kind == gml_EdgeKind ? static_cast<gml_GeometricComponent const*>(edge)
                                                                    : edge->Coedges().back();
  Cells out;
  mgc.UpdateGraphAfterPartition({changed, changed}, out);
  EXPECT_EQ(mgc.SystemGraph(), system) << "rebuilt in place";
  EXPECT_EQ(mgc.UserGraph(), user);
  Cells expected;
  for (int i : pc.rebuilt) expected.push_back(c[std::size_t(i)]);
  ExpectRebuilt(*system, before, expected);
  ExpectRebuilt(*user, before, expected);
  EXPECT_EQ(system->NumEdges(), 2);
  EXPECT_EQ(user->NumEdges(), 2);
  mgr_ExpectNothingStaged(*user);
}

INSTANTIATE_TEST_SUITE_P(Controller, Partition,
                         ::testing::Values(PartitionCase{"Cell", gml_CellKind, {1}},
                                           PartitionCase{"Face", gml_FaceKind, {0, 1}},
                                           PartitionCase{"Edge", gml_EdgeKind, {0, 1}},
                                           PartitionCase{"Coedge", gml_CoedgeKind, {0, 1}}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Controller, PartitionInPlaceLeavesNoGraphOfTheOldCells) {
  // Splitting a cell installs a new body: every component is new, and the
  // graphs of the old ones are held as missing until the update builds
  // them on the new cells.
  HexRow row;
  mgr_MGController& mgc = *row.mgc;
  mgc.SetIsMeshed(true);
  gml_GeometricModel* model = row.model.get();
  ASSERT_TRUE(gml_Split::CellsByPlane(model, {mgr_CellAt(*model, 0.5, 0.5, 0.5)}, gsl_Point(0.5, 0, 0),
                                      gsl_Vector(1, 0, 0)));
  ASSERT_EQ(model->NumberOfCells(), 4);
  EXPECT_EQ(mgc.SystemGraph(), nullptr);
  EXPECT_EQ(mgc.UserGraph(), nullptr);
  Cells const now = AllCells(*model);
  EXPECT_TRUE(mgc.IsCompatible(now.data(), 4, true));
  EXPECT_EQ(mgc.GetActiveTechnique(now[0], false), 0);
  mgc.SetIsMeshed(now.data(), 1, true);
  Cells changed;
  mgc.UpdateGraphsForComponents({now[0]}, changed);
  EXPECT_EQ(mgc.SystemGraph(), nullptr) << "nothing to rebuild in part";
  gml_FaceGI const* cut = mgr_FaceAt(*model, 0.5, 0.5, 0.5);
  ASSERT_NE(cut, nullptr);
  mgc.UpdateGraphAfterPartition({cut}, changed);
  for (mgr_MeshabilityGraph const* g : {mgc.SystemGraph(), mgc.UserGraph()}) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NumNodes(), 4);
    EXPECT_EQ(g->NumEdges(), 3);
    EXPECT_FALSE(g->AnyMeshed());
    for (gml_CellGI const* c : now) EXPECT_NE(g->NodeOf(c), nullptr);
  }
  EXPECT_EQ(mms_GetMeshRegion(now[0]), mgc.UserGraph()->NodeOf(now[0])->CurrentCandidate()->region);
}

TEST(Controller, GraphLeftShortOfNodesIsBuiltAnew) {
  HexRow row;
  Cells const& c = row.c;
  mgr_MGController& mgc = *row.mgc;
  mgc.SetIsMeshed(true);
  // The system graph lost a node: rebuilding two others cannot complete it.
  mgc.SystemGraph()->RemoveCellNodes(c[2]);
  Cells out;
  mgc.UpdateGraphAfterPartition({mgr_SharedFace(c[0], c[1])}, out);
  for (mgr_MeshabilityGraph const* g : {mgc.SystemGraph(), mgc.UserGraph()}) {
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NumNodes(), 3);
    EXPECT_EQ(g->NumEdges(), 2);
    EXPECT_FALSE(g->AnyMeshed()) << "built anew";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->Node(i)->CreationIndex(), i);
  }
  // The user graph alone falls short: the user graph is built anew, the
  // system graph only has the cells rebuilt.
  mgc.SetIsMeshed(true);
  mgc.UserGraph()->RemoveCellNodes(c[0]);
  mgc.UpdateUserGraph({c[1], row.model->GetFace(1), c[1]}, out);
  EXPECT_EQ(mgc.UserGraph()->NumNodes(), 3);
  EXPECT_FALSE(mgc.UserGraph()->AnyMeshed());
  EXPECT_EQ(Meshed(*mgc.SystemGraph()).size(), 2u) << "the rebuilt cell's node is new";
  EXPECT_EQ(mgc.SystemGraph()->Node(2)->Cell(), c[1]);
}

TEST(Controller, ComponentsRebuildTheirDistinctCellsInBothGraphs) {
  HexRow row(false);
  Cells const& c = row.c;
  mgr_MGController& mgc = *row.mgc;
  Cells out;
  mgc.UpdateGraphsForComponents({c[0]}, out);
  EXPECT_EQ(mgc.SystemGraph(), nullptr) << "nothing without system graph";
  mgc.BuildMeshabilityGraph(nullptr);
  mgc.SetIsMeshed(true);
  mgc.UpdateGraphsForComponents({c[2], mgr_SharedFace(c[0], c[1]), c[2], nullptr}, out);
  for (mgr_MeshabilityGraph const* g : {mgc.SystemGraph(), mgc.UserGraph()}) {
    EXPECT_EQ(g->NumNodes(), 3);
    EXPECT_EQ(Meshed(*g), (Cells{c[0], c[1]})) << "only the cell among the components was rebuilt";
  }
  // Without the user graph the system graph's choices are activated.
  mgc.DropUserGraph(out);
  out.clear();
  mgc.UpdateGraphsForComponents({c[1]}, out);
  EXPECT_EQ(mgc.UserGraph(), nullptr);
  EXPECT_EQ(mms_GetMeshRegion(c[1]), mgc.SystemGraph()->NodeOf(c[1])->CurrentCandidate()->region);
}

TEST(Controller, UserSweepPathFeatureComesFromTheUserGraph) {
  // A wedge prism swept along its axis whose property names a path round
  // its end face: the user graph's node puts the region's path back.
  auto model = mgr_PentagonStack(1);
  gml_CellGI const* cell = model->GetCell(1);
  mgr_SetControls(cell, 6);
  auto other = mgr_BoxStack(1);
  mgr_MGController mgc(model.get());
  ftr_FeatureList list;
  int const before = list.Count();
  mgc.ResetUserSweepPathFtr(cell, list, 1000);
  mgc.BuildMeshabilityGraph(nullptr);
  auto* sweep = mgr_SweptRegion(mms_GetMeshRegion(cell));
  ASSERT_NE(sweep, nullptr);
  gml_SetSweepPathProp(cell, mgr_FirstTargetFace(sweep)->Coedges().front(), true);
  mgc.ResetUserSweepPathFtr(other->GetCell(1), list, 1000);
  EXPECT_EQ(list.Count(), before);
  mgc.ResetUserSweepPathFtr(cell, list, 1000);
  EXPECT_EQ(list.Count(), before + 1);
  Cells changed;
  mgc.DropUserGraph(changed);
  gml_SetSweepPathProp(cell, mgr_FirstTargetFace(sweep)->Coedges().front(), true);
  mgc.ResetUserSweepPathFtr(cell, list, 1000);
  EXPECT_EQ(list.Count(), before + 1) << "not from the system graph";
}

// ---- dumps

TEST(Controller, UpdatesDumpBothGraphsUnderTheDebugFlag) {
  auto dir = std::filesystem::temp_directory_path() / ("mgr_controller_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto files = [&] { return std::distance(std::filesystem::directory_iterator(dir), {}); };
  {
    auto model = mgr_BoxGrid(2, 1);
    mgr_SetAllControls(*model, 7);
    Cells const c = AllCells(*model);
    mgr_MGController mgc(model.get());
    typ_DebugFlags::SetDebugFlags(802, 1);
    mgc.BuildMeshabilityGraph(nullptr);
    EXPECT_EQ(files(), 0);
    typ_DebugFlags::SetDebugFlags(802, 2);
    mgc.BuildMeshabilityGraph(nullptr);
    EXPECT_EQ(files(), 2) << "each graph once";
    mgc.UpdateGraphsAfterMeshing(c.data(), 1);
    EXPECT_EQ(files(), 4);
    mgc.UpdateGraphsAfterMeshErasing(c.data(), 1);
    EXPECT_EQ(files(), 6);
    mgc.ReassessInterfaces(c[0]);
    EXPECT_EQ(files(), 7) << "the user graph";
  }
  typ_DebugFlags::Reset();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

// ---- proxy and start-up

class OtherAttrib : public att_Attrib {
public:
  explicit OtherAttrib(int type) : type_(type) {}
  int AttribType() const override { return type_; }

private:
  int type_;
};

TEST(Proxy, OneProxyPerModelAtTheEndOfItsChain) {
  EXPECT_EQ(mgr_GetMGProxy(nullptr), nullptr);
  auto model = mgr_BoxStack(2);
  att_Attach(*model, std::make_unique<OtherAttrib>(99), att_ChainPlace::Head);
  // A stranger of the same type.
  att_Attach(*model, std::make_unique<OtherAttrib>(mgr_MGProxyAttribType), att_ChainPlace::Head);
  mgr_MGProxy* proxy = mgr_GetMGProxy(model.get());
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->AttribType(), 7);
  EXPECT_EQ(mgr_GetMGProxy(model.get()), proxy);
  EXPECT_EQ(&proxy->Controller(), &mgr_GetMGProxy(model.get())->Controller());
  EXPECT_EQ(proxy->Controller().Model(), model.get());
  EXPECT_EQ(proxy->Owner(), model.get());
  EXPECT_EQ(proxy->Next(), nullptr) << "appended at the end";
  EXPECT_EQ(model->NumAttribs(), 3);
  // The controller lives with the model; a copy gets its own.
  mgr_SetAllControls(*model, 7);
  proxy->Controller().BuildMeshabilityGraph(nullptr);
  std::unique_ptr<gml_GeometricModel> copy(model->Copy(false));
  EXPECT_EQ(copy->FindAttrib(mgr_MGProxyAttribType), nullptr);
  mgr_MGProxy* second = mgr_GetMGProxy(copy.get());
  EXPECT_NE(second, proxy);
  EXPECT_EQ(second->Controller().SystemGraph(), nullptr);
  gml_GeometricModel bare;
  EXPECT_EQ(mgr_GetMGProxy(&bare)->Owner(), &bare);
  EXPECT_EQ(bare.GetAttrib(), mgr_GetMGProxy(&bare)) << "the head of an empty chain";
}

TEST(Module, SecondInitialiseNeitherRegistersNorCounts) {
  typ_ArchCompTable& table = typ_ArchCompTable::Instance();
  int count = 0;
  table.RemoveEntry(802);
  mgr_initialize(count);
  EXPECT_EQ(count, 1);
  ASSERT_TRUE(table.Has(802));
  EXPECT_TRUE(table.Find(802)->Entries().empty()) << "no typed classes";
  table.RemoveEntry(802);
  mgr_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(table.Has(802)) << "registered once";
  mgr_finalize(count);
  EXPECT_EQ(count, 1);
  mgr_finalize(count);
  EXPECT_EQ(count, 0);
  mgr_initialize(count);
  EXPECT_TRUE(table.Has(802));
  mgr_finalize(count);
}

}  // namespace
