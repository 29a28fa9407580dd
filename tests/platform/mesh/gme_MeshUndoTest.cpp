// The mesh store and the undo history: a committed edit can be undone and
// redone, a failed edit leaves neither a change nor a record.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "mes_MeshStore.h"
#include "nex_Exception.h"
#include "tst_Mesh.h"

namespace {

class gme_MeshUndoFixture : public ::testing::Test {
protected:
  void SetUp() override {
    store_.Replace(ftr_OWNER_ID, tst_HexBlock(2, 2, 2));
    gme_MeshUndoHistory::Instance()->Reset();
  }
  void TearDown() override { gme_MeshUndoHistory::Finalize(); }

  // One edit by the store protocol: moves node 0 to x = -1, deletes the
  // last element, and fails before committing when asked to.
  void MoveNodeAndDropElement(bool fail) {
    std::unique_ptr<gme_Mesh> mesh = mes_GetMesh(store_, ftr_OWNER_ID);
    ASSERT_NE(mesh, nullptr);
    gme_MeshUndoWrapper undo;
    if (History().Reserve(std::size_t(mesh->NumElements()))) undo.Set(std::make_unique<gme_MeshReplaceUndo>());
    mesh->GetNodeData().SetCoords(0, -1, 0, 0);
    std::vector<int> map(std::size_t(mesh->NumElements()));
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = int(i);
    map.back() = -1;
    mesh->RenumberElements(map);
    mesh->SetEdited(true);
    if (fail) NEX_THROW(nex_TextException(atr_String("edit failed")));
    mes_SetMesh(store_, ftr_OWNER_ID, std::move(mesh), undo);
    EXPECT_FALSE(undo.HoldsRecord());
  }

  gme_MeshUndoStack& History() { return *gme_MeshUndoHistory::Instance(); }
  gme_Mesh const& Part() { return *mes_ConstGetMesh(store_, ftr_OWNER_ID); }

  mes_MeshStore store_;
};

}  // namespace

// Undo of a completed edit restores the mesh; redo brings the edit back.
TEST_F(gme_MeshUndoFixture, UndoRestoresACompletedEdit) {
  gme_Mesh const* original = &Part();
  auto before = std::unique_ptr<gme_Mesh>(original->Copy());
  MoveNodeAndDropElement(false);
  EXPECT_EQ(Part().NumElements(), 7);
  EXPECT_EQ(Part().ConstGetNodeData().Coords(0)[0], -1.0);
  EXPECT_TRUE(Part().IsEdited());
  EXPECT_TRUE(History().HasUndo(store_));
  EXPECT_FALSE(History().HasRedo(store_));
  EXPECT_EQ(History().CachedSize(), 8u);

  EXPECT_TRUE(History().Undo(store_));
  EXPECT_EQ(&Part(), original);  // the very mesh the edit replaced
  EXPECT_TRUE(Part().SameContent(*before));
  EXPECT_FALSE(Part().IsEdited());
  EXPECT_FALSE(History().HasUndo(store_));
  EXPECT_TRUE(History().HasRedo(store_));

  EXPECT_TRUE(History().Redo(store_));
  EXPECT_EQ(Part().NumElements(), 7);
  EXPECT_EQ(Part().ConstGetNodeData().Coords(0)[0], -1.0);
  EXPECT_TRUE(History().Undo(store_));
  EXPECT_FALSE(History().Undo(store_));

  // A new edit after an undo clears the redo.
  MoveNodeAndDropElement(false);
  EXPECT_FALSE(History().HasRedo(store_));
  EXPECT_EQ(History().NumUndo(), 1);
}

// An edit that throws before committing leaves the stored mesh untouched
// and nothing in the history.
TEST_F(gme_MeshUndoFixture, FailedEditLeavesNoRecord) {
  gme_Mesh const* original = &Part();
  auto before = std::unique_ptr<gme_Mesh>(original->Copy());
  EXPECT_THROW(MoveNodeAndDropElement(true), nex_TextException);
  EXPECT_EQ(&Part(), original);
  EXPECT_TRUE(Part().SameContent(*before));
  EXPECT_EQ(Part().NumElements(), 8);
  EXPECT_FALSE(History().HasUndo(store_));
  EXPECT_EQ(History().NumUndo(), 0);
  EXPECT_EQ(History().CachedSize(), 0u);
}

// A record that cannot fit the cache is refused: the edit still happens but
// cannot be undone. Suspending or switching off the cache keeps no records,
// and the oldest records make room for new ones.
TEST_F(gme_MeshUndoFixture, CacheLimitsAndSuspension) {
  History().SetMaxCacheSize(4);
  EXPECT_FALSE(History().Reserve(8));
  MoveNodeAndDropElement(false);
  EXPECT_EQ(Part().NumElements(), 7);
  EXPECT_FALSE(History().HasUndo(store_));

  History().SetMaxCacheSize(15);
  MoveNodeAndDropElement(false);  // record of 7 elements
  MoveNodeAndDropElement(false);  // 6
  MoveNodeAndDropElement(false);  // 5: the oldest goes
  EXPECT_EQ(History().NumUndo(), 2);
  EXPECT_EQ(History().CachedSize(), 11u);

  History().SetSuspended(true);
  MoveNodeAndDropElement(false);
  EXPECT_EQ(History().NumUndo(), 2);
  History().SetSuspended(false);

  History().EnableCache(false);
  EXPECT_EQ(History().NumUndo(), 0);
  MoveNodeAndDropElement(false);
  EXPECT_FALSE(History().HasUndo(store_));
  History().EnableCache(true);
}

// Records belong to their store: undo in one store never touches another,
// and a store that goes takes its records with it.
TEST_F(gme_MeshUndoFixture, RecordsBelongToTheirStore) {
  auto other = std::make_unique<mes_MeshStore>();
  other->Replace(4, tst_HexBlock(1, 1, 1));
  {
    std::unique_ptr<gme_Mesh> m = mes_GetMesh(*other, 4);
    gme_MeshUndoWrapper undo;
    undo.Set(std::make_unique<gme_MeshReplaceUndo>());
    m->GetNodeData().SetCoords(0, 5, 5, 5);
    mes_SetMesh(*other, 4, std::move(m), undo);
  }
  MoveNodeAndDropElement(false);
  EXPECT_TRUE(History().Undo(*other));
  EXPECT_EQ(mes_ConstGetMesh(*other, 4)->ConstGetNodeData().Coords(0)[0], 0.0);
  EXPECT_EQ(Part().NumElements(), 7);
  EXPECT_TRUE(History().HasRedo(*other));
  other.reset();
  EXPECT_EQ(History().NumRedo(), 0);
  EXPECT_EQ(History().NumUndo(), 1);

  // Creating a mesh where there was none is undone by removing it.
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<gme_MeshReplaceUndo>());
  mes_SetMesh(store_, 7, tst_QuadBlock(1, 1), undo);
  EXPECT_NE(mes_ConstGetMesh(store_, 7), nullptr);
  EXPECT_EQ(mes_GetMesh(store_, 8), nullptr);
  EXPECT_TRUE(History().Undo(store_));
  EXPECT_EQ(mes_ConstGetMesh(store_, 7), nullptr);
  EXPECT_EQ(store_.Keys(), std::vector<int>{1000});
}

namespace {
// A record that counts its undos and keeps the result it was given.
class CountingUndo : public gme_MeshUndoObject {
public:
  CountingUndo(char const* label, int key, int* undos) : gme_MeshUndoObject(label, key), undos_(undos) {}
  bool Undo(ftr_FeatureList* list) override {
    ++*undos_;
    return gme_MeshUndoObject::Undo(list);
  }
  std::size_t Size() const override { return 1; }
  void PrePost(gme_Mesh const* result) override { result_ = result; }
  gme_Mesh const* result_ = nullptr;

private:
  int* undos_;
};

// Commits `mesh` for the key of the list with a counting record.
CountingUndo* Commit(ftr_FeatureList& list, int key, char const* label, int* undos) {
  gme_MeshUndoWrapper undo;
  CountingUndo* record = undo.Set(std::make_unique<CountingUndo>(label, key, undos));
  mes_SetMesh(list, key, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)), undo);
  EXPECT_FALSE(undo.HoldsRecord());
  return record;
}
}  // namespace

// Steps on the meshes of a feature list belong to the list and its copies
// (a command's working copy), newest first within the scope of mesh keys.
TEST_F(gme_MeshUndoFixture, StepsOfAFeatureListFollowItsScope) {
  ftr_FeatureList list;
  int undos = 0;
  CountingUndo* first = Commit(list, ftr_OWNER_ID, "Merge nodes", &undos);
  EXPECT_EQ(first->result_, ftr_ConstGetGmeMesh(list, ftr_OWNER_ID));  // given the edit's result
  Commit(list, 7, "Delete elements", &undos);
  ftr_FeatureList working(list), other;
  cow_List<int> const part({ftr_OWNER_ID}), all({ftr_OWNER_ID, 7});
  atr_String label;
  ASSERT_TRUE(History().HasUndo(working, all, &label));
  EXPECT_EQ(label.Std(), "Delete elements");
  ASSERT_TRUE(History().HasUndo(working, part, &label));
  EXPECT_EQ(label.Std(), "Merge nodes");
  EXPECT_FALSE(History().HasUndo(other, all));
  EXPECT_FALSE(History().HasUndo(list, cow_List<int>()));
  EXPECT_FALSE(History().Undo(other, all));
  EXPECT_FALSE(History().HasUndo(store_));  // stores and lists apart

  ASSERT_TRUE(History().Undo(working, part));
  EXPECT_TRUE(first->IsUndone());
  EXPECT_TRUE(History().HasRedo(list, part, &label));
  EXPECT_EQ(label.Std(), "Merge nodes");
  EXPECT_FALSE(History().HasRedo(list, cow_List<int>({7})));
  ASSERT_TRUE(History().Undo(working, all));  // now key 7's
  EXPECT_FALSE(History().HasUndo(list, all));
  ASSERT_TRUE(History().Redo(list, all));  // the newest undone first
  EXPECT_TRUE(History().HasUndo(list, cow_List<int>({7})));
  EXPECT_EQ(undos, 3);

  // A new step of a key drops that key's redo steps only; a suspended
  // history, or one with the cache off, keeps nothing.
  Commit(list, 7, "Split edge", &undos);
  EXPECT_TRUE(History().HasRedo(list, part));
  Commit(list, ftr_OWNER_ID, "Swap diagonal", &undos);
  EXPECT_FALSE(History().HasRedo(list, all));
  int const steps = History().NumUndo();
  History().SetSuspended(true);
  Commit(list, 7, "Collapse edge", &undos);
  History().SetSuspended(false);
  EXPECT_EQ(History().NumUndo(), steps);
  // A record never handed over goes with its wrapper.
  {
    gme_MeshUndoWrapper undo;
    undo.Set(std::make_unique<CountingUndo>("Offset mesh", 7, &undos));
  }
  EXPECT_EQ(History().NumUndo(), steps);
}

// Time stamps by kind and the origin of each mesh class.
TEST(gme_Mesh, StampsAndOrigins) {
  auto orphan = tst_HexBlock(1, 1, 1);
  EXPECT_EQ(orphan->Origin(), gme_Mesh::Orphan);
  EXPECT_EQ(orphan->TypeId(), ome_Mesh::ClassTypeId);
  orphan->UpdateMeshTimeStamp(gme_Mesh::ElementsChanged, 42);
  EXPECT_EQ(orphan->MeshTimeStamp(4), 42);
  EXPECT_EQ(orphan->MeshTimeStamp(1), 0);
  orphan->UpdateMeshTimeStamp(gme_Mesh::Overall, 7);
  orphan->UpdateMeshTimeStamp(gme_Mesh::ElementsFlipped, 9);
  EXPECT_EQ(orphan->MeshTimeStamp(0), 7);
  EXPECT_EQ(orphan->MeshTimeStamp(6), 9);
  EXPECT_THROW(orphan->UpdateMeshTimeStamp(7, 1), nex_TextException);
  EXPECT_THROW(orphan->MeshTimeStamp(-1), nex_TextException);
  std::unique_ptr<gme_Mesh> copy(orphan->Copy());
  EXPECT_EQ(copy->TypeId(), ome_Mesh::ClassTypeId);
  EXPECT_EQ(static_cast<ome_Mesh&>(*copy).Instance(), 1000);
  orphan->SetQualityEvaluator(std::make_shared<int>(3));
  EXPECT_TRUE(orphan->HasQualityEvaluator());
  orphan->ClearQualityEvaluator();
  EXPECT_FALSE(orphan->HasQualityEvaluator());
}
