#include "gme_ElementFlip.h"

#include <algorithm>
#include <cstdint>

#include "bme_EdgeGroups.h"
#include "shp_Topology.h"

namespace {

bool InRange(bme_Mesh const& mesh, int element) { return element >= 0 && element < mesh.NumElements(); }

bool IsLine(shp_Topology const& t) { return t.Dimension() == 1 && t.NumCorners() == 2; }

// The corner edges of the element, in its own direction.
template <class Visit>
void ForEachCornerEdge(bme_ElementData const& ed, int element, Visit const& visit) {
  shp_Topology const& t = ed.Topology(element);
  int const* row = ed.Connectivity(element);
  int const corners = t.NumCorners();
  if (IsLine(t)) {
    visit(row[0], row[1], 0);
    return;
  }
  for (int i = 0; i < corners; ++i) visit(row[i], row[(i + 1) % corners], i);
}

void Normal(bme_Mesh const& mesh, int element, double n[3]) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  int const* row = ed.Connectivity(element);
  int const corners = ed.Topology(element).NumCorners();
  n[0] = n[1] = n[2] = 0.0;
  // Newell's normal over the corners.
  for (int i = 0; i < corners; ++i) {
    double const* a = mesh.ConstGetNodeData().Coords(row[i]);
    double const* b = mesh.ConstGetNodeData().Coords(row[(i + 1) % corners]);
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
}

}  // namespace

namespace {

// The corner edges of chosen elements grouped under their lower node, each
// use coded (element << 3 | corner edge << 1 | runs from low to high). A
// line element is listed at both its end nodes (its other node the node
// itself), running from its first.
namespace corner {
uint32_t Code(int element, int edge, bool forward) {
  return (uint32_t(element) << 3) | (uint32_t(edge) << 1) | (forward ? 1u : 0u);
}
uint32_t Element(uint32_t code) { return code >> 3; }
uint32_t Edge(uint32_t code) { return (code >> 1) & 3u; }
bool Forward(uint32_t code) { return code & 1u; }
}  // namespace corner

template <class Chosen>
bme_EdgeGroups CornerEdges(bme_ElementData const& ed, int elements, int nodes, Chosen const& chosen) {
  return bme_EdgeGroups(nodes, [&](auto const& add) {
    for (int e = 0; e < elements; ++e) {
      if (!chosen(e)) continue;
      bool const line = IsLine(ed.Topology(e));
      ForEachCornerEdge(ed, e, [&](int a, int b, int i) {
        if (line) {
          add(uint32_t(a), uint32_t(a), corner::Code(e, 0, true));
          add(uint32_t(b), uint32_t(b), corner::Code(e, 0, false));
        } else {
          add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), corner::Code(e, i, a < b));
        }
      });
    }
  });
}

}  // namespace

namespace {

bool Flippable(shp_Topology const& t, bool axisymmetric, gme_FlipType type) {
  if (type == gme_FLIP_TANGENTS) return !axisymmetric && IsLine(t);
  return t.Dimension() == 2 || (axisymmetric && IsLine(t));
}

// Answers by element class, the last class's answer kept.
class FlippableByClass {
public:
  FlippableByClass(bme_Mesh const& mesh, bool axisymmetric, gme_FlipType type)
      : mesh_(mesh), axisymmetric_(axisymmetric), type_(type) {}
  bool operator()(int element) {
    if (!InRange(mesh_, element)) return false;
    bme_ElementClass const* c = mesh_.ConstGetElementData().GetClass(element);
    if (c != last_) {
      last_ = c;
      answer_ = Flippable(c->Topology(), axisymmetric_, type_);
    }
    return answer_;
  }

private:
  bme_Mesh const& mesh_;
  bool axisymmetric_;
  gme_FlipType type_;
  bme_ElementClass const* last_ = nullptr;
  bool answer_ = false;
};

}  // namespace

bool gme_ElementFlippable(bme_Mesh const& mesh, int element, bool axisymmetric, gme_FlipType type) {
  return InRange(mesh, element) && Flippable(mesh.ConstGetElementData().Topology(element), axisymmetric, type);
}

bool gme_AllElementsFlippable(bme_Mesh const& mesh, std::vector<int> const& elements, bool axisymmetric,
                              gme_FlipType type) {
  FlippableByClass flippable(mesh, axisymmetric, type);
  for (int e : elements)
    if (!flippable(e)) return false;
  return !elements.empty();
}

bool gme_AnyElementFlippable(bme_Mesh const& mesh, bool axisymmetric, gme_FlipType type) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c) {
    bme_ElementClass const& cls = ed.Class(c);
    if (cls.NumElements() == 0) continue;
    if (Flippable(cls.Topology(), axisymmetric, type)) return true;
  }
  return false;
}

bool gme_IsElement2D(bme_Mesh const& mesh, int element) {
  return InRange(mesh, element) && mesh.ConstGetElementData().Topology(element).Dimension() == 2;
}

bool gme_AllElements2D(bme_Mesh const& mesh, std::vector<int> const& elements) {
  for (int e : elements)
    if (!gme_IsElement2D(mesh, e)) return false;
  return !elements.empty();
}

bool gme_Element2DNormalZAxis(bme_Mesh const& mesh, int element) {
  if (!gme_IsElement2D(mesh, element)) return false;
  double n[3];
  Normal(mesh, element, n);
  return n[2] > 0.0;
}

bool gme_Has2DElementsNormalZAxis(bme_Mesh const& mesh, std::vector<int> const& elements) {
  for (int e : elements)
    if (gme_Element2DNormalZAxis(mesh, e)) return true;
  return false;
}

gme_FlipOutcome gme_FlipElements(bme_Mesh& mesh, std::vector<int> const& elements, bool axisymmetric,
                                 gme_FlipType type) {
  std::vector<int> flip;
  std::vector<char> seen(std::size_t(mesh.NumElements()), 0);
  FlippableByClass flippable(mesh, axisymmetric, type);
  for (int e : elements)
    if (flippable(e) && !seen[std::size_t(e)]) {
      seen[std::size_t(e)] = 1;
      flip.push_back(e);
    }
  if (!flip.empty()) mesh.GetElementData().InvertElements(flip);
  gme_FlipOutcome out;
  out.flipped = int(flip.size());
  return out;
}

gme_FlipOutcome gme_FlipElements(bme_Mesh& mesh, std::vector<int> const& elements, int reference,
                                 bool axisymmetric, gme_FlipType type) {
  gme_FlipOutcome out;
  if (!gme_ElementFlippable(mesh, reference, axisymmetric, type)) {
    out.unreached = !elements.empty();
    return out;
  }
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::size_t const n = std::size_t(mesh.NumElements());
  // 1 listed, 2 oriented.
  std::vector<char> state(n, 0);
  int listed = 0;
  FlippableByClass flippable(mesh, axisymmetric, type);
  for (int e : elements)
    if (flippable(e) && !state[std::size_t(e)]) {
      state[std::size_t(e)] = 1;
      ++listed;
    }
  bool const referenceListed = state[std::size_t(reference)] == 1;
  // Neighbours by shared edge (lines: by shared node), each with whether
  // the two run along it the same way (then one of them must turn), in
  // compact per-element lists.
  std::vector<uint32_t> first(n + 1, 0);
  std::vector<uint64_t> pairs;  // (element << 32 | neighbour << 1 | same), each way once
  {
    bme_EdgeGroups const table =
        CornerEdges(ed, int(n), mesh.NumNodes(), [&](int e) { return state[std::size_t(e)] == 1 || e == reference; });
    pairs.reserve(2 * n + 16);
    table.ForEachEdge([&](uint32_t, uint32_t, uint32_t const* uses, int count) {
      for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
          uint32_t const a = corner::Element(uses[i]), b = corner::Element(uses[j]);
          if (a == b) continue;
          uint32_t const same = corner::Forward(uses[i]) == corner::Forward(uses[j]) ? 1u : 0u;
          pairs.push_back((uint64_t(a) << 32) | (b << 1) | same);
          pairs.push_back((uint64_t(b) << 32) | (a << 1) | same);
          ++first[a + 1];
          ++first[b + 1];
        }
    });
  }
  for (std::size_t i = 1; i <= n; ++i) first[i] += first[i - 1];
  std::vector<uint32_t> links(first[n]);  // (neighbour << 1) | same
  {
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (uint64_t p : pairs) links[next[p >> 32]++] = uint32_t(p);
  }
  std::vector<uint64_t>().swap(pairs);
  // The walk from the reference: a neighbour that runs the same way along
  // the shared edge takes the other orientation.
  std::vector<char> turn(n, 0);
  std::vector<int> queue{reference};
  queue.reserve(std::size_t(listed) + 1);
  state[std::size_t(reference)] = 2;
  int oriented = referenceListed ? 1 : 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    int const e = queue[head];
    for (uint32_t k = first[std::size_t(e)]; k < first[std::size_t(e) + 1]; ++k) {
      uint32_t const o = links[k] >> 1;
      if (state[o] != 1) continue;
      state[o] = 2;
      turn[o] = char(turn[std::size_t(e)] ^ (links[k] & 1u));
      ++oriented;
      queue.push_back(int(o));
    }
  }
  std::vector<int> flip;
  for (std::size_t e = 0; e < n; ++e)
    if (turn[e]) flip.push_back(int(e));
  if (!flip.empty()) mesh.GetElementData().InvertElements(flip);
  out.flipped = oriented;
  out.unreached = oriented < listed;
  return out;
}

namespace {

// Each conflicting edge once: its two nodes and its first use (element,
// corner edge) among the two-dimensional elements.
template <class Found>
void ConflictingEdges(bme_Mesh const& mesh, Found const& found) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_EdgeGroups const t =
      CornerEdges(ed, mesh.NumElements(), mesh.NumNodes(), [&](int e) { return ed.Topology(e).Dimension() == 2; });
  // Two elements on the edge running the same way.
  t.ForEachEdge([&](uint32_t low, uint32_t high, uint32_t const* uses, int count) {
    if (count == 2 && corner::Forward(uses[0]) == corner::Forward(uses[1]))
      found(int(low), int(high), corner::Element(uses[0]), corner::Edge(uses[0]));
  });
}

}  // namespace

std::vector<std::pair<int, int>> gme_GetEdgesWhereNormalsFlip(bme_Mesh const& mesh) {
  std::vector<std::pair<int, int>> out;
  ConflictingEdges(mesh, [&](int a, int b, uint32_t, uint32_t) { out.emplace_back(a, b); });
  std::sort(out.begin(), out.end());
  return out;
}

int gme_GetEdgesWhereNormalsFlip(bme_Mesh const& mesh, bme_FEMEdgeList& edges) {
  int found = 0;
  ConflictingEdges(mesh, [&](int, int, uint32_t element, uint32_t edge) {
    edges.AddEdge(ElementFaceEdge(element, 0u, edge));
    ++found;
  });
  return found;
}
