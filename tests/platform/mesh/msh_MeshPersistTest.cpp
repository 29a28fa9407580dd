// Generated meshes through the persistence: a mesh and its discrete topology
// come back from a write and a read; a damaged record is refused whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "msh_MeshPersist.h"
#include "ome_MeshPersist.h"
#include "tst_Mesh.h"
#include "tst_Support.h"

namespace {

// A 2 x 1 x 1 block of hexahedra as a generated mesh with one discrete
// entity of each kind (on no component: the geometry is not part of it).
std::unique_ptr<msh_Mesh3D> Block() {
  auto hex = tst_HexBlock(2, 1, 1);
  auto mesh = std::make_unique<msh_Mesh3D>(1000, std::make_unique<bme_NodeData>(hex->ConstGetNodeData()),
                                           std::make_unique<bme_ElementData>(hex->ConstGetElementData()));
  mesh->GetNodeData().SetParameters(1, 0.25, 0.5, 0.75);
  auto dvl = std::make_unique<msh_DVertexArray>();
  dvl->Append(std::make_unique<msh_DVertex>(2, nullptr));
  mesh->SetDvl(std::move(dvl));
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  msh_DCoedge* c = dcel->Append(std::make_unique<msh_DCoedge>(nullptr));
  c->Nodes() = {0, 1, 2};
  c->Elements() = {0, 1};
  c->EdgeCodes() = {1, -1};
  c->SetManual(true);
  mesh->SetDcel(std::move(dcel));
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* f = dfl->Append(std::make_unique<msh_DFace>(nullptr));
  f->SetDataMembers(nullptr, {0, 1, 3, 4}, {0, 1}, {5, 5});
  int const seeds[4] = {2, 1, 2, 1};
  f->SetBndrSeeds(seeds);
  f->SetDFType(0);
  f->SetBoundary(true);
  f->SetReversed(true);
  mesh->SetDfl(std::move(dfl));
  auto dcl = std::make_unique<msh_DCellArray>();
  dcl->Append(std::make_unique<msh_DCell>(nullptr))->SetFromMesh3D(*mesh);
  mesh->SetDcl(std::move(dcl));
  return mesh;
}

std::unique_ptr<msh_Mesh> ReadBack(std::vector<uint8_t> const& bytes, cls_ClassRegistrar& reg, msh_StoredTies& ties) {
  cls_Reader reader(bytes, &reg);
  cls_ReadVisitor const& root = reader.Root();
  return msh_ReadMesh(root, ties);
}

}  // namespace

TEST(msh_MeshPersist, AMeshAndItsDiscreteTopologyComeBack) {
  cls_ClassRegistrar reg;
  ome_RegisterMeshClasses(reg);
  std::unique_ptr<msh_Mesh3D> mesh = Block();
  cls_Writer w(&reg);
  msh_WriteMesh(*mesh, w.Root());
  msh_StoredTies ties;
  std::unique_ptr<msh_Mesh> back = ReadBack(w.Bytes(), reg, ties);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->TypeId(), msh_Mesh3D::ClassTypeId);
  EXPECT_EQ(back->Id(), 1000);
  EXPECT_TRUE(back->SameContent(*mesh));
  ASSERT_NE(back->ConstGetNodeData().Parameters(1), nullptr);
  EXPECT_EQ(back->ConstGetNodeData().Parameters(1)[2], 0.75);
  EXPECT_EQ(back->ConstGetNodeData().Parameters(0), nullptr);
  ASSERT_NE(back->Dvl(), nullptr);
  EXPECT_EQ(back->Dvl()->Get(0).NodeIndex(), 2);
  msh_DCoedge const& c = back->Dcel()->Get(0);
  EXPECT_EQ(c.Nodes(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(c.EdgeCodes(), (std::vector<signed char>{1, -1}));
  EXPECT_TRUE(c.IsManual());
  msh_DFace const& f = back->Dfl()->Get(0);
  EXPECT_EQ(f.Nodes(), (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(f.FaceCodes(), (std::vector<unsigned char>{5, 5}));
  EXPECT_EQ(f.GetBndrSeeds()[2], 2);
  EXPECT_EQ(f.DFType(), 0);
  EXPECT_TRUE(f.IsBoundary());
  EXPECT_TRUE(f.IsReversed());
  EXPECT_EQ(back->Dcl()->Get(0).Elements(), (std::vector<int>{0, 1}));
  // Components without a persistent id are stored as none.
  EXPECT_EQ(ties.vertices, std::vector<int>{0});
  EXPECT_EQ(ties.faces.size(), 1u);
}

// A record with a truncated or out-of-range array throws with the array
// named, and gives no mesh.
TEST(msh_MeshPersist, ADamagedRecordIsRefusedWhole) {
  cls_ClassRegistrar reg;
  ome_RegisterMeshClasses(reg);
  std::unique_ptr<msh_Mesh3D> mesh = Block();
  struct Row {
    char const* field;
    int index;
    std::string blob;
    char const* what;
  };
  auto ints = [](std::vector<int> v) { return ome_IntBlob(v); };
  Row const rows[] = {
      {"dVertices", 14, ints({1, 5}), "discrete vertices"},               // node missing
      {"dVertices", 14, ints({1, 5, 99}), "discrete vertices"},           // no such node
      {"dVertices", 14, ints({1, 5, 2, 7}), "discrete vertices"},         // trailing data
      {"dVertices", 14, std::string("\1\0\0", 3), "discrete vertices"},   // not whole ints
      {"dCoedges", 15, ints({1, 3, 4, 1, 0, 3, 0, 1}), "discrete coedges"},  // nodes cut short
      {"dCoedges", 15, ints({1, 3, 4, 1, 0, 1, 0, 1, 9, 0}), "discrete coedges"},  // element 9
      {"dFaces", 16, ints({1, 2, 0, 0, 0, 2, 1, 2, 1, 2, 0, 1}), "discrete faces"},  // codes missing
      {"dFaces", 16, ints({1, 2, 0, 0, 0, 2, 1, 2, 1, 1, 0, 2, 5, 5, 0}), "discrete faces"},  // codes vs elements
      {"dCells", 17, ints({1, 1, 2, 0}), "discrete cells"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(std::string(row.field) + " " + row.what);
    cls_Writer w(&reg);
    cls_WriteVisitor const& v = w.Root();
    ASSERT_TRUE(v.StartWrite(msh_MeshTypeId, cls_Uid()));
    ome_WriteMeshData(*mesh, v);
    v.WriteBlob(cls_FieldHandle(row.field, row.index), row.blob);
    msh_StoredTies ties;
    EXPECT_THROW_TEXT(ReadBack(w.Bytes(), reg, ties), cls_FileException,
                      (std::string("msh_Mesh: the stored mesh is damaged (") + row.what + ")").c_str());
  }
}
