// The crack-front layers from picked fronts and tips: the grid's rings on
// orphan meshes of hexahedra and quadrilaterals, and the flags that say
// why no grid was made (orphan mesh under geometry, cells apart, pick
// kinds, two instances, a tip off the front).
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "brp_HitRecord.h"
#include "gme_RegularGrid.h"
#include "gml_GeometricModel.h"
#include "mem_OwnedAs.h"
#include "mgt_ContourIntegralMgr.h"
#include "mgt_CrackHits.h"
#include "mgt_Fixture.h"
#include "mgt_MeshPart.h"
#include "mgt_SmallMeshes.h"
#include "ptoK_utils.h"
#include "msh_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Model.h"

namespace {

// Two strips of two unit quadrilaterals on one place, the second on copies
// of the first's nodes but its first node (the tip of a closed crack):
// nodes 0..5 are (i, j) = i + 3 j, node 5 + m copies node m.
std::unique_ptr<ome_Mesh> Twin() {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) xyz.push_back({double(i), double(j), 0.0});
  for (int m = 1; m < 6; ++m) xyz.push_back(xyz[std::size_t(m)]);
  auto copy = [](int m) { return m == 0 ? 0 : m + 5; };
  std::vector<int> rows;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 2; ++i) {
      int const q[4] = {i, i + 1, i + 4, i + 3};
      for (int c : q) rows.push_back(s == 0 ? c : copy(c));
    }
  return MeshOf(xyz, "S4R", rows);
}

struct Flags {
  bool valid, meshMissing, gridFailed, supported;
};

void ExpectFlags(mgt_ContourIntegralMgr const& m, Flags f) {
  EXPECT_EQ(m.ValidSelection(), f.valid);
  EXPECT_EQ(m.MeshMissing(), f.meshMissing);
  EXPECT_EQ(m.GridFailed(), f.gridFailed);
  EXPECT_EQ(m.SupportedKind(), f.supported);
}

class ContourIntegral : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& twin = tst_AddPart(mdb, "Twin", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(twin.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&twin.GetFeatureList(), std::shared_ptr<gme_Mesh const>(Twin().release()))));
    // Two boxes apart, under an orphan mesh.
    ftr_PrimaryObject& orphaned = tst_AddPart(mdb, "Orphaned");
    TopoDS_Shape const a = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
    TopoDS_Shape const b = BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 1.0, 1.0, 1.0).Shape();
    ASSERT_TRUE(orphaned.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(
        &orphaned.GetFeatureList(), std::shared_ptr<gml_GeometricModel const>(new gml_GeometricModel(tst_Compound(
                                        {a, b, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 5), gp_Pnt(1, 0, 5)).Edge()}))))));
    ASSERT_TRUE(orphaned.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(
        &orphaned.GetFeatureList(), std::shared_ptr<gme_Mesh const>(tst_HexBlock(2, 1, 1)))));
    bas_Basis::Replace(mdb);
  }
  // The element edges of "Mesh-1" (two hexahedra along x) along y = z = 0.
  std::vector<int> LineEdges() const {
    bme_Mesh const& mesh = *mgt_MeshPart(&PartNamed("Mesh-1"), 1000).ConstGetOrphanMesh();
    bme_FEMNodeList nodes(&mesh);
    for (int n = 0; n < mesh.NumNodes(); ++n) {
      double const* p = mesh.ConstGetNodeData().Coords(n);
      if (p[1] == 0.0 && p[2] == 0.0) nodes.AddNode(unsigned(n));
    }
    bme_FEMEdgeList edges(&mesh);
    edges.SetFromNodeList(nodes);
    std::vector<int> out;
    for (int64_t b = edges.Bits().NextSet(0); b >= 0; b = edges.Bits().NextSet(uint64_t(b) + 1))
      out.push_back(int(b));
    return out;
  }
};

TEST_F(ContourIntegral, AFrontOfElementEdgesNeedsNoTip) {
  mgt_ContourIntegralMgr m;
  gdy_CompositeHitSet const front = HitsOf({{gdy_ELEMEDGE_HIT, 1000, LineEdges()}});
  std::unique_ptr<gme_RegularGrid> grid = m.BuildCrackFrontLayers(PartNamed("Mesh-1"), &front, nullptr);
  ASSERT_TRUE(grid);
  ExpectFlags(m, {true, false, false, true});
  EXPECT_TRUE(m.MeshFront());
  EXPECT_EQ(m.FrontDimension(), 3u);
  EXPECT_EQ(m.InstanceId(), 1000);
  EXPECT_EQ(grid->InstanceId(), 1000);
  ASSERT_EQ(grid->NumRings(), 1);
  EXPECT_EQ(grid->Ring(0), (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(grid->TipNodes(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ContourIntegral, SolidElementsRingTheTipEdges) {
  // The hexahedra with the line of their y = z = 0 edges as the tip.
  mgt_ContourIntegralMgr m;
  gdy_CompositeHitSet const front = HitsOf({{gdy_ELEMENT_HIT, 1000, {0, 1}}});
  gdy_CompositeHitSet const tip = HitsOf({{gdy_ELEMEDGE_HIT, 1000, LineEdges()}});
  std::unique_ptr<gme_RegularGrid> grid = m.BuildCrackFrontLayers(PartNamed("Mesh-1"), &front, &tip);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Ring(0), (std::vector<unsigned>{0, 1}));
  // The same tip picked as its nodes.
  mgt_ContourIntegralMgr byNodes;
  gdy_CompositeHitSet const nodeTip = HitsOf({{gdy_NODE_HIT, 1000, {0, 1, 2}}});
  grid = byNodes.BuildCrackFrontLayers(PartNamed("Mesh-1"), &front, &nodeTip);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->TipNodes(), (std::vector<int>{0, 1, 2}));
  // A tip of elements is not a line.
  mgt_ContourIntegralMgr wrong;
  gdy_CompositeHitSet const elementTip = HitsOf({{gdy_ELEMENT_HIT, 1000, {0}}});
  EXPECT_FALSE(wrong.BuildCrackFrontLayers(PartNamed("Mesh-1"), &front, &elementTip));
  ExpectFlags(wrong, {false, false, false, true});
}

TEST_F(ContourIntegral, CoincidentPlanarNodesMakeAPointFront) {
  // Nodes 0 and 0's copies: node 0 is shared, so pick 1 and its copy 6.
  mgt_ContourIntegralMgr m;
  gdy_CompositeHitSet const front = HitsOf({{gdy_NODE_HIT, 1000, {1, 6}}});
  std::unique_ptr<gme_RegularGrid> grid = m.BuildCrackFrontLayers(PartNamed("Twin"), &front, nullptr);
  ASSERT_TRUE(grid);
  EXPECT_EQ(m.FrontDimension(), 2u);
  // The first ring: every element at either copy.
  EXPECT_EQ(grid->Ring(0), (std::vector<unsigned>{0, 1, 2, 3}));
  EXPECT_EQ(grid->TipNodes(), (std::vector<int>{1, 6}));
}

TEST_F(ContourIntegral, PickedElementFacesWidenToTheirCoincidentCopies) {
  mgt_ContourIntegralMgr m;
  gdy_CompositeHitSet const front = HitsOf({{gdy_ELEMFACE_HIT, 1000, {0}}});
  gdy_CompositeHitSet const tip = HitsOf({{gdy_NODE_HIT, 1000, {0}}});
  std::unique_ptr<gme_RegularGrid> grid = m.BuildCrackFrontLayers(PartNamed("Twin"), &front, &tip);
  ASSERT_TRUE(grid);
  // The picked face's element and its copy on the other strip.
  ASSERT_EQ(grid->NumRings(), 1);
  EXPECT_EQ(grid->Ring(0), (std::vector<unsigned>{0, 2}));
  // A tip node off the front: the selection stands, the grid fails.
  mgt_ContourIntegralMgr off;
  gdy_CompositeHitSet const far = HitsOf({{gdy_NODE_HIT, 1000, {2}}});
  EXPECT_FALSE(off.BuildCrackFrontLayers(PartNamed("Twin"), &front, &far));
  ExpectFlags(off, {true, false, true, true});
}

TEST_F(ContourIntegral, RefusedSelectionsSayWhyThroughTheFlags) {
  struct Case {
    char const* what;
    char const* part;
    std::vector<Pick> front;
    Flags flags;
  };
  int const mi = meshInstance, bi = bareInstance;
  gml_GeometricModel const& orphaned =
      *brp_ConstGetGM(PartNamed("Orphaned").ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  int wire = -1;
  for (int i = 1; i <= orphaned.NumberOfEdges(); ++i)
    if (orphaned.GetEdge(i)->IsWire()) wire = i;
  ASSERT_GT(wire, 0);
  std::vector<Case> const cases = {
      {"a wire edge, refused before its face is read", "Orphaned", {{gdy_EDGE_HIT, 1000, {wire}}},
       {false, false, false, true}},
      {"connected cells over an orphan mesh", "Orphaned", {{gdy_CELL_HIT, 1000, {1}}}, {true, true, false, true}},
      {"cells apart", "Orphaned", {{gdy_CELL_HIT, 1000, {1, 2}}}, {true, false, false, true}},
      {"pick kind 2", "Mesh-1", {{2, 1000, {0}}}, {true, false, false, false}},
      {"two instances", "Assembly", {{gdy_NODE_HIT, mi, {0}}, {gdy_NODE_HIT, bi, {0}}}, {false, false, false, true}},
      {"nodes and faces", "Mesh-1", {{gdy_NODE_HIT, 1000, {0}}, {gdy_ELEMFACE_HIT, 1000, {0}}},
       {false, false, false, true}},
      {"nodes of no element", "Mesh-1", {{gdy_NODE_HIT, 1000, {999}}}, {false, false, false, false}},
      {"a part without a mesh", "Bare", {{gdy_CELL_HIT, 1000, {1}}}, {true, true, false, true}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    mgt_ContourIntegralMgr m;
    gdy_CompositeHitSet const front = HitsOf(c.front);
    ftr_PrimaryObject const& po = std::string(c.part) == "Assembly" ? Assembly() : PartNamed(c.part);
    EXPECT_FALSE(m.BuildCrackFrontLayers(po, &front, nullptr));
    ExpectFlags(m, c.flags);
  }
}

}  // namespace

// Fans of n triangles sewn about a centre vertex, every n from 3 to 12 (two
// triangles about a point lie flat on a line): a
// list of the first k faces covers part of the region at the centre for
// 0 < k < n, all of it at k = n, none of it at k = 0; faces listed on
// another instance cover nothing. An edge tip marks the cells beside it.
namespace {

std::unique_ptr<gml_GeometricModel> Fan(int n) {
  BRepBuilderAPI_Sewing sewing;
  for (int k = 0; k < n; ++k) {
    double const a0 = 2 * M_PI * k / n, a1 = 2 * M_PI * (k + 1) / n;
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(0, 0, 0), gp_Pnt(std::cos(a0), std::sin(a0), 0),
                                       gp_Pnt(std::cos(a1), std::sin(a1), 0), true);
    sewing.Add(BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face());
  }
  sewing.Perform();
  return std::make_unique<gml_GeometricModel>(sewing.SewedShape());
}

TEST(mgt_ContainSubCrack, FacesAboutAVertexCoverTheTipInPart) {
  for (int n = 3; n <= 12; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<gml_GeometricModel> fan = Fan(n);
    ASSERT_EQ(fan->NumberOfFaces(), n);
    gml_VertexGI* centre = nullptr;
    for (int i = 1; i <= fan->NumberOfVertices(); ++i) {
      auto* v = static_cast<gml_VertexGI*>(fan->GetComponent(gml_VertexKind, i));
      if (v->Point().Distance(gsl_Point(0, 0, 0)) < 1e-9) centre = v;
    }
    ASSERT_TRUE(centre);
    omu_Varray<gml_GeometricComponent*> tip;
    tip.Add(centre);
    for (int k = 0; k <= n; ++k) {
      cow_List<gml_InstanceGC> listed, elsewhere;
      for (int f = 1; f <= k; ++f) {
        listed.Append(gml_InstanceGC(1000, fan->GetFace(f)));
        elsewhere.Append(gml_InstanceGC(7, fan->GetFace(f)));
      }
      bool uncovered = true;
      EXPECT_EQ(mgt_ContainSubCrackWithDegenElem(listed, tip, 1000, uncovered), k > 0 && k < n) << k;
      EXPECT_EQ(uncovered, k < n) << k;
      EXPECT_FALSE(mgt_ContainSubCrackWithDegenElem(elsewhere, tip, 1000, uncovered));
      EXPECT_TRUE(uncovered);
    }
  }
  // An edge of a box: its one cell, listed or not.
  gml_GeometricModel box(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
  omu_Varray<gml_GeometricComponent*> edge;
  edge.Add(box.GetEdge(1));
  bool uncovered = false;
  EXPECT_FALSE(mgt_ContainSubCrackWithDegenElem(cow_List<gml_InstanceGC>{gml_InstanceGC(1000, box.GetCell(1))}, edge,
                                                1000, uncovered));
  EXPECT_FALSE(uncovered);
  EXPECT_FALSE(mgt_ContainSubCrackWithDegenElem(cow_List<gml_InstanceGC>{}, edge, 1000, uncovered));
  EXPECT_TRUE(uncovered);
}

}  // namespace

// Midside nodes at a tip given as regions, on an orphan mesh of 2 x 2
// second-order quadrilaterals (corners i + 3 j, then each edge's midside
// node at its midpoint): a node set of the tip corner moves the midside
// nodes of its two edges to the quarter points next to it and nothing
// else; geometry on an orphan mesh, and no region at all, move nothing.
namespace {

struct Quad8 {
  std::vector<std::array<double, 3>> xyz;
  std::vector<int> rows;
  std::map<std::pair<int, int>, int> mid;
  Quad8() {
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) xyz.push_back({double(i), double(j), 0.0});
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        int const c[4] = {i + 3 * j, i + 1 + 3 * j, i + 4 + 3 * j, i + 3 + 3 * j};
        rows.insert(rows.end(), c, c + 4);
        for (int k = 0; k < 4; ++k) {
          auto key = std::make_pair(std::min(c[k], c[(k + 1) % 4]), std::max(c[k], c[(k + 1) % 4]));
          if (!mid.count(key)) {
            mid[key] = int(xyz.size());
            xyz.push_back({(xyz[key.first][0] + xyz[key.second][0]) / 2, (xyz[key.first][1] + xyz[key.second][1]) / 2, 0});
          }
          rows.push_back(mid[key]);
        }
      }
  }
};

class MidsideNodes : public ContourIntegral {
protected:
  void SetUp() override {
    ContourIntegral::SetUp();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Quad8", ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(
        &part.GetFeatureList(), std::shared_ptr<gme_Mesh const>(MeshOf(quads.xyz, "S8R", quads.rows).release()))));
    bas_Basis::Replace(mdb);
    auto* tip = new rgnF_MeshSet(nullptr, "Tip", rgnC_NODES);
    tip->AddRecord(rgnF_MeshRecord{1000, ftr_OWNER_ID, 0, 116});
    ASSERT_GT(AddSet("Quad8", tip), 0);
    auto* vertex = new rgnF_GeomSet(nullptr, "Corner", rgnC_GEOMETRY, 0);
    vertex->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_VertexKind, 1));
    ASSERT_GT(AddSet("Orphaned", vertex), 0);
  }
  // Runs the reset on a working copy and makes it current.
  bool Reset(char const* part, cow_List<rgnC_Region> const& regions, mgt_ContourIntegralMgr& m) {
    bas_Mdb mdb = bas_Basis::Fetch();
    bool const done = m.ResetMidPtPosition("Model-1", ptoK_GetPartRepos(mdb, "Model-1").Get(part), regions, 0.25);
    bas_Basis::Replace(mdb);
    return done;
  }
  Quad8 quads;
};

TEST_F(MidsideNodes, ANodeSetMovesTheMidsideNodesNextToTheTip) {
  mgt_ContourIntegralMgr m;
  ASSERT_TRUE(Reset("Quad8", {rgnC_Region("Tip", "Quad8", 0, rgnC_NODES, false)}, m));
  EXPECT_EQ(m.InstanceId(), 1000);
  bme_Mesh const& mesh = *mgt_MeshPart(&PartNamed("Quad8"), 1000).ConstGetMesh();
  std::vector<std::array<double, 3>> expected = quads.xyz;
  expected[std::size_t(quads.mid.at({0, 1}))] = {0.25, 0, 0};
  expected[std::size_t(quads.mid.at({0, 3}))] = {0, 0.25, 0};
  ASSERT_EQ(mesh.NumNodes(), int(expected.size()));
  for (int n = 0; n < mesh.NumNodes(); ++n)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(mesh.ConstGetNodeData().Coords(n)[k], expected[std::size_t(n)][k]) << n;
}

TEST_F(MidsideNodes, GeometryOnAnOrphanMeshAndNoRegionMoveNothing) {
  mgt_ContourIntegralMgr geometric;
  EXPECT_FALSE(Reset("Orphaned", {rgnC_Region("Corner", "Orphaned", 0, rgnC_GEOMETRY, false)}, geometric));
  EXPECT_EQ(geometric.InstanceId(), 1000);  // the region was read
  EXPECT_TRUE(geometric.ValidSelection());
  EXPECT_FALSE(geometric.MeshMissing());
  mgt_ContourIntegralMgr none;
  EXPECT_FALSE(Reset("Quad8", {}, none));
  EXPECT_FALSE(none.MeshMissing());
  EXPECT_EQ(none.Mesh(), nullptr);
}

}  // namespace

// Fronts and tips given as regions: a node set along a line of hexahedra
// is a front of element edges that still needs its tip region; a front
// on two instances is refused.
namespace {

class RegionLayers : public ContourIntegral {
protected:
  void SetUp() override {
    ContourIntegral::SetUp();
    // Nodes 0, 1, 2 of "Mesh-1": its line y = z = 0.
    auto* line = new rgnF_MeshSet(nullptr, "Line", rgnC_NODES);
    for (int n : {0, 1, 2}) line->AddRecord(rgnF_MeshRecord{1000, ftr_OWNER_ID, n, 116});
    ASSERT_GT(AddSet("Mesh-1", line), 0);
    auto* both = new rgnF_MeshSet(nullptr, "Both", rgnC_NODES);
    both->AddRecord(rgnF_MeshRecord{1000, instance1, 0, 116});
    both->AddRecord(rgnF_MeshRecord{1000, instance2, 0, 116});
    ASSERT_GT(AddSet("", both), 0);
  }
  std::unique_ptr<gme_RegularGrid> Build(char const* object, cow_List<rgnC_Region> const& front,
                                         cow_List<rgnC_Region> const& tip, mgt_ContourIntegralMgr& m) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& po = std::string(object) == "Assembly"
                                ? mdb.GetModel("Model-1")->GetRootAssembly()
                                : static_cast<ftr_PrimaryObject&>(ptoK_GetPartRepos(mdb, "Model-1").Get(object));
    return m.BuildCrackFrontLayers("Model-1", po, front, tip);
  }
};

TEST_F(RegionLayers, ALineOfNodesNeedsItsTipRegion) {
  rgnC_Region const line("Line", "Mesh-1", 0, rgnC_NODES, false);
  mgt_ContourIntegralMgr without;
  EXPECT_FALSE(Build("Mesh-1", {line}, {}, without));
  EXPECT_EQ(without.FrontDimension(), 3u);
  ExpectFlags(without, {false, false, false, true});
  mgt_ContourIntegralMgr with;
  std::unique_ptr<gme_RegularGrid> grid = Build("Mesh-1", {line}, {line}, with);
  ASSERT_TRUE(grid);
  ExpectFlags(with, {true, false, false, true});
  EXPECT_EQ(grid->TipNodes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(grid->Ring(0), (std::vector<unsigned>{0, 1}));
}

TEST_F(RegionLayers, AFrontOnTwoInstancesIsRefused) {
  mgt_ContourIntegralMgr m;
  EXPECT_FALSE(Build("Assembly", {rgnC_Region("Both", "Assembly", 0, rgnC_NODES, false)}, {}, m));
  ExpectFlags(m, {false, false, false, true});
}

}  // namespace

// Degenerate elements at a tip given as regions, on parts of two unit
// squares sewn along x = 1 whose native mesh is a fan of four triangles
// at the corner (0, 0) on the first square only: with the triangles' own
// copies of the corner ("Sheet") or one shared corner node ("Shared").
namespace {

std::unique_ptr<gml_GeometricModel> TwoSquares() {
  BRepBuilderAPI_Sewing sewing;
  for (double x0 : {0.0, 1.0}) {
    BRepBuilderAPI_MakePolygon square(gp_Pnt(x0, 0, 0), gp_Pnt(x0 + 1, 0, 0), gp_Pnt(x0 + 1, 1, 0), gp_Pnt(x0, 1, 0),
                                      true);
    sewing.Add(BRepBuilderAPI_MakeFace(square.Wire(), true).Face());
  }
  sewing.Perform();
  return std::make_unique<gml_GeometricModel>(sewing.SewedShape());
}

class DegenerateTip : public ContourIntegral {
protected:
  void SetUp() override {
    ContourIntegral::SetUp();
    AddSheet("Sheet", true);
    AddSheet("Shared", false);
    // A node set naming the last corner copy of "Sheet", which a single-node
    // build joins away.
    auto* copies = new rgnF_MeshSet(nullptr, "Copies", rgnC_NODES);
    copies->AddRecord(rgnF_MeshRecord{1000, ftr_OWNER_ID, 9, 116});
    ASSERT_GT(AddSet("Sheet", copies), 0);
    for (char const* part : {"Sheet", "Shared"}) {
      gml_GeometricModel const& m = Model(part);
      AddGeomSet(part, "Corner", gml_VertexKind, Index(m, gml_VertexKind, {0, 0, 0}));
      AddGeomSet(part, "Face", gml_FaceKind, Index(m, gml_FaceKind, {0.5, 0.5, 0}));
      AddGeomSet(part, "Middle", gml_CoedgeKind, CoedgeAt(m, {1, 0.5, 0}));
      AddGeomSet(part, "Bottom", gml_CoedgeKind, CoedgeAt(m, {0.5, 0, 0}));
      AddGeomSet(part, "Far", gml_CoedgeKind, CoedgeAt(m, {2, 0.5, 0}));
      auto* apart = new rgnF_GeomSet(nullptr, "Apart", rgnC_GEOMETRY, 0);
      apart->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_CoedgeKind, CoedgeAt(m, {0.5, 0, 0})));
      apart->AddEntity(ftr_OWNER_ID, tst_GeomEntry(gml_CoedgeKind, CoedgeAt(m, {0.5, 1, 0})));
      ASSERT_GT(AddSet(part, apart), 0);
    }
  }
  void AddSheet(char const* name, bool ownCorners) {
    std::shared_ptr<gml_GeometricModel const> model(TwoSquares().release());
    auto nodes = std::make_unique<bme_NodeData>();
    std::vector<int> rows;
    if (!ownCorners) nodes->Append(0, 0, 0);
    for (int k = 0; k < 4; ++k) {
      double const a0 = M_PI / 2 * k / 4, a1 = M_PI / 2 * (k + 1) / 4;
      int const corner = ownCorners ? nodes->Append(0, 0, 0) : 0;
      int const b = nodes->Append(0.5 * std::cos(a0), 0.5 * std::sin(a0), 0);
      int const c = nodes->Append(0.5 * std::cos(a1), 0.5 * std::sin(a1), 0);
      rows.insert(rows.end(), {corner, b, c});
    }
    auto mesh = std::make_shared<msh_Mesh2D>(
        ftr_OWNER_ID, std::move(nodes),
        std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(4, "S3R", rows)));
    gml_VertexGI* corner = static_cast<gml_VertexGI*>(model->GetComponent(gml_VertexKind, Index(*model, gml_VertexKind, {0, 0, 0})));
    auto dvl = std::make_unique<msh_DVertexArray>();
    dvl->Append(std::make_unique<msh_DVertex>(0, corner));
    auto dfl = std::make_unique<msh_DFaceArray>();
    msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(model->GetFace(Index(*model, gml_FaceKind, {0.5, 0.5, 0}))));
    for (int e = 0; e < 4; ++e) face->Append(e, 0);
    auto dcel = std::make_unique<msh_DCoedgeArray>();
    dcel->Append(std::make_unique<msh_DCoedge>(model->GetCoedge(CoedgeAt(*model, {0.5, 0, 0}))))->Nodes() = {0, 1};
    mesh->SetDvl(std::move(dvl));
    mesh->SetDfl(std::move(dfl));
    mesh->SetDcel(std::move(dcel));
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, name);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), model)));
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), std::shared_ptr<gme_Mesh const>(mesh))));
    bas_Basis::Replace(mdb);
  }
  void AddGeomSet(char const* part, char const* name, int kind, int index) {
    auto* s = new rgnF_GeomSet(nullptr, name, rgnC_GEOMETRY, 0);
    s->AddEntity(ftr_OWNER_ID, tst_GeomEntry(kind, index));
    ASSERT_GT(AddSet(part, s), 0);
  }
  gml_GeometricModel const& Model(char const* part) const {
    return *brp_ConstGetGM(PartNamed(part).ConstGetFeatureList().ConstEvaluatedRep(), ftr_OWNER_ID);
  }
  static double Off(gsl_Point const& a, std::array<double, 3> const& b) {
    return std::hypot(a.X() - b[0], a.Y() - b[1], a.Z() - b[2]);
  }
  // The index of the vertex at, or the face centred at, a point.
  static int Index(gml_GeometricModel const& m, int kind, std::array<double, 3> p) {
    int const count = kind == gml_VertexKind ? m.NumberOfVertices() : m.NumberOfFaces();
    for (int i = 1; i <= count; ++i) {
      gsl_Point const at = kind == gml_VertexKind ? static_cast<gml_VertexGI*>(m.GetComponent(kind, i))->Point()
                                                  : m.GetFace(i)->Centroid();
      if (Off(at, p) < 1e-9) return i;
    }
    ADD_FAILURE() << "nothing at the point";
    return -1;
  }
  // The index of the first coedge of the edge whose midpoint is the point.
  static int CoedgeAt(gml_GeometricModel const& m, std::array<double, 3> p) {
    for (int i = 1; i <= m.NumberOfEdges(); ++i)
      if (Off(m.GetEdge(i)->Midpoint(), p) < 1e-9) return m.EdgeToCoedge(m.GetEdge(i))->GetGCIndex();
    ADD_FAILURE() << "no edge at the point";
    return -1;
  }
  bool Build(char const* part, std::vector<char const*> const& sets, bool singleNode, mgt_ContourIntegralMgr& m,
             bool givenMesh = false) {
    cow_List<rgnC_Region> regions;
    for (char const* s : sets) regions.Append(rgnC_Region(s, part, 0, rgnC_GEOMETRY, false));
    bas_Mdb mdb = bas_Basis::Fetch();
    ptoK_Part& po = ptoK_GetPartRepos(mdb, "Model-1").Get(part);
    bool done = false;
    if (givenMesh) {
      std::unique_ptr<msh_Mesh> mesh =
          mem_CopyOf(*dynamic_cast<msh_Mesh const*>(mgt_MeshPart(&po, 1000).ConstGetMesh()));
      done = m.BuildDegenerateElemAtLineTip("Model-1", po, regions, mesh.get(), 1000, singleNode);
    } else {
      done = m.BuildDegenerateElemAtLineTip("Model-1", po, regions, singleNode);
    }
    bas_Basis::Replace(mdb);
    return done;
  }
  int Nodes(char const* part) const { return mgt_MeshPart(&PartNamed(part), 1000).ConstGetMesh()->NumNodes(); }
  int CopiesRecords() const {
    auto const* s = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(PartNamed("Sheet").ConstGetFeatureList(), "Copies"));
    return s ? s->Records().Length() : 0;
  }
};

TEST_F(DegenerateTip, TheFlagChoosesOneNodeOrDuplicatesAndSetsArePruned) {
  ASSERT_EQ(CopiesRecords(), 1);
  mgt_ContourIntegralMgr one;
  ASSERT_TRUE(Build("Sheet", {"Corner"}, true, one));
  EXPECT_TRUE(one.DegenerateBuilt());
  EXPECT_EQ(Nodes("Sheet"), 12 - 3);
  EXPECT_EQ(CopiesRecords(), 0);  // node 9 is gone
  mgt_ContourIntegralMgr duplicates;
  ASSERT_TRUE(Build("Shared", {"Corner"}, false, duplicates));
  EXPECT_EQ(Nodes("Shared"), 9 + 3);
}

TEST_F(DegenerateTip, OnAGivenMeshTheSetsArePrunedToo) {
  mgt_ContourIntegralMgr one;
  ASSERT_TRUE(Build("Sheet", {"Corner"}, true, one, true));
  EXPECT_EQ(Nodes("Sheet"), 12 - 3);
  EXPECT_EQ(CopiesRecords(), 0);
  mgt_ContourIntegralMgr duplicates;
  ASSERT_TRUE(Build("Shared", {"Corner"}, false, duplicates, true));
  EXPECT_EQ(Nodes("Shared"), 9 + 3);
  // A call that builds nothing after one that did: false, nothing stored.
  EXPECT_FALSE(Build("Sheet", {}, true, one, true));
  EXPECT_FALSE(one.DegenerateBuilt());
  EXPECT_EQ(Nodes("Sheet"), 12 - 3);
}

TEST_F(DegenerateTip, RefusedTipsSayWhy) {
  struct Case {
    char const* what;
    std::vector<char const*> sets;
    bool valid, meshMissing;
  };
  std::vector<Case> const cases = {
      {"a face", {"Face"}, false, false},
      {"a vertex with an edge", {"Corner", "Bottom"}, false, false},
      {"an edge meshed on one side", {"Middle"}, true, true},
      {"an edge not meshed", {"Far"}, true, true},
      {"edges apart", {"Apart"}, false, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    mgt_ContourIntegralMgr m;
    EXPECT_FALSE(Build("Sheet", c.sets, true, m));
    EXPECT_EQ(m.ValidSelection(), c.valid);
    EXPECT_EQ(m.MeshMissing(), c.meshMissing);
    EXPECT_FALSE(m.DegenerateBuilt());
    EXPECT_EQ(Nodes("Sheet"), 12);  // nothing stored
  }
}

}  // namespace
