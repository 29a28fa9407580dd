#include "gme_ElementFlip.h"

#include <algorithm>
#include <cstdint>

#include "gme_EdgeGroups.h"
#include "shp_Topology.h"

namespace {

bool InRange(bme_Mesh const& mesh, int element) { return element >= 0 && element < mesh.NumElements(); }

bool IsLine(shp_Topology const& t) { return t.Dimension() == 1 && t.NumCorners() == 2; }

// A directed corner edge of a two-dimensional element (or a line's one
// segment): its nodes in the element's order and the element.
struct EdgeUse {
  uint32_t low, high;
  uint32_t element;
  bool forward;  // the element runs from low to high
  unsigned char edge = 0;  // the corner edge of the element
};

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

bool gme_ElementFlippable(bme_Mesh const& mesh, int element, bool axisymmetric, gme_FlipType type) {
  if (!InRange(mesh, element)) return false;
  shp_Topology const& t = mesh.ConstGetElementData().Topology(element);
  if (type == gme_FLIP_TANGENTS) return !axisymmetric && IsLine(t);
  return t.Dimension() == 2 || (axisymmetric && IsLine(t));
}

bool gme_AllElementsFlippable(bme_Mesh const& mesh, std::vector<int> const& elements, bool axisymmetric,
                              gme_FlipType type) {
  for (int e : elements)
    if (!gme_ElementFlippable(mesh, e, axisymmetric, type)) return false;
  return !elements.empty();
}

bool gme_AnyElementFlippable(bme_Mesh const& mesh, bool axisymmetric, gme_FlipType type) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c) {
    bme_ElementClass const& cls = ed.Class(c);
    if (cls.NumElements() == 0) continue;
    shp_Topology const& t = cls.Topology();
    bool const lines = IsLine(t);
    if (type == gme_FLIP_TANGENTS ? !axisymmetric && lines : t.Dimension() == 2 || (axisymmetric && lines))
      return true;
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
  for (int e : elements)
    if (gme_ElementFlippable(mesh, e, axisymmetric, type) && !seen[std::size_t(e)]) {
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
  for (int e : elements)
    if (gme_ElementFlippable(mesh, e, axisymmetric, type) && !state[std::size_t(e)]) {
      state[std::size_t(e)] = 1;
      ++listed;
    }
  bool const referenceListed = state[std::size_t(reference)] == 1;
  // The listed elements' corner edges (line elements: their end nodes).
  std::vector<EdgeUse> uses;
  uses.reserve((std::size_t(listed) + 1) * 4);
  auto add = [&](int e) {
    bool const line = IsLine(ed.Topology(e));
    ForEachCornerEdge(ed, e, [&](int a, int b, int) {
      uint32_t const ua = uint32_t(a), ub = uint32_t(b);
      if (line) {
        // Lines meet at nodes: each end node is its own key.
        uses.push_back({ua, ua, uint32_t(e), true});
        uses.push_back({ub, ub, uint32_t(e), false});
      } else {
        uses.push_back({std::min(ua, ub), std::max(ua, ub), uint32_t(e), ua < ub});
      }
    });
  };
  for (std::size_t e = 0; e < n; ++e)
    if (state[e] == 1) add(int(e));
  if (!referenceListed) add(reference);
  std::vector<uint32_t> start;
  std::vector<uint64_t> grouped = gme_GroupByLowNode(uses, mesh.NumNodes(), start);
  // Neighbours by shared edge, each with whether the two run along it the
  // same way (then one of them must turn): two passes over the edges' runs
  // fill compact per-element lists.
  std::vector<uint32_t> first(n + 1, 0);
  std::vector<uint32_t> links;  // (neighbour << 1) | same
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<uint32_t> next;
    if (pass == 1) {
      for (std::size_t i = 1; i <= n; ++i) first[i] += first[i - 1];
      links.resize(first[n]);
      next.assign(first.begin(), first.end() - 1);
    }
    for (std::size_t node = 0; node + 1 < start.size(); ++node) {
      auto const lo = grouped.begin() + start[node], hi = grouped.begin() + start[node + 1];
      if (pass == 0 && hi - lo > 2) std::sort(lo, hi);
      for (auto i = lo; i != hi;) {
        auto j = i + 1;
        while (j != hi && (*j >> 32) == (*i >> 32)) ++j;
        for (auto a = i; a != j; ++a)
          for (auto b = a + 1; b != j; ++b) {
            EdgeUse const& ua = uses[uint32_t(*a)];
            EdgeUse const& ub = uses[uint32_t(*b)];
            if (ua.element == ub.element) continue;
            uint32_t const same = ua.forward == ub.forward ? 1u : 0u;
            if (pass == 0) {
              ++first[ua.element + 1];
              ++first[ub.element + 1];
            } else {
              links[next[ua.element]++] = (ub.element << 1) | same;
              links[next[ub.element]++] = (ua.element << 1) | same;
            }
          }
        i = j;
      }
    }
  }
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
// corner edge). Two passes over the connectivity place every corner edge
// under its lower node (a counting sort, no sorting of the groups: a
// node's edges are a handful).
template <class Found>
void ConflictingEdges(bme_Mesh const& mesh, Found const& found) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::size_t const nodes = std::size_t(mesh.NumNodes());
  std::vector<uint32_t> start(nodes + 1, 0);
  int const n = mesh.NumElements();
  for (int e = 0; e < n; ++e)
    if (ed.Topology(e).Dimension() == 2)
      ForEachCornerEdge(ed, e, [&](int a, int b, int) { ++start[std::size_t(std::min(a, b)) + 1]; });
  for (std::size_t i = 1; i <= nodes; ++i) start[i] += start[i - 1];
  std::vector<uint32_t> high(start[nodes]), code(start[nodes]);
  {
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (int e = 0; e < n; ++e)
      if (ed.Topology(e).Dimension() == 2)
        ForEachCornerEdge(ed, e, [&](int a, int b, int i) {
          uint32_t const at = next[std::size_t(std::min(a, b))]++;
          high[at] = uint32_t(std::max(a, b));
          code[at] = (uint32_t(e) << 3) | (uint32_t(i) << 1) | (a < b ? 1u : 0u);
        });
  }
  for (std::size_t node = 0; node < nodes; ++node)
    for (uint32_t i = start[node]; i < start[node + 1]; ++i) {
      bool named = false;
      for (uint32_t k = start[node]; k < i && !named; ++k) named = high[k] == high[i];
      if (named) continue;
      int count = 1;
      bool const forward = code[i] & 1u;
      bool mixed = false;
      for (uint32_t j = i + 1; j < start[node + 1]; ++j)
        if (high[j] == high[i]) {
          ++count;
          mixed = mixed || bool(code[j] & 1u) != forward;
        }
      // Two elements on the edge running the same way.
      if (count == 2 && !mixed) found(int(node), int(high[i]), code[i] >> 3, (code[i] >> 1) & 3u);
    }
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
