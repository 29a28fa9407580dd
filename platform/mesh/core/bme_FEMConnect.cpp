#include "bme_FEMConnect.h"

#include <algorithm>
#include <memory>

#include "bme_ElementData.h"
#include "mem_LargeArray.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "utl_Threads.h"

namespace {

uint32_t MaxNode(bme_ElementData const& el) {
  int m = 0;
  for (int c = 0; c < el.NumClasses(); ++c)
    for (int n : el.Class(c).Rows()) m = std::max(m, n);
  return uint32_t(m);
}

[[gnu::always_inline]] inline void Order(uint32_t& a, uint32_t& b) {
  uint32_t const lo = std::min(a, b), hi = std::max(a, b);
  a = lo;
  b = hi;
}

// Sorts the first n (at most 4) values and fills the rest with 0xffffffff:
// a sorting network without branches on the values (corner numbers compare
// at random, so a branching sort mispredicts).
[[gnu::always_inline]] inline void SortFour(uint32_t* v, int n) {
  for (int i = n; i < 4; ++i) v[i] = 0xffffffffu;
  Order(v[0], v[1]);
  Order(v[2], v[3]);
  Order(v[0], v[2]);
  Order(v[1], v[3]);
  Order(v[1], v[2]);
}

// Turns each run's count of entries per node (runs in element order) into
// where that run's entries of the node start, and answers where each node's
// entries start (one past the last at the end).
std::vector<uint32_t> StartsOfNodes(std::vector<std::vector<uint32_t>>& place, std::size_t numNodes) {
  std::vector<uint32_t> start(numNodes + 1, 0);
  for (std::size_t node = 0; node < numNodes; ++node) {
    uint32_t at = start[node];
    for (std::vector<uint32_t>& run : place) {
      uint32_t const n = run[node];
      run[node] = at;
      at += n;
    }
    start[node + 1] = at;
  }
  return start;
}

[[noreturn]] void MissingNode() {
  NEX_THROW(nex_TextException(atr_String("bme_FEMConnect: an element refers to a missing node")));
}

// Where each element's entries start (one past the last at the end), each
// element taking `count(topology)` entries; answers their total.
template <class Count>
uint32_t StartsOfElements(bme_ElementData const& el, std::vector<uint32_t>& start, Count count) {
  int const ne = el.NumElements();
  start.resize(std::size_t(ne) + 1);
  uint32_t total = 0;
  for (int e = 0; e < ne; ++e) {
    start[std::size_t(e)] = total;
    total += uint32_t(count(el.Topology(e)));
  }
  start[std::size_t(ne)] = total;
  return total;
}

// Per run of elements, its count of entries by their lowest node:
// walk(r, visit) calls visit(lowest, highest) for each entry of run r.
// Throws when an entry names a node past the count.
template <class Walk>
std::vector<std::vector<uint32_t>> CountByLowestNode(int runs, std::size_t numNodes, Walk&& walk) {
  std::vector<std::vector<uint32_t>> place(static_cast<std::size_t>(runs));
  std::vector<char> missing(std::size_t(runs), 0);
  utl_ParallelFor(runs, runs, [&](int r) {
    std::vector<uint32_t>& count = place[std::size_t(r)];
    count.assign(numNodes, 0);
    bool bad = false;
    walk(r, [&](uint32_t low, uint32_t high) {
      // Numbers below zero are above every count as unsigned.
      if (high >= numNodes) bad = true;
      else ++count[low];
    });
    missing[std::size_t(r)] = bad ? 1 : 0;
  });
  if (std::find(missing.begin(), missing.end(), 1) != missing.end()) MissingNode();
  return place;
}

}  // namespace

bme_FEMConnect::bme_FEMConnect(int numNodes, bme_ElementData const& el) : offsets_(std::size_t(numNodes) + 1, 0) {
  int ne = el.NumElements();
  for (int c = 0; c < el.NumClasses(); ++c)
    for (int n : el.Class(c).Rows()) {
      if (n < 0 || n >= numNodes) MissingNode();
      ++offsets_[std::size_t(n) + 1];
    }
  for (std::size_t i = 1; i < offsets_.size(); ++i) offsets_[i] += offsets_[i - 1];
  elements_.resize(offsets_.back());
  std::vector<uint32_t> fill(offsets_.begin(), offsets_.end() - 1);
  for (int e = 0; e < ne; ++e) {
    int const* conn = el.Connectivity(e);
    int nn = el.GetClass(e)->NumNodesPerElement();
    for (int i = 0; i < nn; ++i) {
      uint32_t& at = fill[std::size_t(conn[i])];
      // A node named twice in one element lists the element once.
      if (at > offsets_[std::size_t(conn[i])] && elements_[at - 1] == e) continue;
      elements_[at++] = e;
    }
  }
  // Close the gaps left by repeated nodes.
  bool gaps = false;
  for (std::size_t n = 0; n + 1 < offsets_.size() && !gaps; ++n) gaps = fill[n] != offsets_[n + 1];
  if (gaps) {
    std::vector<uint32_t> off(offsets_.size(), 0);
    std::size_t w = 0;
    for (std::size_t n = 0; n + 1 < offsets_.size(); ++n) {
      off[n] = uint32_t(w);
      for (uint32_t i = offsets_[n]; i < fill[n]; ++i) elements_[w++] = elements_[i];
    }
    off.back() = uint32_t(w);
    elements_.resize(w);
    offsets_.swap(off);
  }
}

namespace {

// A face of an element by its sorted corners: the lowest is the group it
// sits in, the other three (0xffffffff past the face's corners) and the
// element face (element * 8 + face) travel with it.
struct FaceEntry {
  uint32_t b, c, d, packed;
};

inline bool SameCorners(FaceEntry const& x, FaceEntry const& y) { return x.b == y.b && x.c == y.c && x.d == y.d; }

// The corner lists of the faces of the last element shape met.
class FaceCorners {
public:
  void Use(shp_Topology const& t) {
    if (&t == shape_) return;
    shape_ = &t;
    numFaces_ = t.NumFaces();
    for (int f = 0; f < numFaces_; ++f) {
      corners_[f] = std::min(t.NumFaceCorners(f), 4);
      for (int i = 0; i < corners_[f]; ++i) local_[f][i] = t.FaceNodes(f)[i];
    }
  }
  int NumFaces() const { return numFaces_; }
  // The face's corners (at most four, unsorted) into key; answers their count.
  int Get(int const* conn, int f, uint32_t* key) const {
    for (int i = 0; i < corners_[f]; ++i) key[i] = uint32_t(conn[local_[f][i]]);
    return corners_[f];
  }

private:
  shp_Topology const* shape_ = nullptr;
  int numFaces_ = 0;
  int corners_[shp_Topology::MaxFaces] = {};
  unsigned char local_[shp_Topology::MaxFaces][4] = {};
};

// Calls visit(corners, count, element * 8 + face) for every face of the
// elements [begin, end).
template <class Visit>
void ForEachFace(bme_ElementData const& el, int begin, int end, Visit&& visit) {
  FaceCorners faces;
  for (int e = begin; e < end; ++e) {
    faces.Use(el.Topology(e));
    int const* conn = el.Connectivity(e);
    for (int f = 0; f < faces.NumFaces(); ++f) {
      uint32_t key[4] = {};
      int const n = faces.Get(conn, f, key);
      visit(key, n, uint32_t(e) * 8u + uint32_t(f));
    }
  }
}

}  // namespace

// Faces are grouped by their lowest corner with a counting sort (a mesh
// numbers neighbouring nodes closely, so the groups fill nearly in order);
// within a group, faces of equal corners are one key, its first use the
// first in element order. Keys are numbered group by group, so the table is
// the same on every thread count: elements are cut into runs for the
// counting and filling, nodes into runs for the keying.
bme_FaceKeyTable::bme_FaceKeyTable(bme_ElementData const& el, int threads, int nodes) {
  int const ne = el.NumElements();
  uint32_t const total = StartsOfElements(el, faceStart_, [](shp_Topology const& t) { return t.NumFaces(); });
  faceKey_ = mem_LargeArray<uint32_t>(total);
  if (total == 0) return;
  int const runs = std::max(1, std::min({threads, 8, ne}));
  auto const elementCut = [&](int r) { return int(int64_t(ne) * r / runs); };
  // Without a node count, the elements' own highest number (a number below
  // zero is refused by the count below, as a missing node).
  std::size_t const numNodes = std::size_t(nodes < 0 ? MaxNode(el) + 1 : uint32_t(nodes));
  auto const nodeCut = [&](int r) { return std::size_t(numNodes * std::size_t(r) / std::size_t(runs)); };

  // Per run of elements, its count of faces by lowest corner (every corner
  // checked against the node count); then where each run's faces of a node
  // start, runs in element order.
  std::vector<std::vector<uint32_t>> place = CountByLowestNode(runs, numNodes, [&](int r, auto&& visit) {
    ForEachFace(el, elementCut(r), elementCut(r + 1), [&](uint32_t const* key, int n, uint32_t) {
      // A face without corners (none in the catalogue) keys under node 0.
      uint32_t low = n > 0 ? key[0] : 0, high = low;
      for (int i = 1; i < n; ++i) {
        low = std::min(low, key[i]);
        high = std::max(high, key[i]);
      }
      visit(low, high);
    });
  });
  std::vector<uint32_t> const start = StartsOfNodes(place, numNodes);
  mem_LargeArray<FaceEntry> entries(total);
  utl_ParallelFor(runs, runs, [&](int r) {
    std::vector<uint32_t>& next = place[std::size_t(r)];
    ForEachFace(el, elementCut(r), elementCut(r + 1), [&](uint32_t* key, int n, uint32_t packed) {
      SortFour(key, n);
      entries[next[n > 0 ? key[0] : 0]++] = FaceEntry{key[1], key[2], key[3], packed};
    });
    std::vector<uint32_t>().swap(next);
  });

  // Keys per run of nodes, numbered from 0 in the run, then shifted.
  struct Keys {
    std::vector<uint32_t> count, first, second;
  };
  std::vector<Keys> keys(static_cast<std::size_t>(runs));
  auto const keyOf = [&](FaceEntry const& u) -> uint32_t& { return faceKey_[faceStart_[u.packed >> 3] + (u.packed & 7u)]; };
  utl_ParallelFor(runs, runs, [&](int r) {
    Keys& out = keys[std::size_t(r)];
    std::size_t const groups = nodeCut(r + 1) - nodeCut(r);
    out.count.reserve(groups * 3 + 16);
    out.first.reserve(groups * 3 + 16);
    out.second.reserve(groups * 3 + 16);
    std::vector<FaceEntry> crowd;
    for (std::size_t node = nodeCut(r); node < nodeCut(r + 1); ++node) {
      FaceEntry* first = entries.data() + start[node];
      FaceEntry* last = entries.data() + start[node + 1];
      if (last - first > 16) {
        // A crowded group: sorted by corners, the fill order kept within
        // equal corners, then its keys in order of their first use.
        std::stable_sort(first, last, [](FaceEntry const& x, FaceEntry const& y) {
          return x.b != y.b ? x.b < y.b : x.c != y.c ? x.c < y.c : x.d < y.d;
        });
        crowd.clear();
        for (FaceEntry* i = first; i != last;) {
          FaceEntry* j = i + 1;
          while (j != last && SameCorners(*j, *i)) ++j;
          crowd.push_back(FaceEntry{uint32_t(i - first), uint32_t(j - i), 0, i->packed});
          i = j;
        }
        std::sort(crowd.begin(), crowd.end(), [](FaceEntry const& x, FaceEntry const& y) { return x.packed < y.packed; });
        for (FaceEntry const& run : crowd) {
          FaceEntry* i = first + run.b;
          uint32_t const k = uint32_t(out.count.size());
          out.count.push_back(run.c);
          out.first.push_back(i->packed);
          out.second.push_back(run.c >= 2 ? (i + 1)->packed : None);
          for (uint32_t u = 0; u < run.c; ++u) keyOf(i[u]) = k;
        }
        continue;
      }
      // A small group: each face not yet keyed starts a key and finds its
      // later twins.
      bool keyed[16] = {};
      for (FaceEntry* i = first; i != last; ++i) {
        if (keyed[i - first]) continue;
        uint32_t const k = uint32_t(out.count.size());
        uint32_t count = 1, second = None;
        keyOf(*i) = k;
        for (FaceEntry* j = i + 1; j != last; ++j)
          if (!keyed[j - first] && SameCorners(*i, *j)) {
            if (count++ == 1) second = j->packed;
            keyOf(*j) = k;
            keyed[j - first] = true;
          }
        out.count.push_back(count);
        out.first.push_back(i->packed);
        out.second.push_back(second);
      }
    }
  });
  std::vector<uint32_t> shift(std::size_t(runs) + 1, 0);
  for (int r = 0; r < runs; ++r) shift[std::size_t(r) + 1] = shift[std::size_t(r)] + uint32_t(keys[std::size_t(r)].count.size());
  keyCount_ = mem_LargeArray<uint32_t>(shift.back());
  keyFirst_ = mem_LargeArray<uint32_t>(shift.back());
  keySecond_ = mem_LargeArray<uint32_t>(shift.back());
  utl_ParallelFor(runs, runs, [&](int r) {
    Keys& in = keys[std::size_t(r)];
    uint32_t const by = shift[std::size_t(r)];
    std::copy(in.count.begin(), in.count.end(), keyCount_.begin() + by);
    std::copy(in.first.begin(), in.first.end(), keyFirst_.begin() + by);
    std::copy(in.second.begin(), in.second.end(), keySecond_.begin() + by);
    std::vector<uint32_t>().swap(in.count);
    std::vector<uint32_t>().swap(in.first);
    std::vector<uint32_t>().swap(in.second);
    if (by == 0) return;
    // The run's faces are those whose lowest corner lies in its nodes.
    for (std::size_t i = start[nodeCut(r)]; i < start[nodeCut(r + 1)]; ++i) keyOf(entries[i]) += by;
  });
}

bool bme_FaceKeyTable::Neighbour(int element, int face, int& otherElement, int& otherFace) const {
  uint32_t k = KeyOf(element, face);
  uint32_t self = uint32_t(element) * 8u + uint32_t(face);
  uint32_t other = keyFirst_[k] == self ? keySecond_[k] : keyFirst_[k];
  if (other == None) return false;
  otherElement = int(other >> 3);
  otherFace = int(other & 7u);
  return true;
}

void bme_FaceKeyTable::FreeFaces(omi_BlkBitVect& bits) const {
  for (std::size_t k = 0; k < keyCount_.size(); ++k)
    if (keyCount_[k] == 1) bits.SetBit(keyFirst_[k]);
}

int bme_FaceKeyTable::NumFreeFaces() const {
  return int(std::count(keyCount_.begin(), keyCount_.end(), 1u));
}

// Edges are grouped by their lower end with a counting sort, as the faces
// are; within a group, edges of equal ends are one key. Keys are numbered
// group by group, so the table is the same on every thread count.
bme_EdgeKeyTable::bme_EdgeKeyTable(bme_ElementData const& el, int threads, int nodes) {
  int const ne = el.NumElements();
  uint32_t const total = StartsOfElements(el, edgeStart_, [](shp_Topology const& t) { return t.NumEdges(); });
  edgeKey_ = mem_LargeArray<uint32_t>(total);
  if (total == 0) return;
  std::size_t const numNodes = std::size_t(nodes < 0 ? MaxNode(el) + 1 : uint32_t(nodes));
  int const runs = std::max(1, std::min({threads, 8, ne}));
  auto const elementCut = [&](int r) { return int(int64_t(ne) * r / runs); };
  auto const nodeCut = [&](int r) { return numNodes * std::size_t(r) / std::size_t(runs); };
  // Calls visit(low, high, edge position) for the edges of elements [begin, end).
  auto const forEachEdge = [&](int begin, int end, auto&& visit) {
    shp_Topology const* shape = nullptr;
    int numEdges = 0;
    unsigned char ends[shp_Topology::MaxEdges][2] = {};
    for (int e = begin; e < end; ++e) {
      shp_Topology const& t = el.Topology(e);
      if (&t != shape) {
        shape = &t;
        numEdges = std::min(t.NumEdges(), int(shp_Topology::MaxEdges));
        for (int g = 0; g < numEdges; ++g) {
          ends[g][0] = t.EdgeNodes(g)[0];
          ends[g][1] = t.EdgeNodes(g)[1];
        }
      }
      int const* conn = el.Connectivity(e);
      uint32_t const first = edgeStart_[std::size_t(e)];
      for (int g = 0; g < numEdges; ++g) {
        uint32_t a = uint32_t(conn[ends[g][0]]), b = uint32_t(conn[ends[g][1]]);
        Order(a, b);
        visit(a, b, first + uint32_t(g));
      }
    }
  };
  std::vector<std::vector<uint32_t>> place = CountByLowestNode(runs, numNodes, [&](int r, auto&& visit) {
    forEachEdge(elementCut(r), elementCut(r + 1), [&](uint32_t low, uint32_t high, uint32_t) { visit(low, high); });
  });
  std::vector<uint32_t> const start = StartsOfNodes(place, numNodes);
  struct EdgeEntry {
    uint32_t high, position;
  };
  mem_LargeArray<EdgeEntry> entries(total);
  utl_ParallelFor(runs, runs, [&](int r) {
    std::vector<uint32_t>& next = place[std::size_t(r)];
    forEachEdge(elementCut(r), elementCut(r + 1), [&](uint32_t low, uint32_t high, uint32_t position) {
      entries[next[low]++] = EdgeEntry{high, position};
    });
    std::vector<uint32_t>().swap(next);
  });
  // Keys per run of nodes, numbered from 0 in the run, then shifted: a
  // node's edges sorted by their upper end, each run of equal ends one key.
  std::vector<std::vector<uint32_t>> counts(static_cast<std::size_t>(runs));
  utl_ParallelFor(runs, runs, [&](int r) {
    std::vector<uint32_t>& out = counts[std::size_t(r)];
    out.reserve((nodeCut(r + 1) - nodeCut(r)) * 4 + 16);
    for (std::size_t node = nodeCut(r); node < nodeCut(r + 1); ++node) {
      EdgeEntry* const first = entries.data() + start[node];
      EdgeEntry* const last = entries.data() + start[node + 1];
      std::sort(first, last, [](EdgeEntry const& x, EdgeEntry const& y) { return x.high < y.high; });
      for (EdgeEntry* i = first; i != last;) {
        uint32_t const k = uint32_t(out.size());
        EdgeEntry* j = i;
        for (; j != last && j->high == i->high; ++j) edgeKey_[j->position] = k;
        out.push_back(uint32_t(j - i));
        i = j;
      }
    }
  });
  std::vector<uint32_t> shift(std::size_t(runs) + 1, 0);
  for (int r = 0; r < runs; ++r)
    shift[std::size_t(r) + 1] = shift[std::size_t(r)] + uint32_t(counts[std::size_t(r)].size());
  keyCount_ = mem_LargeArray<uint32_t>(shift.back());
  utl_ParallelFor(runs, runs, [&](int r) {
    std::vector<uint32_t>& in = counts[std::size_t(r)];
    uint32_t const by = shift[std::size_t(r)];
    std::copy(in.begin(), in.end(), keyCount_.begin() + by);
    std::vector<uint32_t>().swap(in);
    if (by == 0) return;
    for (std::size_t i = start[nodeCut(r)]; i < start[nodeCut(r + 1)]; ++i) edgeKey_[entries[i].position] += by;
  });
}

void bme_EdgeKeyTable::FreeEdges(bme_ElementData const& el, omi_BlkBitVect& bits) const {
  for (int e = 0; e + 1 < int(edgeStart_.size()); ++e) {
    shp_Topology const& t = el.Topology(e);
    for (int g = 0; g < t.NumEdges(); ++g) {
      if (keyCount_[KeyOf(e, g)] != 1) continue;
      int f, k;
      t.CanonicalFaceEdge(g, f, k);
      if (f >= 0) bits.SetBit(uint32_t(e) * 32u + uint32_t(f) * 4u + uint32_t(k));
    }
  }
}

void bme_FEMConnect::GetElemEdgesViaEdge(bme_ElementData const& el, uint32_t edgeWord,
                                         std::vector<uint32_t>& out) const {
  constexpr uint32_t ElementMask = (1u << 26) - 1;
  uint32_t const own = edgeWord & ElementMask;
  GetElemFacesViaEdge(el, edgeWord, out);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    uint32_t const e = out[i] & ElementMask;
    if (e == own || (kept > 0 && (out[kept - 1] & ElementMask) == e)) continue;
    out[kept++] = out[i];
  }
  out.resize(kept);
}

void bme_FEMConnect::GetElemFacesViaEdge(bme_ElementData const& el, uint32_t edgeWord,
                                         std::vector<uint32_t>& out) const {
  out.clear();
  constexpr uint32_t ElementMask = (1u << 26) - 1;
  int const element = int(edgeWord & ElementMask);
  int const face = int((edgeWord >> 26) & 7u), edge = int((edgeWord >> 29) & 3u);
  int ends[3];
  el.Topology(element).EdgeConnectivity(el.Connectivity(element), face, edge, ends);
  int const a = ends[0], b = ends[1];
  int const* ea = ElementsOfNode(a);
  int const* eb = ElementsOfNode(b);
  int const* const ea_end = ea + NumElementsOfNode(a);
  int const* const eb_end = eb + NumElementsOfNode(b);
  while (ea != ea_end && eb != eb_end) {
    if (*ea < *eb) {
      ++ea;
    } else if (*eb < *ea) {
      ++eb;
    } else {
      int const e = *ea;
      shp_Topology const& t = el.Topology(e);
      int const* conn = el.Connectivity(e);
      for (int f = 0; f < t.NumFaces(); ++f) {
        if (e == element && f == face) continue;
        for (int k = 0; k < t.NumFaceEdges(f); ++k) {
          int n[3];
          t.EdgeConnectivity(conn, f, k, n);
          if ((n[0] == a && n[1] == b) || (n[0] == b && n[1] == a)) {
            out.push_back(uint32_t(e) | (uint32_t(f) << 26) | (uint32_t(k) << 29));
            break;
          }
        }
      }
      ++ea;
      ++eb;
    }
  }
}
