// Undo records of mesh edits: the associations of a native mesh around one
// component, and the whole mesh of an id with its mesh sets.
#include <vector>

#include "mem_OwnedAs.h"
#include "mgt_FeatureMeshPart.h"
#include "mgt_Fixture.h"
#include "mgt_MeshBackup.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"

namespace {

std::vector<int> Bits(omi_BlkBitVect const& bits) {
  std::vector<int> out;
  for (int b = 0; b < 8; ++b)
    if (bits.Test(uint32_t(b))) out.push_back(b);
  return out;
}

// A native mesh with `vertices` discrete vertices and nothing else.
std::unique_ptr<msh_Mesh> WithVertices(int vertices) {
  std::unique_ptr<ome_Mesh> hex = tst_HexBlock(1, 1, 1);
  auto mesh = std::make_unique<msh_Mesh3D>(1000, std::make_unique<bme_NodeData>(hex->ConstGetNodeData()),
                                           std::make_unique<bme_ElementData>(hex->ConstGetElementData()));
  auto dvl = std::make_unique<msh_DVertexArray>();
  for (int i = 0; i < vertices; ++i) dvl->Append(std::make_unique<msh_DVertex>(i % 8, nullptr));
  mesh->SetDvl(std::move(dvl));
  return mesh;
}

class mgt_BackupTest : public mgt_Fixture {
protected:
  void TearDown() override {
    omi_Singleton<gme_MeshUndoStack>::Instance()->EnableCache(true);
    mgt_Fixture::TearDown();
  }
  ptoK_Part& Writable(bas_Mdb& mdb, char const* name) { return ptoK_GetPartRepos(mdb, "Model-1").Get(name); }
  static rgnF_MeshSet* ElementSet(cow_String const& name, std::vector<int> const& elements) {
    auto* s = new rgnF_MeshSet(nullptr, name, rgnC_ELEMENTS);
    for (int e : elements) s->AddRecord(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
    return s;
  }
  static cow_List<rgnF_MeshRecord> RecordsOf(ftr_FeatureList const& list, char const* name) {
    auto const* s = dynamic_cast<rgnF_MeshSet const*>(rgnF_Utils::GetSet(list, name));
    return s ? s->Records() : cow_List<rgnF_MeshRecord>();
  }
};

TEST_F(mgt_BackupTest, AssociationBackupSizes) {
  gml_GeometricComponent const* face = BoxModel().GetFace(1);
  struct Case {
    char const* name;
    int vertices;
    gml_GeometricComponent const* component;
    std::size_t size;
    bool taken;
  };
  std::vector<Case> const cases = {
      {"FaceWith20Vertices", 20, face, 1, true},
      {"FaceWith40Vertices", 40, face, 2, true},
      {"FaceWith15Vertices", 15, face, 1, true},
      {"VertexWith40Vertices", 40, BoxModel().GetVertex(1), 2, true},
      {"CellIsNotTaken", 40, BoxModel().GetCell(1), 1, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<msh_Mesh> mesh = WithVertices(c.vertices);
    mgt_MeshAssociationBackup backup("Edit", mesh.get(), 1000, c.component);
    EXPECT_EQ(backup.Size(), c.size);
    EXPECT_EQ(backup.IsTaken(), c.taken);
    EXPECT_EQ(backup.Label().Std(), "Edit");
  }
  mgt_MeshAssociationBackup none("Edit", nullptr, 1000, face);
  EXPECT_FALSE(none.IsTaken());
  EXPECT_FALSE(none.Undo(nullptr));
  // A refused reservation leaves the record not taken.
  omi_Singleton<gme_MeshUndoStack>::Instance()->EnableCache(false);
  std::unique_ptr<msh_Mesh> mesh = WithVertices(20);
  EXPECT_FALSE(mgt_MeshAssociationBackup("Edit", mesh.get(), 1000, face).IsTaken());
  EXPECT_FALSE(mgt_MeshBackup(nullptr, 1000, "Edit", true).IsTaken());
  EXPECT_EQ(mgt_MeshBackup(nullptr, 1000, "Edit", true).Size(), 0u);
}

TEST_F(mgt_BackupTest, AssociationUndoExchangesTheDiscreteEntities) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = Writable(mdb, "Part-1");
  ftr_FeatureList& list = part.GetFeatureList();
  auto const* mesh = dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(list, 1000));
  ASSERT_NE(mesh, nullptr);
  int vertices = mesh->Dvl()->NumDEntities(), faces = mesh->Dfl()->NumDEntities();
  mgt_MeshAssociationBackup backup("Edit", mesh, 1000, BoxModel().GetFace(2));
  ASSERT_TRUE(backup.IsTaken());
  // The edit: the mesh loses its discrete vertices and faces.
  std::shared_ptr<msh_Mesh> edited = mem_OwnedAs<msh_Mesh>(mesh->Copy());
  edited->SetDvl(std::make_unique<msh_DVertexArray>());
  edited->SetDfl(nullptr);
  ptoK_SetMesh(part, edited);
  ASSERT_TRUE(backup.Undo(&list));
  auto const* undone = dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(list, 1000));
  EXPECT_EQ(undone->Dvl()->NumDEntities(), vertices);
  ASSERT_NE(undone->Dfl(), nullptr);
  EXPECT_EQ(undone->Dfl()->NumDEntities(), faces);
  EXPECT_TRUE(undone->SameContent(*mesh));
  ASSERT_TRUE(backup.Undo(&list));  // redo
  auto const* redone = dynamic_cast<msh_Mesh const*>(ftr_ConstGetGmeMesh(list, 1000));
  EXPECT_EQ(redone->Dvl()->NumDEntities(), 0);
  EXPECT_EQ(redone->Dfl(), nullptr);
  // Without a native mesh of the id there is nothing to exchange.
  EXPECT_FALSE(backup.Undo(&Writable(mdb, "Mesh-1").GetFeatureList()));
  EXPECT_FALSE(backup.Undo(nullptr));
}

TEST_F(mgt_BackupTest, BackupOfAnIdWithoutMesh) {
  bas_Mdb mdb = bas_Basis::Fetch();
  mgt_MeshBackup backup(&Writable(mdb, "Bare").GetFeatureList(), 1000, "Edit", true);
  EXPECT_TRUE(backup.IsTaken());
  EXPECT_EQ(backup.Size(), 1u);
  EXPECT_EQ(backup.HeldMesh(), nullptr);
  // The edit made a mesh: bits 1 and 3.
  std::shared_ptr<gme_Mesh const> made(tst_HexBlock(1, 1, 1));
  backup.PrePost(made.get());
  EXPECT_EQ(Bits(backup.ChangeBits()), (std::vector<int>{1, 3}));
  ptoK_SetMesh(Writable(mdb, "Bare"), std::const_pointer_cast<gme_Mesh>(made));
  ASSERT_TRUE(backup.Undo(&Writable(mdb, "Bare").GetFeatureList()));
  EXPECT_EQ(ptoK_ConstGetMesh(Writable(mdb, "Bare")), nullptr);
  EXPECT_EQ(backup.Size(), 1u);  // it now holds the hexahedron
  ASSERT_NE(backup.HeldMesh(), nullptr);
}

// Backups of the mesh of a part made by the orphan-mesh feature and of its
// instance's: undo puts the feature's mesh back, the same record redoes.
TEST_F(mgt_BackupTest, UndoAndRedoOnOrphanMeshFeatureParts) {
  int const instance = mgt_AddFeatureMeshPart();
  ASSERT_GT(instance, 0);
  bas_Mdb work = bas_Basis::Fetch();
  bas_WorkingScope working(work);
  struct Row {
    char const* name;
    ftr_FeatureList* list;
    int id;
  } const rows[] = {{"part", &Writable(work, "Made").GetFeatureList(), ftr_OWNER_ID},
                    {"instance", &work.GetModel("Model-1")->GetRootAssembly().GetFeatureList(), instance}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::shared_ptr<gme_Mesh const> before(ftr_ConstGetGmeMesh(*row.list, row.id)->Copy());
    ASSERT_TRUE(dynamic_cast<ome_Mesh const*>(before.get()));
    mgt_MeshBackup backup(row.list, unsigned(row.id), "Edit", true);
    ASSERT_TRUE(backup.IsTaken());
    EXPECT_EQ(backup.Size(), 2u);
    std::shared_ptr<gme_Mesh> after(before->Copy());
    after->AppendMesh(*tst_HexBlock(1, 1, 1, 2, 0, 0));
    after->UpdateMeshTimeStamp(0, before->MeshTimeStamp(0) + 10);
    backup.PrePost(after.get());
    mgt_MeshPart(row.id == ftr_OWNER_ID ? static_cast<ftr_PrimaryObject const*>(&Writable(work, "Made"))
                                        : &work.GetModel("Model-1")->GetRootAssembly(),
                 unsigned(row.id))
        .SetMesh(after);
    ASSERT_TRUE(backup.Undo(row.list));
    ASSERT_NE(ftr_ConstGetGmeMesh(*row.list, row.id), nullptr);
    EXPECT_TRUE(ftr_ConstGetGmeMesh(*row.list, row.id)->SameContent(*before));
    ASSERT_TRUE(backup.Undo(row.list));
    EXPECT_TRUE(ftr_ConstGetGmeMesh(*row.list, row.id)->SameContent(*after));
    EXPECT_EQ(ftr_ConstGetGmeMesh(*row.list, row.id)->NumElements(), 3);
  }
}

// An edit hands its backup over with the mesh (mes_SetMesh through the
// handle): the history gives it the edit's result, and undoes and redoes
// it within the scope of the object's mesh keys, sets included.
TEST_F(mgt_BackupTest, BackupsGoOntoTheUndoHistoryWithTheirEdit) {
  int const instance = mgt_AddFeatureMeshPart();
  ASSERT_GT(instance, 0);
  bas_Mdb work = bas_Basis::Fetch();
  bas_WorkingScope working(work);
  gme_MeshUndoStack& history = *omi_Singleton<gme_MeshUndoStack>::Instance();
  struct Row {
    char const* name;
    ftr_PrimaryObject const* object;
    ftr_FeatureList* list;
    int id;
  } const rows[] = {
      {"part", &Writable(work, "Made"), &Writable(work, "Made").GetFeatureList(), ftr_OWNER_ID},
      {"instance", &work.GetModel("Model-1")->GetRootAssembly(),
       &work.GetModel("Model-1")->GetRootAssembly().GetFeatureList(), instance}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<rgnF_MeshSet> saved(ElementSet("Saved", {0, 1}));
    saved->ReplaceSetData({rgnF_MeshRecord{1003, row.id, 0, 116}, rgnF_MeshRecord{1003, row.id, 1, 116}});
    saved->SetFeatureList(row.list);
    ASSERT_TRUE(row.list->RegenerateFeatureAndAppend(std::move(saved)));
    // The undo scope: the mesh keys of the object's handles.
    cow_List<int> scope;
    mgt_MeshPartArray handles(row.object, true);
    for (int i = 0; i < handles.Count(); ++i) scope.Append(int(handles.ConstGet(i).GetID()));
    ASSERT_TRUE(scope.Contains(row.id));
    EXPECT_FALSE(history.HasUndo(*row.list, scope));

    std::shared_ptr<gme_Mesh const> before(ftr_ConstGetGmeMesh(*row.list, row.id)->Copy());
    gme_MeshUndoWrapper undo;
    mgt_MeshBackup* backup =
        undo.Set(std::make_unique<mgt_MeshBackup>(row.list, unsigned(row.id), "Merge nodes", true));
    std::shared_ptr<gme_Mesh> after(before->Copy());
    after->AppendMesh(*tst_HexBlock(1, 1, 1, 2, 0, 0));
    after->UpdateMeshTimeStamp(0, before->MeshTimeStamp(0) + 10);
    after->UpdateMeshTimeStamp(3, before->MeshTimeStamp(3) + 10);
    dynamic_cast<rgnF_MeshSet*>(row.list->Get(row.list->GetId("Saved")))->ReplaceSetData({});
    mgt_MeshPart(row.object, unsigned(row.id)).SetMesh(after, &undo);
    EXPECT_FALSE(undo.HoldsRecord());
    EXPECT_EQ(Bits(backup->ChangeBits()), (std::vector<int>{0, 3}));  // given by the history

    atr_String label;
    ASSERT_TRUE(history.HasUndo(*row.list, scope, &label));
    EXPECT_EQ(label.Std(), "Merge nodes");
    EXPECT_FALSE(history.HasUndo(*row.list, cow_List<int>({row.id + 1})));
    ASSERT_TRUE(history.Undo(*row.list, scope));
    EXPECT_TRUE(ftr_ConstGetGmeMesh(*row.list, row.id)->SameContent(*before));
    EXPECT_EQ(RecordsOf(*row.list, "Saved").Length(), 2);
    EXPECT_TRUE(backup->IsUndone());
    EXPECT_FALSE(history.HasUndo(*row.list, scope));
    ASSERT_TRUE(history.HasRedo(*row.list, scope, &label));
    EXPECT_EQ(label.Std(), "Merge nodes");
    ASSERT_TRUE(history.Redo(*row.list, scope));
    EXPECT_TRUE(ftr_ConstGetGmeMesh(*row.list, row.id)->SameContent(*after));
    EXPECT_EQ(RecordsOf(*row.list, "Saved").Length(), 0);
    EXPECT_EQ(ftr_ConstGetGmeMesh(*row.list, row.id)->NewestElemIndices(), (std::vector<int>{2}));
    EXPECT_FALSE(backup->IsUndone());
    // Undone once more, then a new edit of the key: the redo step goes.
    ASSERT_TRUE(history.Undo(*row.list, scope));
    gme_MeshUndoWrapper next;
    next.Set(std::make_unique<mgt_MeshBackup>(row.list, unsigned(row.id), "Delete elements", true));
    mgt_MeshPart(row.object, unsigned(row.id)).SetMesh(after, &next);
    EXPECT_FALSE(history.HasRedo(*row.list, scope));
    ASSERT_TRUE(history.HasUndo(*row.list, scope, &label));
    EXPECT_EQ(label.Std(), "Delete elements");
  }
}

// A backup the history had no room for is a step that cannot be undone:
// the undo fails and the step stays; with the cache off nothing is kept.
TEST_F(mgt_BackupTest, ABackupWithoutRoomIsAStepThatCannotUndo) {
  bas_Mdb work = bas_Basis::Fetch();
  ptoK_Part& part = Writable(work, "Mesh-1");
  ftr_FeatureList& list = part.GetFeatureList();
  gme_MeshUndoStack& history = *omi_Singleton<gme_MeshUndoStack>::Instance();
  cow_List<int> scope({ftr_OWNER_ID});
  std::size_t const max = history.MaxCacheSize();
  history.SetMaxCacheSize(1);  // the mesh has two elements
  gme_MeshUndoWrapper undo;
  undo.Set(std::make_unique<mgt_MeshBackup>(&list, ftr_OWNER_ID, "Split elements", true));
  history.SetMaxCacheSize(max);
  std::shared_ptr<gme_Mesh> after(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->Copy());
  after->AppendMesh(*tst_HexBlock(1, 1, 1, 2, 0, 0));
  mgt_MeshPart(&part).SetMesh(after, &undo);
  atr_String label;
  ASSERT_TRUE(history.HasUndo(list, scope, &label));
  EXPECT_EQ(label.Std(), "Split elements");
  EXPECT_FALSE(history.Undo(list, scope));
  EXPECT_TRUE(history.HasUndo(list, scope));
  EXPECT_EQ(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->NumElements(), 3);

  history.EnableCache(false);
  undo.Set(std::make_unique<mgt_MeshBackup>(&list, ftr_OWNER_ID, "Split elements", true));
  mgt_MeshPart(&part).SetMesh(after, &undo);
  EXPECT_FALSE(history.HasUndo(list, scope));
}

class mgt_BackupBitsTest : public mgt_BackupTest {
protected:
  void SetUp() override {
    mgt_BackupTest::SetUp();
    AddSet("Mesh-1", ElementSet("Saved", {0, 1}));
    mdb_ = bas_Basis::Fetch();
    list_ = &Writable(mdb_, "Mesh-1").GetFeatureList();
    before_ = std::shared_ptr<gme_Mesh const>(ftr_ConstGetGmeMesh(*list_, 1000)->Copy());
    backup_ = std::make_unique<mgt_MeshBackup>(list_, 1000, "Edit", true);
    ASSERT_TRUE(backup_->IsTaken());
    EXPECT_EQ(backup_->Size(), 2u);
    EXPECT_EQ(backup_->NumSavedSets(), 1);
  }
  // The edit: a third hexahedron appended (new labels), the stamps of the
  // kinds given renewed; a set made after the backup names the new element
  // and the saved set loses its records.
  void Edit(std::vector<int> const& kinds) {
    std::shared_ptr<gme_Mesh> result(before_->Copy());
    result->AppendMesh(*tst_HexBlock(1, 1, 1, 2, 0, 0));
    for (int k : kinds) result->UpdateMeshTimeStamp(k, before_->MeshTimeStamp(k) + 10);
    backup_->PrePost(result.get());
    ptoK_SetMesh(Writable(mdb_, "Mesh-1"), result);
    after_ = result;
    std::unique_ptr<rgnF_MeshSet> late(ElementSet("Late", {0, 2}));
    late->SetFeatureList(list_);
    ASSERT_TRUE(list_->RegenerateFeatureAndAppend(std::move(late)));
    dynamic_cast<rgnF_MeshSet*>(list_->Get(list_->GetId("Saved")))->ReplaceSetData({});
  }
  gme_Mesh const* Current() const { return ftr_ConstGetGmeMesh(*list_, 1000); }

  bas_Mdb mdb_;
  ftr_FeatureList* list_ = nullptr;
  std::shared_ptr<gme_Mesh const> before_, after_;
  std::unique_ptr<mgt_MeshBackup> backup_;
};

TEST_F(mgt_BackupBitsTest, NodesAddedAndOrientationRenewTheirCounterparts) {
  Edit({1, 5});
  EXPECT_EQ(Bits(backup_->ChangeBits()), (std::vector<int>{1, 5}));
  long stamps[gme_Mesh::NumStampKinds];
  for (int k = 0; k < gme_Mesh::NumStampKinds; ++k) stamps[k] = before_->MeshTimeStamp(k);
  ASSERT_TRUE(backup_->Undo(list_));
  EXPECT_EQ(Bits(backup_->ChangeBits()), (std::vector<int>{2, 5}));
  gme_Mesh const* undone = Current();
  ASSERT_NE(undone, nullptr);
  EXPECT_TRUE(undone->SameContent(*before_));
  for (int k = 0; k < gme_Mesh::NumStampKinds; ++k) {
    SCOPED_TRACE(k);
    if (k == 2 || k == 5)
      EXPECT_GT(undone->MeshTimeStamp(k), stamps[k]);
    else
      EXPECT_EQ(undone->MeshTimeStamp(k), stamps[k]);
  }
  EXPECT_TRUE(undone->IsEdited());
  EXPECT_TRUE(undone->NewestNodeIndices().empty());
  EXPECT_TRUE(undone->NewestElemIndices().empty());
  // The saved set is put back; the later one is left as it was.
  EXPECT_EQ(RecordsOf(*list_, "Saved").Length(), 2);
  EXPECT_EQ(RecordsOf(*list_, "Late").Length(), 2);
}

TEST_F(mgt_BackupBitsTest, AnOverallChangeStripsUnsavedSetsAndMarksTheNewest) {
  Edit({0, 3});
  EXPECT_EQ(Bits(backup_->ChangeBits()), (std::vector<int>{0, 3}));
  long stamps[gme_Mesh::NumStampKinds];
  for (int k = 0; k < gme_Mesh::NumStampKinds; ++k) stamps[k] = before_->MeshTimeStamp(k);
  ASSERT_TRUE(backup_->Undo(list_));
  EXPECT_EQ(Bits(backup_->ChangeBits()), (std::vector<int>{0, 3}));
  gme_Mesh const* undone = Current();
  EXPECT_TRUE(undone->SameContent(*before_));
  for (int k = 0; k < gme_Mesh::NumStampKinds; ++k) {
    SCOPED_TRACE(k);
    if (k == 0)
      EXPECT_GT(undone->MeshTimeStamp(k), stamps[k]);
    else
      EXPECT_EQ(undone->MeshTimeStamp(k), stamps[k]);
  }
  EXPECT_EQ(RecordsOf(*list_, "Saved").Length(), 2);
  EXPECT_EQ(RecordsOf(*list_, "Late").Length(), 0);
  EXPECT_TRUE(undone->NewestElemIndices().empty());  // the mesh put back has no element the edit lacked

  // The redo: the edit's mesh and sets come back, its new element marked.
  ASSERT_TRUE(backup_->Undo(list_));
  gme_Mesh const* redone = Current();
  EXPECT_TRUE(redone->SameContent(*after_));
  EXPECT_EQ(redone->NewestElemIndices(), (std::vector<int>{2}));
  EXPECT_EQ(RecordsOf(*list_, "Saved").Length(), 0);
  EXPECT_EQ(RecordsOf(*list_, "Late").Length(), 2);
  // And undo once more gives the first state again.
  ASSERT_TRUE(backup_->Undo(list_));
  EXPECT_TRUE(Current()->SameContent(*before_));
  EXPECT_EQ(RecordsOf(*list_, "Saved").Length(), 2);
}

TEST_F(mgt_BackupBitsTest, ADeletedMeshComesBack) {
  backup_->PrePost(nullptr);
  EXPECT_EQ(Bits(backup_->ChangeBits()), (std::vector<int>{2, 4}));
  list_->DeleteMesh(1000);
  ASSERT_TRUE(backup_->Undo(list_));
  ASSERT_NE(Current(), nullptr);
  EXPECT_TRUE(Current()->SameContent(*before_));
  EXPECT_FALSE(backup_->Undo(nullptr));
}

}  // namespace
