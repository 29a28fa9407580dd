// Creating nodes and elements through the edit frame, the undo records of
// created nodes and elements and of moved nodes, and deleting nodes with
// their elements, on mesh-only parts built in code. Volumes and corner
// Jacobians come from the test support, independent of the mesh tools.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "brp_MeshQueryDelete.h"
#include "cmdC_WIP.h"
#include "edtK_MeshEditToolset.h"
#include "edtK_MeshEditUndo.h"
#include "edtK_NodeProjection.h"
#include "edtK_MeshEditWork.h"
#include "edtK_NativeMeshQuery.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshEditor.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

std::vector<int> Codes(ftr_FeatureList const& list, char const* name) {
  std::vector<int> codes;
  if (auto const* s = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(list, name)))
    for (rgnF_MeshRecord const& r : s->Records()) codes.push_back(r.code);
  return codes;
}

class edt_CreateTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    history()->Reset();
    history()->EnableCache(true);
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Mesh"), ftr_ORPHAN_MESH_PART_KIND);
  }
  void TearDown() override { history()->Reset(); }
  static gme_MeshUndoStack* history() { return omi_Singleton<gme_MeshUndoStack>::Instance(); }
  ftr_FeatureList& List() { return object->GetFeatureList(); }
  gme_Mesh const* Mesh() { return ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID); }
  cow_List<int> Scope() const { return cow_List<int>({ftr_OWNER_ID}); }
  int Node(double x, double y, double z, int label = -2147483647) {
    double const p[3] = {x, y, z};
    return edtK_MeshEditWork(&List()).CreateNode(object.get(), ftr_OWNER_ID, p, label);
  }
  int Element(gme_ElementTypeValues shape, std::vector<int> const& nodes, int label = -2147483647) {
    cow_List<int> l;
    for (int n : nodes) l.Append(n);
    return edtK_MeshEditWork(&List()).CreateElement(object.get(), omu_PrimEnum<gme_ElementTypeValues, 1>(shape), l,
                                                    ftr_OWNER_ID, label);
  }
  void AddSet(char const* name, int flags, std::vector<std::pair<int, int>> const& records) {
    auto s = std::make_unique<rgnF_MeshSet>(nullptr, cow_String(name), flags);
    for (auto const& r : records) s->AddRecord(rgnF_MeshRecord{r.first, ftr_OWNER_ID, r.second, 116});
    ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(s)));
  }
  std::unique_ptr<ftr_PrimaryObject> object;
};

TEST_F(edt_CreateTest, NodesGetLabelsAndUndoRedoBringsTheNewestBack) {
  // The first node makes an orphan mesh and gets label 1.
  EXPECT_EQ(Node(0.1, 0.2, 0.3), 0);
  ASSERT_NE(Mesh(), nullptr);
  EXPECT_NE(dynamic_cast<ome_Mesh const*>(Mesh()), nullptr);
  EXPECT_EQ(Mesh()->ConstGetNodeData().Label(0), 1);
  EXPECT_EQ(Node(1, 2, 3, 0), 1);  // label 0 is free: taken as given
  EXPECT_EQ(Mesh()->ConstGetNodeData().Label(1), 0);
  EXPECT_EQ(Node(1.0 / 3.0, 2.0 / 7.0, -5.5, 40), 2);
  // Taken and negative labels refuse and change nothing.
  for (int bad : {-5, 40, 1, 0}) {
    try {
      Node(9, 9, 9, bad);
      ADD_FAILURE() << bad;
    } catch (nex_TextException const& e) {
      EXPECT_EQ(e.Message().Std(), "Error: The given label is either invalid or it already exists.");
    }
  }
  EXPECT_EQ(Mesh()->NumNodes(), 3);
  EXPECT_EQ(history()->NumUndo(), 3);
  atr_String label;
  ASSERT_TRUE(history()->HasUndo(List(), Scope(), &label));
  EXPECT_EQ(label.Std(), "Create node");
  ASSERT_TRUE(history()->Undo(List(), Scope()));
  EXPECT_EQ(Mesh()->NumNodes(), 2);
  ASSERT_TRUE(history()->Redo(List(), Scope()));
  ASSERT_EQ(Mesh()->NumNodes(), 3);
  // Back exactly, as the newest node, with its label.
  double const* p = Mesh()->ConstGetNodeData().Coords(2);
  EXPECT_EQ(p[0], 1.0 / 3.0);
  EXPECT_EQ(p[1], 2.0 / 7.0);
  EXPECT_EQ(p[2], -5.5);
  EXPECT_EQ(Mesh()->ConstGetNodeData().Label(2), 40);
  EXPECT_EQ(Mesh()->NewestNodeIndices(), std::vector<int>{2});
  // Undone again, it goes again; the rest undo in reverse order.
  ASSERT_TRUE(history()->Undo(List(), Scope()));
  ASSERT_TRUE(history()->Undo(List(), Scope()));
  EXPECT_EQ(Mesh()->NumNodes(), 1);
  EXPECT_EQ(Mesh()->ConstGetNodeData().Coords(0)[0], 0.1);
}

TEST_F(edt_CreateTest, ElementsOfEveryShapeUndoAndRedoWithLabelTypeAndNodes) {
  // Twenty nodes, enough for every shape.
  for (int i = 0; i < 20; ++i) Node(i, i * i, 0.5 * i);
  int const counts[12] = {2, 3, 3, 6, 4, 8, 4, 10, 6, 15, 8, 20};
  for (int shape = gme_LINE2; shape <= gme_HEX20; ++shape) {
    std::vector<int> nodes;
    for (int i = 0; i < counts[shape]; ++i) nodes.push_back((i * 7 + shape) % 20);
    int const before = Mesh()->NumElements();
    int const e = Element(gme_ElementTypeValues(shape), nodes, 100 + shape);
    ASSERT_EQ(e, before) << shape;
    char const* type = Mesh()->ConstGetElementData().GetClass(e)->GetElemType();
    ASSERT_TRUE(history()->Undo(List(), Scope())) << shape;
    EXPECT_EQ(Mesh()->NumElements(), before);
    ASSERT_TRUE(history()->Redo(List(), Scope())) << shape;
    ASSERT_EQ(Mesh()->NumElements(), before + 1);
    bme_ElementData const& data = Mesh()->ConstGetElementData();
    EXPECT_EQ(data.Label(e), 100 + shape);
    EXPECT_STREQ(data.GetClass(e)->GetElemType(), type);
    EXPECT_EQ(std::vector<int>(data.Connectivity(e), data.Connectivity(e) + counts[shape]), nodes) << shape;
    EXPECT_EQ(Mesh()->NewestElemIndices(), std::vector<int>{e});
  }
  // A wrong node count, a node outside the mesh, a repeated node or a taken
  // label refuse; the records still go in, as steps that cannot undo.
  int const steps = history()->NumUndo();
  EXPECT_LT(Element(gme_TRI3, {0, 1}), 0);
  EXPECT_LT(Element(gme_TRI3, {0, 1, 20}), 0);
  EXPECT_LT(Element(gme_TRI3, {0, 1, 1}), 0);
  EXPECT_LT(Element(gme_TRI3, {0, 1, 2}, 105), 0);
  EXPECT_EQ(Mesh()->NumElements(), 12);
  EXPECT_EQ(history()->NumUndo(), steps + 4);
}

TEST_F(edt_CreateTest, AnElementOnAKeyWithoutMeshStillHandsItsRecordOver) {
  EXPECT_LT(Element(gme_QUAD4, {0, 1, 2, 3}), 0);
  EXPECT_EQ(Mesh(), nullptr);
  atr_String label;
  ASSERT_TRUE(history()->HasUndo(List(), Scope(), &label));
  EXPECT_EQ(label.Std(), "Create element");
  EXPECT_FALSE(history()->Undo(List(), Scope()));
}

TEST_F(edt_CreateTest, EditNodeRecordsAreCappedAndSwapBothWays) {
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(4, 1, 1)));  // 20 nodes
  cow_List<unsigned int> nodes;
  for (unsigned n : {0u, 3u, 5u, 7u, 9u, 11u, 13u, 15u, 17u, 19u}) nodes.Append(n);
  auto record = std::make_unique<edtK_EditNodeUndo>(atr_String("Edit nodes"), Mesh(), ftr_OWNER_ID, nodes);
  EXPECT_EQ(record->SizeValue(), 4.0f);
  EXPECT_EQ(record->Size(), 4u);
  // Indices at or past the node count are left out.
  nodes.Append(20u);
  nodes.Append(1000u);
  record = std::make_unique<edtK_EditNodeUndo>(atr_String("Edit nodes"), Mesh(), ftr_OWNER_ID, nodes);
  EXPECT_EQ(record->Nodes().Length(), 10);
  std::shared_ptr<gme_Mesh const> before(Mesh()->Copy());
  // Move the nodes (by hand, as an edit would) and commit with the record.
  std::unique_ptr<gme_Mesh> moved = mes_GetMesh(List(), ftr_OWNER_ID);
  for (unsigned n : record->Nodes()) {
    double const* p = moved->ConstGetNodeData().Coords(int(n));
    moved->GetNodeData().SetCoords(int(n), p[0] + 0.1, p[1] - 1.0 / 3.0, p[2]);
  }
  std::shared_ptr<gme_Mesh const> after(moved->Copy());
  gme_MeshUndoWrapper undo;
  undo.Set(std::move(record));
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(std::move(moved)), undo);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(history()->Undo(List(), Scope()));
    EXPECT_TRUE(Mesh()->SameContent(*before)) << round;
    ASSERT_TRUE(history()->Redo(List(), Scope()));
    EXPECT_TRUE(Mesh()->SameContent(*after)) << round;
  }
  // A history without room gives a record that does nothing.
  history()->EnableCache(false);
  edtK_EditNodeUndo refused(atr_String("Edit nodes"), Mesh(), ftr_OWNER_ID, nodes);
  EXPECT_FALSE(refused.IsActive());
  EXPECT_EQ(refused.Nodes().Length(), 0);
  EXPECT_FALSE(refused.Undo(&List()));
}

TEST_F(edt_CreateTest, DeletingNodesTakesTheirElementsAndKeepsSetsOnTheRest) {
  // Every count of hexahedra in a row, 2 to 12: deleting a node of the
  // first face takes the first element; sets follow the rest.
  for (int n = 2; n <= 12; ++n) {
    history()->Reset();
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Row"), ftr_ORPHAN_MESH_PART_KIND);
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(n, 1, 1)));
    int const nx = n + 1;
    int const lastNode = 4 * nx - 1;
    AddSet("Tail", rgnC_ELEMENTS, {{1003, n - 1}, {1003, 0}});
    AddSet("Far", rgnC_NODES, {{1000, lastNode}, {1000, 1}, {1000, 0}});
    std::shared_ptr<gme_Mesh const> before(Mesh()->Copy());
    ASSERT_NEAR(tst_SolidVolume(*before), n, 1e-9);
    gdy_CompositeHitSet hits;
    hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, ftr_OWNER_ID), 0);
    for (bool unreferenced : {false, true}) {
      edtK_MeshEditWork work(&List());
      work.SetHits(hits);
      work.DeleteNodes(object.get(), unreferenced);
      EXPECT_EQ(Mesh()->NumElements(), n - 1) << n;
      // Node 0 goes; with unreferenced nodes the other three of x = 0 too.
      int const gone = unreferenced ? 4 : 1;
      EXPECT_EQ(Mesh()->NumNodes(), 4 * nx - gone) << n;
      EXPECT_NEAR(tst_SolidVolume(*Mesh()), n - 1, 1e-9) << n;
      EXPECT_EQ(tst_InvertedSolids(*Mesh()), "") << n;
      EXPECT_EQ(Codes(List(), "Tail"), (std::vector<int>{n - 2})) << n;
      std::vector<int> far = unreferenced ? std::vector<int>{lastNode - 4, 0} : std::vector<int>{lastNode - 1, 0};
      EXPECT_EQ(Codes(List(), "Far"), far) << n;
      // The set's node is still the far corner.
      EXPECT_EQ(Mesh()->ConstGetNodeData().Coords(far[0])[0], double(n)) << n;
      ASSERT_TRUE(history()->Undo(List(), Scope()));
      EXPECT_TRUE(Mesh()->SameContent(*before)) << n;
      EXPECT_EQ(Codes(List(), "Tail"), (std::vector<int>{n - 1, 0})) << n;
    }
  }
}

// A host that puts nodes on the plane z = 0 (faces of nodes with an even
// index, the vertex of node 1) and cannot project nodes of index 3 mod 4.
class PlaneTool : public brp_MeshQueryDelete {
public:
  int GetNodeHostType(ftr_PrimaryObject const*, int, int node) const override {
    return node == 1 ? 4 : node % 2 == 0 || node % 4 == 3 ? 2 : 0;
  }
  bool ProjectNodeToGeom(ftr_PrimaryObject const*, int, int node, double x, double y, double, double& px,
                         double& py, double& pz) const override {
    if (node % 4 == 3) return false;
    px = x;
    py = y;
    pz = 0;
    return true;
  }
};

class edt_MoveTest : public edt_CreateTest {
protected:
  void TearDown() override {
    edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<edtK_NativeMeshQueryTool>());
    omi_Singleton<cmdC_WIP>::Instance()->ClearRecords();
    edt_CreateTest::TearDown();
  }
  gdy_CompositeHitSet Nodes(int count) {
    gdy_CompositeHitSet hits;
    for (int n = 0; n < count; ++n)
      hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, ftr_OWNER_ID), n);
    return hits;
  }
  int Move(int count, edtK_MeshEditWork::Point const& by, bool project, bool& notProjected) {
    bool const offsets[3] = {true, true, true};
    int expected = 0;
    notProjected = false;
    return edtK_MeshEditWork(&List()).EditNodes(object.get(), Nodes(count), {by}, offsets, nullptr, project,
                                                expected, notProjected);
  }
};

TEST_F(edt_MoveTest, NodesThatCannotGoBackOntoTheGeometryStayWhereTheyWere) {
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(3, 1, 1)));  // 16 nodes
  std::shared_ptr<gme_Mesh const> before(Mesh()->Copy());
  edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<PlaneTool>());
  bool notProjected = false;
  EXPECT_EQ(Move(16, {0.5, 0.25, 0.75}, true, notProjected), 16);
  EXPECT_TRUE(notProjected);
  for (int n = 0; n < 16; ++n) {
    double const* was = before->ConstGetNodeData().Coords(n);
    double const* now = Mesh()->ConstGetNodeData().Coords(n);
    if (n % 4 == 3) {
      // Put back, not left at the unprojected target.
      EXPECT_EQ(std::vector<double>(now, now + 3), std::vector<double>(was, was + 3)) << n;
    } else if (n == 1 || n % 2 == 0) {
      EXPECT_EQ(now[2], 0.0) << n;
      EXPECT_EQ(now[0], was[0] + 0.5) << n;
    } else {
      EXPECT_EQ(now[2], was[2] + 0.75) << n;
    }
  }
  // One step undoes every move exactly.
  ASSERT_TRUE(history()->Undo(List(), Scope()));
  EXPECT_TRUE(Mesh()->SameContent(*before));
  // Without projection every node moves by the offset.
  EXPECT_EQ(Move(16, {0, 0, 1}, false, notProjected), 16);
  EXPECT_FALSE(notProjected);
  EXPECT_EQ(Mesh()->ConstGetNodeData().Coords(3)[2], before->ConstGetNodeData().Coords(3)[2] + 1);
}

TEST_F(edt_MoveTest, AVertexNodeBarelyMovedStaysPut) {
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  // Node 1 sits at (1, 0, 0), on the plane: a move in z projects back
  // onto it, closer than 0.00001, and keeps it exactly.
  edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<PlaneTool>());
  bool notProjected = false;
  Move(2, {0.000001, 0, 0.5}, true, notProjected);
  double const* p = Mesh()->ConstGetNodeData().Coords(1);
  EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{1, 0, 0}));
  // A larger move of the vertex node is taken, projected.
  Move(2, {0.01, 0, 0.5}, true, notProjected);
  EXPECT_EQ(Mesh()->ConstGetNodeData().Coords(1)[0], 1.01);
}

TEST_F(edt_MoveTest, ProjectingMoreThanFiveHundredNodesReportsProgress) {
  for (int count : {500, 501}) {
    SetUp();
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(20, 5, 4)));  // 630 nodes
    omi_Singleton<cmdC_WIP>::Instance()->ClearRecords();
    bool notProjected = false;
    EXPECT_EQ(Move(count, {0, 0, 0.5}, true, notProjected), count);
    std::vector<cow_String> const shown = omi_Singleton<cmdC_WIP>::Instance()->Texts(wip_Record::MILESTONE);
    EXPECT_EQ(shown.size(), count > 500 ? std::size_t(count) : 0u) << count;
    if (!shown.empty()) {
      EXPECT_EQ(shown.front().Std(), "Projecting nodes to geometry... 0%");
      EXPECT_EQ(shown.back().Std(), "Projecting nodes to geometry... 99%");
    }
    // Without projection there is nothing to report.
    omi_Singleton<cmdC_WIP>::Instance()->ClearRecords();
    Move(count, {0, 0, 0.5}, false, notProjected);
    EXPECT_TRUE(omi_Singleton<cmdC_WIP>::Instance()->Texts(wip_Record::MILESTONE).empty());
  }
}

TEST_F(edt_MoveTest, ProjectingOntoANodeOfAnotherInstanceGoesThroughBothPlacements) {
  object = std::make_unique<ftr_PrimaryObject>(cow_String("Assembly"), ftr_ROOT_ASSEMBLY_KIND);
  int const moved = 5, reference = 6;
  mes_SetMesh(List(), moved, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  mes_SetMesh(List(), reference, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  // Instance 5 is moved by (10, 0, 0); instance 6 turned a quarter about z
  // and moved by (0, 5, 0).
  ftr_Transform shift = ftr_IdentityTransform();
  shift[3] = 10;
  ftr_Transform turn{0, -1, 0, 0, 1, 0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};
  List().EvaluatedRep().SetTransform(moved, shift);
  List().EvaluatedRep().SetTransform(reference, turn);
  gdy_CompositeHitSet hits;
  for (int n : {0, 2})
    hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, moved), n);
  // Node 3 of the reference, (1, 1, 0) in its frame, is (-1, 6, 0) globally.
  EXPECT_EQ(edtK_ProjectNodesOntoMeshNode(hits, object.get(), reference, 3), 2);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(List(), moved);
  for (int n : {0, 2}) {
    double const* p = mesh->ConstGetNodeData().Coords(n);
    EXPECT_EQ(std::vector<double>(p, p + 3), (std::vector<double>{-11, 6, 0})) << n;
  }
  EXPECT_EQ(mesh->ConstGetNodeData().Coords(1)[0], 1.0);
  cow_List<int> const scope({moved});
  atr_String label;
  ASSERT_TRUE(history()->HasUndo(List(), scope, &label));
  EXPECT_EQ(label.Std(), "Project nodes");
}

}  // namespace
