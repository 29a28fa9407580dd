// The merge operations and the merge cache: previews applied by the next
// merge call, what the cache answers after each kind of merge, the mesh
// sets rewritten after a node merge, failures of previews, and a preview
// applied twice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "asoF_PartInstance.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "mgt_Fixture.h"
#include "mgt_MergeOperations.h"
#include "mgt_MergeSupport.h"
#include "mgt_MeshMerger.h"
#include "nex_Exception.h"
#include "rgnF_Set.h"
#include "uti_InterruptedException.h"

namespace {

mgt_MeshMergerCache& Cache() { return *omi_Singleton<mgt_MeshMergerCache>::Instance(); }

std::vector<int> Codes(rgnF_MeshSet const& set) {
  std::vector<int> out;
  for (rgnF_MeshRecord const& r : set.Records()) out.push_back(r.code);
  return out;
}

class MergeOperationsTest : public mgt_Fixture {
protected:
  void SetUp() override {
    mgt_Fixture::SetUp();
    Cache().ClearData();
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->ClearRecords();
    // "Dup": a unit hexahedron, a second one on it (its duplicate once the
    // nodes merge) and a third apart at x = 2; 24 nodes.
    std::shared_ptr<ome_Mesh> dup = tst_HexBlock(1, 1, 1);
    dup->AppendMesh(*tst_HexBlock(1, 1, 1));
    dup->AppendMesh(*tst_HexBlock(1, 1, 1, 2, 0, 0));
    AddMeshPart("Dup", dup);
    // "Pairs": nodes 0 and 1 at 0.5e-6, nodes 2 and 3 at 5e-6.
    auto nd = std::make_unique<bme_NodeData>();
    for (double x : {0.0, 0.5e-6, 3.0, 3.0 + 5e-6}) nd->Append(x, 1, 1);
    AddMeshPart("Pairs", std::make_shared<ome_Mesh>(1000, std::move(nd), std::make_unique<bme_ElementData>()));
  }
  void TearDown() override {
    Cache().ClearData();
    cmdC_GetWIP()->ClearInterrupt();
    unsetenv("ZENTRO_BADALLOC_TESTING");
    mgt_Fixture::TearDown();
  }

  void AddMeshPart(char const* name, std::shared_ptr<gme_Mesh const> mesh) {
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, name, ftr_ORPHAN_MESH_PART_KIND);
    ASSERT_TRUE(part.GetFeatureList().RegenerateFeatureAndAppend(
        std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh)));
    bas_Basis::Replace(mdb);
  }
  ftr_PrimaryObject const& Object(char const* name) const { return PartNamed(name); }
  // A working copy of the part's mesh.
  std::unique_ptr<gme_Mesh> Working(char const* name) const {
    return std::unique_ptr<gme_Mesh>(ftr_ConstGetGmeMesh(Object(name).ConstGetFeatureList(), ftr_OWNER_ID)->Copy());
  }
  rgnF_MeshSet const& SetNamed(char const* part, char const* name, bool surface = false) const {
    ftr_FeatureList const& list = Object(part).ConstGetFeatureList();
    return dynamic_cast<rgnF_MeshSet const&>(surface ? *rgnF_Utils::GetSurface(list, name)
                                                     : *rgnF_Utils::GetSet(list, name));
  }
  void MeshSet(char const* part, char const* name, int flags, int entityClass, std::vector<int> codes,
               int side = 116) {
    auto* s = new rgnF_MeshSet(nullptr, name, flags);
    for (int c : codes) s->AddRecord(rgnF_MeshRecord{entityClass, 1000, c, side});
    ASSERT_GT(AddSet(part, s), 0);
  }
  asoF_PartInstance const* Instance(int id) const {
    return ftr_Accessor<asoF_PartInstance>::ConstGet(Assembly().ConstGetFeatureList(), id, false);
  }
};

TEST_F(MergeOperationsTest, ANodePreviewIsAppliedWhateverTheMergeToleranceSays) {
  std::unique_ptr<gme_Mesh> mesh = Working("Pairs");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  omu_Varray<int> const* lists = mgt_GetPreviewMergedNodes(mesh.get(), nodes, 1e-6, true, nullptr);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(std::vector<int>(lists[0].begin(), lists[0].end()), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Cache().IsPreviewActive());
  EXPECT_EQ(mgt_GetPreviewMergedNodes(), lists);
  omu_Varray<int> ids;
  EXPECT_EQ(mgt_GetPreviewMergedNodes(ids), lists);
  EXPECT_EQ(ids.Length(), 0);  // a node preview has no instances
  mgt_MergeNodes(&Object("Pairs"), mesh.get(), nodes, 1e-4, true, nullptr);
  EXPECT_EQ(mesh->NumNodes(), 3);
  EXPECT_EQ(cmdC_GetWIP()->Texts(wip_Record::DISPLAY).back().Std(), "Number of nodes merged out: 1");
  // Without a preview the tolerance given is used.
  Cache().ClearData();
  std::unique_ptr<gme_Mesh> fresh = Working("Pairs");
  cow_List<int> all = mgt_AllNodes(*fresh);
  mgt_MergeNodes(&Object("Pairs"), fresh.get(), all, 1e-4, true, nullptr);
  EXPECT_EQ(fresh->NumNodes(), 2);
  EXPECT_EQ(Cache().GetMerger()->NodeMap(0), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_FALSE(Cache().IsPreviewActive());
}

TEST_F(MergeOperationsTest, OnePreviewAppliedTwiceNeitherCrashesNorCorrupts) {
  std::unique_ptr<gme_Mesh> mesh = Working("Dup");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  mgt_PreviewMergedNodes(mesh.get(), nodes, 1e-6, true, nullptr);
  mgt_MergeNodes(&Object("Dup"), mesh.get(), nodes, 1e-6, true, nullptr);
  EXPECT_EQ(mesh->NumNodes(), 16);
  EXPECT_EQ(mesh->NumElements(), 2);
  ASSERT_TRUE(mgt_ConnectivityValid(*mesh));
  std::vector<int> const firstMap = Cache().GetMerger()->NodeMap(0);
  // The preview is spent: the second call merges the merged mesh again
  // (nothing is left within the tolerance) instead of renumbering it by the
  // old map; node numbers past the merged mesh are passed over.
  mgt_MergeNodes(&Object("Dup"), mesh.get(), nodes, 1e-6, true, nullptr);
  EXPECT_EQ(mesh->NumNodes(), 16);
  EXPECT_EQ(mesh->NumElements(), 2);
  EXPECT_TRUE(mgt_ConnectivityValid(*mesh));
  EXPECT_EQ(firstMap[8], 0);

  // A mesh preview applied twice gives the same mesh twice.
  asoF_PartInstance const* both[] = {Instance(instance1), Instance(instance2)};
  ASSERT_NE(both[0], nullptr);
  mgt_PreviewMergeMeshes(both, 2, 1e-6, true, true);
  std::unique_ptr<ome_Mesh> a = mgt_MergeMeshes(both, 2, 1e-6, true, gme_MERGE_BOUNDARY_NODES);
  std::unique_ptr<ome_Mesh> b = mgt_MergeMeshes(both, 2, 1e-6, true, gme_MERGE_BOUNDARY_NODES);
  EXPECT_TRUE(mgt_ConnectivityValid(*a));
  EXPECT_TRUE(a->SameContent(*b));
}

TEST_F(MergeOperationsTest, AMeshPreviewIsAppliedInsteadOfTheMergeAskedFor) {
  asoF_PartInstance const* ab[] = {Instance(instance1), Instance(instance2)};
  asoF_PartInstance const* c[] = {Instance(meshInstance)};
  ASSERT_NE(ab[1], nullptr);
  ASSERT_NE(c[0], nullptr);
  std::unique_ptr<ome_Mesh> expected = mgt_MergeMeshes(ab, 2, 1e-6, true, gme_MERGE_BOUNDARY_NODES);
  EXPECT_EQ(mgt_GetPreviewMergedNodes(), nullptr);
  ASSERT_NE(mgt_GetMergedNodes(), nullptr);
  EXPECT_GT(mgt_GetMergedNodes()->Length(), 0);
  mgt_PreviewMergeMeshes(ab, 2, 1e-6, true, true);
  omu_Varray<int> ids;
  ASSERT_NE(mgt_GetPreviewMergedNodes(ids), nullptr);
  EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{instance1, instance2}));
  std::unique_ptr<ome_Mesh> got = mgt_MergeMeshes(c, 1, 1e-3, false, gme_MERGE_NO_NODES);
  EXPECT_TRUE(got->SameContent(*expected));
  // Mode 2 keeps no merged nodes.
  Cache().ClearData();
  std::unique_ptr<ome_Mesh> side = mgt_MergeMeshes(ab, 2, 1e-6, true, gme_MERGE_NO_NODES);
  EXPECT_EQ(side->NumNodes(), 2 * Instance(instance1)->ConstGetMesh()->NumNodes());
  EXPECT_EQ(mgt_GetMergedNodes(), nullptr);
  EXPECT_EQ(mgt_GetPreviewMergedNodes(), nullptr);
  std::vector<int> const& ids2 = Cache().GetMerger()->InstanceIds();
  EXPECT_EQ(ids2, (std::vector<int>{instance1, instance2}));
}

TEST_F(MergeOperationsTest, APreviewOfTheObjectsInstancesListsTheirMergedNodes) {
  cow_List<int> ids{instance1, instance2};
  omu_Varray<int> const* lists = mgt_GetPreviewMergedNodes(&Assembly(), ids, 1e-6, true, false);
  ASSERT_NE(lists, nullptr);
  int const nodes = Instance(instance1)->ConstGetMesh()->NumNodes();
  // Two instances of one part at one place: every node pairs with its twin.
  EXPECT_EQ(lists[0].Length(), nodes);
  EXPECT_EQ(lists[1].Length(), nodes);
  EXPECT_EQ(mgt_GetMergedNodes()->Length(), nodes);
}

TEST_F(MergeOperationsTest, SetsFollowTheMergeAndSkinsAndStringersStay) {
  MeshSet("Dup", "N", rgnC_NODES, 1000, {0, 8, 23});
  MeshSet("Dup", "E", rgnC_ELEMENTS, 1003, {1, 2});
  MeshSet("Dup", "Skin", rgnC_ELEMENTS | rgnC_SKIN, 1003, {2});
  MeshSet("Dup", "Stringer", rgnC_NODES | rgnC_STRINGER, 1000, {23});
  MeshSet("Dup", "S", rgnC_ELEMENTS | rgnC_SURFACE, 1002, {2 * 8 + 3}, 103);
  std::unique_ptr<gme_Mesh> mesh = Working("Dup");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  mgt_MergeNodes(&Object("Dup"), mesh.get(), nodes, 1e-6, true, nullptr);
  ASSERT_EQ(mesh->NumNodes(), 16);
  ASSERT_EQ(mesh->NumElements(), 2);
  // Nodes 0 and 8 merged: both records hold the survivor's new number.
  EXPECT_EQ(Codes(SetNamed("Dup", "N")), (std::vector<int>{0, 0, 15}));
  // Element 1 repeated element 0; element 2 is now 1.
  EXPECT_EQ(Codes(SetNamed("Dup", "E")), (std::vector<int>{0, 1}));
  EXPECT_EQ(Codes(SetNamed("Dup", "Skin")), (std::vector<int>{2}));
  EXPECT_EQ(Codes(SetNamed("Dup", "Stringer")), (std::vector<int>{23}));
  rgnF_MeshSet const& surface = SetNamed("Dup", "S", true);
  ASSERT_EQ(surface.GetNumEntities(), 1);
  EXPECT_EQ(surface.Records()[0].code, 1 * 8 + 3);
  EXPECT_EQ(surface.Records()[0].sideType, 103);
  EXPECT_EQ(surface.Records()[0].entityClass, 1002);
  EXPECT_EQ(Cache().GetMerger()->ElementMap(0), (std::vector<int>{0, 0, 1}));
}

// Mesh editing updates the discrete entities of a native mesh itself from
// the node map: a previewed merge of one leaves the sets as they were.
TEST_F(MergeOperationsTest, APreviewedMergeOfANativeMeshLeavesTheSets) {
  MeshSet("Dup", "N", rgnC_NODES, 1000, {0, 8, 23});
  std::unique_ptr<gme_Mesh> source = Working("Dup");
  msh_Mesh3D native(ftr_OWNER_ID, std::make_unique<bme_NodeData>(source->ConstGetNodeData()),
                    std::make_unique<bme_ElementData>(source->ConstGetElementData()));
  cow_List<int> nodes = mgt_AllNodes(native);
  mgt_PreviewMergedNodes(&native, nodes, 1e-6, true, nullptr);
  mgt_MergeNodes(&Object("Dup"), &native, nodes, 1e-6, true, nullptr);
  EXPECT_EQ(native.NumNodes(), 16);
  EXPECT_EQ(Codes(SetNamed("Dup", "N")), (std::vector<int>{0, 8, 23}));
  EXPECT_EQ(Cache().GetMerger()->NodeMap(0)[23], 15);
}

TEST_F(MergeOperationsTest, SurfaceElementRecordsFollowTheirElement) {
  MeshSet("Dup", "SE", rgnC_ELEMENTS | rgnC_SURFACE, 1003, {2}, 106);
  std::unique_ptr<gme_Mesh> mesh = Working("Dup");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  mgt_MergeNodes(&Object("Dup"), mesh.get(), nodes, 1e-6, true, nullptr);
  EXPECT_EQ(Codes(SetNamed("Dup", "SE", true)), (std::vector<int>{1}));
}

TEST_F(MergeOperationsTest, APairMergeRewritesTheSetsToo) {
  MeshSet("Dup", "N", rgnC_NODES, 1000, {3, 9, 23});
  std::unique_ptr<gme_Mesh> mesh = Working("Dup");
  // Nodes of one hexahedron: nothing happens.
  mgt_MergeNodes(&Object("Dup"), mesh.get(), 0u, 1u, true);
  EXPECT_EQ(mesh->NumNodes(), 24);
  EXPECT_EQ(Cache().GetMerger(), nullptr);
  mgt_MergeNodes(&Object("Dup"), mesh.get(), 9u, 3u, false);
  EXPECT_EQ(mesh->NumNodes(), 23);
  EXPECT_EQ(Codes(SetNamed("Dup", "N")), (std::vector<int>{3, 3, 22}));
}

TEST_F(MergeOperationsTest, SameElementOnAQuadAndOnNeighbours) {
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(2, 1);
  // Quad 0 is 0 1 4 3, quad 1 is 1 2 5 4.
  EXPECT_TRUE(mgt_SameElement(quads.get(), 0, 4));
  EXPECT_TRUE(mgt_SameElement(quads.get(), 3, 1));
  EXPECT_FALSE(mgt_SameElement(quads.get(), 0, 2));
  EXPECT_FALSE(mgt_SameElement(quads.get(), 3, 5));
  EXPECT_FALSE(mgt_SameElement(quads.get(), 0, 99));
}

TEST_F(MergeOperationsTest, PreviewElementClassesOfOrphanAndNativeMeshes) {
  omi_BlkBitVect bits;
  std::unique_ptr<ome_Mesh> orphan = tst_HexBlock(1, 1, 1);
  mgt_GetPreviewElementClasses(orphan.get(), bits);
  EXPECT_TRUE(bits.IsEmpty());
  mgt_GetPreviewElementClasses(nullptr, bits);
  EXPECT_TRUE(bits.IsEmpty());
  // A native mesh of two classes whose preview face lists an element of
  // the second.
  std::unique_ptr<ome_Mesh> hex = tst_HexBlock(1, 1, 1);
  auto elements = std::make_unique<bme_ElementData>(hex->ConstGetElementData());
  int const tets = elements->AddClass(std::make_unique<bme_ElementClass>("C3D4"));
  int const corners[4] = {0, 1, 2, 4};
  int const tet = elements->AppendElement(tets, corners);
  msh_Mesh3D native(ftr_OWNER_ID, std::make_unique<bme_NodeData>(hex->ConstGetNodeData()), std::move(elements));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* face = dfl->Append(std::make_unique<msh_DFace>(BlockModel().GetFace(1)));
  face->Append(tet, 0);
  face->SetPreview(true);
  dfl->Append(std::make_unique<msh_DFace>(BlockModel().GetFace(2)))->Append(0, 0);
  native.SetDfl(std::move(dfl));
  mgt_GetPreviewElementClasses(&native, bits);
  EXPECT_EQ(bits.Count(), 1u);
  EXPECT_TRUE(bits.Test(uint32_t(tets)));
  bme_FEMElemList list(&native);
  mgt_GetPreviewElements(list);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.HasElem(unsigned(tet)));
}

TEST_F(MergeOperationsTest, APreviewsFailedAllocationBecomesOutOfMemoryFromTheUtilities) {
  std::unique_ptr<gme_Mesh> mesh = Working("Pairs");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  setenv("ZENTRO_BADALLOC_TESTING", "ON", 1);
  try {
    mgt_PreviewMergedNodes(mesh.get(), nodes, 1e-6, true, nullptr);
    FAIL() << "no failure";
  } catch (nex_OutOfMemoryException const& e) {
    EXPECT_NE(e.File().Std().find("module/mgt/impl/mgt_Utils"), std::string::npos) << e.File().Std();
  }
  EXPECT_EQ(Cache().GetMerger(), nullptr);
  EXPECT_FALSE(Cache().IsPreviewActive());
  // Any other value is no request.
  setenv("ZENTRO_BADALLOC_TESTING", "on", 1);
  EXPECT_NE(mgt_GetPreviewMergedNodes(mesh.get(), nodes, 1e-6, true, nullptr), nullptr);
}

TEST_F(MergeOperationsTest, AnInterruptedPreviewLeavesNoMergerAndThePreviewOff) {
  std::unique_ptr<gme_Mesh> mesh = Working("Pairs");
  cow_List<int> nodes = mgt_AllNodes(*mesh);
  mgt_PreviewMergedNodes(mesh.get(), nodes, 1e-6, true, nullptr);
  ASSERT_TRUE(Cache().IsPreviewActive());
  asoF_PartInstance const* ab[] = {Instance(instance1), Instance(instance2)};
  // The preview's opening poll is ignored; the first seed's poll stops it.
  cmdC_GetWIP()->ScheduleInterrupt(2);
  EXPECT_THROW(mgt_PreviewMergeMeshes(ab, 2, 1e-6, true, false), uti_InterruptedException);
  EXPECT_EQ(Cache().GetMerger(), nullptr);
  EXPECT_FALSE(Cache().IsPreviewActive());
  EXPECT_EQ(mgt_GetPreviewMergedNodes(), nullptr);
}

}  // namespace
