#include "shp_Topology.h"

#include <algorithm>
#include <vector>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "nex_Exception.h"

// Node, face and edge tables of one primitive shape. The corner faces and the
// element edges (with their mid nodes) are written by hand; the second-order
// face lists, the face-edge to element-edge map and the canonical face edges
// are derived from them.
struct shp_Topology::ShapeTables {
  int nodes = 0;
  int corners = 0;
  int dimension = 0;
  int order = 1;
  gme_BasicElementShape basic = gme_NoShape;
  int nFaces = 0;
  int faceCorners[MaxFaces] = {};
  int faceNodes[MaxFaces] = {};
  unsigned char face[MaxFaces][MaxFaceNodes] = {};
  int nEdges = 0;
  unsigned char edge[MaxEdges][3] = {};
  int faceEdgeToEdge[MaxFaces][MaxFaceEdges] = {};
  int canonFace[MaxEdges] = {};
  int canonEdge[MaxEdges] = {};
};

namespace {

using Shape = shp_Topology::ShapeTables;

struct CornerFace {
  int n;
  unsigned char v[4];
};

int FaceEdgeCount(int corners) { return corners >= 3 ? corners : corners == 2 ? 1 : 0; }

Shape MakeShape(int nodes, int corners, int dimension, int order, gme_BasicElementShape basic,
                std::initializer_list<CornerFace> faces, std::initializer_list<std::initializer_list<int>> edges) {
  Shape s;
  s.nodes = nodes;
  s.corners = corners;
  s.dimension = dimension;
  s.order = order;
  s.basic = basic;
  for (auto const& e : edges) {
    int k = 0;
    for (int n : e) s.edge[s.nEdges][k++] = (unsigned char)n;
    ++s.nEdges;
  }
  for (CornerFace const& f : faces) {
    int i = s.nFaces++;
    s.faceCorners[i] = f.n;
    for (int k = 0; k < f.n; ++k) s.face[i][k] = f.v[k];
    int count = f.n;
    int nfe = FaceEdgeCount(f.n);
    for (int k = 0; k < nfe; ++k) {
      int a = f.v[k], b = f.v[(k + 1) % f.n];
      int found = -1;
      for (int e = 0; e < s.nEdges; ++e)
        if ((s.edge[e][0] == a && s.edge[e][1] == b) || (s.edge[e][0] == b && s.edge[e][1] == a)) found = e;
      s.faceEdgeToEdge[i][k] = found;
      if (order == 2 && found >= 0) s.face[i][count++] = s.edge[found][2];
    }
    s.faceNodes[i] = count;
  }
  for (int e = 0; e < s.nEdges; ++e) s.canonFace[e] = -1;
  for (int f = 0; f < s.nFaces; ++f)
    for (int k = 0; k < FaceEdgeCount(s.faceCorners[f]); ++k) {
      int e = s.faceEdgeToEdge[f][k];
      if (e >= 0 && s.canonFace[e] < 0) {
        s.canonFace[e] = f;
        s.canonEdge[e] = k;
      }
    }
  return s;
}

// Hex: bottom 0 1 2 3, top 4 5 6 7; the vertical edges 9 to 12 rise from
// corners 1, 2, 3 and 0, as structured blocks number them. Face nodes turn
// clockwise seen from outside the element (the right-hand normal points
// inwards), for every shape.
std::initializer_list<CornerFace> const hexFaces = {
    {4, {0, 1, 2, 3}}, {4, {4, 7, 6, 5}}, {4, {0, 4, 5, 1}}, {4, {1, 5, 6, 2}}, {4, {2, 6, 7, 3}}, {4, {3, 7, 4, 0}}};
std::initializer_list<CornerFace> const wedgeFaces = {
    {3, {0, 1, 2}}, {3, {3, 5, 4}}, {4, {0, 3, 4, 1}}, {4, {1, 4, 5, 2}}, {4, {2, 5, 3, 0}}};
std::initializer_list<CornerFace> const tetFaces = {{3, {0, 1, 2}}, {3, {0, 3, 1}}, {3, {1, 3, 2}}, {3, {2, 3, 0}}};
// Pyramid: base 0 1 2 3 as the hex's bottom, apex 4.
std::initializer_list<CornerFace> const pyramidFaces = {
    {4, {0, 1, 2, 3}}, {3, {0, 4, 1}}, {3, {1, 4, 2}}, {3, {2, 4, 3}}, {3, {3, 4, 0}}};

Shape const* ShapeOf(shp_PrimitiveEnum p) {
  static Shape const shapes[] = {
      Shape(),
      MakeShape(2, 2, 1, 1, gme_Line, {{2, {0, 1}}}, {{0, 1}}),
      MakeShape(3, 2, 1, 2, gme_Line, {{2, {0, 1}}}, {{0, 1, 2}}),
      MakeShape(3, 3, 2, 1, gme_Tri, {{3, {0, 1, 2}}}, {{0, 1}, {1, 2}, {2, 0}}),
      MakeShape(6, 3, 2, 2, gme_Tri, {{3, {0, 1, 2}}}, {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}}),
      MakeShape(4, 4, 2, 1, gme_Quad, {{4, {0, 1, 2, 3}}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}),
      MakeShape(8, 4, 2, 2, gme_Quad, {{4, {0, 1, 2, 3}}}, {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}}),
      MakeShape(1, 1, 0, 1, gme_PointShape, {{1, {0}}}, {}),
      MakeShape(8, 8, 3, 1, gme_Hex, hexFaces,
                {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 4}}),
      MakeShape(20, 8, 3, 2, gme_Hex, hexFaces,
                {{0, 1, 8}, {1, 2, 9}, {2, 3, 10}, {3, 0, 11}, {4, 5, 12}, {5, 6, 13}, {6, 7, 14}, {7, 4, 15},
                 {1, 5, 17}, {2, 6, 18}, {3, 7, 19}, {0, 4, 16}}),
      MakeShape(6, 6, 3, 1, gme_Wedge, wedgeFaces, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}}),
      MakeShape(15, 6, 3, 2, gme_Wedge, wedgeFaces,
                {{0, 1, 6}, {1, 2, 7}, {2, 0, 8}, {3, 4, 9}, {4, 5, 10}, {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}}),
      MakeShape(4, 4, 3, 1, gme_Tet, tetFaces, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}),
      MakeShape(10, 4, 3, 2, gme_Tet, tetFaces, {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {0, 3, 7}, {1, 3, 8}, {2, 3, 9}}),
      MakeShape(5, 5, 3, 1, gme_NoShape, pyramidFaces, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}),
  };
  int i = int(p);
  if (i <= 0 || i > int(shp_Pyramid5)) return &shapes[0];
  return &shapes[i];
}

// The element-type catalogue: name, primitive shape, family.
struct TypeRow {
  char const* name;
  shp_PrimitiveEnum shape;
  int family;
};

TypeRow const typeTable[] = {
    // Solids.
    {"C3D8", shp_Hex8, shp_Solid}, {"C3D8R", shp_Hex8, shp_Solid}, {"C3D8I", shp_Hex8, shp_Solid},
    {"C3D8H", shp_Hex8, shp_Solid}, {"C3D8RH", shp_Hex8, shp_Solid}, {"C3D8T", shp_Hex8, shp_Solid},
    {"DC3D8", shp_Hex8, shp_Solid}, {"AC3D8", shp_Hex8, shp_Solid}, {"COH3D8", shp_Hex8, shp_Solid},
    {"GK3D8", shp_Hex8, shp_Solid}, {"C3D20", shp_Hex20, shp_Solid}, {"C3D20R", shp_Hex20, shp_Solid},
    {"C3D20H", shp_Hex20, shp_Solid}, {"C3D20RH", shp_Hex20, shp_Solid}, {"DC3D20", shp_Hex20, shp_Solid},
    {"AC3D20", shp_Hex20, shp_Solid}, {"C3D4", shp_Tet4, shp_Solid}, {"C3D4H", shp_Tet4, shp_Solid},
    {"DC3D4", shp_Tet4, shp_Solid}, {"AC3D4", shp_Tet4, shp_Solid}, {"C3D10", shp_Tet10, shp_Solid},
    {"C3D10M", shp_Tet10, shp_Solid}, {"C3D10H", shp_Tet10, shp_Solid}, {"C3D10MH", shp_Tet10, shp_Solid},
    {"DC3D10", shp_Tet10, shp_Solid}, {"AC3D10", shp_Tet10, shp_Solid}, {"C3D6", shp_Wedge6, shp_Solid},
    {"C3D6H", shp_Wedge6, shp_Solid}, {"C3D6R", shp_Wedge6, shp_Solid}, {"DC3D6", shp_Wedge6, shp_Solid},
    {"AC3D6", shp_Wedge6, shp_Solid},
    {"COH3D6", shp_Wedge6, shp_Solid}, {"GK3D6", shp_Wedge6, shp_Solid}, {"C3D15", shp_Wedge15, shp_Solid},
    {"C3D15H", shp_Wedge15, shp_Solid}, {"DC3D15", shp_Wedge15, shp_Solid}, {"AC3D15", shp_Wedge15, shp_Solid},
    // Continuum shells.
    {"SC8R", shp_Hex8, shp_Shell}, {"SC6R", shp_Wedge6, shp_Shell},
    // Shells, membranes, surfaces and rigid surfaces.
    {"S4", shp_Quad4, shp_Shell}, {"S4R", shp_Quad4, shp_Shell}, {"S4R5", shp_Quad4, shp_Shell},
    {"M3D4", shp_Quad4, shp_Shell}, {"M3D4R", shp_Quad4, shp_Shell}, {"R3D4", shp_Quad4, shp_Shell},
    {"SFM3D4", shp_Quad4, shp_Shell}, {"SFM3D4R", shp_Quad4, shp_Shell}, {"DS4", shp_Quad4, shp_Shell},
    {"S8R", shp_Quad8, shp_Shell}, {"S8R5", shp_Quad8, shp_Shell}, {"M3D8", shp_Quad8, shp_Shell},
    {"M3D8R", shp_Quad8, shp_Shell}, {"SFM3D8", shp_Quad8, shp_Shell}, {"S3", shp_Tri3, shp_Shell},
    {"S3R", shp_Tri3, shp_Shell}, {"STRI3", shp_Tri3, shp_Shell}, {"M3D3", shp_Tri3, shp_Shell},
    {"R3D3", shp_Tri3, shp_Shell}, {"SFM3D3", shp_Tri3, shp_Shell}, {"DS3", shp_Tri3, shp_Shell},
    {"STRI65", shp_Tri6, shp_Shell}, {"M3D6", shp_Tri6, shp_Shell}, {"SFM3D6", shp_Tri6, shp_Shell},
    // Planar and axisymmetric continua.
    {"CPS4", shp_Quad4, shp_Planar}, {"CPS4R", shp_Quad4, shp_Planar}, {"CPS4I", shp_Quad4, shp_Planar},
    {"CPE4", shp_Quad4, shp_Planar}, {"CPE4R", shp_Quad4, shp_Planar}, {"CPE4H", shp_Quad4, shp_Planar},
    {"CPE4I", shp_Quad4, shp_Planar}, {"CAX4", shp_Quad4, shp_Planar}, {"CAX4R", shp_Quad4, shp_Planar},
    {"CAX4H", shp_Quad4, shp_Planar}, {"CGAX4", shp_Quad4, shp_Planar}, {"DC2D4", shp_Quad4, shp_Planar},
    {"DCAX4", shp_Quad4, shp_Planar}, {"COH2D4", shp_Quad4, shp_Planar}, {"GK2D4", shp_Quad4, shp_Planar},
    {"CPS8", shp_Quad8, shp_Planar}, {"CPS8R", shp_Quad8, shp_Planar}, {"CPE8", shp_Quad8, shp_Planar},
    {"CPE8R", shp_Quad8, shp_Planar}, {"CAX8", shp_Quad8, shp_Planar}, {"CAX8R", shp_Quad8, shp_Planar},
    {"DC2D8", shp_Quad8, shp_Planar}, {"CPS3", shp_Tri3, shp_Planar}, {"CPE3", shp_Tri3, shp_Planar},
    {"CAX3", shp_Tri3, shp_Planar}, {"DC2D3", shp_Tri3, shp_Planar}, {"DCAX3", shp_Tri3, shp_Planar},
    {"CPS6", shp_Tri6, shp_Planar}, {"CPS6M", shp_Tri6, shp_Planar}, {"CPE6", shp_Tri6, shp_Planar},
    {"CPE6M", shp_Tri6, shp_Planar}, {"CAX6", shp_Tri6, shp_Planar}, {"CAX6M", shp_Tri6, shp_Planar},
    // Lines.
    {"B31", shp_Line2, shp_LineFamily}, {"B21", shp_Line2, shp_LineFamily}, {"B33", shp_Line2, shp_LineFamily},
    {"B31OS", shp_Line2, shp_LineFamily}, {"PIPE31", shp_Line2, shp_LineFamily}, {"T3D2", shp_Line2, shp_LineFamily},
    {"T2D2", shp_Line2, shp_LineFamily}, {"R3D2", shp_Line2, shp_LineFamily}, {"R2D2", shp_Line2, shp_LineFamily},
    {"RAX2", shp_Line2, shp_LineFamily}, {"SAX1", shp_Line2, shp_LineFamily}, {"CONN3D2", shp_Line2, shp_LineFamily},
    {"B32", shp_Line3, shp_LineFamily}, {"B22", shp_Line3, shp_LineFamily}, {"PIPE32", shp_Line3, shp_LineFamily},
    {"T3D3", shp_Line3, shp_LineFamily}, {"T2D3", shp_Line3, shp_LineFamily}, {"SAX2", shp_Line3, shp_LineFamily},
    {"ACIN2D3", shp_Line3, shp_LineFamily}, {"ACINAX3", shp_Line3, shp_LineFamily},
    // Points.
    {"MASS", shp_Point, shp_LineFamily}, {"ROTARYI", shp_Point, shp_LineFamily}, {"SPRING1", shp_Point, shp_LineFamily},
    {"DASHPOT1", shp_Point, shp_LineFamily},
    // A pyramid.
    {"C3D5", shp_Pyramid5, shp_Solid},
    // Second-order gaskets (the forms the order conversion gives gaskets).
    {"GK3D20", shp_Hex20, shp_Solid}, {"GK3D15", shp_Wedge15, shp_Solid}, {"GK2D8", shp_Quad8, shp_Planar},
};

struct Catalogue {
  std::vector<shp_Topology> types;
  std::unordered_map<std::string_view, int> byName;
  Catalogue() {
    types.reserve(sizeof(typeTable) / sizeof(typeTable[0]));
    for (TypeRow const& r : typeTable) {
      byName.emplace(r.name, int(types.size()));
      types.emplace_back(r.name, r.shape, r.family);
    }
  }
};

Catalogue const& TheCatalogue() {
  static Catalogue const c;
  return c;
}

}  // namespace

shp_Topology::shp_Topology(char const* name, shp_PrimitiveEnum shape, int family)
    : name_(name), shape_(shape), family_(family), s_(ShapeOf(shape)) {
  order_ = s_->order;
}

gme_BasicElementShape shp_Topology::BasicShape() const { return s_->basic; }
int shp_Topology::Dimension() const { return s_->dimension; }
int shp_Topology::NumNodes() const { return s_->nodes; }
int shp_Topology::NumCorners() const { return s_->corners; }
int shp_Topology::NumFaces() const { return s_->nFaces; }
int shp_Topology::NumFaceNodes(int face) const { return s_->faceNodes[face]; }
int shp_Topology::NumFaceCorners(int face) const { return s_->faceCorners[face]; }
unsigned char const* shp_Topology::FaceNodes(int face) const { return s_->face[face]; }
int shp_Topology::NumFaceEdges(int face) const { return FaceEdgeCount(s_->faceCorners[face]); }
int shp_Topology::NumEdges() const { return s_->nEdges; }
unsigned char const* shp_Topology::EdgeNodes(int edge) const { return s_->edge[edge]; }
int shp_Topology::FaceEdgeToElementEdge(int face, int edge) const { return s_->faceEdgeToEdge[face][edge]; }

void shp_Topology::CanonicalFaceEdge(int edge, int& face, int& faceEdge) const {
  face = s_->canonFace[edge];
  faceEdge = s_->canonEdge[edge];
}

int shp_Topology::FaceEdgeNodes(int face, int edge, int* out) const {
  int e = s_->faceEdgeToEdge[face][edge];
  unsigned char const* f = s_->face[face];
  int c = s_->faceCorners[face];
  out[0] = f[edge];
  out[1] = f[(edge + 1) % c];
  if (order_ == 2 && e >= 0) {
    out[2] = s_->edge[e][2];
    return 3;
  }
  return 2;
}

int shp_Topology::EdgeConnectivity(int const* connectivity, int face, int edge, int* out) const {
  int local[3];
  int n = FaceEdgeNodes(face, edge, local);
  for (int i = 0; i < n; ++i) out[i] = connectivity[local[i]];
  return n;
}

void shp_Topology::ReverseElemConnectivity(int* c) const {
  switch (shape_) {
    case shp_Line2: std::swap(c[0], c[1]); break;
    case shp_Line3: std::swap(c[0], c[1]); break;
    case shp_Tri3: std::swap(c[1], c[2]); break;
    case shp_Tri6:
      std::swap(c[1], c[2]);
      std::swap(c[3], c[5]);
      break;
    case shp_Quad4: std::swap(c[1], c[3]); break;
    case shp_Quad8:
      std::swap(c[1], c[3]);
      std::swap(c[4], c[7]);
      std::swap(c[5], c[6]);
      break;
    case shp_Hex8:
      for (int i = 0; i < 4; ++i) std::swap(c[i], c[i + 4]);
      break;
    case shp_Hex20:
      for (int i = 0; i < 4; ++i) std::swap(c[i], c[i + 4]);
      for (int i = 8; i < 12; ++i) std::swap(c[i], c[i + 4]);
      break;
    case shp_Wedge6:
      for (int i = 0; i < 3; ++i) std::swap(c[i], c[i + 3]);
      break;
    case shp_Wedge15:
      for (int i = 0; i < 3; ++i) std::swap(c[i], c[i + 3]);
      for (int i = 6; i < 9; ++i) std::swap(c[i], c[i + 3]);
      break;
    case shp_Tet4: std::swap(c[1], c[2]); break;
    case shp_Pyramid5: std::swap(c[1], c[3]); break;
    case shp_Tet10:
      std::swap(c[1], c[2]);
      std::swap(c[4], c[6]);
      std::swap(c[8], c[9]);
      break;
    default: break;
  }
}

shp_Topology const* shp_Topology::Find(char const* name) {
  if (!name) return nullptr;
  Catalogue const& c = TheCatalogue();
  auto it = c.byName.find(std::string_view(name));
  return it == c.byName.end() ? nullptr : &c.types[std::size_t(it->second)];
}

shp_Topology const* shp_Topology::All(int& count) {
  Catalogue const& c = TheCatalogue();
  count = int(c.types.size());
  return c.types.data();
}
