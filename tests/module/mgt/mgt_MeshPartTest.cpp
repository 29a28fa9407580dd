// The mesh-part handle and the array of the handles of a part object.
#include <functional>
#include <string>
#include <vector>

#include "asoF_PartInstance.h"
#include "gme_MeshUndo.h"
#include "mgt_FeatureMeshPart.h"
#include "mgt_Fixture.h"
#include "mgt_MeshPart.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "nex_Exception.h"
#include "ome_Mesh.h"
#include "omu_CommandException.h"

namespace {

class mgt_MeshPartTest : public mgt_Fixture {
protected:
  ftr_PrimaryObject const& Object(char const* name) const { return PartNamed(name); }
};

struct HandleCase {
  std::string name;
  std::function<mgt_MeshPart()> make;
  unsigned id;
  bool part, instance, geometry, orphan, mesh, native, orphanMesh;
  int space;
  std::string label;
};

TEST_F(mgt_MeshPartTest, HandlesAnswerForWhatTheyReach) {
  std::vector<HandleCase> const cases = {
      {"PartTakesId1000", [&] { return mgt_MeshPart(&Part(), 7); }, 1000, true, false, true, false, true, true, false,
       2000, "Part-1"},
      {"PartByPointer", [&] { return mgt_MeshPart(&PartNamed("Part-1")); }, 1000, true, false, true, false, true, true,
       false, 2000, "Part-1"},
      {"OrphanMeshPart", [&] { return mgt_MeshPart(&MeshPart(), 1000); }, 1000, true, false, false, true, true, false,
       true, 2000, "Mesh-1"},
      {"InstanceOfMeshedPart", [&] { return mgt_MeshPart(&Assembly(), unsigned(instance1)); }, unsigned(instance1),
       false, true, true, false, true, true, false, 2000, "Part-1-1"},
      {"InstanceOfOrphanMesh", [&] { return mgt_MeshPart(&Assembly(), unsigned(meshInstance)); },
       unsigned(meshInstance), false, true, false, true, true, false, true, 2000, "Mesh-1-1"},
      {"InstanceWithoutMesh", [&] { return mgt_MeshPart(&Assembly(), unsigned(bareInstance)); },
       unsigned(bareInstance), false, true, true, false, false, false, false, 2000, "Bare-1"},
      {"PartWithoutMesh", [&] { return mgt_MeshPart(&Object("Bare"), 1000); }, 1000, true, false, true, false, false,
       false, false, 2000, "Bare"},
      {"AssemblyIdWithoutInstance", [&] { return mgt_MeshPart(&Assembly(), 99999); }, 99999, false, false, false,
       false, false, false, false, ftr_Theory::ASSEMBLY, ""},
      {"EmptyHandle", [] { return mgt_MeshPart(); }, 0, false, false, false, false, false, false, false, mgt_NO_SPACE,
       ""},
      {"NullPart", [] { return mgt_MeshPart(static_cast<ptoK_Part const*>(nullptr)); }, 1000, false, false, false,
       false, false, false, false, mgt_NO_SPACE, ""},
  };
  for (HandleCase const& c : cases) {
    SCOPED_TRACE(c.name);
    mgt_MeshPart h = c.make();
    EXPECT_EQ(h.GetID(), c.id);
    EXPECT_EQ(h.IsPart(), c.part);
    EXPECT_EQ(h.IsPartInstance(), c.instance);
    EXPECT_EQ(h.HasGeometry(), c.geometry);
    EXPECT_EQ(h.HasOrphanMesh(), c.orphan);
    EXPECT_EQ(h.HasMesh(), c.mesh);
    EXPECT_EQ(h.HasNativeMesh(), c.native);
    EXPECT_EQ(h.ConstGetOrphanMesh() != nullptr, c.orphanMesh);
    EXPECT_EQ(h.ConstGetNativeMesh() != nullptr, c.native);
    if (c.geometry) EXPECT_NE(h.ConstGetGM(), nullptr);
    EXPECT_EQ(h.GetSpace(), c.space);
    EXPECT_EQ(h.GetName().Std(), c.label);
    EXPECT_FALSE(h.IsDiscreteRigid());
    EXPECT_FALSE(h.IsEulerian());
    EXPECT_FALSE(h.IsDisplayBody());
  }
  // An orphan-mesh instance has a mesh with nodes, yet no native mesh.
  mgt_MeshPart orphan(&Assembly(), unsigned(meshInstance));
  ASSERT_NE(orphan.ConstGetMesh(), nullptr);
  EXPECT_GT(orphan.ConstGetMesh()->NumNodes(), 0);
  EXPECT_FALSE(orphan.HasNativeMesh());
}

TEST_F(mgt_MeshPartTest, EmptyHandleAnswersWithoutAFeatureList) {
  mgt_MeshPart h;
  EXPECT_EQ(h.ConstFeatureList(), nullptr);
  EXPECT_EQ(h.ConstGetMesh(), nullptr);
  EXPECT_EQ(h.GetTimestamp(ftr_TS_MESH), 0.0);
  EXPECT_FALSE(h.IsLocked());
  EXPECT_FALSE(h.IsLightweightInstance());
  EXPECT_FALSE(h.HasInitialStateField());
  h.SetMesh(nullptr);  // nothing to set it on
}

TEST_F(mgt_MeshPartTest, LocksAndTheoryAreReadThroughTheFeatureList) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_Part& part = ptoK_GetPartRepos(mdb, "Model-1").Get("Part-1");
  part.Lock();
  part.SetAnalysis(ftr_Theory::DISCRETE_RIGID);
  bas_Basis::Replace(mdb);
  mgt_MeshPart h(&Part(), 1000);
  EXPECT_TRUE(h.IsLocked());
  EXPECT_TRUE(h.IsDiscreteRigid());
  EXPECT_FALSE(h.IsLightweightInstance());  // only instances are lightweight
  // The fixture's instances are dependent: lock kind 4 of their ids.
  mgt_MeshPart instance(&Assembly(), unsigned(instance1));
  EXPECT_TRUE(instance.IsLightweightInstance());
  EXPECT_FALSE(instance.HasInitialStateField());
  EXPECT_FALSE(instance.IsLocked());
  EXPECT_EQ(h.GetTimestamp(ftr_TS_MESH), Part().ConstGetFeatureList().GetTimeStamp(ftr_TS_MESH));
}

// Meshes a handle does not count: elements without nodes, and a mesh datum
// that is not an editable mesh.
class PlainMeshData : public ftr_MeshData {};

TEST_F(mgt_MeshPartTest, MeshesWithoutNodesOrNotEditableAreNoMeshes) {
  bas_Mdb mdb = bas_Basis::Fetch();
  std::unique_ptr<ome_Mesh> block = tst_HexBlock(2, 1, 1);
  auto noNodes = std::make_shared<ome_Mesh>(ftr_OWNER_ID, std::make_unique<bme_NodeData>(),
                                            std::make_unique<bme_ElementData>(block->ConstGetElementData()));
  ptoK_SetMesh(ptoK_GetPartRepos(mdb, "Model-1").Get("Bare"), noNodes);
  ptoK_GetPartRepos(mdb, "Model-1").Get("Shell-1").GetFeatureList().SetMesh(1000, std::make_shared<PlainMeshData>());
  bas_Basis::Replace(mdb);
  mgt_MeshPart elementsOnly(&PartNamed("Bare"), 1000);
  ASSERT_NE(elementsOnly.ConstGetMesh(), nullptr);
  EXPECT_EQ(elementsOnly.ConstGetMesh()->NumElements(), 2);
  EXPECT_FALSE(elementsOnly.HasMesh());
  mgt_MeshPart plain(&PartNamed("Shell-1"), 1000);
  EXPECT_EQ(plain.ConstGetMesh(), nullptr);
  EXPECT_EQ(plain.ConstGetNativeMesh(), nullptr);
  EXPECT_EQ(plain.ConstGetOrphanMesh(), nullptr);
  EXPECT_FALSE(plain.HasMesh());
}

TEST_F(mgt_MeshPartTest, SetMeshGoesThroughTheInstanceOrThePart) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_WorkingScope working(mdb);
  ftr_PrimaryObject const& assembly = mdb.GetModel("Model-1")->GetRootAssembly();
  mgt_MeshPart instance(&assembly, unsigned(bareInstance));
  EXPECT_FALSE(instance.HasMesh());
  std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(1, 1, 1));
  instance.SetMesh(mesh);
  EXPECT_TRUE(instance.HasMesh());
  instance.SetMesh(nullptr);
  EXPECT_EQ(instance.ConstGetMesh(), nullptr);
  mgt_MeshPart part(&ptoK_GetPartRepos(mdb, "Model-1").ConstGet("Bare"), 1000);
  part.SetMesh(mesh);
  EXPECT_EQ(part.ConstGetMesh()->NumElements(), 1);
  // A handle that reaches no instance sets nothing.
  mgt_MeshPart none(&assembly, 99999);
  none.SetMesh(mesh);
  EXPECT_EQ(none.ConstGetMesh(), nullptr);
}

// A part made by the orphan-mesh feature and its instance: handles on
// either reach the feature's mesh, and setting a mesh through them stores
// it as given, handing the mesh it replaced to the wrapper's record.
TEST_F(mgt_MeshPartTest, PartsOfTheOrphanMeshFeatureAndTheirInstances) {
  int const instance = mgt_AddFeatureMeshPart();
  ASSERT_GT(instance, 0);

  struct Row {
    char const* name;
    mgt_MeshPart handle;
    bool part;
  } const rows[] = {{"part", mgt_MeshPart(&PartNamed("Made"), 1000), true},
                    {"instance", mgt_MeshPart(&Assembly(), unsigned(instance)), false}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.handle.IsPart(), row.part);
    EXPECT_EQ(row.handle.IsPartInstance(), !row.part);
    EXPECT_FALSE(row.handle.HasGeometry());
    EXPECT_TRUE(row.handle.HasOrphanMesh());
    EXPECT_TRUE(row.handle.HasMesh());
    EXPECT_FALSE(row.handle.HasNativeMesh());
    ASSERT_NE(row.handle.ConstGetOrphanMesh(), nullptr);
    EXPECT_EQ(row.handle.ConstGetOrphanMesh()->NumElements(), 2);
  }
  EXPECT_TRUE(mgt_MeshPartArray(&PartNamed("Made"), true).HasOrphanMesh());
  EXPECT_TRUE(mgt_POHasMesh(&PartNamed("Made")));
  EXPECT_FALSE(mgt_POHasNativeMesh(&PartNamed("Made")));
  EXPECT_FALSE(mgt_HasShellFaces(&PartNamed("Made"), true));  // hexahedra only

  bas_Mdb work = bas_Basis::Fetch();
  bas_WorkingScope working(work);
  std::shared_ptr<gme_Mesh const> three(tst_HexBlock(3, 1, 1));
  mgt_MeshPart const handles[] = {mgt_MeshPart(&ptoK_GetPartRepos(work, "Model-1").ConstGet("Made"), 1000),
                                  mgt_MeshPart(&work.GetModel("Model-1")->GetRootAssembly(), unsigned(instance))};
  for (mgt_MeshPart const& h : handles) {
    SCOPED_TRACE(h.GetName().Std());
    gme_MeshUndoWrapper undo;
    gme_MeshReplaceUndo* record = undo.Set(std::make_unique<gme_MeshReplaceUndo>());
    h.SetMesh(three, &undo);
    EXPECT_EQ(h.ConstGetMesh(), three.get());
    // The record went into the history, holding the mesh it replaced.
    EXPECT_FALSE(undo.HoldsRecord());
    EXPECT_EQ(record->Key(), int(h.GetID()));
    EXPECT_EQ(record->Size(), 2u);  // the feature's two hexahedra
    auto& list = const_cast<ftr_FeatureList&>(*h.ConstFeatureList());
    cow_List<int> scope;
    scope.Append(int(h.GetID()));
    gme_MeshUndoStack& history = *gme_MeshUndoHistory::Instance();
    ASSERT_TRUE(history.Undo(list, scope));
    ASSERT_NE(h.ConstGetMesh(), nullptr);
    EXPECT_EQ(h.ConstGetMesh()->NumElements(), 2);
    ASSERT_TRUE(history.Redo(list, scope));
    EXPECT_EQ(h.ConstGetMesh()->NumElements(), 3);
    h.SetMesh(nullptr);
    EXPECT_EQ(h.ConstGetMesh(), nullptr);
    EXPECT_FALSE(h.HasMesh());
  }
}

class mgt_MeshPartArrayTest : public mgt_Fixture {};

TEST_F(mgt_MeshPartArrayTest, ArraysOfAPartAndOfTheAssembly) {
  mgt_MeshPartArray part(&Part(), true);
  ASSERT_EQ(part.Count(), 1);
  EXPECT_TRUE(part.HasPart());
  EXPECT_FALSE(part.HasInstances());
  EXPECT_TRUE(part.IsMember(1000));
  EXPECT_EQ(part.ConstFeatureList(), &Part().ConstGetFeatureList());
  EXPECT_TRUE(mgt_MeshPartArray(&MeshPart(), true).HasPart());
  EXPECT_TRUE(mgt_MeshPartArray(&MeshPart(), true).HasOrphanMesh());

  mgt_MeshPartArray assembly(&Assembly(), true);
  ASSERT_EQ(assembly.Count(), 4);
  std::vector<unsigned> ids;
  for (int i = 0; i < assembly.Count(); ++i) ids.push_back(assembly.ConstGet(i).GetID());
  EXPECT_EQ(ids, (std::vector<unsigned>{unsigned(instance1), unsigned(instance2), unsigned(meshInstance),
                                         unsigned(bareInstance)}));
  EXPECT_TRUE(assembly.HasInstances());
  EXPECT_FALSE(assembly.HasPart());
  EXPECT_TRUE(assembly.HasGeometry());
  EXPECT_TRUE(assembly.HasOrphanMesh());
  EXPECT_TRUE(assembly.HasMesh());
  EXPECT_TRUE(assembly.HasNativeMesh());
  EXPECT_FALSE(assembly.IsMember(1000));
  EXPECT_FALSE(mgt_MeshPartArray(nullptr, true).HasMesh());
  EXPECT_EQ(mgt_MeshPartArray(nullptr, true).ConstFeatureList(), nullptr);

  // One instance handle is no part.
  mgt_MeshPartArray one;
  ASSERT_TRUE(one.Add(mgt_MeshPart(&Assembly(), unsigned(instance1))));
  EXPECT_FALSE(one.HasPart());
  EXPECT_TRUE(one.HasInstances());
}

TEST_F(mgt_MeshPartArrayTest, AddAndInsertRefuseWhatTheArrayCannotHold) {
  mgt_MeshPart i1(&Assembly(), unsigned(instance1)), i2(&Assembly(), unsigned(instance2));
  mgt_MeshPartArray empty;
  EXPECT_FALSE(empty.Insert(i1, 0));  // nothing to insert before
  EXPECT_FALSE(empty.Add(mgt_MeshPart(&Assembly(), 99999)));
  EXPECT_FALSE(empty.Add(mgt_MeshPart()));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.ConstFeatureList(), nullptr);

  mgt_MeshPartArray a;
  ASSERT_TRUE(a.Add(i2));
  EXPECT_FALSE(a.Insert(i1, a.Count()));  // appending is Add's
  EXPECT_FALSE(a.Insert(i1, -1));
  EXPECT_TRUE(a.Insert(i1, 0));
  EXPECT_FALSE(a.Insert(i1, 0));  // present
  EXPECT_FALSE(a.Add(mgt_MeshPart(&Part(), 1000)));  // another feature list
  EXPECT_FALSE(a.Insert(mgt_MeshPart(&Part(), 1000), 0));
  // Insert takes a handle that reaches no instance; Add does not.
  EXPECT_TRUE(a.Insert(mgt_MeshPart(&Assembly(), 99999), 1));
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a.ConstGet(0).GetID(), unsigned(instance1));
  EXPECT_EQ(a.ConstGet(1).GetID(), 99999u);
  EXPECT_EQ(a.ConstGet(2).GetID(), unsigned(instance2));

  mgt_MeshPartArray part(&Part(), true);
  EXPECT_FALSE(part.Add(mgt_MeshPart(&Part(), 1000)));
  EXPECT_EQ(part.Count(), 1);
}

TEST_F(mgt_MeshPartArrayTest, RemovingTheLargestIdKeepsMembershipRight) {
  mgt_MeshPartArray a(&Assembly(), true);
  int last = a.Count() - 1;
  unsigned largest = a.ConstGet(last).GetID();
  EXPECT_FALSE(a.Remove(a.Count()));
  EXPECT_FALSE(a.Remove(-1));
  ASSERT_TRUE(a.Remove(last));
  EXPECT_FALSE(a.IsMember(largest));
  EXPECT_FALSE(a.Add(mgt_MeshPart(&Assembly(), unsigned(instance1))));  // still present
  EXPECT_TRUE(a.IsMember(unsigned(instance1)));
  EXPECT_TRUE(a.Add(mgt_MeshPart(&Assembly(), largest)));
  EXPECT_TRUE(a.IsMember(largest));
  EXPECT_FALSE(a.IsMember(largest + 1));
  a.Clear();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.ConstFeatureList(), nullptr);
  EXPECT_FALSE(a.IsMember(largest));
}

TEST_F(mgt_MeshPartArrayTest, CopiesShareUntilOneChanges) {
  mgt_MeshPartArray a(&Assembly(), true);
  mgt_MeshPartArray b(a);
  b.Remove(0);
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(b.Count(), 3);
  mgt_MeshPartArray c;
  c = a;
  c.Get(0) = mgt_MeshPart(&Assembly(), unsigned(instance2));
  EXPECT_EQ(a.ConstGet(0).GetID(), unsigned(instance1));
}

TEST_F(mgt_MeshPartArrayTest, EntriesOutsideTheArrayRaiseTheRangeError) {
  mgt_MeshPartArray a(&Assembly(), true);
  EXPECT_THROW(a.ConstGet(-1), omu_RangeErrorException);
  EXPECT_THROW(a.ConstGet(a.Count()), omu_RangeErrorException);
  EXPECT_THROW(a.Get(a.Count()), omu_RangeErrorException);
  EXPECT_THROW(mgt_MeshPartArray().ConstGet(0), omu_RangeErrorException);
}

TEST_F(mgt_MeshPartArrayTest, RebuildFollowsTheObjectOrRefusesWhole) {
  mgt_MeshPartArray a(&Assembly(), true);
  mgt_MeshPartArray empty;
  EXPECT_FALSE(a.Rebuild(nullptr));
  EXPECT_TRUE(empty.Rebuild(&Assembly()));
  EXPECT_TRUE(empty.IsEmpty());
  // Unchanged instances: the array is made again on the object given.
  bas_Mdb copy = bas_Basis::Fetch();
  ftr_PrimaryObject const& copied = copy.GetModel("Model-1")->GetRootAssembly();
  ASSERT_TRUE(a.Rebuild(&copied));
  EXPECT_EQ(a.ConstFeatureList(), &copied.ConstGetFeatureList());
  EXPECT_EQ(a.Count(), 4);
  // After an instance was deleted the array stays as it was.
  bas_Mdb mdb = bas_Basis::Fetch();
  ASSERT_TRUE(mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList().Delete(instance2));
  bas_Basis::Replace(mdb);
  EXPECT_FALSE(a.Rebuild(&Assembly()));
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.ConstFeatureList(), &copied.ConstGetFeatureList());
  EXPECT_TRUE(a.IsMember(unsigned(instance2)));
}

TEST_F(mgt_MeshPartArrayTest, SuppressedInstancesAreLeftOut) {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  ASSERT_TRUE(list.Suppress(instance2));
  bas_Basis::Replace(mdb);
  mgt_MeshPartArray active(&Assembly(), true);
  EXPECT_FALSE(active.IsMember(unsigned(instance2)));
  EXPECT_EQ(active.Count(), 3);
  EXPECT_EQ(mgt_MeshPartArray(&Assembly(), false).Count(), 4);
}

}  // namespace
