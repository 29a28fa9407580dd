// The native-mesh query tool the module registers, on a generated mesh of
// the two-cell block (0..2 x 0..1 x 0..1 split at x = 1) made in code: a
// 4 x 2 x 2 grid of hexahedra of side 0.5 whose discrete cells, the
// discrete face on x = 2 and the discrete vertex at (2, 0, 0) name the
// block's components. The bottom-up answers come from the cell that
// carries a bottom-up region; deleting elements keeps every discrete
// entity on its entities (checked by their coordinates, not by the
// tool); moved nodes go back onto the face they lie on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "edtK_MeshEditFragment.h"
#include "edtK_MeshEditToolset.h"
#include "edtK_MeshEditWork.h"
#include "edtK_NativeMeshQuery.h"
#include "edtK_NodeProjection.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshUndo.h"
#include "gml_GeometricModel.h"
#include "mes_EvaluatedMesh.h"
#include "mms_MRBottomUp3D.h"
#include "msh_Mesh.h"
#include "nex_Exception.h"
#include "omu_Shortcut.h"
#include "tst_Geometry.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

constexpr int nx = 4, ny = 2, nz = 2;
int NodeAt(int i, int j, int k) { return i + (nx + 1) * (j + (ny + 1) * k); }

// The element's corner extent along x (min, max), from its nodes.
std::pair<double, double> XRange(gme_Mesh const& mesh, int e) {
  bme_ElementData const& data = mesh.ConstGetElementData();
  int const* conn = data.Connectivity(e);
  double lo = 1e9, hi = -1e9;
  for (int k = 0; k < data.GetClass(e)->NumNodesPerElement(); ++k) {
    double const x = mesh.ConstGetNodeData().Coords(conn[k])[0];
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  return {lo, hi};
}

// The volume of the axis-aligned hexahedra, from their corner extents.
double Volume(gme_Mesh const& mesh) {
  double v = 0.0;
  bme_ElementData const& data = mesh.ConstGetElementData();
  for (int e = 0; e < mesh.NumElements(); ++e) {
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    int const* conn = data.Connectivity(e);
    for (int k = 0; k < data.GetClass(e)->NumNodesPerElement(); ++k)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], mesh.ConstGetNodeData().Coords(conn[k])[a]);
        hi[a] = std::max(hi[a], mesh.ConstGetNodeData().Coords(conn[k])[a]);
      }
    v += (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]);
  }
  return v;
}

class edt_NativeMeshTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    history()->Reset();
    history()->EnableCache(true);
    edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<edtK_NativeMeshQueryTool>());
    model = std::make_unique<gml_GeometricModel>(tst_Body(tst_TwoCellBlock));
    ASSERT_EQ(model->NumberOfCells(), 2);
    left = model->GetCell(1);
    right = model->GetCell(2);
    if (left->Centroid().X() > 1.0) std::swap(left, right);
    end = tst_FaceNear(*model, gsl_Point(2.0, 0.5, 0.5));
    corner = model->FindAt(gml_VertexKind, gsl_Point(2.0, 0.0, 0.0));
    ASSERT_NE(end, nullptr);
    ASSERT_NE(corner, nullptr);
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Block"), ftr_PART_KIND);
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(Generated()));
  }
  void TearDown() override { history()->Reset(); }

  // The grid as a generated mesh with its discrete cells, end face and corner.
  std::unique_ptr<msh_Mesh> Generated() const {
    std::unique_ptr<ome_Mesh> grid = tst_HexBlock(nx, ny, nz);
    auto nodes = std::make_unique<bme_NodeData>(grid->ConstGetNodeData());
    for (int n = 0; n < nodes->NumNodes(); ++n) {
      double const* p = nodes->Coords(n);
      nodes->SetCoords(n, p[0] * 0.5, p[1] * 0.5, p[2] * 0.5);
    }
    auto mesh = std::make_unique<msh_Mesh>(1000, std::move(nodes),
                                           std::make_unique<bme_ElementData>(grid->ConstGetElementData()), nullptr, 3);
    auto cells = std::make_unique<msh_DCellArray>();
    msh_DCell* a = cells->Append(std::make_unique<msh_DCell>(left));
    msh_DCell* b = cells->Append(std::make_unique<msh_DCell>(right));
    auto faces = std::make_unique<msh_DFaceArray>();
    msh_DFace* face = faces->Append(std::make_unique<msh_DFace>(end));
    for (int e = 0; e < mesh->NumElements(); ++e) {
      std::pair<double, double> const x = XRange(*mesh, e);
      (x.second <= 1.0 ? a : b)->Elements().push_back(e);
      if (x.second == 2.0) face->Append(e, 2);
    }
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j) face->Nodes().push_back(NodeAt(nx, j, k));
    mesh->SetDcl(std::move(cells));
    mesh->SetDfl(std::move(faces));
    auto vertices = std::make_unique<msh_DVertexArray>();
    vertices->Append(std::make_unique<msh_DVertex>(NodeAt(nx, 0, 0), static_cast<gml_VertexGI const*>(corner)));
    mesh->SetDvl(std::move(vertices));
    return mesh;
  }
  static gme_MeshUndoStack* history() { return omi_Singleton<gme_MeshUndoStack>::Instance(); }
  static brp_MeshQueryDelete const& Tool() { return edtK_MeshEditToolset::Instance()->NativeMeshQueryTool(); }
  ftr_FeatureList& List() { return object->GetFeatureList(); }
  msh_Mesh const& Mesh() { return dynamic_cast<msh_Mesh const&>(*ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID)); }
  static gdy_CompositeHitSet Hits(int kind, std::vector<int> const& numbers) {
    gdy_CompositeHitSet hits;
    for (int n : numbers) hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, kind, 116, ftr_OWNER_ID), n);
    return hits;
  }
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* left = nullptr;
  gml_CellGI* right = nullptr;
  gml_FaceGI* end = nullptr;
  gml_GeometricComponent* corner = nullptr;
  std::unique_ptr<ftr_PrimaryObject> object;
};

TEST_F(edt_NativeMeshTest, TheBottomUpEntitiesAreThoseOfTheCellWithABottomUpRegion) {
  ASSERT_NE(dynamic_cast<edtK_NativeMeshQueryTool const*>(&Tool()), nullptr);  // the start-up default
  cow_List<int> elements, nodes;
  EXPECT_FALSE(Tool().GetBottomupElements(Mesh(), elements));
  EXPECT_FALSE(Tool().GetBottomupNodes(Mesh(), nodes));
  att_MakeOnChain<mms_MRBottomUp3D>(left, true);  // the cell's chain owns it
  ASSERT_TRUE(Tool().GetBottomupElements(Mesh(), elements));
  ASSERT_TRUE(Tool().GetBottomupNodes(Mesh(), nodes));
  EXPECT_EQ(elements.Count(), 8);
  for (int e : elements) EXPECT_LE(XRange(Mesh(), e).second, 1.0) << e;
  // The nodes of the left cell's elements: x <= 1, each once.
  EXPECT_EQ(nodes.Count(), 3 * (ny + 1) * (nz + 1));
  std::vector<int> seen;
  for (int n : nodes) {
    EXPECT_LE(Mesh().ConstGetNodeData().Coords(n)[0], 1.0);
    seen.push_back(n);
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  // An orphan mesh has none.
  cow_List<int> none;
  EXPECT_FALSE(Tool().GetBottomupElements(*tst_HexBlock(2, 1, 1), none));
}

TEST_F(edt_NativeMeshTest, DeletingElementsKeepsEachDiscreteEntityOnItsEntities) {
  // Element 3 (x 1.5..2, the corner's) and element 1 (x 0.5..1) go with
  // the nodes only they used: the corner node among them.
  edtK_MeshEditWork work(&List());
  work.SetHits(Hits(gdy_ELEMENT_HIT, {1, 3}));
  work.DeleteElements(object.get(), true);
  msh_Mesh const& mesh = Mesh();
  EXPECT_EQ(mesh.NumElements(), nx * ny * nz - 2);
  EXPECT_EQ(mesh.NumNodes(), (nx + 1) * (ny + 1) * (nz + 1) - 1);
  EXPECT_DOUBLE_EQ(Volume(mesh), 2.0 - 2 * 0.125);
  ASSERT_EQ(mesh.Dcl()->NumDEntities(), 2);
  msh_DCell const& a = *mesh.FindDCell(left);
  msh_DCell const& b = *mesh.FindDCell(right);
  EXPECT_EQ(a.Elements().size(), 7u);
  EXPECT_EQ(b.Elements().size(), 7u);
  for (int e : a.Elements()) EXPECT_LE(XRange(mesh, e).second, 1.0) << e;
  for (int e : b.Elements()) EXPECT_GE(XRange(mesh, e).first, 1.0) << e;
  std::vector<int> all(a.Elements());
  all.insert(all.end(), b.Elements().begin(), b.Elements().end());
  std::sort(all.begin(), all.end());
  for (int e = 0; e < mesh.NumElements(); ++e) EXPECT_EQ(all[std::size_t(e)], e);
  msh_DFace const& face = *mesh.FindDFace(end);
  EXPECT_EQ(face.Elements().size(), std::size_t(ny * nz - 1));
  EXPECT_EQ(face.FaceCodes().size(), face.Elements().size());
  for (int e : face.Elements()) EXPECT_EQ(XRange(mesh, e).second, 2.0) << e;
  EXPECT_EQ(face.Nodes().size(), std::size_t((ny + 1) * (nz + 1) - 1));
  for (int n : face.Nodes()) EXPECT_EQ(mesh.ConstGetNodeData().Coords(n)[0], 2.0) << n;
  EXPECT_EQ(mesh.Dvl()->NumDEntities(), 0);  // its node went
  // One undo brings the mesh and its discrete entities back.
  ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
  EXPECT_EQ(Mesh().NumElements(), nx * ny * nz);
  EXPECT_EQ(Mesh().FindDCell(left)->Elements().size(), 8u);
  EXPECT_EQ(Mesh().FindDFace(end)->Nodes().size(), std::size_t((ny + 1) * (nz + 1)));
  EXPECT_EQ(Mesh().Dvl()->NumDEntities(), 1);
}

TEST_F(edt_NativeMeshTest, NodesKnowTheirHostsAndGoBackOntoThem) {
  int const middle = NodeAt(nx, 1, 1), tip = NodeAt(nx, 0, 0), inside = NodeAt(1, 1, 1);
  EXPECT_EQ(Tool().GetNodeHostType(object.get(), ftr_OWNER_ID, middle), 2);
  EXPECT_EQ(Tool().GetNodeHostType(object.get(), ftr_OWNER_ID, tip), 4);  // a vertex before its faces
  EXPECT_EQ(Tool().GetNodeHostType(object.get(), ftr_OWNER_ID, inside), 0);
  EXPECT_EQ(Tool().GetNodeHostType(object.get(), ftr_OWNER_ID, 10000), 0);
  brp_NodeGcRelation const r = edtK_MeshEditWork::GetNodeGcRelation(object.get(), ftr_OWNER_ID, middle);
  EXPECT_EQ(r.hostType, 2);
  EXPECT_EQ(r.id, end->GetGCIndex());
  // The face node moved off the face comes back onto x = 2 keeping y and
  // z; the node inside has no host and keeps its target.
  bool const offsets[3] = {true, true, true};
  int count = 0;
  bool notProjected = false;
  edtK_MeshEditWork work(&List());
  EXPECT_EQ(work.EditNodes(object.get(), Hits(gdy_NODE_HIT, {middle, inside}), {{0.3, 0.1, -0.1}}, offsets, nullptr,
                           true, count, notProjected),
            2);
  EXPECT_FALSE(notProjected);
  double const* m = Mesh().ConstGetNodeData().Coords(middle);
  EXPECT_NEAR(m[0], 2.0, 1e-9);
  EXPECT_NEAR(m[1], 0.6, 1e-9);
  EXPECT_NEAR(m[2], 0.4, 1e-9);
  double const* in = Mesh().ConstGetNodeData().Coords(inside);
  EXPECT_NEAR(in[0], 0.8, 1e-12);
  // A later mesh under the key is read afresh: after the undo the
  // middle node is back at x = 2 and still a face node.
  ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
  EXPECT_EQ(Mesh().ConstGetNodeData().Coords(middle)[1], 0.5);
  EXPECT_EQ(Tool().GetNodeHostType(object.get(), ftr_OWNER_ID, middle), 2);
}

// Nodes projected onto an edge or a vertex of their own instance's model
// order the nodes of the discrete coedges there again when those were
// placed by hand; coedges elsewhere, and those not placed by hand, are
// left as they were.
TEST_F(edt_NativeMeshTest, ProjectionsOntoEdgesAndVerticesOrderTheirManualCoedges) {
  gml_GeometricComponent* along = model->FindAt(gml_EdgeKind, gsl_Point(2.0, 0.5, 0.0));
  gml_GeometricComponent* across = model->FindAt(gml_EdgeKind, gsl_Point(1.5, 0.0, 0.0));
  gml_GeometricComponent* far = model->FindAt(gml_EdgeKind, gsl_Point(0.0, 0.5, 1.0));
  ASSERT_NE(along, nullptr);
  ASSERT_NE(across, nullptr);
  ASSERT_NE(far, nullptr);
  // Chains of the grid nodes on each edge; `manual` ones marked so.
  auto install = [&](bool manual) {
    std::unique_ptr<gme_Mesh> copy = mes_GetMesh(List(), ftr_OWNER_ID);
    auto& mesh = dynamic_cast<msh_Mesh&>(*copy);
    auto chains = std::make_unique<msh_DCoedgeArray>();
    auto add = [&](gml_GeometricComponent* edge, std::vector<int> const& nodes) {
      msh_DCoedge* c = chains->Append(std::make_unique<msh_DCoedge>(static_cast<gml_EdgeGI*>(edge)->Coedges()[0]));
      c->Nodes() = nodes;
      c->SetManual(manual);
      c->InitIsOrdered();
    };
    add(along, {NodeAt(nx, 0, 0), NodeAt(nx, 1, 0), NodeAt(nx, 2, 0)});
    add(across, {NodeAt(2, 0, 0), NodeAt(3, 0, 0), NodeAt(4, 0, 0)});
    add(far, {NodeAt(0, 0, nz), NodeAt(0, 1, nz), NodeAt(0, 2, nz)});
    mesh.SetDcel(std::move(chains));
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(copy)));
  };
  auto known = [&] {
    std::vector<bool> out;
    for (int i = 0; i < Mesh().Dcel()->NumDEntities(); ++i) out.push_back(Mesh().Dcel()->Get(i).OrderKnown());
    return out;
  };
  gml_GeometricComponent* tip = model->FindAt(gml_VertexKind, gsl_Point(2.0, 0.0, 0.0));
  ASSERT_NE(tip, nullptr);
  struct Case {
    gml_GeometricComponent* reference;
    bool manual;
    std::vector<bool> ordered;
  };
  Case const cases[] = {
      {along, true, {true, false, false}},  {tip, true, {true, true, false}}, {far, true, {false, false, true}},
      {along, false, {false, false, false}}, {tip, false, {false, false, false}},
  };
  for (Case const& c : cases) {
    install(c.manual);
    ASSERT_EQ(known(), std::vector<bool>({false, false, false}));
    int const node = NodeAt(nx - 1, 1, 1);
    ASSERT_EQ(edtK_ProjectNodesOntoGeometry(Hits(gdy_NODE_HIT, {node}), object.get(), *c.reference, ftr_OWNER_ID), 1);
    EXPECT_EQ(known(), c.ordered) << int(&c - cases);
    history()->Reset();
  }
}

// The Fragment's checks on the generated mesh: a merge passes with one
// bottom-up node among the picks and a deletion only when every element is
// bottom-up, with the texts of the refusals.
TEST_F(edt_NativeMeshTest, TheChecksAdmitBottomUpPicksOnly) {
  att_MakeOnChain<mms_MRBottomUp3D>(left, true);
  edtK_MeshEditFragment fragment;
  omu_Shortcut const path(omu_SimpleDictShortcutImpl(
      omu_Shortcut(omu_SimpleMemShortcutImpl(omu_Shortcut(omu_SimpleTermShortcutImpl("mdb")), cow_String("parts"))),
      cow_String("Block")));
  fragment.SetPrimaryObject(object.get(), bas_Shortcut<ftr_PrimaryObject>(path));
  ASSERT_TRUE(fragment.UpdateClientData());
  auto refusal = [&](auto check) {
    try {
      check();
    } catch (nex_Exception const& e) {
      return e.AsString().Std();
    }
    return std::string();
  };
  std::string const merge =
      "Merging of native mesh nodes is restricted to\nmeshes generated using the bottom-up technique.";
  std::string const remove =
      "Deletion of native elements is restricted to\nmeshes generated using the bottom-up technique.";
  int const leftNode = NodeAt(1, 0, 0), rightNode = NodeAt(3, 0, 0);
  struct Case {
    int kind;
    std::vector<int> picks;
    bool refused;
  };
  Case const cases[] = {
      {gdy_NODE_HIT, {rightNode, leftNode}, false}, {gdy_NODE_HIT, {leftNode}, false},
      {gdy_NODE_HIT, {rightNode}, true},            {gdy_ELEMENT_HIT, {0, 1, 4, 5}, false},
      {gdy_ELEMENT_HIT, {0, 2}, true},              {gdy_ELEMENT_HIT, {3}, true},
  };
  for (Case const& c : cases) {
    gdy_CompositeHitSet const hits = Hits(c.kind, c.picks);
    std::string const text = c.kind == gdy_NODE_HIT ? refusal([&] { fragment.CheckBottomUpNodes(hits); })
                                                    : refusal([&] { fragment.CheckBottomUpElements(hits); });
    EXPECT_EQ(text, c.refused ? (c.kind == gdy_NODE_HIT ? merge : remove) : std::string()) << c.picks.size();
  }
}


// A generated shell mesh on the block's bottom (z = 0): a 4 x 2 grid of
// quadrilaterals of side 0.5, held by the two discrete faces of the bottom
// (x below and above 1), and the discrete coedge of the edge x = 1 between
// them. Splits and combines keep every element on the face it lies on.
class edt_NativeShellTest : public edt_NativeMeshTest {
protected:
  void SetUp() override {
    edt_NativeMeshTest::SetUp();
    low = tst_FaceNear(*model, gsl_Point(0.5, 0.5, 0.0));
    high = tst_FaceNear(*model, gsl_Point(1.5, 0.5, 0.0));
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, high);
    std::unique_ptr<ome_Mesh> grid = tst_QuadBlock(nx, ny);
    auto nodes = std::make_unique<bme_NodeData>(grid->ConstGetNodeData());
    for (int n = 0; n < nodes->NumNodes(); ++n) {
      double const* p = nodes->Coords(n);
      nodes->SetCoords(n, p[0] * 0.5, p[1] * 0.5, 0.0);
    }
    auto mesh = std::make_unique<msh_Mesh>(1000, std::move(nodes),
                                           std::make_unique<bme_ElementData>(grid->ConstGetElementData()), nullptr, 3);
    auto faces = std::make_unique<msh_DFaceArray>();
    msh_DFace* a = faces->Append(std::make_unique<msh_DFace>(low));
    msh_DFace* b = faces->Append(std::make_unique<msh_DFace>(high));
    for (int e = 0; e < mesh->NumElements(); ++e) (XRange(*mesh, e).second <= 1.0 ? a : b)->Append(e, 0);
    auto coedges = std::make_unique<msh_DCoedgeArray>();
    msh_DCoedge* seam = coedges->Append(std::make_unique<msh_DCoedge>(nullptr));
    for (int j = 0; j <= ny; ++j) seam->Nodes().push_back(2 + (nx + 1) * j);
    mesh->SetDfl(std::move(faces));
    mesh->SetDcel(std::move(coedges));
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
    history()->Reset();
  }
  // The seam lists for each node and the next an element of the low face
  // holding that edge, with its edge code (as hand-built coedges do).
  void ListSeamElements() {
    std::unique_ptr<gme_Mesh> copy = mes_GetMesh(List(), ftr_OWNER_ID);
    auto& mesh = dynamic_cast<msh_Mesh&>(*copy);
    msh_DCoedge& seam = mesh.Dcel()->Get(0);
    seam.Elements().clear();
    for (std::size_t k = 0; k + 1 < seam.Nodes().size(); ++k)
      for (int e = 0; e < mesh.NumElements(); ++e)
        if (XRange(mesh, e).second <= 1.0 && Holds(mesh, e, seam.Nodes()[k], seam.Nodes()[k + 1])) {
          seam.Elements().push_back(e);
          break;
        }
    seam.ResetEdgeCodes(mesh.ConstGetElementData());
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(copy)));
    history()->Reset();
  }
  // Whether an edge of element e joins a and b.
  static bool Holds(gme_Mesh const& mesh, int e, int a, int b) {
    bme_ElementData const& data = mesh.ConstGetElementData();
    shp_Topology const& t = data.Topology(e);
    int const* row = data.Connectivity(e);
    for (int edge = 0; edge < t.NumEdges(); ++edge) {
      int const p = row[t.EdgeNodes(edge)[0]], q = row[t.EdgeNodes(edge)[1]];
      if ((p == a && q == b) || (p == b && q == a)) return true;
    }
    return false;
  }
  // The seam's listed elements and codes name, span by span, the edge
  // between its node and the next.
  void ExpectSeamListingHolds() {
    msh_DCoedge const& seam = Mesh().Dcel()->Get(0);
    ASSERT_EQ(seam.Elements().size() + 1, seam.Nodes().size());
    ASSERT_EQ(seam.EdgeCodes().size(), seam.Elements().size());
    bme_ElementData const& data = Mesh().ConstGetElementData();
    for (std::size_t k = 0; k < seam.Elements().size(); ++k) {
      int const e = seam.Elements()[k], code = seam.EdgeCodes()[k];
      ASSERT_GE(e, 0);
      ASSERT_LT(e, Mesh().NumElements());
      ASSERT_NE(code, 0) << k;
      int const* row = data.Connectivity(e);
      unsigned char const* ends = data.Topology(e).EdgeNodes(std::abs(code) - 1);
      int const p = row[ends[code > 0 ? 0 : 1]], q = row[ends[code > 0 ? 1 : 0]];
      EXPECT_EQ(p, seam.Nodes()[k]) << k;
      EXPECT_EQ(q, seam.Nodes()[k + 1]) << k;
    }
  }
  // Every element is held by exactly the face on its side of x = 1, once.
  void ExpectFacesHoldTheirElements() {
    msh_Mesh const& mesh = Mesh();
    std::vector<int> held(std::size_t(mesh.NumElements()), 0);
    for (gml_FaceGI* face : {low, high}) {
      msh_DFace const& d = *mesh.FindDFace(face);
      for (int e : d.Elements()) {
        ASSERT_GE(e, 0);
        ASSERT_LT(e, mesh.NumElements());
        ++held[std::size_t(e)];
        std::pair<double, double> const x = XRange(mesh, e);
        EXPECT_EQ(face == low, x.second <= 1.0) << e;
      }
    }
    for (int e = 0; e < mesh.NumElements(); ++e) EXPECT_EQ(held[std::size_t(e)], 1) << e;
  }
  double Area() {
    double area = 0;
    for (int e = 0; e < Mesh().NumElements(); ++e) {
      double const a = tst_SignedAreaXY(Mesh(), e);
      EXPECT_GT(a, 0.0) << e;
      area += a;
    }
    return area;
  }
  gml_FaceGI* low = nullptr;
  gml_FaceGI* high = nullptr;
};

TEST_F(edt_NativeShellTest, SplitTrianglesStayOnTheFacesOfTheirQuads) {
  for (std::vector<int> const picked : {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, std::vector<int>{1, 2, 6}}) {
    SCOPED_TRACE(picked.size());
    edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, picked);
    EXPECT_EQ(Mesh().NumElements(), nx * ny + int(picked.size()));
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    EXPECT_EQ(Mesh().NumElements(), nx * ny);
    ExpectFacesHoldTheirElements();
  }
}

TEST_F(edt_NativeShellTest, CombinedQuadsTakeTheirFaceAndTheSeamIsNotCrossed) {
  edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, {0, 1, 2, 3, 4, 5, 6, 7});
  history()->Reset();
  msh_Mesh const& split = Mesh();
  // Triangles 2i, 2i + 1 come from quad i (along C0-C2: the first holds
  // the quad's left side, the second its right side); quad 1 ends at the
  // seam x = 1 and quad 2 starts there.
  EXPECT_FALSE(edtK_MeshEditWork::CombineCrossesGeometricEdge(object.get(), ftr_OWNER_ID, split, 2, 3));
  EXPECT_TRUE(edtK_MeshEditWork::CombineCrossesGeometricEdge(object.get(), ftr_OWNER_ID, split, 3, 4));
  EXPECT_TRUE(edtK_MeshEditWork::CombineCrossesGeometricEdge(object.get(), ftr_OWNER_ID, split, 0, 5));
  EXPECT_TRUE(edtK_MeshEditWork::AreAdjacentTris(split, 3, 4));
  for (int pair = 0; pair < nx * ny; ++pair) {
    edtK_MeshEditWork(&List()).CombineElements(object.get(), ftr_OWNER_ID, 0, 1);
    EXPECT_EQ(Mesh().NumElements(), 2 * nx * ny - pair - 1);
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
  }
  for (int e = 0; e < Mesh().NumElements(); ++e) EXPECT_TRUE(edtK_MeshEditWork::IsQuadElement(Mesh(), e));
  ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
  EXPECT_EQ(Mesh().NumElements(), nx * ny + 1);
  ExpectFacesHoldTheirElements();
}

TEST_F(edt_NativeShellTest, SwappedDiagonalsKeepTheirFacesAndTheSeamIsRefused) {
  edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, {0, 1, 2, 3, 4, 5, 6, 7});
  history()->Reset();
  // Triangles 2i and 2i + 1 of quad i share its diagonal, edge 0 of the
  // first; quad 1's right triangle and quad 2's left one share the seam.
  for (int quad = 0; quad < nx * ny; ++quad) {
    SCOPED_TRACE(quad);
    int const corners[3] = {Mesh().ConstGetElementData().Connectivity(2 * quad)[0],
                            Mesh().ConstGetElementData().Connectivity(2 * quad)[1], 0};
    edtK_MeshEditWork(&List()).SwapDiagonal(object.get(), ftr_OWNER_ID, 2 * quad * 32);
    EXPECT_EQ(Mesh().NumElements(), 2 * nx * ny);
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
    // The old diagonal is gone from both triangles.
    for (int t : {2 * quad, 2 * quad + 1}) {
      int const* row = Mesh().ConstGetElementData().Connectivity(t);
      int const has = int(std::count(row, row + 3, corners[0])) + int(std::count(row, row + 3, corners[1]));
      EXPECT_EQ(has, 1) << t;
    }
  }
  int seam = -1;
  for (int code = 3 * 32; code < 3 * 32 + 3 && seam < 0; ++code) {
    int a = 0, b = 0;
    ASSERT_TRUE(edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), code, a, b));
    double const xa = Mesh().ConstGetNodeData().Coords(a)[0], xb = Mesh().ConstGetNodeData().Coords(b)[0];
    if (xa == 1.0 && xb == 1.0) seam = code;
  }
  ASSERT_GE(seam, 0);
  std::string text;
  try {
    edtK_MeshEditWork(&List()).SwapDiagonal(object.get(), ftr_OWNER_ID, seam);
  } catch (nex_Exception const& e) {
    text = e.AsString().Std();
  }
  EXPECT_EQ(text, "Failed to update association between geometry and mesh.\nYour mesh may be in an invalid state.");
  ExpectFacesHoldTheirElements();
  EXPECT_NEAR(Area(), 2.0, 1e-12);
}

TEST_F(edt_NativeShellTest, EdgesInsideAFaceSplitOntoItAndSeamEdgesIntoTheirCoedge) {
  edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, {0, 1, 2, 3, 4, 5, 6, 7});
  history()->Reset();
  // Each quad's diagonal (edge 0 of its first triangle), in turn.
  for (int quad = 0; quad < nx * ny; ++quad) {
    SCOPED_TRACE(quad);
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    edtK_MeshEditWork(&List()).SplitEdge(object.get(), ftr_OWNER_ID, 2 * quad * 32, true, 0.0);
    EXPECT_EQ(Mesh().NumNodes(), nodes + 1);
    EXPECT_EQ(Mesh().NumElements(), elements + 2);
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
    // The new node is a node of the face of its side.
    double const x = Mesh().ConstGetNodeData().Coords(nodes)[0];
    std::vector<int> const& held = Mesh().FindDFace(x < 1.0 ? low : high)->Nodes();
    EXPECT_EQ(std::count(held.begin(), held.end(), nodes), 1);
    EXPECT_EQ(Mesh().ConstGetNodeData().Coords(nodes)[2], 0.0);
  }
  // Every element edge on the seam between the faces, split at a third:
  // the node goes into the seam's chain between the edge's ends and into
  // both faces, each half stays on its face; the seam, listing its
  // elements, lists the halves on its edge.
  ListSeamElements();
  auto seamEdge = [this] {
    for (int e = 0; e < Mesh().NumElements(); ++e)
      for (int code = e * 32; code < e * 32 + 3; ++code) {
        int a = 0, b = 0;
        if (!edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), code, a, b)) continue;
        double const ya = Mesh().ConstGetNodeData().Coords(a)[1], yb = Mesh().ConstGetNodeData().Coords(b)[1];
        if (Mesh().ConstGetNodeData().Coords(a)[0] == 1.0 && Mesh().ConstGetNodeData().Coords(b)[0] == 1.0 &&
            std::abs(ya - yb) > 0.4)
          return code;  // an edge of the first grid, not yet split
      }
    return -1;
  };
  for (int round = 0; round < ny; ++round) {
    SCOPED_TRACE(round);
    int const code = seamEdge();
    ASSERT_GE(code, 0);
    int a = 0, b = 0;
    ASSERT_TRUE(edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), code, a, b));
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    edtK_MeshEditWork(&List()).SplitEdge(object.get(), ftr_OWNER_ID, code, false, 1.0 / 3.0);
    ASSERT_EQ(Mesh().NumNodes(), nodes + 1);
    EXPECT_EQ(Mesh().NumElements(), elements + 2);
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
    double const* p = Mesh().ConstGetNodeData().Coords(nodes);
    EXPECT_EQ(p[0], 1.0);
    double const ya = Mesh().ConstGetNodeData().Coords(a)[1], yb = Mesh().ConstGetNodeData().Coords(b)[1];
    EXPECT_NEAR(std::min(std::abs(p[1] - ya), std::abs(p[1] - yb)), 0.5 / 3, 1e-12);
    EXPECT_NEAR(std::abs(p[1] - ya) + std::abs(p[1] - yb), 0.5, 1e-12);
    for (gml_FaceGI* face : {low, high}) {
      std::vector<int> const& held = Mesh().FindDFace(face)->Nodes();
      EXPECT_EQ(std::count(held.begin(), held.end(), nodes), 1);
    }
    std::vector<int> const& chain = Mesh().Dcel()->Get(0).Nodes();
    ASSERT_EQ(chain.size(), std::size_t(ny + 2 + round));
    auto const at = std::find(chain.begin(), chain.end(), nodes);
    ASSERT_NE(at, chain.end());
    ASSERT_NE(at, chain.begin());
    ASSERT_NE(at + 1, chain.end());
    EXPECT_EQ(std::set<int>({*(at - 1), *(at + 1)}), std::set<int>({a, b}));
    ExpectSeamListingHolds();
  }
  // The seam's nodes run along it, bottom to top.
  std::vector<int> const& chain = Mesh().Dcel()->Get(0).Nodes();
  for (std::size_t k = 1; k < chain.size(); ++k)
    EXPECT_LT(Mesh().ConstGetNodeData().Coords(chain[k - 1])[1], Mesh().ConstGetNodeData().Coords(chain[k])[1]);
  // One undo takes the last split back with its face and seam entries.
  int const elements = Mesh().NumElements();
  ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
  EXPECT_EQ(Mesh().NumElements(), elements - 2);
  EXPECT_EQ(Mesh().Dcel()->Get(0).Nodes().size(), std::size_t(ny + 2));
  ExpectFacesHoldTheirElements();
}

// The code of an element edge from node `from` to node `to`, in that
// order; -1 when no element has one.
int EdgeFromTo(gme_Mesh const& mesh, int from, int to) {
  for (int e = 0; e < mesh.NumElements(); ++e)
    for (int code = e * 32; code < e * 32 + (edtK_MeshEditWork::IsQuadElement(mesh, e) ? 4 : 3); ++code) {
      int a = 0, b = 0;
      if (edtK_MeshEditWork::GetEdgeEndNodes(mesh, code, a, b) && a == from && b == to) return code;
    }
  return -1;
}

// Collapses on the generated mesh of triangles: a node inside a face goes
// into its neighbour; a seam node picked first is kept and the inner one
// goes instead; a seam node goes into its neighbour along the seam, which
// drops it from the seam's chain. Each keeps the area, every element on
// its face, and one undo brings the mesh back.
TEST_F(edt_NativeShellTest, CollapsedEdgesKeepTheirFacesAndTheSeamChain) {
  edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, {0, 1, 2, 3, 4, 5, 6, 7});
  history()->Reset();
  // Nodes i + 5 j at (i / 2, j / 2): 6 inside the low face, 1 below it on
  // the border, 7 the seam's middle and 12 its top.
  struct Case {
    int from, to;
    int gone;  // the node that goes
    std::vector<double> seam;  // the seam's node heights after
  };
  Case const cases[] = {{6, 1, 6, {0.0, 0.5, 1.0}}, {7, 6, 6, {0.0, 0.5, 1.0}}, {7, 12, 7, {0.0, 1.0}}};
  // Each with the seam as a chain of nodes, then listing its elements.
  for (int run = 0; run < 6; ++run) {
    Case const& c = cases[run % 3];
    bool const listed = run >= 3;
    SCOPED_TRACE(c.from * 100 + c.to + (listed ? 10000 : 0));
    if (run == 3) ListSeamElements();
    int const code = EdgeFromTo(Mesh(), c.from, c.to);
    ASSERT_GE(code, 0);
    double const* at = Mesh().ConstGetNodeData().Coords(c.gone);
    double const gx = at[0], gy = at[1];
    EXPECT_FALSE(edtK_MeshEditWork::EdgeNotCollapsible(Mesh(), code));
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    edtK_MeshEditWork(&List()).CollapseEdge(object.get(), ftr_OWNER_ID, code, true, false);
    EXPECT_EQ(Mesh().NumNodes(), nodes - 1);
    EXPECT_EQ(Mesh().NumElements(), elements - 2);
    EXPECT_NEAR(Area(), 2.0, 1e-12);
    ExpectFacesHoldTheirElements();
    for (int n = 0; n < Mesh().NumNodes(); ++n) {
      double const* q = Mesh().ConstGetNodeData().Coords(n);
      EXPECT_FALSE(q[0] == gx && q[1] == gy) << n;
    }
    std::vector<double> heights;
    for (int n : Mesh().Dcel()->Get(0).Nodes()) {
      EXPECT_EQ(Mesh().ConstGetNodeData().Coords(n)[0], 1.0);
      heights.push_back(Mesh().ConstGetNodeData().Coords(n)[1]);
    }
    EXPECT_EQ(heights, c.seam);
    if (listed) ExpectSeamListingHolds();
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    EXPECT_EQ(Mesh().NumNodes(), nodes);
    EXPECT_EQ(Mesh().Dcel()->Get(0).Nodes().size(), 3u);
    ExpectFacesHoldTheirElements();
  }
}

// On the quadrilaterals themselves: the inside node 6 collapsed into the
// border node 1 turns the two quadrilaterals on the edge into triangles
// of the low face; the area, the face of every element and the seam stay.
TEST_F(edt_NativeShellTest, CollapsedQuadrilateralsBecomeTrianglesOfTheirFace) {
  int const code = EdgeFromTo(Mesh(), 6, 1);
  ASSERT_GE(code, 0);
  edtK_MeshEditWork(&List()).CollapseEdge(object.get(), ftr_OWNER_ID, code, true, false);
  EXPECT_EQ(Mesh().NumNodes(), (nx + 1) * (ny + 1) - 1);
  EXPECT_EQ(Mesh().NumElements(), nx * ny);
  int triangles = 0;
  for (int e = 0; e < Mesh().NumElements(); ++e) triangles += edtK_MeshEditWork::IsQuadElement(Mesh(), e) ? 0 : 1;
  EXPECT_EQ(triangles, 2);
  EXPECT_NEAR(Area(), 2.0, 1e-12);
  ExpectFacesHoldTheirElements();
  EXPECT_EQ(Mesh().Dcel()->Get(0).Nodes().size(), std::size_t(ny + 1));
  for (int n : Mesh().Dcel()->Get(0).Nodes()) EXPECT_EQ(Mesh().ConstGetNodeData().Coords(n)[0], 1.0);
}

TEST_F(edt_NativeShellTest, TrianglesOfAPreviewFaceAreTetPreviewElements) {
  edtK_MeshEditWork(&List()).SplitElements(object.get(), ftr_OWNER_ID, {0, 1, 2, 3, 4, 5, 6, 7});
  // No face is a preview: no element is.
  for (int e = 0; e < Mesh().NumElements(); ++e) EXPECT_FALSE(edtK_MeshEditWork::IsPreviewElement(Mesh(), e)) << e;
  std::unique_ptr<gme_Mesh> marked = mes_GetMesh(List(), ftr_OWNER_ID);
  dynamic_cast<msh_Mesh&>(*marked).FindDFace(low)->SetPreview(true);
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(marked)));
  for (int e = 0; e < Mesh().NumElements(); ++e) {
    bool const onLow = XRange(Mesh(), e).second <= 1.0;
    EXPECT_EQ(edtK_MeshEditWork::IsPreviewElement(Mesh(), e), onLow) << e;
    EXPECT_EQ(edtK_MeshEditWork::IsTetPreviewElement(Mesh(), e), onLow) << e;
  }
  EXPECT_FALSE(edtK_MeshEditWork::IsPreviewElement(Mesh(), Mesh().NumElements()));
}


// A split beside the seam, inside the low face, leaves the seam listing,
// for each of its edges, the element that now holds it.
TEST_F(edt_NativeShellTest, SplitsBesideTheSeamKeepItsListing) {
  ListSeamElements();
  for (int j = 0; j < ny; ++j) {
    SCOPED_TRACE(j);
    int const code = EdgeFromTo(Mesh(), 1 + (nx + 1) * j, 1 + (nx + 1) * (j + 1));
    int const reverse = EdgeFromTo(Mesh(), 1 + (nx + 1) * (j + 1), 1 + (nx + 1) * j);
    ASSERT_TRUE(code >= 0 || reverse >= 0);
    edtK_MeshEditWork(&List()).SplitEdge(object.get(), ftr_OWNER_ID, code >= 0 ? code : reverse, true, 0.0);
    ExpectSeamListingHolds();
    ExpectFacesHoldTheirElements();
    EXPECT_NEAR(Area(), 2.0, 1e-12);
  }
}

// The block's bottom as a generated mesh of eight-node quadrilaterals,
// 4 columns of 0.5 by `rows` rows of 1 / rows, held by the two discrete
// faces beside x = 1, and the seam's chain along x = 1: its corners
// bottom to top, then its edges' midside nodes, listing the low face's
// element on each edge.
class edt_NativeQuadraticShellTest : public edt_NativeShellTest {
protected:
  void Install(int rows) {
    rows_ = rows;
    auto nodes = std::make_unique<bme_NodeData>();
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= nx; ++i) nodes->Append(0.5 * i, double(j) / rows, 0.0);
    std::map<std::pair<int, int>, int> mids;
    auto mid = [&](int a, int b) {
      auto const key = std::minmax(a, b);
      auto const it = mids.find(key);
      if (it != mids.end()) return it->second;
      double const* p = nodes->Coords(a);
      double const* q = nodes->Coords(b);
      int const m = nodes->Append(0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.0);
      mids.emplace(key, m);
      return m;
    };
    auto elements = std::make_unique<bme_ElementData>();
    int const cls = elements->AddClass(std::make_unique<bme_ElementClass>("S8R"));
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < nx; ++i) {
        int const c0 = i + (nx + 1) * j, c1 = c0 + 1, c2 = c1 + nx + 1, c3 = c0 + nx + 1;
        int const row[8] = {c0, c1, c2, c3, mid(c0, c1), mid(c1, c2), mid(c2, c3), mid(c3, c0)};
        elements->AppendElement(cls, row);
      }
    auto mesh = std::make_unique<msh_Mesh>(1000, std::move(nodes), std::move(elements), nullptr, 3);
    auto faces = std::make_unique<msh_DFaceArray>();
    msh_DFace* a = faces->Append(std::make_unique<msh_DFace>(low));
    msh_DFace* b = faces->Append(std::make_unique<msh_DFace>(high));
    for (int e = 0; e < mesh->NumElements(); ++e) (XRange(*mesh, e).second <= 1.0 ? a : b)->Append(e, 0);
    auto coedges = std::make_unique<msh_DCoedgeArray>();
    msh_DCoedge* seam = coedges->Append(std::make_unique<msh_DCoedge>(nullptr));
    for (int j = 0; j <= rows; ++j) seam->Nodes().push_back(2 + (nx + 1) * j);
    for (int j = 0; j < rows; ++j) {
      seam->Nodes().push_back(mid(2 + (nx + 1) * j, 2 + (nx + 1) * (j + 1)));
      seam->Elements().push_back(1 + nx * j);  // column 1, left of the seam
    }
    seam->ResetEdgeCodes(mesh->ConstGetElementData());
    mesh->SetDfl(std::move(faces));
    mesh->SetDcel(std::move(coedges));
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(mesh)));
    history()->Reset();
  }
  // Each element's corners turn about +z with the given total area, every
  // midside node sits at the middle of its corners, and every corner pair
  // two elements share has one midside node.
  void ExpectConformingSecondOrder(double area) {
    bme_ElementData const& data = Mesh().ConstGetElementData();
    bme_NodeData const& xyz = Mesh().ConstGetNodeData();
    std::map<std::pair<int, int>, std::pair<int, int>> edges;  // corners -> midside node, users
    double total = 0;
    for (int e = 0; e < Mesh().NumElements(); ++e) {
      int const corners = data.Topology(e).NumCorners();
      ASSERT_EQ(data.GetClass(e)->NumNodesPerElement(), 2 * corners) << e;
      int const* row = data.Connectivity(e);
      double twice = 0;
      for (int k = 0; k < corners; ++k) {
        double const* p = xyz.Coords(row[k]);
        double const* q = xyz.Coords(row[(k + 1) % corners]);
        double const* m = xyz.Coords(row[corners + k]);
        twice += p[0] * q[1] - q[0] * p[1];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[c], 0.5 * (p[c] + q[c]), 1e-12) << e << " edge " << k;
        auto& entry = edges.emplace(std::minmax(row[k], row[(k + 1) % corners]), std::make_pair(row[corners + k], 0))
                          .first->second;
        EXPECT_EQ(entry.first, row[corners + k]) << e << " edge " << k;
        EXPECT_LE(++entry.second, 2) << e << " edge " << k;
      }
      EXPECT_GT(twice, 0.0) << e;
      total += 0.5 * twice;
    }
    EXPECT_NEAR(total, area, 1e-12);
  }
  // The seam's corners run up x = 1, each edge's midside node follows them
  // in edge order, and each listed element's edge code names its edge.
  void ExpectSeamChain(std::size_t segments) {
    msh_DCoedge const& seam = Mesh().Dcel()->Get(0);
    std::vector<int> const& chain = seam.Nodes();
    ASSERT_EQ(chain.size(), 2 * segments + 1);
    ASSERT_EQ(seam.Elements().size(), segments);
    ASSERT_EQ(seam.EdgeCodes().size(), segments);
    bme_NodeData const& xyz = Mesh().ConstGetNodeData();
    bme_ElementData const& data = Mesh().ConstGetElementData();
    for (std::size_t k = 0; k < segments; ++k) {
      double const* p = xyz.Coords(chain[k]);
      double const* q = xyz.Coords(chain[k + 1]);
      double const* m = xyz.Coords(chain[segments + 1 + k]);
      EXPECT_EQ(p[0], 1.0);
      EXPECT_LT(p[1], q[1]) << k;
      EXPECT_NEAR(m[1], 0.5 * (p[1] + q[1]), 1e-12) << k;
      EXPECT_EQ(m[0], 1.0) << k;
      int const e = seam.Elements()[k], code = seam.EdgeCodes()[k];
      ASSERT_GE(e, 0) << k;
      ASSERT_NE(code, 0) << k;
      int const* row = data.Connectivity(e);
      unsigned char const* ends = data.Topology(e).EdgeNodes(std::abs(code) - 1);
      EXPECT_EQ(row[ends[code > 0 ? 0 : 1]], chain[k]) << k;
      EXPECT_EQ(row[ends[code > 0 ? 1 : 0]], chain[k + 1]) << k;
    }
  }
  // How often each face lists the node.
  int Listed(gml_FaceGI* face, int node) {
    std::vector<int> const& held = Mesh().FindDFace(face)->Nodes();
    return int(std::count(held.begin(), held.end(), node));
  }
  // The code of an element edge of the first grid on the vertical line at
  // x, not yet split.
  int VerticalEdge(double x) {
    double const h = 1.0 / rows_;
    for (int e = 0; e < Mesh().NumElements(); ++e)
      for (int code = e * 32; code < e * 32 + 4; ++code) {
        int a = 0, b = 0;
        if (!edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), code, a, b)) continue;
        double const* p = Mesh().ConstGetNodeData().Coords(a);
        double const* q = Mesh().ConstGetNodeData().Coords(b);
        if (p[0] == x && q[0] == x && std::abs(p[1] - q[1]) > 0.9 * h) return code;
      }
    return -1;
  }
  int rows_ = 0;
};

// Second-order edges of a generated mesh split for every row count 2..12:
// on the seam each cut node and the new midside node beside the old one
// go into the seam's chain and both faces, each element's own new midside
// node into its face; inside the low face its nodes go into that face
// alone. The mesh stays conforming with every midside node at the middle
// of its edge, and one undo takes each split back.
TEST_F(edt_NativeQuadraticShellTest, SecondOrderEdgesSplitIntoTheirFacesAndTheSeam) {
  for (int rows = 2; rows <= 12; ++rows) {
    SCOPED_TRACE(rows);
    Install(rows);
    double const h = 1.0 / rows;
    for (int round = 0; round < rows; ++round) {
      SCOPED_TRACE(round);
      int const code = VerticalEdge(1.0);
      ASSERT_GE(code, 0);
      int a = 0, b = 0;
      ASSERT_TRUE(edtK_MeshEditWork::GetEdgeEndNodes(Mesh(), code, a, b));
      int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
      edtK_MeshEditWork(&List()).SplitEdge(object.get(), ftr_OWNER_ID, code, false, 1.0 / 3.0);
      // S, the midside node of its far half, one inside each element.
      ASSERT_EQ(Mesh().NumNodes(), nodes + 4);
      ASSERT_EQ(Mesh().NumElements(), elements + 2);
      ExpectConformingSecondOrder(2.0);
      ExpectFacesHoldTheirElements();
      double const* s = Mesh().ConstGetNodeData().Coords(nodes);
      double const ya = Mesh().ConstGetNodeData().Coords(a)[1], yb = Mesh().ConstGetNodeData().Coords(b)[1];
      EXPECT_EQ(s[0], 1.0);
      EXPECT_NEAR(std::abs(s[1] - ya), h / 3, 1e-12);
      EXPECT_NEAR(std::abs(s[1] - yb), 2 * h / 3, 1e-12);
      for (int n = nodes; n < nodes + 4; ++n) {
        bool const onSeam = Mesh().ConstGetNodeData().Coords(n)[0] == 1.0;
        bool const low_ = Mesh().ConstGetNodeData().Coords(n)[0] <= 1.0;
        EXPECT_EQ(Listed(low, n), low_ ? 1 : 0) << n;
        EXPECT_EQ(Listed(high, n), onSeam || !low_ ? 1 : 0) << n;
      }
      ExpectSeamChain(std::size_t(rows + round + 1));
    }
    // Inside the low face.
    int const code = VerticalEdge(0.5);
    ASSERT_GE(code, 0);
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    edtK_MeshEditWork(&List()).SplitEdge(object.get(), ftr_OWNER_ID, code, true, 0.0);
    ASSERT_EQ(Mesh().NumNodes(), nodes + 4);
    ASSERT_EQ(Mesh().NumElements(), elements + 2);
    ExpectConformingSecondOrder(2.0);
    ExpectFacesHoldTheirElements();
    for (int n = nodes; n < nodes + 4; ++n) {
      EXPECT_EQ(Listed(low, n), 1) << n;
      EXPECT_EQ(Listed(high, n), 0) << n;
    }
    ExpectSeamChain(std::size_t(2 * rows));
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    EXPECT_EQ(Mesh().NumElements(), elements);
    EXPECT_EQ(Mesh().NumNodes(), nodes);
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    ExpectSeamChain(std::size_t(2 * rows - 1));
    ExpectConformingSecondOrder(2.0);
  }
}


// Second-order edges of a generated mesh collapse for every row count
// 2..12: a node inside the low face into its neighbour, then the seam's
// nodes one by one into the next one up along the seam. The mesh stays
// conforming with every midside node at the middle of its edge over the
// same area, the seam loses one corner and its midside node each time and
// lists the element on each edge, and one undo brings each back.
TEST_F(edt_NativeQuadraticShellTest, SecondOrderEdgesCollapseKeepingTheSeamChain) {
  for (int rows = 2; rows <= 12; ++rows) {
    SCOPED_TRACE(rows);
    Install(rows);
    auto corner = [](int i, int j) { return i + (nx + 1) * j; };
    // The inner node (1, 1) of the low face into (1, 0), along x = 0.5.
    int const code = EdgeFromTo(Mesh(), corner(1, 1), corner(1, 0));
    ASSERT_GE(code, 0);
    int const nodes = Mesh().NumNodes(), elements = Mesh().NumElements();
    EXPECT_FALSE(edtK_MeshEditWork::EdgeNotCollapsible(Mesh(), code));
    double const kept[3] = {0.5, 0.0, 0.0};
    edtK_MeshEditWork(&List()).CollapseEdge(object.get(), ftr_OWNER_ID, code, true, false);
    // The two quadrilaterals on the edge become triangles: the inner node
    // and the edge's midside node go.
    EXPECT_EQ(Mesh().NumElements(), elements);
    EXPECT_EQ(Mesh().NumNodes(), nodes - 2);
    ExpectConformingSecondOrder(2.0);
    ExpectFacesHoldTheirElements();
    ExpectSeamChain(std::size_t(rows));
    int atKept = 0;
    for (int n = 0; n < Mesh().NumNodes(); ++n) {
      double const* p = Mesh().ConstGetNodeData().Coords(n);
      atKept += p[0] == kept[0] && p[1] == kept[1] && p[2] == kept[2] ? 1 : 0;
    }
    EXPECT_EQ(atKept, 1);
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    EXPECT_EQ(Mesh().NumNodes(), nodes);
    ExpectSeamChain(std::size_t(rows));
    // Seam nodes j = 1 .. rows - 1 (by their place) into the next one up.
    for (int j = 1; j < rows; ++j) {
      SCOPED_TRACE(j);
      std::vector<int> const& chain = Mesh().Dcel()->Get(0).Nodes();
      std::size_t const segments = (chain.size() - 1) / 2;
      ASSERT_EQ(segments, std::size_t(rows - j + 1));
      int const from = chain[1], to = chain[2];
      int const c = EdgeFromTo(Mesh(), from, to);
      ASSERT_GE(c, 0);
      double const top = Mesh().ConstGetNodeData().Coords(to)[1];
      int const before = Mesh().NumNodes();
      edtK_MeshEditWork(&List()).CollapseEdge(object.get(), ftr_OWNER_ID, c, true, false);
      EXPECT_EQ(Mesh().NumNodes(), before - 2);
      ExpectConformingSecondOrder(2.0);
      ExpectFacesHoldTheirElements();
      ExpectSeamChain(segments - 1);
      EXPECT_EQ(Mesh().ConstGetNodeData().Coords(Mesh().Dcel()->Get(0).Nodes()[1])[1], top);
    }
    ASSERT_TRUE(history()->Undo(List(), cow_List<int>({ftr_OWNER_ID})));
    ExpectSeamChain(2);
    ExpectConformingSecondOrder(2.0);
  }
}

}  // namespace
