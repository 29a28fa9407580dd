// Deleting elements through the edit frame on a mesh-only part built in
// code: the mesh loses the elements (and, when asked, the nodes only they
// used), the sets keep naming the entities that remain, the step goes onto
// the undo history under "Delete elements" and undoes and redoes; a key
// without a mesh and a step that fails leave mesh, sets and history as
// they were.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <stdexcept>
#include <vector>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "edtK_HighlightOptions.h"
#include "edtK_MeshEditToolset.h"
#include "edtK_MeshEditWork.h"
#include "edtK_NativeMeshQuery.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

// The element indices a hit names, for a mesh key.
gdy_CompositeHitSet Elements(std::vector<int> const& elements, int key = ftr_OWNER_ID) {
  gdy_CompositeHitSet hits;
  for (int e : elements) hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, key), e);
  return hits;
}

std::vector<int> Codes(ftr_FeatureList const& list, char const* name) {
  std::vector<int> codes;
  if (auto const* s = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(list, name)))
    for (rgnF_MeshRecord const& r : s->Records()) codes.push_back(r.code);
  return codes;
}

// A node's coordinates, for telling nodes apart after renumbering.
std::vector<double> At(gme_Mesh const& mesh, int node) {
  double const* p = mesh.ConstGetNodeData().Coords(node);
  return {p[0], p[1], p[2]};
}

// Two hexahedra (nodes 0 to 11), a shell on the top of the second, a beam
// from a top corner to node 12 and node 13 in no element.
std::unique_ptr<ome_Mesh> MixedMesh() {
  auto nodes = std::make_unique<bme_NodeData>();
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) nodes->Append(i, j, k);
  nodes->Append(5, 5, 5);
  nodes->Append(9, 9, 9);
  auto elements = std::make_unique<bme_ElementData>();
  std::vector<std::pair<char const*, std::vector<int>>> const classes{
      {"C3D8R", {0, 1, 4, 3, 6, 7, 10, 9, 1, 2, 5, 4, 7, 8, 11, 10}}, {"S4R", {7, 8, 11, 10}}, {"B31", {6, 12}}};
  for (auto const& [type, rows] : classes)
    elements->AddClass(bme_ElementClass::ConstructObject(
        int(rows.size()) / bme_ElementClass(type).NumNodesPerElement(), type, rows));
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(elements), 3);
}

// What deleting picked nodes takes, in one pass, against a count of the
// users of each node: every single node and every pair.
TEST(edt_NodeDeletion, OnePassTakesWhatTheDeletionTakes) {
  auto mesh = MixedMesh();
  int const nodes = mesh->NumNodes(), elements = mesh->NumElements();
  bme_ElementData const& data = mesh->ConstGetElementData();
  for (int a = 0; a < nodes; ++a)
    for (int b = a; b < nodes; ++b) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      std::vector<char> picked(std::size_t(nodes), 0);
      picked[std::size_t(a)] = picked[std::size_t(b)] = 1;
      std::vector<char> attached(std::size_t(elements), 0);
      std::vector<int> users(std::size_t(nodes), 0), staying(std::size_t(nodes), 0);
      for (int e = 0; e < elements; ++e) {
        int const* conn = data.Connectivity(e);
        int const n = data.GetClass(e)->NumNodesPerElement();
        for (int k = 0; k < n; ++k) attached[std::size_t(e)] |= picked[std::size_t(conn[k])];
        for (int k = 0; k < n; ++k) {
          ++users[std::size_t(conn[k])];
          if (!attached[std::size_t(e)]) ++staying[std::size_t(conn[k])];
        }
      }
      std::vector<char> orphaned(std::size_t(nodes), 0);
      for (int n = 0; n < nodes; ++n)
        orphaned[std::size_t(n)] = users[std::size_t(n)] > 0 && staying[std::size_t(n)] == 0 && !picked[std::size_t(n)];
      edtK_NodeDeletion const d = edtK_DeletionOfNodes(*mesh, picked);
      EXPECT_EQ(d.attached, attached);
      EXPECT_EQ(d.orphaned, orphaned);
    }
}

class edt_DeleteTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    history()->Reset();
    history()->EnableCache(true);
    object = std::make_unique<ftr_PrimaryObject>(cow_String("Hexes"), ftr_ORPHAN_MESH_PART_KIND);
    // A row of six hexahedra along x: element e spans x = e .. e + 1.
    mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(tst_HexBlock(6, 1, 1)));
    AddSet("Pair", rgnC_ELEMENTS, {{1003, 4}, {1003, 5}});
    AddSet("Last", rgnC_ELEMENTS, {{1003, 1}, {1003, 5}});
    // The four nodes of the face x = 6 (i = 6 of a 7 x 2 x 2 grid) and one of x = 0.
    AddSet("Ends", rgnC_NODES, {{1000, 6}, {1000, 13}, {1000, 20}, {1000, 27}, {1000, 0}});
  }
  void TearDown() override {
    history()->Reset();
    edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<edtK_NativeMeshQueryTool>());
  }
  static gme_MeshUndoStack* history() { return omi_Singleton<gme_MeshUndoStack>::Instance(); }
  ftr_FeatureList& List() { return object->GetFeatureList(); }
  gme_Mesh const& Mesh() { return *ftr_ConstGetGmeMesh(List(), ftr_OWNER_ID); }
  void AddSet(char const* name, int flags, std::vector<std::pair<int, int>> const& records) {
    auto s = std::make_unique<rgnF_MeshSet>(nullptr, cow_String(name), flags);
    for (auto const& r : records) s->AddRecord(rgnF_MeshRecord{r.first, ftr_OWNER_ID, r.second, 116});
    ASSERT_TRUE(List().RegenerateFeatureAndAppend(std::move(s)));
  }
  void Delete(std::vector<int> const& elements, bool nodes) {
    edtK_MeshEditWork work(&List());
    work.SetHits(Elements(elements));
    work.DeleteElements(object.get(), nodes);
  }
  cow_List<int> Scope() const { return cow_List<int>({ftr_OWNER_ID}); }
  std::unique_ptr<ftr_PrimaryObject> object;
};

TEST_F(edt_DeleteTest, SetsKeepNamingTheRemainingElements) {
  std::vector<double> const firstOfFive = At(Mesh(), Mesh().ConstGetElementData().Connectivity(5)[0]);
  Delete({2}, false);
  EXPECT_EQ(Mesh().NumElements(), 5);
  EXPECT_EQ(Mesh().NumNodes(), 28);
  EXPECT_TRUE(Mesh().IsEdited());
  // Elements 4 and 5 of before are 3 and 4 now; the sets follow them.
  EXPECT_EQ(Codes(List(), "Pair"), (std::vector<int>{3, 4}));
  EXPECT_EQ(Codes(List(), "Last"), (std::vector<int>{1, 4}));
  EXPECT_EQ(At(Mesh(), Mesh().ConstGetElementData().Connectivity(4)[0]), firstOfFive);
  // Without deleteUnreferencedNodes every node stays, in the mesh and its set.
  EXPECT_EQ(Codes(List(), "Ends"), (std::vector<int>{6, 13, 20, 27, 0}));
}

TEST_F(edt_DeleteTest, UnreferencedNodesGoWhenAsked) {
  // The last element alone uses the four nodes at x = 6.
  Delete({5}, true);
  EXPECT_EQ(Mesh().NumElements(), 5);
  EXPECT_EQ(Mesh().NumNodes(), 24);
  EXPECT_EQ(Codes(List(), "Last"), (std::vector<int>{1}));
  EXPECT_EQ(Codes(List(), "Pair"), (std::vector<int>{4}));
  // The node at x = 0 keeps its place; the gone ones leave the set.
  EXPECT_EQ(Codes(List(), "Ends"), (std::vector<int>{0}));
  for (int n = 0; n < Mesh().NumNodes(); ++n) EXPECT_LT(At(Mesh(), n)[0], 5.5) << n;
  // The remaining connectivity names only existing nodes.
  for (int e = 0; e < Mesh().NumElements(); ++e)
    for (int i = 0; i < 8; ++i) EXPECT_LT(Mesh().ConstGetElementData().Connectivity(e)[i], 24);
}

TEST_F(edt_DeleteTest, TheStepUndoesAndRedoes) {
  std::shared_ptr<gme_Mesh const> before(Mesh().Copy());
  Delete({1, 3}, true);
  atr_String label;
  ASSERT_TRUE(history()->HasUndo(List(), Scope(), &label));
  EXPECT_EQ(label.Std(), "Delete elements");
  EXPECT_EQ(Mesh().NumElements(), 4);
  ASSERT_TRUE(history()->Undo(List(), Scope()));
  EXPECT_TRUE(Mesh().SameContent(*before));
  EXPECT_EQ(Codes(List(), "Pair"), (std::vector<int>{4, 5}));
  EXPECT_EQ(Codes(List(), "Last"), (std::vector<int>{1, 5}));
  ASSERT_TRUE(history()->HasRedo(List(), Scope(), &label));
  ASSERT_TRUE(history()->Redo(List(), Scope()));
  EXPECT_EQ(Mesh().NumElements(), 4);
  EXPECT_EQ(Codes(List(), "Pair"), (std::vector<int>{2, 3}));
  EXPECT_EQ(Codes(List(), "Last"), (std::vector<int>{3}));
}

TEST_F(edt_DeleteTest, AKeyWithoutAMeshChangesNothing) {
  std::shared_ptr<gme_Mesh const> before(Mesh().Copy());
  edtK_MeshEditWork work(&List());
  work.SetHits(Elements({0}, 7));
  try {
    work.DeleteElements(object.get(), false);
    ADD_FAILURE() << "no error";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(e.AsString().Std(), "There is no mesh to edit.");
  }
  EXPECT_TRUE(Mesh().SameContent(*before));
  EXPECT_FALSE(history()->HasUndo(List(), Scope()));
}

// The query tool of generated meshes is told the maps of a deletion; one
// that fails makes the whole step fail.
class RecordingTool : public brp_MeshQueryDelete {
public:
  explicit RecordingTool(bool fail, std::vector<int>* elements) : fail_(fail), elements_(elements) {}
  bool UpdateDiscreteEntities(gme_Mesh&, gml_GeometricModel const*, cow_List<int> const&,
                              cow_List<int> const& elementMap) const override {
    for (int i : elementMap) elements_->push_back(i);
    if (fail_) throw std::runtime_error("associations lost");
    return true;
  }

private:
  bool fail_;
  std::vector<int>* elements_;
};

TEST_F(edt_DeleteTest, GeneratedMeshesPassTheElementMapAndAFailureLeavesNothing) {
  std::unique_ptr<ome_Mesh> hexes = tst_HexBlock(6, 1, 1);
  auto native = std::make_shared<gme_Mesh>(std::make_unique<bme_NodeData>(hexes->ConstGetNodeData()),
                                           std::make_unique<bme_ElementData>(hexes->ConstGetElementData()),
                                           gme_Mesh::Native);
  mes_SetMesh(List(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(native));
  std::vector<int> passed;
  edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<RecordingTool>(false, &passed));
  Delete({2, 4}, false);
  EXPECT_EQ(passed, (std::vector<int>{0, 1, -1, 2, -1, 3}));
  EXPECT_EQ(Mesh().NumElements(), 4);
  EXPECT_TRUE(history()->HasUndo(List(), Scope()));
  int const steps = history()->NumUndo();

  std::shared_ptr<gme_Mesh const> before(Mesh().Copy());
  std::vector<int> const pair = Codes(List(), "Pair"), last = Codes(List(), "Last");
  edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<RecordingTool>(true, &passed));
  EXPECT_THROW(Delete({0}, false), std::runtime_error);
  EXPECT_TRUE(Mesh().SameContent(*before));
  EXPECT_EQ(Codes(List(), "Pair"), pair);
  EXPECT_EQ(Codes(List(), "Last"), last);
  EXPECT_EQ(history()->NumUndo(), steps);
  // A tool that cannot move associations: the step is refused whole.
  edtK_MeshEditToolset::Instance()->RegisterNativeMeshQueryTool(std::make_unique<brp_MeshQueryDelete>());
  try {
    Delete({0}, false);
    ADD_FAILURE() << "no error";
  } catch (nex_TextException const& e) {
    EXPECT_EQ(e.AsString().Std(),
              "Failed to update association between geometry and mesh.\nYour mesh may be in an invalid state.");
  }
  EXPECT_TRUE(Mesh().SameContent(*before));
  EXPECT_EQ(Codes(List(), "Last"), last);
  EXPECT_EQ(history()->NumUndo(), steps);
}

}  // namespace
