// The mesh mergers on meshes of real cell blocks, plates and edges: pieces
// joined across their shared faces and edges without duplicate nodes, the
// discrete topology kept (one entity a component), the tolerance obeyed,
// incompatible faces left apart, a new mesh joined to an existing one that
// keeps its numbering, and failed merges that leave their inputs alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gml_GeometricComponent.h"
#include "msh_MergeFixtures.h"
#include "msh_MeshBuilder.h"
#include "msh_MeshMerger.h"
#include "msh_MeshMerger1D.h"
#include "msh_MeshMerger2D.h"
#include "msh_MeshMerger3D.h"
#include "mut_MesException.h"
#include "omi_BlkBitVect.h"
#include "tst_Geometry.h"
#include "tst_Threads.h"

namespace {

using Meshes = std::vector<std::unique_ptr<msh_Mesh>>;

std::vector<msh_Mesh const*> Raw(Meshes const& meshes) {
  std::vector<msh_Mesh const*> out;
  for (auto const& m : meshes) out.push_back(m.get());
  return out;
}

// The meshes of every cell of a block, hexahedral or tetrahedral by cell.
Meshes CellMeshes(gml_GeometricModel const& model, int n, std::vector<bool> const& tets = {}) {
  Meshes out;
  for (int c = 1; c <= model.NumberOfCells(); ++c) {
    bool tet = std::size_t(c - 1) < tets.size() && tets[std::size_t(c - 1)];
    out.emplace_back(tst_BoxCellMesh(model.GetCell(c), n, tet));
  }
  return out;
}

std::vector<gml_CellGI const*> Cells(gml_GeometricModel const& model) {
  std::vector<gml_CellGI const*> out;
  for (int c = 1; c <= model.NumberOfCells(); ++c) out.push_back(model.GetCell(c));
  return out;
}

// check(merger, merged, threads) on the pieces merged whole as the cells
// of the model, faces coalesced, on one thread and on several.
template <class Check>
void MergeCellsOnThreads(Meshes const& pieces, gml_GeometricModel const& model, Check const& check) {
  for (int threads : {1, 2, 3, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor t(threads);
    msh_MeshMerger3D merger(1e-5);
    std::unique_ptr<msh_Mesh3D> merged(
        merger.MergeMeshes(Raw(pieces), Cells(model), true, false, mut_MergeByDistance, false));
    ASSERT_NE(merged, nullptr);
    check(merger, *merged, threads);
  }
}

// The pieces merged as closed meshes give the mesh (of `nodes` nodes), node
// map, merged count and discrete faces and coedges of the merge that
// compares every node.
void ExpectClosedMergeAsEvery(Meshes const& pieces, gml_GeometricModel const& model, int nodes) {
  msh_MeshMerger3D every(1e-5);
  std::unique_ptr<msh_Mesh3D> plain(
      every.MergeMeshes(Raw(pieces), Cells(model), true, false, mut_MergeByDistance, false));
  msh_MeshMerger3D merger(1e-5);
  merger.SetClosedMeshes(std::vector<char>(pieces.size(), 1));
  std::unique_ptr<msh_Mesh3D> closed(
      merger.MergeMeshes(Raw(pieces), Cells(model), true, false, mut_MergeByDistance, false));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->NumNodes(), nodes);
  EXPECT_TRUE(closed->SameContent(*plain));
  EXPECT_EQ(merger.NodeMap(), every.NodeMap());
  EXPECT_EQ(merger.NumMergedNodes(), every.NumMergedNodes());
  ASSERT_EQ(closed->Dfl()->NumDEntities(), plain->Dfl()->NumDEntities());
  for (int i = 0; i < closed->Dfl()->NumDEntities(); ++i) {
    EXPECT_EQ(closed->Dfl()->Get(i).Nodes(), plain->Dfl()->Get(i).Nodes());
    EXPECT_EQ(closed->Dfl()->Get(i).Elements(), plain->Dfl()->Get(i).Elements());
  }
  ASSERT_EQ(closed->Dcel()->NumDEntities(), plain->Dcel()->NumDEntities());
  for (int i = 0; i < closed->Dcel()->NumDEntities(); ++i)
    EXPECT_EQ(closed->Dcel()->Get(i).Nodes(), plain->Dcel()->Get(i).Nodes());
}

// One-by-one and whole merges of the pieces (`cells` beside them) give the
// same nodes (coordinates, labels, kinds, parameter records, the highest
// label), elements, node map and merged count; the whole merge also with
// the pieces marked closed when `closed`.
void ExpectWholeMergeAsOneByOne(std::vector<msh_Mesh const*> const& pieces, std::vector<gml_CellGI const*> const& cells,
                                bool closed) {
  msh_MeshMerger3D byOne(1e-5);
  std::unique_ptr<msh_Mesh3D> reference(byOne.MergeMeshes(pieces));
  ASSERT_NE(reference, nullptr);
  for (bool marked : {false, true}) {
    if (marked && !closed) continue;
    SCOPED_TRACE(marked ? "closed" : "compared");
    msh_MeshMerger3D whole(1e-5);
    if (marked) whole.SetClosedMeshes(std::vector<char>(pieces.size(), 1));
    std::unique_ptr<msh_Mesh3D> merged(whole.MergeMeshes(pieces, cells, true, false, mut_MergeByDistance, false));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->NumNodes(), reference->NumNodes());
    EXPECT_TRUE(merged->ConstGetNodeData() == reference->ConstGetNodeData());
    EXPECT_EQ(merged->ConstGetNodeData().MaxLabel(), reference->ConstGetNodeData().MaxLabel());
    EXPECT_TRUE(merged->ConstGetElementData() == reference->ConstGetElementData());
    EXPECT_EQ(whole.NodeMap(), byOne.NodeMap());
    EXPECT_EQ(whole.NumMergedNodes(), byOne.NumMergedNodes());
    // Every discrete vertex on the node at its vertex.
    for (int i = 0; i < merged->Dvl()->NumDEntities(); ++i) {
      msh_DVertex const& v = merged->Dvl()->Get(i);
      double const* p = merged->ConstGetNodeData().Coords(v.NodeIndex());
      EXPECT_NEAR(p[0], v.GVertex()->Point().x(), 1e-9);
      EXPECT_NEAR(p[1], v.GVertex()->Point().y(), 1e-9);
      EXPECT_NEAR(p[2], v.GVertex()->Point().z(), 1e-9);
    }
  }
}

// Labels of each piece's own (piece k from 1000 k, every third node's step
// larger) and parameter records on every fifth node of the first piece.
void MarkPieces(Meshes& pieces) {
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    bme_NodeData& nodes = pieces[k]->GetNodeData();
    for (int i = 0; i < nodes.NumNodes(); ++i) nodes.SetLabel(i, int(1000 * k) + i * (i % 3 == 0 ? 5 : 1) + 1);
  }
  bme_NodeData& first = pieces[0]->GetNodeData();
  for (int i = 0; i < first.NumNodes(); i += 5) first.SetParameters(i, 0.25 * i, 1.0 - i, 0.5);
}

// One discrete entity a component, every node of every entity in range,
// and the shared faces holding the element faces of both sides.
void ExpectOneEntityAComponent(msh_Mesh const& mesh, gml_GeometricModel const& model, double near = 1e-9) {
  ASSERT_NE(mesh.Dfl(), nullptr);
  EXPECT_EQ(mesh.Dfl()->NumDEntities(), model.NumberOfFaces());
  EXPECT_EQ(mesh.Dvl()->NumDEntities(), model.NumberOfVertices());
  EXPECT_EQ(mesh.Dcel()->NumDEntities(), model.NumberOfCoedges());
  if (model.NumberOfCells() > 0) {
    EXPECT_EQ(mesh.Dcl()->NumDEntities(), model.NumberOfCells());
  }
  std::set<void const*> faces, coedges, vertices;
  for (int i = 0; i < mesh.Dfl()->NumDEntities(); ++i) faces.insert(mesh.Dfl()->Get(i).GFace());
  for (int i = 0; i < mesh.Dcel()->NumDEntities(); ++i) coedges.insert(mesh.Dcel()->Get(i).GCoedge());
  for (int i = 0; i < mesh.Dvl()->NumDEntities(); ++i) {
    vertices.insert(mesh.Dvl()->Get(i).GVertex());
    EXPECT_LT(mesh.Dvl()->Get(i).NodeIndex(), mesh.NumNodes());
  }
  EXPECT_EQ(int(faces.size()), model.NumberOfFaces());
  EXPECT_EQ(int(coedges.size()), model.NumberOfCoedges());
  EXPECT_EQ(int(vertices.size()), model.NumberOfVertices());
  for (int i = 1; i <= model.NumberOfVertices(); ++i) {
    gml_VertexGI const* v = model.GetVertex(i);
    msh_DVertex const* d = mesh.GetDiscreteVertex(v);
    ASSERT_NE(d, nullptr);
    double const* p = mesh.ConstGetNodeData().Coords(d->NodeIndex());
    EXPECT_NEAR(p[0], v->Point().x(), near);
    EXPECT_NEAR(p[1], v->Point().y(), near);
    EXPECT_NEAR(p[2], v->Point().z(), near);
  }
}

struct BlockCase {
  char const* name;
  int nx, ny, nz, n;
  bool tets;
};

class msh_MeshMerger3DBlocks : public ::testing::TestWithParam<BlockCase> {};

// Hexahedral and tetrahedral cell meshes of blocks of 2 to 8 cells merge
// into one conforming mesh: the grid's node count, no two nodes together,
// one discrete entity a component, shared faces with both sides' element
// faces.
TEST_P(msh_MeshMerger3DBlocks, JoinsTheCellsAcrossTheirSharedFaces) {
  BlockCase const& c = GetParam();
  auto model = tst_CellBlockModel(c.nx, c.ny, c.nz);
  ASSERT_EQ(model->NumberOfCells(), c.nx * c.ny * c.nz);
  Meshes pieces = CellMeshes(*model, c.n, std::vector<bool>(8, c.tets));
  msh_MeshMerger3D merger(1e-5);
  std::unique_ptr<msh_Mesh3D> merged(
      merger.MergeMeshes(Raw(pieces), Cells(*model), true, false, mut_MergeByDistance, true));
  ASSERT_NE(merged, nullptr);
  int const expected = (c.nx * c.n + 1) * (c.ny * c.n + 1) * (c.nz * c.n + 1);
  EXPECT_EQ(merged->NumNodes(), expected);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), 0);
  int elements = 0;
  for (auto const& p : pieces) elements += p->NumElements();
  EXPECT_EQ(merged->NumElements(), elements);
  ExpectOneEntityAComponent(*merged, *model);
  // Conforming: the only element faces no other element shares are those
  // on the block's outside.
  int const perSide = c.n * c.n * (c.tets ? 2 : 1);
  omi_BlkBitVect free;
  merged->GetFreeFaces(free);
  EXPECT_EQ(int(free.Count()), 2 * perSide * (c.nx * c.ny + c.ny * c.nz + c.nx * c.nz));
  for (int f = 1; f <= model->NumberOfFaces(); ++f) {
    gml_FaceGI const* face = model->GetFace(f);
    msh_DFace const* d = merged->FindDFace(face);
    ASSERT_NE(d, nullptr);
    bool const shared = face->PtrFrontCell() && face->PtrBackCell();
    EXPECT_EQ(int(d->Elements().size()), shared ? 2 * perSide : perSide) << "face " << f;
    EXPECT_EQ(int(d->Nodes().size()), (c.n + 1) * (c.n + 1)) << "face " << f;
    // Each cell shows only its own side of the face.
    for (gml_CellGI const* cell : {face->PtrFrontCell(), face->PtrBackCell()}) {
      if (!cell) continue;
      std::unique_ptr<msh_Mesh2D> side(msh_MeshBuilder::BuildBoundaryMesh1stOrder(merged.get(), face, cell));
      ASSERT_NE(side, nullptr) << "face " << f;
      EXPECT_EQ(side->NumElements(), perSide) << "face " << f;
      EXPECT_EQ(side->NumNodes(), (c.n + 1) * (c.n + 1)) << "face " << f;
      std::unique_ptr<msh_DFace> own = merged->FindDFaceSide(face, cell);
      ASSERT_NE(own, nullptr) << "face " << f;
      EXPECT_EQ(own->GCell(), cell);
      EXPECT_EQ(int(own->Elements().size()), perSide) << "face " << f;
      EXPECT_EQ(int(own->Nodes().size()), (c.n + 1) * (c.n + 1)) << "face " << f;
      std::vector<int> const& of = merged->FindDCell(cell)->Elements();
      std::set<int> const ofCell(of.begin(), of.end());
      for (int e : own->Elements()) EXPECT_EQ(ofCell.count(e), 1u) << "face " << f << " element " << e;
    }
  }
  for (gml_CellGI const* cell : Cells(*model)) {
    EXPECT_TRUE(merged->IsMeshed(cell));
    EXPECT_EQ(int(merged->FindDCell(cell)->Elements().size()), c.n * c.n * c.n * (c.tets ? 6 : 1));
  }
  // The pieces are as they were.
  EXPECT_EQ(pieces[0]->NumNodes(), (c.n + 1) * (c.n + 1) * (c.n + 1));
}

INSTANTIATE_TEST_SUITE_P(Blocks, msh_MeshMerger3DBlocks,
                         ::testing::Values(BlockCase{"twoHexCells", 2, 1, 1, 3, false},
                                           BlockCase{"fourHexCellsInARow", 4, 1, 1, 2, false},
                                           BlockCase{"eightHexCells", 2, 2, 2, 3, false},
                                           BlockCase{"eightHexCellsOneBrickEach", 2, 2, 2, 1, false},
                                           BlockCase{"twoTetCells", 2, 1, 1, 2, true},
                                           BlockCase{"eightTetCells", 2, 2, 2, 2, true}),
                         [](auto const& info) { return std::string(info.param.name); });

// The whole merge, which writes each kept node once into its joined place,
// gives the mesh of the pieces appended one by one and joined: with labels
// of the pieces' own and parameter records on some nodes, and with an
// empty piece among them.
TEST_P(msh_MeshMerger3DBlocks, MergesWholeAsAppendedOneByOne) {
  BlockCase const& c = GetParam();
  auto model = tst_CellBlockModel(c.nx, c.ny, c.nz);
  Meshes pieces = CellMeshes(*model, c.n, std::vector<bool>(8, c.tets));
  MarkPieces(pieces);
  ExpectWholeMergeAsOneByOne(Raw(pieces), Cells(*model), true);
  std::vector<msh_Mesh const*> withEmpty = Raw(pieces);
  std::vector<gml_CellGI const*> cells = Cells(*model);
  msh_Mesh3D const empty(0, std::make_unique<msh_NodeData>(), std::make_unique<bme_ElementData>());
  withEmpty.insert(withEmpty.begin() + 1, &empty);
  cells.insert(cells.begin() + 1, nullptr);
  SCOPED_TRACE("an empty piece second");
  ExpectWholeMergeAsOneByOne(withEmpty, cells, false);
}

// The same for a block large enough for the threads, on one thread and on
// several.
TEST(msh_MeshMerger3D, MergesWholeAsAppendedOneByOneOnAnyThreadCount) {
  auto model = tst_CellBlockModel(2, 2, 2);
  Meshes pieces = CellMeshes(*model, 20);
  MarkPieces(pieces);
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor t(threads);
    ExpectWholeMergeAsOneByOne(Raw(pieces), Cells(*model), true);
  }
}

// The same for a block whose every node is compared, over half a million
// of them: the coincident-node search then runs on the threads as well.
TEST(msh_MeshMerger3D, MergesALargeSearchWholeAsAppendedOneByOneOnAnyThreadCount) {
  auto model = tst_CellBlockModel(2, 2, 2);
  Meshes pieces = CellMeshes(*model, 41);
  MarkPieces(pieces);
  int nodes = 0;
  for (auto const& p : pieces) nodes += p->NumNodes();
  ASSERT_GE(nodes, 1 << 19);
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    tst_ThreadsFor t(threads);
    ExpectWholeMergeAsOneByOne(Raw(pieces), Cells(*model), false);
  }
}

// Meshes marked as holding their whole boundary in their discrete
// entities merge, node for node and entity for entity, as when every node
// is compared; a mesh so marked with no discrete entity has every node
// compared.
TEST_P(msh_MeshMerger3DBlocks, ClosedMeshesMergeAsWhenEveryNodeIsCompared) {
  BlockCase const& c = GetParam();
  auto model = tst_CellBlockModel(c.nx, c.ny, c.nz);
  Meshes pieces = CellMeshes(*model, c.n, std::vector<bool>(8, c.tets));
  for (bool bare : {false, true}) {
    SCOPED_TRACE(bare ? "first mesh without discrete entities" : "all with their entities");
    if (bare) {
      pieces[0]->SetDvl(std::make_unique<msh_DVertexArray>());
      pieces[0]->SetDcel(std::make_unique<msh_DCoedgeArray>());
      pieces[0]->SetDfl(std::make_unique<msh_DFaceArray>());
    }
    ExpectClosedMergeAsEvery(pieces, *model, (c.nx * c.n + 1) * (c.ny * c.n + 1) * (c.nz * c.n + 1));
  }
}

// Two cells' meshes whose lists of the face between them run in any of the
// eight orders of its grid (turned or mirrored), one inner node of the
// second cell's side moved off it or not: the closed merge, which pairs the
// face's inner nodes by their places, gives the mesh, node map and discrete
// faces of the merge that compares every node; every count from 3 to 8.
TEST(msh_MeshMerger3D, ClosedMeshesPairTheirSharedFaceInAnyGridOrder) {
  auto model = tst_CellBlockModel(2, 1, 1);
  for (int n = 3; n <= 8; ++n)
    for (int turn = 0; turn < 8; ++turn)
      for (bool moved : {false, true}) {
        SCOPED_TRACE(testing::Message() << "n " << n << ", turn " << turn << (moved ? ", a node moved" : ""));
        Meshes pieces = CellMeshes(*model, n);
        // The face at x = 1 in both pieces, its nodes row by row (z, then y).
        std::vector<int>* lists[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k)
          for (int i = 0; i < pieces[std::size_t(k)]->Dfl()->NumDEntities(); ++i) {
            msh_DFace& f = pieces[std::size_t(k)]->Dfl()->Get(i);
            bool onWall = !f.Nodes().empty();
            for (int x : f.Nodes())
              onWall = onWall && std::fabs(pieces[std::size_t(k)]->ConstGetNodeData().Coords(x)[0] - 1.0) < 1e-12;
            if (onWall) lists[k] = &f.Nodes();
          }
        ASSERT_NE(lists[0], nullptr);
        ASSERT_NE(lists[1], nullptr);
        std::size_t const side = std::size_t(n) + 1;
        ASSERT_EQ(lists[0]->size(), side * side);
        for (int k = 0; k < 2; ++k) {
          bme_NodeData const& nodes = pieces[std::size_t(k)]->ConstGetNodeData();
          std::sort(lists[k]->begin(), lists[k]->end(), [&](int a, int b) {
            double const* p = nodes.Coords(a);
            double const* q = nodes.Coords(b);
            return p[2] < q[2] - 1e-9 || (std::fabs(p[2] - q[2]) <= 1e-9 && p[1] < q[1]);
          });
        }
        std::vector<int> turned(lists[1]->size());
        for (std::size_t j = 0; j < turned.size(); ++j) {
          std::size_t i = j / side, l = j % side;
          if (turn & 2) i = side - 1 - i;
          if (turn & 1) l = side - 1 - l;
          turned[(turn & 4) ? l * side + i : i * side + l] = (*lists[1])[j];
        }
        *lists[1] = turned;
        if (moved) {
          int const inner = turned[side + 1];
          double const* p = pieces[1]->ConstGetNodeData().Coords(inner);
          pieces[1]->GetNodeData().SetCoords(inner, p[0] + 3e-5, p[1], p[2]);
        }
        ExpectClosedMergeAsEvery(pieces, *model, (2 * n + 1) * (n + 1) * (n + 1) + (moved ? 1 : 0));
      }
}

// The face two cells share, listed at length on both sides (the first
// side's nodes over and over, the second's followed by runs of its inner
// nodes, repeated), coalesces into the first side's list followed by the
// second side's nodes it lacks, each once, in their order: the same on one
// thread and on several (the lists are long enough for the threads).
TEST(msh_MeshMerger3D, ASharedFaceCoalescesAlikeOnAnyThreadCount) {
  auto model = tst_CellBlockModel(2, 1, 1);
  int const n = 4;
  Meshes pieces = CellMeshes(*model, n);
  gml_FaceGI const* shared = nullptr;
  std::vector<int>* lists[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < pieces[std::size_t(k)]->Dfl()->NumDEntities(); ++i) {
      msh_DFace& f = pieces[std::size_t(k)]->Dfl()->Get(i);
      if (f.GFace() && f.GFace()->PtrFrontCell() && f.GFace()->PtrBackCell()) {
        shared = f.GFace();
        lists[k] = &f.Nodes();
      }
    }
  ASSERT_NE(lists[0], nullptr);
  ASSERT_NE(lists[1], nullptr);
  std::vector<int> const face0 = *lists[0];
  std::vector<int> face1 = *lists[1];
  while (lists[0]->size() < 40000) lists[0]->insert(lists[0]->end(), face0.begin(), face0.end());
  std::set<int> const onFace1(face1.begin(), face1.end());
  std::vector<int> inner;
  for (int x = 0; x < pieces[1]->NumNodes(); ++x)
    if (!onFace1.count(x)) inner.push_back(x);
  std::reverse(face1.begin(), face1.end());
  *lists[1] = face1;
  for (int round = 0; lists[1]->size() < 70000; ++round)
    for (std::size_t j = std::size_t(round) % 7; j < inner.size(); j += 3) lists[1]->push_back(inner[j]);

  std::vector<int> first;  // the coalesced list of one thread's run
  MergeCellsOnThreads(pieces, *model, [&](msh_MeshMerger3D const& merger, msh_Mesh3D const& merged, int threads) {
    std::vector<int> const& map = merger.NodeMap();
    int const offset = pieces[0]->NumNodes();
    std::vector<int> want;
    std::set<int> held;
    for (int x : *lists[0]) {
      want.push_back(map[std::size_t(x)]);
      held.insert(map[std::size_t(x)]);
    }
    for (int x : *lists[1])
      if (held.insert(map[std::size_t(x + offset)]).second) want.push_back(map[std::size_t(x + offset)]);
    msh_DFace const* d = merged.FindDFace(shared);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Nodes(), want);
    EXPECT_EQ(int(d->Elements().size()), 2 * n * n);
    if (threads == 1) first = d->Nodes();
    EXPECT_EQ(d->Nodes(), first);
  });
}

// The coedges of the face two cells share, their element lists coded on
// the first side and long on the second (runs of its elements, repeated,
// coded but on one coedge, marked by hand on another): each coalesces into
// the first side's list followed by the second side's elements it lacks,
// each once, in their order, its codes kept only where both sides hold one
// an element: the same on one thread and on several.
TEST(msh_MeshMerger3D, SharedCoedgesCoalesceAlikeOnAnyThreadCount) {
  auto model = tst_CellBlockModel(2, 1, 1);
  int const n = 4;
  Meshes pieces = CellMeshes(*model, n);
  int const offset = pieces[0]->NumElements();
  std::vector<gml_CoedgeGI const*> shared;
  for (int i = 0; i < pieces[0]->Dcel()->NumDEntities(); ++i) {
    gml_CoedgeGI const* c = pieces[0]->Dcel()->Get(i).GCoedge();
    if (c && pieces[1]->GetDiscreteCoedge(c)) shared.push_back(c);
  }
  ASSERT_EQ(shared.size(), 4u);
  for (std::size_t k = 0; k < shared.size(); ++k) {
    // The first side's own list: some of its elements, coded.
    msh_DCoedge& a = *pieces[0]->GetDiscreteCoedge(shared[k]);
    a.Elements().clear();
    a.EdgeCodes().clear();
    for (int e = int(k); e < pieces[0]->NumElements(); e += 9) {
      a.Elements().push_back(e);
      a.EdgeCodes().push_back(static_cast<signed char>(-1 - e % 12));
    }
    msh_DCoedge& c = *pieces[1]->GetDiscreteCoedge(shared[k]);
    ASSERT_EQ(c.EdgeCodes().size(), c.Elements().size());
    for (int round = 0; c.Elements().size() < 20000; ++round)
      for (int e = (round * 5 + int(k)) % 7; e < pieces[1]->NumElements(); e += 3) {
        c.Elements().push_back(e);
        c.EdgeCodes().push_back(static_cast<signed char>(1 + (e + round) % 12));
      }
    if (k == 1) c.EdgeCodes().pop_back();
    if (k == 2) c.SetManual(true);
  }

  std::vector<std::vector<int>> first(shared.size());  // one thread's lists
  MergeCellsOnThreads(pieces, *model, [&](msh_MeshMerger3D const&, msh_Mesh3D const& merged, int threads) {
    EXPECT_EQ(merged.Dcel()->NumDEntities(), model->NumberOfCoedges());
    for (std::size_t k = 0; k < shared.size(); ++k) {
      SCOPED_TRACE(k);
      msh_DCoedge const& a = *pieces[0]->GetDiscreteCoedge(shared[k]);
      msh_DCoedge const& b = *pieces[1]->GetDiscreteCoedge(shared[k]);
      std::vector<int> want = a.Elements();
      std::vector<signed char> codes = a.EdgeCodes();
      std::set<int> held(want.begin(), want.end());
      for (std::size_t e = 0; e < b.Elements().size(); ++e)
        if (held.insert(b.Elements()[e] + offset).second) {
          want.push_back(b.Elements()[e] + offset);
          codes.push_back(b.EdgeCodes().size() == b.Elements().size() ? b.EdgeCodes()[e] : 0);
        }
      if (k == 1) codes.clear();
      msh_DCoedge const* d = merged.GetDiscreteCoedge(shared[k]);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->Elements(), want);
      EXPECT_EQ(d->EdgeCodes(), codes);
      EXPECT_EQ(d->IsManual(), k == 2);
      if (threads == 1) first[k] = d->Elements();
      EXPECT_EQ(d->Elements(), first[k]);
    }
  });
}

// A hexahedral cell next to a tetrahedral one: the general merger joins
// every node but those of the incompatible face between them, which stay
// apart on both sides; the faces on the outside join as usual.
TEST(msh_MeshMerger, LeavesTheNodesOfIncompatibleFacesApart) {
  auto model = tst_CellBlockModel(3, 1, 1);
  int const n = 2;
  Meshes pieces = CellMeshes(*model, n, {false, true, false});
  gml_FaceGI const* hexTet = tst_FaceNear(*model, gsl_Point(1, 0.5, 0.5));
  gml_FaceGI const* tetHex = tst_FaceNear(*model, gsl_Point(2, 0.5, 0.5));
  msh_MeshMerger merger(1e-5);
  std::unique_ptr<msh_Mesh> merged(merger.MergeMeshes(Raw(pieces), {hexTet}, false));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->TypeId(), msh_Mesh3D::ClassTypeId);
  int const face = (n + 1) * (n + 1);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), face);
  EXPECT_EQ(merged->NumNodes(), (3 * n + 1) * face + face);
  // Both sides' nodes and element faces stay on the one discrete face.
  msh_DFace const* d = merged->FindDFace(hexTet);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(int(d->Nodes().size()), 2 * face);
  EXPECT_EQ(int(d->Elements().size()), n * n + 2 * n * n);
  // Listing both interfaces leaves both apart.
  merged = merger.MergeMeshes(Raw(pieces), {hexTet, tetHex}, false);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), 2 * face);
  // With no list every node joins: the tetrahedra are cut to match.
  merged = merger.MergeMeshes(Raw(pieces), {}, true);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), 0);
  ExpectOneEntityAComponent(*merged, *model);
}

// Nodes 5e-6 apart join at 1e-5 and stay apart at 1e-6, in every merger.
struct ToleranceCase {
  char const* name;
  int kind;  // 3 solid merger, 2 face merger, 1 line merger, 0 general
  double tolerance;
  bool joined;
};

class msh_MergeTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(msh_MergeTolerance, JoinsNodesWithinTheToleranceOnly) {
  ToleranceCase const& c = GetParam();
  int const n = 3;
  Meshes pieces;
  std::unique_ptr<gml_GeometricModel> model;
  int shared = 0;
  if (c.kind == 3 || c.kind == 0) {
    model = tst_CellBlockModel(2, 1, 1);
    pieces = CellMeshes(*model, n);
    shared = (n + 1) * (n + 1);
  } else if (c.kind == 2) {
    model = tst_FacePlateModel(2, 1);
    for (int f = 1; f <= model->NumberOfFaces(); ++f) pieces.emplace_back(tst_PlanarFaceMesh(model->GetFace(f), n));
    shared = n + 1;
  } else {
    model = tst_FacePlateModel(1, 1);
    gml_FaceGI const* face = model->GetFace(1);
    for (gml_CoedgeGI const* ce : face->Coedges()) pieces.emplace_back(tst_EdgeMesh(ce, n));
    shared = 4;  // the corners, each met by two edges
  }
  // Every other piece moves by 5e-6 (3e-6, 4e-6 along two axes).
  for (std::size_t k = 1; k < pieces.size(); k += 2) tst_Translate(*pieces[k], 3e-6, 0, 4e-6);
  std::unique_ptr<msh_Mesh> merged;
  if (c.kind == 3)
    merged = msh_MeshMerger3D(c.tolerance).MergeMeshes(Raw(pieces), {}, true, false, mut_MergeByDistance, false);
  else if (c.kind == 2)
    merged = msh_MeshMerger2D(c.tolerance).MergeMeshes(Raw(pieces), true, false, mut_MergeByDistance, false);
  else if (c.kind == 1)
    merged = msh_MeshMerger1D(c.tolerance).MergeMeshes(Raw(pieces), true);
  else
    merged = msh_MeshMerger(c.tolerance).MergeMeshes(Raw(pieces), {}, false);
  ASSERT_NE(merged, nullptr);
  int total = 0;
  for (auto const& p : pieces) total += p->NumNodes();
  EXPECT_EQ(merged->NumNodes(), c.joined ? total - shared : total);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-5), c.joined ? 0 : shared);
  // A vertex met by several pieces keeps one discrete vertex once joined.
  EXPECT_EQ(merged->Dvl()->NumDEntities() == model->NumberOfVertices(), c.joined);
}

INSTANTIATE_TEST_SUITE_P(Mergers, msh_MergeTolerance,
                         ::testing::Values(ToleranceCase{"solidAt1em5", 3, 1e-5, true},
                                           ToleranceCase{"solidAt1em6", 3, 1e-6, false},
                                           ToleranceCase{"faceAt1em5", 2, 1e-5, true},
                                           ToleranceCase{"faceAt1em6", 2, 1e-6, false},
                                           ToleranceCase{"lineAt1em5", 1, 1e-5, true},
                                           ToleranceCase{"lineAt1em6", 1, 1e-6, false},
                                           ToleranceCase{"generalAt1em5", 0, 1e-5, true},
                                           ToleranceCase{"generalAt1em6", 0, 1e-6, false}),
                         [](auto const& info) { return std::string(info.param.name); });

// Face meshes of a 3 x 3 plate and the line meshes of its edges merge
// into one mesh of the plate; a face mesh and line meshes merge together
// through the general merger.
TEST(msh_MeshMerger2D, JoinsFaceMeshesAndKeepsTheirTopology) {
  auto model = tst_FacePlateModel(3, 3);
  ASSERT_EQ(model->NumberOfFaces(), 9);
  int const n = 4;
  Meshes faces;
  for (int f = 1; f <= model->NumberOfFaces(); ++f) faces.emplace_back(tst_PlanarFaceMesh(model->GetFace(f), n));
  msh_MeshMerger2D merger(1e-6);
  std::unique_ptr<msh_Mesh2D> merged(merger.MergeMeshes(Raw(faces), true, false, mut_MergeByDistance, true));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->NumNodes(), (3 * n + 1) * (3 * n + 1));
  EXPECT_EQ(merged->NumElements(), 9 * n * n);
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), 0);
  ExpectOneEntityAComponent(*merged, *model);
  // Only the boundary nodes taking part gives the same mesh.
  std::unique_ptr<msh_Mesh2D> boundary(merger.MergeMeshes(Raw(faces), true, true, mut_MergeByDistance, true));
  EXPECT_TRUE(boundary->SameContent(*merged));
  // The plain form keeps every piece's own discrete vertices.
  std::unique_ptr<msh_Mesh2D> loose(merger.MergeMeshes(Raw(faces)));
  EXPECT_EQ(loose->Dvl()->NumDEntities(), 9 * 4);
  EXPECT_EQ(loose->NumNodes(), merged->NumNodes());
}

TEST(msh_MeshMerger1D, JoinsEdgeMeshesAtTheirVertices) {
  auto model = tst_FacePlateModel(2, 2);
  int const n = 5;
  Meshes edges;
  std::set<gml_EdgeGI const*> seen;
  for (int c = 1; c <= model->NumberOfCoedges(); ++c)
    if (seen.insert(model->GetCoedge(c)->Edge()).second) edges.emplace_back(tst_EdgeMesh(model->GetCoedge(c), n));
  ASSERT_EQ(int(edges.size()), model->NumberOfEdges());
  msh_MeshMerger1D merger(1e-5);
  std::unique_ptr<msh_Mesh1D> merged(merger.MergeMeshes(Raw(edges), true));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->TypeId(), msh_Mesh1D::ClassTypeId);
  EXPECT_EQ(merged->NumNodes(), model->NumberOfVertices() + model->NumberOfEdges() * (n - 1));
  EXPECT_EQ(merged->NumElements(), model->NumberOfEdges() * n);
  EXPECT_EQ(merged->Dvl()->NumDEntities(), model->NumberOfVertices());
  EXPECT_EQ(merged->Dcel()->NumDEntities(), model->NumberOfEdges());
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), 0);
  // Each coedge's nodes still run from its start vertex to its end vertex.
  for (int i = 0; i < merged->Dcel()->NumDEntities(); ++i) {
    msh_DCoedge const& d = merged->Dcel()->Get(i);
    ASSERT_EQ(int(d.Nodes().size()), n + 1);
    EXPECT_EQ(d.Nodes().front(), merged->GetDiscreteVertex(d.GCoedge()->StartVertex())->NodeIndex());
    EXPECT_EQ(d.Nodes().back(), merged->GetDiscreteVertex(d.GCoedge()->EndVertex())->NodeIndex());
  }
  // Both coedges of an inner edge meshed: their inner nodes sit together,
  // joined by a merge of all nodes, kept apart by a merge of the vertex
  // nodes only.
  gml_CoedgeGI const* inner = nullptr;
  for (int c = 1; c <= model->NumberOfCoedges() && !inner; ++c)
    if (model->GetCoedge(c)->Partner()) inner = model->GetCoedge(c);
  ASSERT_NE(inner, nullptr);
  Meshes twice;
  twice.emplace_back(tst_EdgeMesh(inner, n));
  twice.emplace_back(tst_EdgeMesh(inner->Partner(), n));
  merged = merger.MergeMeshes(Raw(twice), false);
  EXPECT_EQ(merged->NumNodes(), n + 1);
  EXPECT_EQ(merged->Dcel()->NumDEntities(), 2);
  merged = merger.MergeMeshes(Raw(twice), true);
  EXPECT_EQ(merged->NumNodes(), 2 + 2 * (n - 1));
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), n - 1);
  EXPECT_EQ(merged->Dvl()->NumDEntities(), 2);
  // A face mesh with the line meshes of its own edges: the general merger
  // gives a face mesh whose coedges hold the line elements.
  Meshes mixed;
  gml_FaceGI const* face = model->GetFace(1);
  mixed.emplace_back(tst_PlanarFaceMesh(face, n));
  for (gml_CoedgeGI const* ce : face->Coedges()) mixed.emplace_back(tst_EdgeMesh(ce, n));
  std::unique_ptr<msh_Mesh> both(msh_MeshMerger(1e-5).MergeMeshes(Raw(mixed), {}, false));
  EXPECT_EQ(both->TypeId(), msh_Mesh2D::ClassTypeId);
  EXPECT_EQ(both->NumNodes(), (n + 1) * (n + 1));
  EXPECT_EQ(both->Dcel()->NumDEntities(), 4);
  for (gml_CoedgeGI const* ce : face->Coedges()) EXPECT_EQ(int(both->GetDiscreteCoedge(ce)->Elements().size()), n);
}

// A new cell mesh joined to an existing mesh: the existing mesh comes
// first and keeps its nodes' numbers and coordinates and its elements;
// the new nodes on the shared face join it.
TEST(msh_MeshMerger, KeepsTheExistingMeshAndJoinsTheNewOne) {
  auto model = tst_CellBlockModel(2, 1, 1);
  int const n = 3;
  Meshes pieces = CellMeshes(*model, n);
  msh_Mesh const& existing = *pieces[0];
  tst_Translate(*pieces[1], 4e-6, 0, 0);
  msh_MeshMerger merger(1e-5);
  std::unique_ptr<msh_Mesh> merged(merger.MergeMeshes(pieces[1].get(), &existing, {}, false));
  ASSERT_NE(merged, nullptr);
  int const face = (n + 1) * (n + 1);
  EXPECT_EQ(merged->NumNodes(), 2 * existing.NumNodes() - face);
  EXPECT_EQ(merger.NumMergedNodes(), face);
  for (int i = 0; i < existing.NumNodes(); ++i)
    for (int a = 0; a < 3; ++a)
      ASSERT_EQ(merged->ConstGetNodeData().Coords(i)[a], existing.ConstGetNodeData().Coords(i)[a]);
  for (int e = 0; e < existing.NumElements(); ++e) {
    int const* a = merged->ConstGetElementData().Connectivity(e);
    int const* b = existing.ConstGetElementData().Connectivity(e);
    ASSERT_EQ(std::vector<int>(a, a + 8), std::vector<int>(b, b + 8));
  }
  ExpectOneEntityAComponent(*merged, *model, 1e-5);
  // With nothing existing, the new mesh alone comes back as it was.
  merged = merger.MergeMeshes(pieces[1].get(), nullptr, {}, false);
  EXPECT_TRUE(merged->SameContent(*pieces[1]));
  EXPECT_EQ(merger.MergeMeshes(nullptr, nullptr, {}, false), nullptr);
}

// Nodes of the existing mesh never join each other, even where two sit
// together (a crack through the existing mesh stays open).
TEST(msh_MeshMerger, NeverJoinsTheExistingMeshsOwnNodes) {
  auto model = tst_CellBlockModel(3, 1, 1);
  int const n = 2;
  Meshes pieces = CellMeshes(*model, n);
  gml_FaceGI const* crack = tst_FaceNear(*model, gsl_Point(1, 0.5, 0.5));
  msh_MeshMerger merger(1e-5);
  std::unique_ptr<msh_Mesh> existing(merger.MergeMeshes({pieces[0].get(), pieces[1].get()}, {crack}, false));
  int const face = (n + 1) * (n + 1);
  ASSERT_EQ(tst_CountClosePairs(*existing, 1e-3), face);
  std::unique_ptr<msh_Mesh> merged(merger.MergeMeshes(pieces[2].get(), existing.get(), {}, false));
  EXPECT_EQ(tst_CountClosePairs(*merged, 1e-3), face);
  EXPECT_EQ(merged->NumNodes(), existing->NumNodes() + pieces[2]->NumNodes() - face);
}

// The bottom-up form joins the new mesh's nodes through its node map,
// whatever their distance; nodes on the target's faces join by the map
// only, and the others by distance.
TEST(msh_MeshMerger, JoinsABottomUpMeshThroughItsNodeMap) {
  auto model = tst_CellBlockModel(2, 1, 1);
  int const n = 2;
  Meshes pieces = CellMeshes(*model, n);
  msh_Mesh const& existing = *pieces[0];
  msh_Mesh& fresh = *pieces[1];
  gml_FaceGI const* shared = tst_FaceNear(*model, gsl_Point(1, 0.5, 0.5));
  // The new mesh's shared-face nodes, and the existing nodes at their places.
  std::vector<int> newToPart(std::size_t(fresh.NumNodes()), -1);
  std::vector<int> const& mine = fresh.FindDFace(shared)->Nodes();
  std::vector<int> const& theirs = existing.FindDFace(shared)->Nodes();
  ASSERT_EQ(mine.size(), theirs.size());
  for (int m : mine)
    for (int t : theirs) {
      double const* p = fresh.ConstGetNodeData().Coords(m);
      double const* q = existing.ConstGetNodeData().Coords(t);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 1e-9)
        newToPart[std::size_t(m)] = t;
    }
  // The bottom-up mesh lies 1e-3 off the face: too far for the tolerance.
  tst_Translate(fresh, 1e-3, 0, 0);
  omi_BlkBitVect bottomUp, target;
  target.SetBit(uint32_t(shared->GetGCIndex()));
  msh_MeshMerger merger(1e-5);
  int const face = (n + 1) * (n + 1);
  std::unique_ptr<msh_Mesh> merged(merger.MergeBottomUpMesh(&fresh, &existing, {}, bottomUp, target, newToPart));
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->NumNodes(), existing.NumNodes() + fresh.NumNodes() - face);
  EXPECT_EQ(merger.NumMergedNodes(), face);
  // Without the map they stay apart; a map to a node the existing mesh has
  // not is refused.
  merged = merger.MergeMeshes(&fresh, &existing, {}, bottomUp, target);
  EXPECT_EQ(merged->NumNodes(), existing.NumNodes() + fresh.NumNodes());
  std::vector<int> bad(1, existing.NumNodes());
  EXPECT_THROW(merger.MergeBottomUpMesh(&fresh, &existing, {}, bottomUp, target, bad), mut_MesException);
}

// The new mesh's nodes on faces of bottom-up cells join only the
// existing mesh's nodes: two of them that lie together, far from the
// existing mesh, stay apart; without the set they join.
TEST(msh_MeshMerger, KeepsTheNewNodesOnBottomUpFacesForTheExistingMesh) {
  auto model = tst_CellBlockModel(3, 1, 1);
  int const n = 2;
  std::unique_ptr<msh_Mesh3D> existing = tst_BoxCellMesh(model->GetCell(1), n);
  // A new mesh with its nodes twice on the face x = 2, away from the
  // existing cell at 0 <= x <= 1: cell 3 and a face mesh of that face,
  // merged with the face left apart.
  gml_FaceGI const* inner = tst_FaceNear(*model, gsl_Point(2, 0.5, 0.5));
  gml_CellGI const* third = nullptr;
  for (int c = 1; c <= 3; ++c)
    if (model->GetCell(c)->Contains(gsl_Point(2.5, 0.5, 0.5), 1e-9)) third = model->GetCell(c);
  ASSERT_NE(third, nullptr);
  std::unique_ptr<msh_Mesh3D> cell = tst_BoxCellMesh(third, n);
  std::unique_ptr<msh_Mesh2D> skin = tst_PlanarFaceMesh(inner, n);
  msh_MeshMerger merger(1e-5);
  std::unique_ptr<msh_Mesh> fresh(merger.MergeMeshes({cell.get(), skin.get()}, {inner}, false));
  int const face = (n + 1) * (n + 1);
  ASSERT_EQ(tst_CountClosePairs(*fresh, 1e-3), face);
  omi_BlkBitVect bottomUp, none;
  bottomUp.SetBit(uint32_t(inner->GetGCIndex()));
  std::unique_ptr<msh_Mesh> kept(merger.MergeMeshes(fresh.get(), existing.get(), {}, bottomUp, none));
  EXPECT_EQ(tst_CountClosePairs(*kept, 1e-3), face);
  std::unique_ptr<msh_Mesh> joined(merger.MergeMeshes(fresh.get(), existing.get(), {}, none, none));
  EXPECT_EQ(tst_CountClosePairs(*joined, 1e-3), 0);
}

// Failed merges throw and leave their inputs as they were: pieces that do
// not match on a shared face under `strict`, and a piece whose discrete
// face names a node it has not.
// A discrete entity that names a node or an element its mesh lacks is
// refused with the merger's text, in whichever piece of a row of 2 to 12
// cells it lies, and the pieces are left as they were.
TEST(msh_MeshMerger3D, DiscreteEntitiesOffTheirMeshAreRefusedInEveryPiece) {
  char const* const node = "msh_MeshMerger: a discrete entity refers to a missing node";
  char const* const element = "msh_MeshMerger: a discrete entity refers to a missing element";
  struct Fault {
    char const* name;
    char const* text;
    // Puts the bad reference in, and takes it out again.
    std::function<void(msh_Mesh&, bool)> place;
  };
  auto push = [](std::vector<int>& v, int x, bool in) {
    if (in)
      v.push_back(x);
    else
      v.pop_back();
  };
  std::vector<Fault> const faults{
      {"vertex node", node,
       [kept = std::make_shared<int>(0)](msh_Mesh& m, bool in) {
         msh_DVertex& v = m.Dvl()->Get(0);
         if (in) *kept = v.NodeIndex();
         v.SetNodeIndex(in ? m.NumNodes() : *kept);
       }},
      {"coedge node", node, [&](msh_Mesh& m, bool in) { push(m.Dcel()->Get(0).Nodes(), m.NumNodes(), in); }},
      {"coedge element", element,
       [&](msh_Mesh& m, bool in) { push(m.Dcel()->Get(0).Elements(), m.NumElements(), in); }},
      {"face node", node, [&](msh_Mesh& m, bool in) { push(m.Dfl()->Get(0).Nodes(), -1, in); }},
      {"face element", element, [&](msh_Mesh& m, bool in) { push(m.Dfl()->Get(0).Elements(), m.NumElements(), in); }},
      {"cell element", element, [&](msh_Mesh& m, bool in) { push(m.Dcl()->Get(0).Elements(), -1, in); }},
  };
  for (int k = 2; k <= 12; ++k) {
    auto model = tst_CellBlockModel(k, 1, 1);
    Meshes pieces = CellMeshes(*model, 1);
    std::vector<std::unique_ptr<gme_Mesh>> before;
    for (auto const& p : pieces) before.emplace_back(p->Copy());
    for (Fault const& f : faults)
      for (int j = 0; j < k; ++j) {
        SCOPED_TRACE(std::to_string(k) + " cells, " + f.name + " in piece " + std::to_string(j));
        f.place(*pieces[std::size_t(j)], true);
        try {
          msh_MeshMerger3D(1e-5).MergeMeshes(Raw(pieces), Cells(*model), true, false, mut_MergeByDistance, false);
          ADD_FAILURE() << "merged";
        } catch (mut_MesException const& e) {
          EXPECT_EQ(std::string(e.AsString().Text()), f.text);
        }
        f.place(*pieces[std::size_t(j)], false);
      }
    for (std::size_t j = 0; j < pieces.size(); ++j) EXPECT_TRUE(pieces[j]->SameContent(*before[j])) << j;
  }
}

TEST(msh_MeshMerger, FailedMergesLeaveTheirInputsAlone) {
  auto model = tst_CellBlockModel(2, 1, 1);
  Meshes pieces;
  pieces.emplace_back(tst_BoxCellMesh(model->GetCell(1), 2));
  pieces.emplace_back(tst_BoxCellMesh(model->GetCell(2), 3));
  std::vector<std::unique_ptr<gme_Mesh>> before;
  for (auto const& p : pieces) before.emplace_back(p->Copy());
  EXPECT_THROW(msh_MeshMerger3D(1e-5).MergeMeshes(Raw(pieces), Cells(*model), true, false, mut_MergeByDistance, true),
               mut_MesException);
  EXPECT_THROW(msh_MeshMerger(1e-5).MergeMeshes(Raw(pieces), {}, true), mut_MesException);
  // Not strict: the matching corner and edge nodes join, the others stay.
  std::unique_ptr<msh_Mesh> loose(msh_MeshMerger(1e-5).MergeMeshes(Raw(pieces), {}, false));
  // On x = 1 the 3 x 3 and 4 x 4 node grids share their 4 corners.
  EXPECT_EQ(loose->NumNodes(), 27 + 64 - 4);
  pieces[1]->Dfl()->Get(0).Nodes().push_back(pieces[1]->NumNodes());
  EXPECT_THROW(msh_MeshMerger(1e-5).MergeMeshes(pieces[1].get(), pieces[0].get(), {}, false), mut_MesException);
  pieces[1]->Dfl()->Get(0).Nodes().pop_back();
  for (std::size_t k = 0; k < pieces.size(); ++k) EXPECT_TRUE(pieces[k]->SameContent(*before[k]));
}

}  // namespace
