// Element-type catalogue: shapes, orders, face and edge node lists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bme_ElementData.h"
#include "nex_Exception.h"
#include "shp_Topology.h"
#include "tst_Support.h"

struct TypeCase {
  char const* name;
  shp_PrimitiveEnum shape;
  int order, nodes, corners, faces, edges, dimension, family;
  gme_BasicElementShape basic;
};

class shp_TopologyTypes : public ::testing::TestWithParam<TypeCase> {};

// The catalogue gives each type the shape, order and counts of its topology.
TEST_P(shp_TopologyTypes, CatalogueRowMatchesTheShape) {
  TypeCase const& c = GetParam();
  shp_Topology const* t = shp_Topology::Find(c.name);
  ASSERT_NE(t, nullptr) << c.name;
  EXPECT_STREQ(t->Name(), c.name);
  EXPECT_EQ(t->Shape(), c.shape);
  EXPECT_EQ(t->Order(), c.order);
  EXPECT_EQ(t->NumNodes(), c.nodes);
  EXPECT_EQ(t->NumCorners(), c.corners);
  EXPECT_EQ(t->NumFaces(), c.faces);
  EXPECT_EQ(t->NumEdges(), c.edges);
  EXPECT_EQ(t->Dimension(), c.dimension);
  EXPECT_EQ(t->Family(), c.family);
  EXPECT_EQ(t->BasicShape(), c.basic);
}

INSTANTIATE_TEST_SUITE_P(
    Types, shp_TopologyTypes,
    ::testing::Values(TypeCase{"C3D8R", shp_Hex8, 1, 8, 8, 6, 12, 3, shp_Solid, gme_Hex},
                      TypeCase{"C3D20", shp_Hex20, 2, 20, 8, 6, 12, 3, shp_Solid, gme_Hex},
                      TypeCase{"C3D4", shp_Tet4, 1, 4, 4, 4, 6, 3, shp_Solid, gme_Tet},
                      TypeCase{"C3D10", shp_Tet10, 2, 10, 4, 4, 6, 3, shp_Solid, gme_Tet},
                      TypeCase{"C3D6", shp_Wedge6, 1, 6, 6, 5, 9, 3, shp_Solid, gme_Wedge},
                      TypeCase{"C3D15", shp_Wedge15, 2, 15, 6, 5, 9, 3, shp_Solid, gme_Wedge},
                      TypeCase{"SC8R", shp_Hex8, 1, 8, 8, 6, 12, 3, shp_Shell, gme_Hex},
                      TypeCase{"S4R", shp_Quad4, 1, 4, 4, 1, 4, 2, shp_Shell, gme_Quad},
                      TypeCase{"S3", shp_Tri3, 1, 3, 3, 1, 3, 2, shp_Shell, gme_Tri},
                      TypeCase{"M3D4R", shp_Quad4, 1, 4, 4, 1, 4, 2, shp_Shell, gme_Quad},
                      TypeCase{"S8R", shp_Quad8, 2, 8, 4, 1, 4, 2, shp_Shell, gme_Quad},
                      TypeCase{"CPS4", shp_Quad4, 1, 4, 4, 1, 4, 2, shp_Planar, gme_Quad},
                      TypeCase{"CPE6", shp_Tri6, 2, 6, 3, 1, 3, 2, shp_Planar, gme_Tri},
                      TypeCase{"B31", shp_Line2, 1, 2, 2, 1, 1, 1, shp_LineFamily, gme_Line},
                      TypeCase{"B32", shp_Line3, 2, 3, 2, 1, 1, 1, shp_LineFamily, gme_Line},
                      TypeCase{"MASS", shp_Point, 1, 1, 1, 1, 0, 0, shp_LineFamily, gme_PointShape}),
    [](auto const& info) { return std::string(info.param.name); });

// Every type: face nodes are element nodes, corners first; each face edge is
// an element edge with the same nodes; each element edge has a canonical
// face edge that names it back.
TEST(shp_Topology, FaceAndEdgeListsAgreeForEveryCatalogueType) {
  int count = 0;
  shp_Topology const* all = shp_Topology::All(count);
  ASSERT_GT(count, 40);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    shp_Topology const& t = all[i];
    SCOPED_TRACE(t.Name());
    EXPECT_TRUE(names.insert(t.Name()).second) << "listed twice";
    EXPECT_EQ(shp_Topology::Find(t.Name()), &t);
    for (int f = 0; f < t.NumFaces(); ++f) {
      int corners = t.NumFaceCorners(f);
      EXPECT_EQ(t.NumFaceNodes(f), corners + (t.IsSecondOrder() ? t.NumFaceEdges(f) : 0));
      for (int k = 0; k < t.NumFaceNodes(f); ++k) {
        EXPECT_LT(t.FaceNodes(f)[k], t.NumNodes());
        if (k < corners) {
          EXPECT_LT(t.FaceNodes(f)[k], t.NumCorners());
        } else {
          EXPECT_GE(t.FaceNodes(f)[k], t.NumCorners());
        }
      }
      for (int k = 0; k < t.NumFaceEdges(f); ++k) {
        int g = t.FaceEdgeToElementEdge(f, k);
        ASSERT_GE(g, 0);
        int nodes[3];
        int n = t.FaceEdgeNodes(f, k, nodes);
        ASSERT_EQ(n, t.NumEdgeNodes());
        unsigned char const* en = t.EdgeNodes(g);
        EXPECT_EQ(std::set<int>({nodes[0], nodes[1]}), std::set<int>({en[0], en[1]}));
        if (n == 3) {
          EXPECT_EQ(nodes[2], en[2]);
        }
      }
    }
    for (int g = 0; g < t.NumEdges(); ++g) {
      int f, k;
      t.CanonicalFaceEdge(g, f, k);
      ASSERT_GE(f, 0);
      EXPECT_EQ(t.FaceEdgeToElementEdge(f, k), g);
    }
  }
}

namespace {
double HexVolumeSign(int const* c) {
  // Unit cube corners by node number; the sign of the triple product at node 0.
  static double const p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  double const* o = p[c[0]];
  double a[3], b[3], d[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = p[c[1]][i] - o[i];
    b[i] = p[c[3]][i] - o[i];
    d[i] = p[c[4]][i] - o[i];
  }
  return (a[1] * b[2] - a[2] * b[1]) * d[0] + (a[2] * b[0] - a[0] * b[2]) * d[1] + (a[0] * b[1] - a[1] * b[0]) * d[2];
}
}  // namespace

// Reversing a connectivity turns the element inside out; twice restores it.
TEST(shp_Topology, ReverseConnectivityFlipsOrientationAndIsAnInvolution) {
  shp_Topology const* hex = shp_Topology::Find("C3D8R");
  int c[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_GT(HexVolumeSign(c), 0);
  hex->ReverseElemConnectivity(c);
  EXPECT_LT(HexVolumeSign(c), 0);
  for (char const* name : {"C3D20", "C3D10", "C3D15", "S8R", "CPS6", "B32"}) {
    shp_Topology const* t = shp_Topology::Find(name);
    int row[20], orig[20];
    for (int i = 0; i < t->NumNodes(); ++i) row[i] = orig[i] = 100 + i;
    t->ReverseElemConnectivity(row);
    // Each edge of the reversed element still has its own mid node.
    for (int g = 0; g < t->NumEdges(); ++g) {
      unsigned char const* e = t->EdgeNodes(g);
      bool found = false;
      for (int h = 0; h < t->NumEdges() && !found; ++h) {
        unsigned char const* o = t->EdgeNodes(h);
        found = std::set<int>({row[e[0]], row[e[1]]}) == std::set<int>({orig[o[0]], orig[o[1]]}) && row[e[2]] == orig[o[2]];
      }
      EXPECT_TRUE(found) << name << " edge " << g;
    }
    t->ReverseElemConnectivity(row);
    EXPECT_TRUE(std::equal(row, row + t->NumNodes(), orig)) << name;
  }
}

// Unknown names are not in the catalogue, and no class can be made of them.
TEST(shp_Topology, UnknownTypeIsRefused) {
  EXPECT_EQ(shp_Topology::Find("C3D9"), nullptr);
  EXPECT_EQ(shp_Topology::Find(nullptr), nullptr);
  EXPECT_THROW_TEXT(bme_ElementClass("XYZ"), nex_TextException, "bme_ElementClass: unknown element type XYZ");
  bme_ElementClass c("C3D8R");
  EXPECT_THROW(c.SetElemType("C3D4"), nex_TextException);
  c.SetElemType("C3D8I");
  EXPECT_STREQ(c.GetElemType(), "C3D8I");
}
