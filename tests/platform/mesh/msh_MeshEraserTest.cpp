// Erasing parts of merged meshes of real cell blocks and plates: the
// erased component's elements and the nodes only they used go, the rest is
// renumbered in order with its discrete topology, the out flag tells
// "unchanged" from "nothing left", and the input stays as it was. Also the
// mesh's own queries (IsMeshed, ContainsPreviewElems) and smoothing over
// listed faces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_MergeFixtures.h"
#include "msh_MeshEraser.h"
#include "msh_MeshMerger.h"
#include "msh_MeshMerger2D.h"
#include "msh_MeshMerger3D.h"
#include "msh_Smoother.h"
#include "mut_MesException.h"
#include "tst_Geometry.h"

namespace {

// The merged hexahedral mesh of a 3 x 1 x 1 block, n bricks a side.
struct Block {
  explicit Block(int n) : n(n), model(tst_CellBlockModel(3, 1, 1)) {
    std::vector<msh_Mesh const*> raw;
    std::vector<gml_CellGI const*> cells;
    for (int c = 1; c <= 3; ++c) {
      pieces.emplace_back(tst_BoxCellMesh(model->GetCell(c), n));
      raw.push_back(pieces.back().get());
      cells.push_back(model->GetCell(c));
    }
    mesh = msh_MeshMerger3D(1e-5).MergeMeshes(raw, cells, true, false, mut_MergeByDistance, true);
  }
  gml_CellGI const* Cell(double x) const {
    for (int c = 1; c <= 3; ++c)
      if (model->GetCell(c)->Contains(gsl_Point(x, 0.5, 0.5), 1e-9)) return model->GetCell(c);
    return nullptr;
  }
  int n;
  std::unique_ptr<gml_GeometricModel> model;
  std::vector<std::unique_ptr<msh_Mesh3D>> pieces;
  std::unique_ptr<msh_Mesh3D> mesh;
};

// The merged quad mesh of a plate's faces, n x n a face.
std::unique_ptr<msh_Mesh2D> MergedPlate(gml_GeometricModel const& model, int n) {
  std::vector<std::unique_ptr<msh_Mesh2D>> faces;
  std::vector<msh_Mesh const*> raw;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    faces.emplace_back(tst_PlanarFaceMesh(model.GetFace(f), n));
    raw.push_back(faces.back().get());
  }
  return std::unique_ptr<msh_Mesh2D>(msh_MeshMerger2D(1e-6).MergeMeshes(raw, true, false, mut_MergeByDistance, false));
}

struct EraseCase {
  char const* name;
  std::vector<double> cells;  // x of the erased cells' centres
  int keptColumns;            // node columns (planes x = const) left
  int keptCells;
};

class msh_MeshEraserCells : public ::testing::TestWithParam<EraseCase> {};

// Erasing cells of the block: their elements and the nodes only they used
// go; the kept nodes keep their coordinates through the renumbering, the
// shared faces keep the other side's element faces, and no entity of an
// erased component is left.
TEST_P(msh_MeshEraserCells, ErasesTheCellsAndRenumbersTheNodes) {
  EraseCase const& c = GetParam();
  Block block(2);
  int const n = block.n;
  std::vector<gml_GeometricComponent const*> erase;
  for (double x : c.cells) erase.push_back(block.Cell(x));
  std::unique_ptr<gme_Mesh> before(block.mesh->Copy());
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(block.mesh.get(), erase));
  EXPECT_TRUE(block.mesh->SameContent(*before));
  EXPECT_FALSE(eraser.Unchanged());
  ASSERT_EQ(eraser.DeletedNodes().size(), std::size_t(block.mesh->NumNodes()));
  int const plane = (n + 1) * (n + 1);
  if (c.keptCells == 0) {
    EXPECT_EQ(rest, nullptr);
    return;
  }
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->NumNodes(), c.keptColumns * plane);
  EXPECT_EQ(rest->NumElements(), c.keptCells * n * n * n);
  EXPECT_EQ(rest->Dcl()->NumDEntities(), c.keptCells);
  // Kept nodes, in order, at their old places.
  int kept = 0;
  for (int i = 0; i < block.mesh->NumNodes(); ++i) {
    int m = eraser.NodeRenumbering()[std::size_t(i)];
    EXPECT_EQ(m < 0, bool(eraser.DeletedNodes()[std::size_t(i)]));
    if (m < 0) continue;
    ASSERT_EQ(m, kept++);
    for (int a = 0; a < 3; ++a)
      ASSERT_EQ(rest->ConstGetNodeData().Coords(m)[a], block.mesh->ConstGetNodeData().Coords(i)[a]);
  }
  for (gml_GeometricComponent const* gc : erase) EXPECT_FALSE(rest->IsMeshed(gc));
  for (int f = 1; f <= block.model->NumberOfFaces(); ++f) {
    gml_FaceGI const* face = block.model->GetFace(f);
    auto erased = [&](gml_CellGI const* cell) {
      return !cell || std::find(erase.begin(), erase.end(), cell) != erase.end();
    };
    bool front = !erased(face->PtrFrontCell()), back = !erased(face->PtrBackCell());
    msh_DFace const* d = rest->FindDFace(face);
    ASSERT_EQ(d != nullptr, front || back) << "face " << f;
    if (!d) continue;
    EXPECT_EQ(int(d->Elements().size()), (front + back) * n * n);
    EXPECT_EQ(int(d->Nodes().size()), plane);
    for (int node : d->Nodes()) EXPECT_LT(node, rest->NumNodes());
  }
  for (int i = 0; i < rest->Dvl()->NumDEntities(); ++i) EXPECT_LT(rest->Dvl()->Get(i).NodeIndex(), rest->NumNodes());
  // Every coedge left belongs to a face still meshed, with all its nodes.
  for (int i = 0; i < rest->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = rest->Dcel()->Get(i);
    EXPECT_NE(rest->FindDFace(d.GCoedge()->Face()), nullptr);
    EXPECT_EQ(int(d.Nodes().size()), n + 1);
    for (int node : d.Nodes()) EXPECT_LT(node, rest->NumNodes());
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, msh_MeshEraserCells,
                         ::testing::Values(EraseCase{"first", {0.5}, 2 * 2 + 1, 2},
                                           EraseCase{"middle", {1.5}, 2 * 2 + 2, 2},
                                           EraseCase{"last", {2.5}, 2 * 2 + 1, 2},
                                           EraseCase{"bothEnds", {0.5, 2.5}, 2 + 1, 1},
                                           EraseCase{"firstTwiceListed", {0.5, 0.5}, 2 * 2 + 1, 2},
                                           EraseCase{"all", {0.5, 1.5, 2.5}, 0, 0}),
                         [](auto const& info) { return std::string(info.param.name); });

// Remeshing one cell of a merged block: the cell erased, its new mesh
// joined to what is left. The other cells keep their elements and node
// coordinates, the new mesh joins them without a duplicate node, and the
// result holds what the block held.
TEST(msh_MeshEraser, ErasedCellMergesBackIntoTheRest) {
  Block block(3);
  gml_CellGI const* middle = block.Cell(1.5);
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(block.mesh.get(), {middle}));
  ASSERT_NE(rest, nullptr);
  std::unique_ptr<msh_Mesh3D> fresh = tst_BoxCellMesh(middle, 3);
  msh_MeshMerger merger(1e-5);
  std::unique_ptr<msh_Mesh> again(merger.MergeMeshes(fresh.get(), rest.get(), {}, true));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->NumNodes(), block.mesh->NumNodes());
  EXPECT_EQ(again->NumElements(), block.mesh->NumElements());
  EXPECT_EQ(tst_CountClosePairs(*again, 1e-3), 0);
  EXPECT_EQ(merger.NumMergedNodes(), 2 * 4 * 4);
  for (int i = 0; i < rest->NumNodes(); ++i)
    for (int a = 0; a < 3; ++a) ASSERT_EQ(again->ConstGetNodeData().Coords(i)[a], rest->ConstGetNodeData().Coords(i)[a]);
  for (int e = 0; e < rest->NumElements(); ++e) {
    int const* a = again->ConstGetElementData().Connectivity(e);
    int const* b = rest->ConstGetElementData().Connectivity(e);
    ASSERT_EQ(std::vector<int>(a, a + 8), std::vector<int>(b, b + 8));
  }
  EXPECT_EQ(again->Dcl()->NumDEntities(), 3);
  EXPECT_EQ(again->Dfl()->NumDEntities(), block.mesh->Dfl()->NumDEntities());
  EXPECT_EQ(again->Dcel()->NumDEntities(), block.mesh->Dcel()->NumDEntities());
  EXPECT_EQ(again->Dvl()->NumDEntities(), block.mesh->Dvl()->NumDEntities());
  for (int f = 1; f <= block.model->NumberOfFaces(); ++f) {
    gml_FaceGI const* face = block.model->GetFace(f);
    EXPECT_EQ(again->FindDFace(face)->Elements().size(), block.mesh->FindDFace(face)->Elements().size());
  }
}

// The out flag: nothing to erase leaves the mesh unchanged (null, flag
// set); erasing listed elements, alone or with components; an element the
// mesh has not is refused without a change.
TEST(msh_MeshEraser, TellsUnchangedFromNothingLeftAndErasesElements) {
  Block block(2);
  msh_MeshEraser eraser;
  auto other = tst_CellBlockModel(1, 1, 1);
  // A cell of another model, a face of a solid mesh (no surface elements
  // of its own) and no components at all change nothing.
  for (std::vector<gml_GeometricComponent const*> const& list :
       {std::vector<gml_GeometricComponent const*>{other->GetCell(1)},
        std::vector<gml_GeometricComponent const*>{block.model->GetFace(1)},
        std::vector<gml_GeometricComponent const*>{}}) {
    EXPECT_EQ(eraser.DeleteSubMesh(block.mesh.get(), list), nullptr);
    EXPECT_TRUE(eraser.Unchanged());
    // The renumbering is still reported, as the identity, so that a caller
    // that maps nodes through it keeps the mesh.
    ASSERT_TRUE(eraser.HasNodeRenumbering());
    ASSERT_EQ(eraser.NodeRenumbering().size(), std::size_t(block.mesh->NumNodes()));
    for (int i = 0; i < block.mesh->NumNodes(); ++i) {
      ASSERT_EQ(eraser.NodeRenumbering()[std::size_t(i)], i);
      ASSERT_FALSE(eraser.DeletedNodes()[std::size_t(i)]);
    }
  }
  EXPECT_EQ(eraser.DeleteSubMesh(nullptr, {block.Cell(0.5)}), nullptr);
  EXPECT_FALSE(eraser.HasNodeRenumbering());
  // Two elements of the first cell: only the corner node of the block that
  // element 0 alone used goes.
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteElements(block.mesh.get(), {0}));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->NumElements(), block.mesh->NumElements() - 1);
  EXPECT_EQ(rest->NumNodes(), block.mesh->NumNodes() - 1);
  EXPECT_EQ(int(rest->FindDCell(block.Cell(0.5))->Elements().size()), 7);
  // With a component too: the middle cell and one element of the last.
  int const last = block.mesh->FindDCell(block.Cell(2.5))->Elements().front();
  rest.reset(eraser.DeleteElements(block.mesh.get(), {block.Cell(1.5)}, {last}));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->NumElements(), block.mesh->NumElements() - 9);
  EXPECT_EQ(rest->Dcl()->NumDEntities(), 2);
  std::unique_ptr<gme_Mesh> before(block.mesh->Copy());
  EXPECT_THROW(eraser.DeleteElements(block.mesh.get(), {block.mesh->NumElements()}), mut_MesException);
  EXPECT_THROW(eraser.DeleteElements(block.mesh.get(), {-1}), mut_MesException);
  EXPECT_TRUE(block.mesh->SameContent(*before));
}

// A plate mesh: erasing one face erases its surface elements, the nodes
// inside it, and the discrete coedges only it had; the neighbours keep
// theirs.
TEST(msh_MeshEraser, ErasesAFaceMeshOfItsOwn) {
  auto model = tst_FacePlateModel(2, 1);
  int const n = 3;
  std::unique_ptr<msh_Mesh2D> plate = MergedPlate(*model, n);
  gml_FaceGI const* left = tst_FaceNear(*model, gsl_Point(0.5, 0.5, 0));
  gml_FaceGI const* right = tst_FaceNear(*model, gsl_Point(1.5, 0.5, 0));
  EXPECT_TRUE(plate->IsMeshed(left, true));
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(plate.get(), {left}));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->NumElements(), n * n);
  EXPECT_EQ(rest->NumNodes(), (n + 1) * (n + 1));
  EXPECT_FALSE(rest->IsMeshed(left));
  EXPECT_TRUE(rest->IsMeshed(right, true));
  EXPECT_EQ(rest->Dfl()->NumDEntities(), 1);
  EXPECT_EQ(rest->Dcel()->NumDEntities(), 4);
  for (gml_CoedgeGI const* c : right->Coedges()) EXPECT_TRUE(rest->IsMeshed(c));
}

// IsMeshed answers per component kind, with and without `onItsOwn`; a
// preview face counts as meshed on its own and makes the mesh hold
// preview elements.
TEST(msh_Mesh, TellsWhichComponentsItHoldsAndWhetherItHasPreviewElements) {
  Block block(1);
  msh_Mesh3D& mesh = *block.mesh;
  gml_CellGI const* cell = block.Cell(0.5);
  gml_FaceGI const* face = cell->Faces().front();
  gml_CoedgeGI const* coedge = face->Coedges().front();
  gml_VertexGI const* vertex = coedge->StartVertex();
  auto other = tst_CellBlockModel(1, 1, 1);
  struct Row {
    gml_GeometricComponent const* gc;
    bool meshed, onItsOwn;
  };
  for (Row const& r : {Row{cell, true, true}, Row{face, true, false}, Row{coedge, true, false},
                       Row{vertex, true, true}, Row{coedge->Edge(), false, false}, Row{other->GetCell(1), false, false},
                       Row{nullptr, false, false}}) {
    EXPECT_EQ(mesh.IsMeshed(r.gc), r.meshed);
    EXPECT_EQ(mesh.IsMeshed(r.gc, true), r.onItsOwn);
  }
  EXPECT_FALSE(mesh.ContainsPreviewElems());
  mesh.FindDFace(face)->SetPreview(true);
  EXPECT_TRUE(mesh.IsMeshed(face, true));
  EXPECT_TRUE(mesh.ContainsPreviewElems());
  mesh.GetDiscreteCoedge(coedge)->SetBoundary(false);
  EXPECT_TRUE(mesh.IsMeshed(coedge, true));
}

// Smoothing over listed faces moves the inner nodes of those faces only.
TEST(msh_Smoother, SmoothsOverTheListedFacesOnly) {
  auto model = tst_FacePlateModel(2, 1);
  int const n = 4;
  std::unique_ptr<msh_Mesh2D> plate = MergedPlate(*model, n);
  plate->SetNodesTypesFromDGCs();
  bme_NodeData& nd = plate->GetNodeData();
  // Disturb every inner node.
  for (int i = 0; i < nd.NumNodes(); ++i)
    if (nd.Kind(i) == 1) nd.SetCoords(i, nd.Coords(i)[0] + 0.05, nd.Coords(i)[1] - 0.04, 0);
  bme_NodeData const disturbed = nd;
  gml_FaceGI const* left = tst_FaceNear(*model, gsl_Point(0.5, 0.5, 0));
  msh_Smoother(20, 1).Smooth(plate.get(), {left});
  std::vector<int> const& inLeft = plate->FindDFace(left)->Nodes();
  int moved = 0;
  for (int i = 0; i < nd.NumNodes(); ++i) {
    bool const same = nd.Coords(i)[0] == disturbed.Coords(i)[0] && nd.Coords(i)[1] == disturbed.Coords(i)[1];
    bool const mayMove = nd.Kind(i) == 1 && std::find(inLeft.begin(), inLeft.end(), i) != inLeft.end();
    if (!mayMove) {
      EXPECT_TRUE(same) << "node " << i;
    }
    moved += same ? 0 : 1;
  }
  EXPECT_EQ(moved, (n - 1) * (n - 1));
  // The left face's centre node goes back to the face's centre.
  for (int i : inLeft)
    if (nd.Kind(i) == 1 && std::abs(disturbed.Coords(i)[0] - 0.05 - 0.5) < 1e-9 &&
        std::abs(disturbed.Coords(i)[1] + 0.04 - 0.5) < 1e-9) {
      EXPECT_NEAR(nd.Coords(i)[0], 0.5, 5e-3);
      EXPECT_NEAR(nd.Coords(i)[1], 0.5, 5e-3);
    }
}

}  // namespace
