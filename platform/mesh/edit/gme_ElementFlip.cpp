#include "gme_ElementFlip.h"

#include <algorithm>
#include <cstdint>

#include "bme_EdgeGroups.h"
#include "mem_LargeArray.h"
#include "shp_Topology.h"

namespace {

bool InRange(bme_Mesh const& mesh, int element) { return element >= 0 && element < mesh.NumElements(); }

bool IsLine(shp_Topology const& t) { return t.Dimension() == 1 && t.NumCorners() == 2; }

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
// use coded (element << 3 | corner edge << 1 | runs from low to high), so
// codes grow in element and corner order. A line element is listed at both
// its end nodes (its other node the node itself) as edges 0 and 1, running
// from its first.
namespace corner {
uint32_t Code(int element, int edge, bool forward) {
  return (uint32_t(element) << 3) | (uint32_t(edge) << 1) | (forward ? 1u : 0u);
}
uint32_t Element(uint32_t code) { return code >> 3; }
uint32_t Edge(uint32_t code) { return (code >> 1) & 3u; }
bool Forward(uint32_t code) { return code & 1u; }
}  // namespace corner

// The corner edges of an element as the table keys them: (lower node,
// other node, code); a line's two ends each under its own node. The shape
// is asked once per run of elements of one class.
class CornerUses {
public:
  explicit CornerUses(bme_ElementData const& ed) : ed_(ed) {}
  template <class Add>
  void operator()(int e, Add const& add) {
    Take(e);
    Of(e, ed_.Connectivity(e), line_, corners_, add);
  }
  // The same for element e of row `row` and its class's shape.
  template <class Add>
  static void Of(int e, int const* row, bool line, int corners, Add const& add) {
    if (line) {
      add(uint32_t(row[0]), uint32_t(row[0]), corner::Code(e, 0, true));
      add(uint32_t(row[1]), uint32_t(row[1]), corner::Code(e, 1, false));
      return;
    }
    for (int i = 0; i < corners; ++i) {
      int const a = row[i], b = row[i + 1 < corners ? i + 1 : 0];
      add(uint32_t(std::min(a, b)), uint32_t(std::max(a, b)), corner::Code(e, i, a < b));
    }
  }

  // The number of corner edges the element has (a line's two ends).
  int Sides(int e) {
    Take(e);
    return line_ ? 2 : corners_;
  }

private:
  void Take(int e) {
    bme_ElementClass const* c = ed_.GetClass(e);
    if (c != last_) {
      last_ = c;
      line_ = IsLine(c->Topology());
      corners_ = c->Topology().NumCorners();
    }
  }
  bme_ElementData const& ed_;
  bme_ElementClass const* last_ = nullptr;
  bool line_ = false;
  int corners_ = 0;
};

// Whether the global numbers run through the classes in turn (class 0's
// elements first, each class in its own order), as they do unless elements
// were renumbered: then a walk in global order may read the classes' rows
// straight through.
bool InClassOrder(bme_ElementData const& ed) {
  int next = 0;
  for (int c = 0; c < ed.NumClasses(); ++c)
    for (int i = 0, n = ed.Class(c).NumElements(); i < n; ++i, ++next)
      if (ed.GlobalIndex(c, i) != next) return false;
  return next == ed.NumElements();
}

// The corner edges of the chosen elements among all `elements`, walked in
// element order.
template <class Chosen>
bme_EdgeGroups CornerEdges(bme_ElementData const& ed, int elements, int nodes, Chosen const& chosen) {
  bool const straight = elements == ed.NumElements() && InClassOrder(ed);
  return bme_EdgeGroups(nodes, [&](auto const& add) {
    if (!straight) {
      CornerUses uses(ed);
      for (int e = 0; e < elements; ++e)
        if (chosen(e)) uses(e, add);
      return;
    }
    int e = 0;
    for (int c = 0; c < ed.NumClasses(); ++c) {
      bme_ElementClass const& cls = ed.Class(c);
      bool const line = IsLine(cls.Topology());
      int const corners = cls.Topology().NumCorners(), width = cls.NumNodesPerElement();
      int const* row = cls.Rows().data();
      for (int i = 0, n = cls.NumElements(); i < n; ++i, ++e, row += width)
        if (chosen(e)) CornerUses::Of(e, row, line, corners, add);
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
      : ed_(mesh.ConstGetElementData()), count_(ed_.NumElements()), axisymmetric_(axisymmetric), type_(type) {}
  bool operator()(int element) {
    if (element < 0 || element >= count_) return false;
    bme_ElementClass const* c = ed_.GetClass(element);
    if (c != last_) {
      last_ = c;
      answer_ = Flippable(c->Topology(), axisymmetric_, type_);
    }
    return answer_;
  }

private:
  bme_ElementData const& ed_;
  int count_;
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
  // 1 listed, 2 oriented as it is, 3 to turn.
  std::vector<char> state(n, 0);
  int listed = 0;
  FlippableByClass flippable(mesh, axisymmetric, type);
  for (int e : elements)
    if (flippable(e) && !state[std::size_t(e)]) {
      state[std::size_t(e)] = 1;
      ++listed;
    }
  bool const referenceListed = state[std::size_t(reference)] == 1;
  bme_EdgeGroups const table =
      CornerEdges(ed, int(n), mesh.NumNodes(), [&](int e) { return state[std::size_t(e)] == 1 || e == reference; });
  // Neighbours by shared edge (lines: by shared node). Each side of a
  // chosen element (element * 4 + corner edge, a line's ends 0 and 1) gets
  // its edge's place in the table (high word: the element's edges visited
  // in that order) and its link: the other use of an edge of two with
  // whether both run along it the same way (then one must turn), nothing
  // for an edge of one, the lower node of an edge of more (its uses listed
  // again from the table). Each side of a chosen element is written once;
  // the others are never read.
  constexpr uint64_t kNone = ~uint64_t(0);
  constexpr uint32_t kCrowd = 0x80000000u;
  mem_LargeArray<uint64_t> sides(4 * n);
  {
    auto side = [&](uint32_t code) -> uint64_t& {
      return sides[std::size_t(corner::Element(code)) * 4 + corner::Edge(code)];
    };
    table.ForEachEdgeIn(0, uint32_t(table.NumNodes()),
                        [&](uint32_t low, uint32_t, uint32_t place, uint32_t const* codes, int count) {
                          uint64_t const high = uint64_t(place) << 32;
                          uint32_t const a = corner::Element(codes[0]);
                          if (count == 2 && a != corner::Element(codes[1])) {
                            uint32_t const b = corner::Element(codes[1]);
                            uint32_t const same = corner::Forward(codes[0]) == corner::Forward(codes[1]) ? 1u : 0u;
                            side(codes[0]) = high | (b << 1) | same;
                            side(codes[1]) = high | (a << 1) | same;
                            return;
                          }
                          uint64_t const crowd = count <= 2 ? kNone : high | kCrowd | low;
                          for (int i = 0; i < count; ++i) side(codes[i]) = crowd;
                        });
  }
  // The walk from the reference: a neighbour that runs the same way along
  // the shared edge takes the other orientation (state 3 then, not 2).
  // Each element enters the queue once at most: the reference, then listed
  // ones as they are reached.
  mem_LargeArray<int> queue(std::size_t(listed) + 1);
  std::size_t queued = 0;
  queue[queued++] = reference;
  char* const at = state.data();
  at[reference] = 2;
  int oriented = referenceListed ? 1 : 0;
  auto reach = [&](uint32_t o, uint32_t same, char from) {
    if (at[o] != 1) return;
    at[o] = char(2 + ((from - 2) ^ same));
    ++oriented;
    queue[queued++] = int(o);
  };
  CornerUses shape(ed), nextShape(ed);
  for (std::size_t head = 0; head < queued; ++head) {
    uint32_t const e = uint32_t(queue[head]);
    // The queue ahead is known: the sides of the element sixteen on, and
    // the states of the neighbours of the one eight on, are fetched early.
    if (head + 16 < queued) __builtin_prefetch(&sides[4 * std::size_t(queue[head + 16])]);
    if (head + 8 < queued) {
      int const next = queue[head + 8];
      uint64_t const* ahead = &sides[4 * std::size_t(next)];
      for (int i = 0, k = nextShape.Sides(next); i < k; ++i)
        if (uint32_t(ahead[i]) < kCrowd) __builtin_prefetch(&at[uint32_t(ahead[i]) >> 1]);
    }
    // The element's sides by place, in a network of four (none past its
    // corners).
    uint64_t s[4] = {kNone, kNone, kNone, kNone};
    int const k = shape.Sides(int(e));
    for (int i = 0; i < k; ++i) s[i] = sides[4 * std::size_t(e) + std::size_t(i)];
    auto order = [&s](int x, int y) {
      uint64_t const lo = std::min(s[x], s[y]), hi = std::max(s[x], s[y]);
      s[x] = lo;
      s[y] = hi;
    };
    order(0, 1);
    order(2, 3);
    order(0, 2);
    order(1, 3);
    order(1, 2);
    char const mine = at[e];
    for (int i = 0; i < 4 && s[i] != kNone; ++i) {
      uint32_t const link = uint32_t(s[i]);
      if (!(link & kCrowd)) {
        reach(link >> 1, link & 1u, mine);
        continue;
      }
      // An edge of three or more: every other use, in element order, against
      // this element's own use of it.
      uint32_t const low = link & ~kCrowd, place = uint32_t(s[i] >> 32);
      bool forward = false, found = false;
      table.ForEachUse(low, place, [&](uint32_t code) {
        if (found || corner::Element(code) != e) return;
        forward = corner::Forward(code);
        found = true;
      });
      table.ForEachUse(low, place, [&](uint32_t code) {
        uint32_t const o = corner::Element(code);
        if (o != e) reach(o, corner::Forward(code) == forward ? 1u : 0u, mine);
      });
    }
  }
  std::vector<int> flip;
  for (std::size_t e = 0; e < n; ++e)
    if (state[e] == 3) flip.push_back(int(e));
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
