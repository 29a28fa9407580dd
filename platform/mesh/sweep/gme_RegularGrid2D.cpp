#include "gme_RegularGrid2D.h"

#include "bme_FEMList.h"
#include "bme_Mesh.h"

namespace {

constexpr int kNone = -1;

// Corner position (0 to 3) of the node in the quadrilateral, or -1.
int CornerOf(int const* c, int node) {
  for (int i = 0; i < 4; ++i)
    if (c[i] == node) return i;
  return -1;
}

bool IsQuad(bme_ElementData const& elements, int element) {
  return elements.Topology(element).Shape() == shp_Quad4;
}

// The quadrilateral other than `element` that holds both nodes, or -1.
int OtherQuadOnEdge(bme_Mesh const& mesh, int element, int a, int b) {
  bme_FEMConnect const& inverse = mesh.GetInverseConnectivity();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  int const* around = inverse.ElementsOfNode(a);
  for (int k = 0; k < inverse.NumElementsOfNode(a); ++k) {
    int e = around[k];
    if (e == element) continue;
    int const* c = elements.Connectivity(e);
    int n = elements.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < n; ++i)
      if (c[i] == b) return e;
  }
  return -1;
}

// Sets next[from] = to; false when it was set otherwise.
bool Step(std::vector<int>& next, int from, int to) {
  int& slot = next[std::size_t(from)];
  if (slot != kNone && slot != to) return false;
  slot = to;
  return true;
}

}  // namespace

bool gme_RegularGrid2D::SetFromStartElemEdges(bme_Mesh const& mesh, bme_FEMEdgeList const& startEdges) {
  std::vector<unsigned> codes;
  ElementFaceEdge e;
  bme_FEMEdgeListTrav trav(startEdges);
  for (bool more = trav.First(e); more; more = trav.Next(e)) codes.push_back(e.Element() * 32u + e.Face() * 4u + e.Edge());
  return SetFromStartElemEdges(mesh, codes);
}

bool gme_RegularGrid2D::SetFromStartElemEdges(bme_Mesh const& mesh, std::vector<unsigned> const& codes) {
  rows_.clear();
  int const numNodes = mesh.NumNodes();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  if (codes.empty() || numNodes == 0) return false;
  std::vector<int> next(std::size_t(numNodes), kNone);
  std::vector<int> starts;
  std::vector<char> isStart(std::size_t(numNodes), 0);
  for (unsigned code : codes) {
    int element = int(code / 32u);
    int face = int(code % 32u) / 4, edge = int(code % 4u);
    if (element >= elements.NumElements() || !IsQuad(elements, element) || face != 0) return false;
    int local[3];
    elements.Topology(element).FaceEdgeNodes(0, edge, local);
    int const* c = elements.Connectivity(element);
    int a = c[local[0]], b = c[local[1]];
    for (int node : {a, b})
      if (!isStart[std::size_t(node)]) {
        isStart[std::size_t(node)] = 1;
        starts.push_back(node);
      }
    // Walk the strip: across each quadrilateral from edge (a, b) to the
    // opposite edge, then into the quadrilateral beyond it.
    int current = element;
    for (int guard = 0; guard <= elements.NumElements(); ++guard) {
      int const* q = elements.Connectivity(current);
      int ia = CornerOf(q, a), ib = CornerOf(q, b);
      if (ia < 0 || ib < 0) return false;
      int a2, b2;
      if ((ia + 1) % 4 == ib) {
        a2 = q[(ia + 3) % 4];
        b2 = q[(ib + 1) % 4];
      } else if ((ib + 1) % 4 == ia) {
        a2 = q[(ia + 1) % 4];
        b2 = q[(ib + 3) % 4];
      } else {
        return false;
      }
      if (!Step(next, a, a2) || !Step(next, b, b2)) return false;
      int beyond = OtherQuadOnEdge(mesh, current, a2, b2);
      if (beyond < 0) break;
      if (!IsQuad(elements, beyond)) return false;
      current = beyond;
      a = a2;
      b = b2;
    }
  }
  std::vector<char> used(std::size_t(numNodes), 0);
  rows_.reserve(starts.size());
  std::size_t length = 0;
  for (int s : starts) {
    std::vector<unsigned> row;
    for (int node = s; node != kNone; node = next[std::size_t(node)]) {
      if (used[std::size_t(node)] || row.size() > std::size_t(numNodes)) {
        rows_.clear();
        return false;
      }
      used[std::size_t(node)] = 1;
      row.push_back(unsigned(node));
    }
    if (length == 0) length = row.size();
    if (row.size() != length) {
      rows_.clear();
      return false;
    }
    cow_List<unsigned> list(int(row.size()));
    list.SetFromArray(row.data(), int(row.size()));
    rows_.push_back(std::move(list));
  }
  return !rows_.empty();
}

bool gme_FindElemEdgeFromEndNodes(bme_Mesh const& mesh, int element, int a, int b, int& face, int& edge) {
  bme_ElementData const& elements = mesh.ConstGetElementData();
  if (element < 0 || element >= elements.NumElements()) return false;
  shp_Topology const& t = elements.Topology(element);
  int const* c = elements.Connectivity(element);
  for (int k = 0; k < t.NumEdges(); ++k) {
    unsigned char const* local = t.EdgeNodes(k);
    int p = c[local[0]], q = c[local[1]];
    if ((p == a && q == b) || (p == b && q == a)) {
      t.CanonicalFaceEdge(k, face, edge);
      return true;
    }
  }
  return false;
}
