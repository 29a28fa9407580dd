// Copies of meshes through their base: every kind (an empty mesh, an orphan
// hex block, line, quad and brick meshes on the cells of a cut box) copies
// as its own kind with its nodes, elements and discrete entities, and a
// change to the copy leaves the mesh it came from as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "gme_Mesh.h"
#include "mem_OwnedAs.h"
#include "msh_MergeFixtures.h"
#include "msh_Mesh.h"
#include "msh_Mesh1D.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

struct CopyKind {
  char const* name;
  std::function<std::unique_ptr<gme_Mesh>(gml_GeometricModel const&)> make;
  double volume;  // of the solid elements, by their corners
};

// The discrete vertices, coedges, faces and cells of a native mesh; none
// for another mesh.
std::vector<int> DiscreteCounts(gme_Mesh const& mesh) {
  auto const* m = dynamic_cast<msh_Mesh const*>(&mesh);
  if (!m) return {};
  auto count = [](auto const* a) { return a ? a->NumDEntities() : -1; };
  return {m->Id(), count(m->Dvl()), count(m->Dcel()), count(m->Dfl()), count(m->Dcl())};
}

std::vector<CopyKind> const& CopyKinds() {
  static std::vector<CopyKind> const kinds = {
      {"empty", [](gml_GeometricModel const&) { return std::make_unique<gme_Mesh>(); }, 0.0},
      {"orphan hex block", [](gml_GeometricModel const&) -> std::unique_ptr<gme_Mesh> { return tst_HexBlock(2, 3, 1); },
       6.0},
      {"line", [](gml_GeometricModel const& m) -> std::unique_ptr<gme_Mesh> {
         return tst_EdgeMesh(m.GetFace(1)->Coedges().front(), 4);
       }, 0.0},
      {"quad", [](gml_GeometricModel const& m) -> std::unique_ptr<gme_Mesh> {
         return tst_PlanarFaceMesh(m.GetFace(1), 3);
       }, 0.0},
      {"brick", [](gml_GeometricModel const& m) -> std::unique_ptr<gme_Mesh> {
         return tst_BoxCellMesh(m.GetCell(2), 3);
       }, 1.0},
      {"tetrahedron", [](gml_GeometricModel const& m) -> std::unique_ptr<gme_Mesh> {
         return tst_BoxCellMesh(m.GetCell(1), 2, true);
       }, 1.0},
  };
  return kinds;
}

}  // namespace

TEST(MeshCopies, EveryKindCopiesAsItselfThroughItsBase) {
  std::unique_ptr<gml_GeometricModel> model = tst_CellBlockModel(2, 1, 1);
  for (CopyKind const& k : CopyKinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<gme_Mesh> mesh = k.make(*model);
    ASSERT_NE(mesh, nullptr);
    gme_Mesh const& held = *mesh;
    std::unique_ptr<gme_Mesh> copy = held.Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), mesh.get());
    EXPECT_EQ(typeid(*copy), typeid(held));
    EXPECT_EQ(copy->TypeId(), held.TypeId());
    EXPECT_EQ(copy->Origin(), held.Origin());
    EXPECT_EQ(copy->NumNodes(), held.NumNodes());
    EXPECT_EQ(copy->NumElements(), held.NumElements());
    EXPECT_EQ(DiscreteCounts(*copy), DiscreteCounts(held));
    EXPECT_NEAR(tst_SolidVolume(*copy), k.volume, 1e-9);
  }
}

TEST(MeshCopies, AChangedCopyLeavesItsOriginalAsItWas) {
  std::unique_ptr<gml_GeometricModel> model = tst_CellBlockModel(2, 1, 1);
  for (CopyKind const& k : CopyKinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<gme_Mesh> mesh = k.make(*model);
    if (mesh->NumNodes() == 0) continue;
    double const x = mesh->ConstGetNodeData().Coords(0)[0];
    int const elements = mesh->NumElements();
    std::unique_ptr<gme_Mesh> copy = mesh->Copy();
    copy->GetNodeData().SetCoords(0, x + 5.0, 0, 0);
    std::vector<int> drop(std::size_t(copy->NumElements()));
    for (std::size_t i = 0; i < drop.size(); ++i) drop[i] = int(i);
    drop.back() = -1;
    copy->RenumberElements(drop);
    EXPECT_EQ(copy->ConstGetNodeData().Coords(0)[0], x + 5.0);
    EXPECT_EQ(copy->NumElements(), elements - 1);
    EXPECT_EQ(mesh->ConstGetNodeData().Coords(0)[0], x);
    EXPECT_EQ(mesh->NumElements(), elements);
  }
}

// A native mesh copied as its own kind keeps its discrete entities.
TEST(MeshCopies, ANativeCopyHandedOnAsItsKindKeepsItsDiscreteEntities) {
  std::unique_ptr<gml_GeometricModel> model = tst_CellBlockModel(2, 1, 1);
  std::unique_ptr<msh_Mesh3D> bricks = tst_BoxCellMesh(model->GetCell(1), 2);
  std::unique_ptr<msh_Mesh3D> copy = mem_CopyOf(*bricks);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(DiscreteCounts(*copy), DiscreteCounts(*bricks));
  EXPECT_EQ(copy->Dcl()->Get(0).GCell(), bricks->Dcl()->Get(0).GCell());
}
