// Stack orientation from node order: each element's role, the flips
// between stacked neighbours, and the quadrilaterals' in-plane arrows,
// checked on blocks with one element turned, against neighbour counts found
// from the element centres.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "gme_StackOrientation.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

std::vector<double> Centre(bme_Mesh const& m, int e) {
  bme_ElementData const& ed = m.ConstGetElementData();
  int const n = ed.Topology(e).NumCorners();
  std::vector<double> c(3, 0.0);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) c[std::size_t(i)] += m.ConstGetNodeData().Coords(ed.Connectivity(e)[k])[i] / n;
  return c;
}

// Neighbours of unit cells one apart along axis `axis`.
int NeighboursAlong(bme_Mesh const& m, int e, int axis) {
  std::vector<double> const c = Centre(m, e);
  int count = 0;
  for (int o = 0; o < m.NumElements(); ++o) {
    std::vector<double> const d = Centre(m, o);
    double off = 0, along = 0;
    for (int i = 0; i < 3; ++i) (i == axis ? along : off) += std::abs(d[std::size_t(i)] - c[std::size_t(i)]);
    if (off < 1e-9 && std::abs(along - 1.0) < 1e-9) ++count;
  }
  return count;
}

// The element's corners renamed by `order` (new corner k is old order[k]).
void Rename(ome_Mesh& m, int e, std::vector<int> const& order) {
  bme_ElementData& ed = m.GetElementData();
  int cls = 0, index = 0;
  ed.GetClassAndElemIndex(e, cls, index);
  int* row = ed.MutableClass(cls).MutableConnectivity(index);
  std::vector<int> const old(row, row + order.size());
  for (std::size_t k = 0; k < order.size(); ++k) row[k] = old[std::size_t(order[k])];
  m.InvalidateMeshData();
}

struct Flips {
  int faces, edges;
};
// Each search on its own, and both in the shared sweep, which must find
// the same faces and edges.
Flips Search(bme_Mesh const& m) {
  bme_FEMFaceList faces(&m);
  bme_FEMEdgeList edges(&m);
  Flips f{gme_GetTopFacesWhereOrientationFlips(m, faces), gme_GetTopEdgesWhereOrientationFlips(m, edges)};
  EXPECT_EQ(faces.Bits().Count(), unsigned(f.faces));
  EXPECT_EQ(edges.Bits().Count(), unsigned(f.edges));
  bme_FEMFaceList sharedFaces(&m);
  bme_FEMEdgeList sharedEdges(&m);
  gme_OrientationFlips const both = gme_GetTopFacesAndEdgesWhereOrientationFlips(m, sharedFaces, sharedEdges);
  EXPECT_EQ(both.faces, f.faces);
  EXPECT_EQ(both.edges, f.edges);
  EXPECT_TRUE(sharedFaces.Bits() == faces.Bits());
  EXPECT_TRUE(sharedEdges.Bits() == edges.Bits());
  return f;
}

TEST(gme_StackOrientation, RolesFollowTheElementShapes) {
  struct Row {
    char const* type;
    bmg_ElemColorTable::Role role;
  } const rows[] = {{"C3D8R", bmg_ElemColorTable::SOLID},
                    {"SC8R", bmg_ElemColorTable::SOLID},  {"GK3D8", bmg_ElemColorTable::SOLID}};
  for (Row const& r : rows) {
    std::unique_ptr<ome_Mesh> m = tst_HexBlock(2, 1, 1, 0, 0, 0, r.type);
    auto table = gme_CompColorCodedElementOrientations(*m);
    ASSERT_EQ(table->NumElements(), 2) << r.type;
    EXPECT_EQ(table->RoleOf(1), r.role) << r.type;
    EXPECT_EQ(table->PartOf(0, 1), bmg_ElemColorTable::TOP);
    EXPECT_EQ(table->PartOf(0, 0), bmg_ElemColorTable::BOTTOM);
    EXPECT_EQ(table->PartOf(0, 3), bmg_ElemColorTable::OTHER);
  }
  std::unique_ptr<ome_Mesh> quads = tst_QuadBlock(3, 2);
  auto q = gme_CompColorCodedElementOrientations(*quads);
  EXPECT_EQ(q->NumStacked(), 6);
  EXPECT_EQ(q->PartOf(4, 2), bmg_ElemColorTable::TOP);
  g3d_Color const grey{0.5f, 0.5f, 0.5f, 1.f};
  EXPECT_EQ(q->FaceColor(4, 0, grey), bmg_ElemColorTable::Purple);
  EXPECT_EQ(q->FaceColor(4, 1, grey), grey);
  std::unique_ptr<ome_Mesh> tets = tst_TetBlock(1, 1, 1);
  auto t = gme_CompColorCodedElementOrientations(*tets);
  EXPECT_EQ(t->NumStacked(), 0);
  EXPECT_EQ(t->FaceColor(0, 1, grey), grey);
  EXPECT_EQ(Search(*tets).edges, 0);
}

TEST(gme_StackOrientation, ABlockBuiltInOrderHasNoFlips) {
  for (int n = 2; n <= 12; ++n) {
    EXPECT_EQ(Search(*tst_HexBlock(n, 2, 3)).faces, 0) << n;
    EXPECT_EQ(Search(*tst_HexBlock(n, 2, 3)).edges, 0) << n;
    EXPECT_EQ(Search(*tst_QuadBlock(n, 3)).edges, 0) << n;
  }
}

// Every hexahedron of n x 1 x 2 blocks (n = 2..12) turned upside down in
// turn: a flip face with each neighbour above or below, a flip edge with
// each neighbour beside it.
TEST(gme_StackOrientation, AnUpsideDownHexahedronFlipsWithEachNeighbour) {
  for (int n = 2; n <= 12; ++n)
    for (int e = 0; e < 2 * n; ++e) {
      std::unique_ptr<ome_Mesh> m = tst_HexBlock(n, 1, 2);
      Rename(*m, e, {4, 7, 6, 5, 0, 3, 2, 1});
      Flips const f = Search(*m);
      EXPECT_EQ(f.faces, NeighboursAlong(*m, e, 2)) << n << " " << e;
      EXPECT_EQ(f.edges, NeighboursAlong(*m, e, 0)) << n << " " << e;
      // Turned back, the block agrees again.
      Rename(*m, e, {4, 7, 6, 5, 0, 3, 2, 1});
      EXPECT_EQ(Search(*m).faces + Search(*m).edges, 0);
    }
}

// A hexahedron laid on its side (its top facing +x): its neighbours above
// and below meet a side, those beside it in x meet its top or bottom.
TEST(gme_StackOrientation, AHexahedronOnItsSideFlipsThroughEveryFace) {
  std::unique_ptr<ome_Mesh> m = tst_HexBlock(3, 1, 3);
  int middle = -1;
  for (int e = 0; e < m->NumElements(); ++e)
    if (NeighboursAlong(*m, e, 0) == 2 && NeighboursAlong(*m, e, 2) == 2) middle = e;
  ASSERT_GE(middle, 0);
  // Corners 1, 2, 6, 5 (the +x face) become the top 4..7.
  Rename(*m, middle, {0, 3, 7, 4, 1, 2, 6, 5});
  Flips const f = Search(*m);
  EXPECT_EQ(f.faces, 4);
  EXPECT_EQ(f.edges, 0);
}

// Every quadrilateral of n x 2 sheets turned half round in turn: a flip
// edge with each of its neighbours.
TEST(gme_StackOrientation, AQuadrilateralTurnedHalfRoundFlipsWithEachNeighbour) {
  for (int n = 2; n <= 12; ++n)
    for (int e = 0; e < 2 * n; ++e) {
      std::unique_ptr<ome_Mesh> m = tst_QuadBlock(n, 2);
      Rename(*m, e, {2, 3, 0, 1});
      Flips const f = Search(*m);
      EXPECT_EQ(f.faces, 0);
      EXPECT_EQ(f.edges, NeighboursAlong(*m, e, 0) + NeighboursAlong(*m, e, 1)) << n << " " << e;
    }
}

TEST(gme_StackOrientation, QuadArrowsPointToTheTopEdgeOfEachPlacedQuadrilateral) {
  std::unique_ptr<ome_Mesh> m = tst_QuadBlock(2, 1);
  Rename(*m, 1, {2, 3, 0, 1});
  ftr_Transform shift = ftr_IdentityTransform();
  shift[3] = 10.0;  // +10 in x
  std::vector<bmg_StackArrow> const arrows =
      bmg_GetInPlaneQuadNormals({m.get(), tst_HexBlock(1, 1, 1).get()}, {shift, shift}, {7, 8}, 0.5);
  ASSERT_EQ(arrows.size(), 2u);
  for (bmg_StackArrow const& a : arrows) {
    std::vector<double> const c = Centre(*m, a.element);
    EXPECT_DOUBLE_EQ(a.point[0], c[0] + 10.0);
    EXPECT_DOUBLE_EQ(a.point[1], c[1]);
    EXPECT_DOUBLE_EQ(a.vector[0], 0.0);
    EXPECT_DOUBLE_EQ(a.vector[1], a.element == 0 ? 0.5 : -0.5);
    EXPECT_EQ(a.instance, 7);
  }
}

}  // namespace
