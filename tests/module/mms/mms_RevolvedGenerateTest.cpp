// Whole revolved meshing runs through the mesh generator's steps: the
// source meshed, turned into layers about the axis and tied to the cell,
// on rectangles off the axis and on it, turned 90 and 360 degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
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

// A revolution whose source elements list their nodes `turn` places on
// (each keeps its sense), with the source's edge codes to match: every
// source node takes each local position in turn.
class TurnedSourceRevolve : public mms_MRRevolve2D {
public:
  TurnedSourceRevolve(gml_CellGI const* cell, int turn) : mms_MRRevolve2D(cell, false), turn_(turn) {}
  std::unique_ptr<msh_Mesh2D> MeshSourceFaces() override {
    std::unique_ptr<msh_Mesh2D> mesh = mms_MRRevolve2D::MeshSourceFaces();
    if (!mesh) return mesh;
    bme_ElementData& elements = mesh->GetElementData();
    for (int c = 0; c < elements.NumClasses(); ++c) {
      bme_ElementClass& cls = elements.MutableClass(c);
      int const n = cls.NumNodesPerElement();
      for (int i = 0; i < cls.NumElements(); ++i) {
        int* conn = cls.MutableConnectivity(i);
        std::rotate(conn, conn + turn_ % n, conn + n);
      }
    }
    if (msh_DCoedgeArray* coedges = mesh->Dcel())
      for (int i = 0; i < coedges->NumDEntities(); ++i) coedges->Get(i).ResetEdgeCodes(elements);
    return mesh;
  }

private:
  int turn_;
};

// The local position, within its source element, of the solid's node:
// each layer of a solid lists the source element's nodes in their order.
int SourcePosition(msh_Mesh const& mesh, int element, int node) {
  bme_ElementData const& e = mesh.ConstGetElementData();
  int const n = e.GetClass(element)->NumNodesPerElement();
  int const* conn = e.Connectivity(element);
  for (int i = 0; i < n; ++i)
    if (conn[i] == node) return i % (n / 2);
  return -1;
}

// A revolved region taken through the generator's steps and meshed.
struct RevolvedRun {
  RevolvedRun(mms_SweepSolid s, double size, int layers, int algorithm = 2, int topology = 0, int turn = 0)
      : solid(std::move(s)) {
    cax_MeshControls controls;
    controls.SetAlgorithm(algorithm);
    controls.SetTopology(topology);
    gml_SetMeshControlData(solid.cell, controls);
    if (turn > 0)
      region = std::make_unique<TurnedSourceRevolve>(solid.cell, turn);
    else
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
    steps = mms_ThrownText([&] { mesh = region->GenerateMesh(); });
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
  std::unique_ptr<mms_MRRevolve2D> region = base.IsFaceTarget(halves.shared) ? std::make_unique<mms_MRRevolve2D>(base)
                                                                              : base.MakeRegionTargetToSource();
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

// A path's elements carry the edge that the source node at its start
// traces: by its local position in the source element, 12, 9, 10, 11 for a
// quadrilateral and 7, 8, 9 for a triangle. The source nodes are turned
// through every position, on a full ring (its own path coedges), on a
// profile of triangles and quadrilaterals and on a triangulated rectangle,
// both turned 90 degrees.
TEST(RevolvedGenerate, PathEdgeNumbersFollowTheSourcePosition) {
  struct Case {
    char const* name;
    std::vector<std::array<double, 2>> profile;
    double degrees;
    int topology;
  };
  std::set<std::pair<int, int>> seen;  // corners, position
  for (Case const& c : {Case{"full ring", {{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360, 0},
                        Case{"profile", {{1, 0}, {2, 0}, {2, 0.4}, {1.2, 1.3}}, 90, 0},
                        Case{"triangles", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, 90, 6}})
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE(std::string(c.name) + ", turn " + std::to_string(turn));
      RevolvedRun run(mms_RevolvedPolygon(c.profile, c.degrees), 0.25, 4, 2, c.topology, turn);
      ASSERT_TRUE(run.Generate()) << run.steps;
      ASSERT_EQ(run.Check(), "");
      bool const full = run.region->FullRevolution();
      int const sourceNodes = run.mesh->NumNodes() / (run.region->PathDensity() + (full ? 0 : 1));
      int paths = 0;
      for (int i = 0; i < run.mesh->Dcel()->NumDEntities(); ++i) {
        msh_DCoedge const& d = run.mesh->Dcel()->Get(i);
        if (!run.region->IsCoedgeInSweepPath(d.GCoedge()) || d.Elements().empty()) continue;
        // The segment at the source node.
        bool const atFront = d.Nodes().front() < sourceNodes;
        if (!atFront && d.Nodes().back() >= sourceNodes) continue;
        std::size_t const k = atFront ? 0 : d.Elements().size() - 1;
        int const node = atFront ? d.Nodes().front() : d.Nodes().back();
        int const element = d.Elements()[k];
        int const corners = run.mesh->ConstGetElementData().GetClass(element)->NumNodesPerElement() / 2;
        int const position = SourcePosition(*run.mesh, element, node);
        ASSERT_GE(position, 0);
        int const expected = corners == 4 ? std::array<int, 4>{12, 9, 10, 11}[std::size_t(position)] : 7 + position;
        EXPECT_EQ(std::abs(int(d.EdgeCodes()[k])), expected) << corners << " corners, position " << position;
        seen.insert({corners, position});
        ++paths;
      }
      EXPECT_GT(paths, 0);
    }
  EXPECT_TRUE(seen.count({4, 0}));
  EXPECT_TRUE(seen.count({3, 0}));
}

// Each side face of a full ring lists its meridian (the nodes of the first
// layer) as its end curve runs, whichever way the source's discrete coedge
// on it runs, and gives every element the face its source edge on the
// meridian sweeps: edge e becomes face e + 2 (edge 3 of a quadrilateral,
// face 5). Traced clockwise, the ring's meridians run against the
// source's coedges.
TEST(RevolvedGenerate, SideFacesOfAFullRingNumberTheirFacesByTheMeridianEdge) {
  int forwards = 0, against = 0, quadEdge3 = 0;
  for (bool clockwise : {false, true})
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(std::string(clockwise ? "clockwise" : "counter-clockwise") + ", turn " + std::to_string(turn));
    std::vector<std::array<double, 2>> diamond{{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}};
    if (clockwise) std::reverse(diamond.begin(), diamond.end());
    RevolvedRun run(mms_RevolvedPolygon(diamond, 360), 0.25, 4, 2, 0, turn);
    ASSERT_TRUE(run.region->FullRevolution());
    ASSERT_TRUE(run.Generate()) << run.steps;
    ASSERT_EQ(run.Check(), "");
    int const L = run.region->PathDensity();
    int const sourceNodes = run.mesh->NumNodes() / L;
    for (int i = 0; 2 * i < int(run.region->NumEndCurves()); ++i) {
      msh_PolyCurve const* curve = run.region->EndCurve(2 * unsigned(i));
      ASSERT_TRUE(curve && curve->NumCoedges() == 1);
      gml_CoedgeGI const* meridian = curve->GetCoedge(0);
      msh_DFace const* face = run.mesh->FindDFace(run.region->SideFaces()->Face(i));
      ASSERT_NE(face, nullptr);
      std::vector<int> nodes;
      for (int k : face->Nodes())
        if (k < sourceNodes) nodes.push_back(k);
      // The source's coedge on the meridian edge, copied into the mesh.
      msh_DCoedge const* copy = nullptr;
      for (int k = 0; k < run.mesh->Dcel()->NumDEntities(); ++k) {
        msh_DCoedge const& d = run.mesh->Dcel()->Get(k);
        if (d.GCoedge()->Edge() == meridian->Edge() && d.Nodes().front() < sourceNodes) copy = &d;
      }
      ASSERT_NE(copy, nullptr);
      std::vector<int> reversed(copy->Nodes().rbegin(), copy->Nodes().rend());
      bool const along = copy->Nodes() == nodes;
      EXPECT_TRUE(along || reversed == nodes);
      // The meridian starts where its end curve does.
      gml_VertexGI const* start = curve->Orientation(0) ? meridian->StartVertex() : meridian->EndVertex();
      double const* p = run.mesh->ConstGetNodeData().Coords(nodes.front());
      EXPECT_LT(start->Point().Distance(gsl_Point(p[0], p[1], p[2])), 1e-6);
      ++(along ? forwards : against);
      std::size_t const m = face->Elements().size() / std::size_t(L);
      ASSERT_EQ(m + 1, nodes.size());
      for (std::size_t j = 0; j < m; ++j) {
        int const element = face->Elements()[j];
        int const corners = run.mesh->ConstGetElementData().GetClass(element)->NumNodesPerElement() / 2;
        int const a = SourcePosition(*run.mesh, element, nodes[j]);
        int const b = SourcePosition(*run.mesh, element, nodes[j + 1]);
        int const edge = b == (a + 1) % corners ? a + 1 : a == (b + 1) % corners ? b + 1 : 0;
        ASSERT_NE(edge, 0) << j;
        EXPECT_EQ(int(face->FaceCodes()[j]), edge + 2) << j;
        if (corners == 4 && edge == 3) ++quadEdge3;
        // Every later layer repeats the face number.
        for (int layer = 1; layer < L; ++layer)
          EXPECT_EQ(face->FaceCodes()[j + std::size_t(layer) * m], face->FaceCodes()[j]);
      }
    }
  }
  EXPECT_GT(forwards, 0);
  EXPECT_GT(against, 0);
  EXPECT_GT(quadEdge3, 0);
}

// A ring traced clockwise turns its source elements over (the second layer
// of each solid listed first). The copies of the source's coedges on its
// cut then name the solids' edges on the first layer, not the source
// elements' own edges.
TEST(RevolvedGenerate, AFullRingTurnedOverKeepsTheEdgesOfItsSolids) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    std::vector<std::array<double, 2>> diamond{{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}};
    if (clockwise) std::reverse(diamond.begin(), diamond.end());
    RevolvedRun run(mms_RevolvedPolygon(diamond, 360), 0.25, 4);
    ASSERT_TRUE(run.Generate()) << run.steps;
    std::vector<unsigned char> const& kept = run.region->ElementOrientation();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 0), clockwise ? long(kept.size()) : 0L);
    EXPECT_EQ(run.Check(), "");
  }
}
