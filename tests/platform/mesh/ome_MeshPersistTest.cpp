// Orphan meshes survive a write and read through the persistence; a damaged
// record is refused.
#include <gtest/gtest.h>

#include <memory>

#include "cls_ReadVisitor.h"
#include "omi_BlkBitVect.h"
#include "cls_WriteVisitor.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "mes_EvaluatedMesh.h"
#include "ome_MeshPersist.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {
std::vector<uint8_t> Write(ome_Mesh const& mesh, cls_ClassRegistrar& reg) {
  cls_Writer w(&reg);
  ome_WriteMesh(mesh, w.Root());
  return w.Bytes();
}
}  // namespace

// Nodes, labels, kinds, classes, connectivity, the global element order and
// the mesh's own flags all come back.
TEST(ome_MeshPersist, RoundTripKeepsTheWholeMesh) {
  cls_ClassRegistrar reg;
  ome_RegisterMeshClasses(reg);
  auto mesh = tst_HexBlock(3, 2, 2, 0.5, -1, 2);
  int const tet[4] = {0, 1, 4, 12};
  bme_ElementData& el = mesh->GetElementData();
  int tets = el.AddClass(std::make_unique<bme_ElementClass>("C3D4"));
  el.AppendElement(tets, tet, 500);
  el.AppendElement(0, mesh->ConstGetElementData().Connectivity(0), 77);  // a hex after the tet
  mesh->GetNodeData().SetKind(3, 2);
  mesh->GetNodeData().SetLabel(5, 9001);
  mesh->SetEdited(true);
  mesh->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 1234567);
  mesh->UpdateMeshTimeStamp(gme_Mesh::Overall, 11);
  mesh->UpdateMeshTimeStamp(gme_Mesh::ElementsFlipped, 13);
  mesh->SetInstance(17);

  std::vector<uint8_t> bytes = Write(*mesh, reg);
  cls_Reader reader(bytes, &reg);
  std::unique_ptr<ome_Mesh> back(reader.ReadRoot<ome_Mesh>(ome_MeshTypeId));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->SameContent(*mesh));
  EXPECT_EQ(back->Instance(), 17);
  EXPECT_EQ(back->Dimension(), 3);
  EXPECT_TRUE(back->IsEdited());
  EXPECT_EQ(back->MeshTimeStamp(1), 1234567);
  EXPECT_EQ(back->MeshTimeStamp(0), 11);
  EXPECT_EQ(back->MeshTimeStamp(6), 13);
  EXPECT_EQ(back->ConstGetNodeData().Label(5), 9001);
  EXPECT_EQ(back->ConstGetNodeData().Kind(3), 2);
  int cls, index;
  back->ConstGetElementData().GetClassAndElemIndex(12, cls, index);
  EXPECT_EQ(cls, 1);
  back->ConstGetElementData().GetClassAndElemIndex(13, cls, index);
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(index, 12);
  EXPECT_EQ(back->ConstGetElementData().Label(13), 77);
  bme_BBox const& box = back->GetBoundingBox();
  EXPECT_DOUBLE_EQ(box.min[0], 0.5);
  EXPECT_DOUBLE_EQ(box.max[2], 4.0);
  omi_BlkBitVect free;
  back->GetFreeFaces(free);
  EXPECT_GT(free.Count(), 0u);

  // An empty mesh round-trips too.
  ome_Mesh empty(1000, std::make_unique<bme_NodeData>(), std::make_unique<bme_ElementData>());
  std::vector<uint8_t> emptyBytes = Write(empty, reg);
  std::unique_ptr<ome_Mesh> emptyBack(cls_Reader(emptyBytes, &reg).ReadRoot<ome_Mesh>(ome_MeshTypeId));
  EXPECT_EQ(emptyBack->NumNodes(), 0);
  EXPECT_EQ(emptyBack->NumElements(), 0);
}

// A record whose elements name nodes the mesh does not have is refused.
TEST(ome_MeshPersist, DamagedRecordIsRefused) {
  cls_ClassRegistrar reg;
  ome_RegisterMeshClasses(reg);
  auto mesh = tst_HexBlock(1, 1, 1);
  mesh->GetElementData().MutableClass(0).MutableConnectivity(0)[3] = 99;
  std::vector<uint8_t> bytes = Write(*mesh, reg);
  cls_Reader reader(bytes, &reg);
  EXPECT_THROW_TEXT(reader.ReadRoot<ome_Mesh>(ome_MeshTypeId), cls_FileException,
                    "ome_Mesh: the stored mesh is damaged (node number)");
}

// The feature list keeps its owner's orphan mesh across a write and a read
// (a feature hands it over once and stores it no more); meshes of other ids
// are results the list rebuilds, and a mesh generated on geometry is not
// stored. A list stored without such a mesh reads back without one.
TEST(ome_MeshPersist, AFeatureListStoresItsOwnersOrphanMesh) {
  cls_ClassRegistrar reg;
  ome_RegisterMeshClasses(reg);
  ftr_FeatureList::RegisterClass(reg);
  auto roundTrip = [&reg](ftr_FeatureList const& list) {
    cls_Writer w(&reg);
    list.DBWrite(w.Root());
    return std::unique_ptr<ftr_FeatureList>(cls_Reader(w.Bytes(), &reg).ReadRoot<ftr_FeatureList>(
        ftr_FeatureList::TypeId()));
  };
  ftr_FeatureList list;
  std::shared_ptr<gme_Mesh const> own(tst_HexBlock(2, 1, 1, 0, 0, 0));
  mes_SetMesh(list, ftr_OWNER_ID, own);
  mes_SetMesh(list, 7, std::shared_ptr<gme_Mesh const>(tst_HexBlock(1, 1, 1)));
  std::unique_ptr<ftr_FeatureList> back = roundTrip(list);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(ftr_ConstGetGmeMesh(*back, ftr_OWNER_ID), nullptr);
  EXPECT_TRUE(ftr_ConstGetGmeMesh(*back, ftr_OWNER_ID)->SameContent(*own));
  EXPECT_NE(back->ConstEvaluatedRep().GetGeom(ftr_OWNER_ID, "mes_EvaluatedMesh"), nullptr);
  EXPECT_FALSE(back->MeshExists(7));
  // A list read is another list for the undo history: no step of the list
  // written reaches it.
  EXPECT_NE(back->MeshOwner(), list.MeshOwner());

  mes_SetMesh(list, ftr_OWNER_ID, std::make_shared<gme_Mesh>(gme_Mesh::Native));
  EXPECT_FALSE(roundTrip(list)->MeshExists(ftr_OWNER_ID));
  mes_SetMesh(list, ftr_OWNER_ID, nullptr);
  EXPECT_FALSE(roundTrip(list)->MeshExists(ftr_OWNER_ID));
}
