#include "bme_NodeMerger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "bme_NodeData.h"
#include "mem_LargeArray.h"
#include "omi_BlkBitVect.h"

namespace {

// The finaliser of splitmix64.
inline uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Hashed grid: cell (i, j, k) -> first representative in the cell; the
// representatives of a cell are chained through `next`. A slot holds the
// head and 32 bits of the cell's hash that do not choose the slot, eight
// bytes in all, so the table of a mesh of millions of nodes is a quarter of
// one that keeps the cell numbers; a slot whose bits match is confirmed by
// the cell of its head node, which `cellOf` gives.
template <class CellOf>
class CellHash {
public:
  CellHash(std::size_t expected, CellOf const& cellOf) : cellOf_(cellOf) {
    // At most half full: a miss mostly ends at its home slot.
    std::size_t cap = 16;
    while (cap < expected * 2) cap <<= 1;
    slots_ = std::make_unique<mem_LargeArray<Slot>>(cap, Slot{0, -1});
    mask_ = cap - 1;
  }
  int& Head(int64_t i, int64_t j, int64_t k) {
    uint64_t h = Hash(i, j, k);
    uint32_t tag = uint32_t(h >> 32);
    for (std::size_t s = std::size_t(h) & mask_;; s = (s + 1) & mask_) {
      Slot& e = (*slots_)[s];
      if (e.head < 0) {
        e.tag = tag;
        return e.head;
      }
      if (e.tag == tag && Holds(e.head, i, j, k)) return e.head;
    }
  }
  int Find(int64_t i, int64_t j, int64_t k) const {
    uint64_t h = Hash(i, j, k);
    uint32_t tag = uint32_t(h >> 32);
    for (std::size_t s = std::size_t(h) & mask_;; s = (s + 1) & mask_) {
      Slot const& e = (*slots_)[s];
      if (e.head < 0) return -1;
      if (e.tag == tag && Holds(e.head, i, j, k)) return e.head;
    }
  }
  // Where the probes of a cell start. The caller prefetches it: a member
  // that only prefetched would be taken for one without effect and dropped.
  void const* HomeOf(int64_t i, int64_t j, int64_t k) const {
    return &(*slots_)[std::size_t(Hash(i, j, k)) & mask_];
  }

private:
  struct Slot {
    uint32_t tag;
    int head;
  };
  static uint64_t Hash(int64_t i, int64_t j, int64_t k) {
    return Mix(uint64_t(i) + Mix(uint64_t(j) + Mix(uint64_t(k))));
  }
  bool Holds(int node, int64_t i, int64_t j, int64_t k) const {
    int64_t c[3];
    cellOf_(node, c);
    return c[0] == i && c[1] == j && c[2] == k;
  }
  CellOf const& cellOf_;
  std::unique_ptr<mem_LargeArray<Slot>> slots_;
  std::size_t mask_;
};

// The grid of a FindCoincident call: cell numbers of points and the walk
// over the nodes. Nodes are visited in increasing order; the home slots of
// the nodes a few steps ahead are loaded while the current one is looked
// up, so that a table far larger than the caches costs one memory latency
// per batch rather than per node.
template <class TakesPart>
void Merge(bme_NodeData const& nodes, TakesPart const& takesPart, std::size_t count, double const lo[3],
           double h, double tol, std::vector<int>& rep) {
  int n = nodes.NumNodes();
  double tol2 = tol * tol;
  auto cell = [&](double v, int a) { return int64_t(std::floor((v - lo[a]) / h)); };
  auto cellOf = [&](int node, int64_t c[3]) {
    double const* q = nodes.Coords(node);
    for (int a = 0; a < 3; ++a) c[a] = cell(q[a], a);
  };
  CellHash<decltype(cellOf)> grid(count, cellOf);
  std::vector<int> next(std::size_t(n), -1);
  constexpr int ahead = 32;
  for (int i = 0; i < n; ++i) {
    if (int a = i + ahead; a < n && takesPart(a)) {
      double const* q = nodes.Coords(a);
      __builtin_prefetch(grid.HomeOf(cell(q[0], 0), cell(q[1], 1), cell(q[2], 2)));
    }
    if (!takesPart(i)) continue;
    double const* p = nodes.Coords(i);
    int64_t from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      from[a] = cell(p[a] - tol, a);
      to[a] = cell(p[a] + tol, a);
    }
    int found = -1;
    for (int64_t ci = from[0]; ci <= to[0] && found < 0; ++ci)
      for (int64_t cj = from[1]; cj <= to[1] && found < 0; ++cj)
        for (int64_t ck = from[2]; ck <= to[2] && found < 0; ++ck)
          for (int r = grid.Find(ci, cj, ck); r >= 0; r = next[std::size_t(r)]) {
            double const* q = nodes.Coords(r);
            double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
            if (dx * dx + dy * dy + dz * dz <= tol2) {
              found = r;
              break;
            }
          }
    if (found >= 0) {
      rep[std::size_t(i)] = found;
    } else {
      int& head = grid.Head(cell(p[0], 0), cell(p[1], 1), cell(p[2], 2));
      next[std::size_t(i)] = head;
      head = i;
    }
  }
}

}  // namespace

std::vector<int> bme_NodeMerger::FindCoincident(bme_NodeData const& nodes, omi_BlkBitVect const* candidates) const {
  int n = nodes.NumNodes();
  std::vector<int> rep(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) rep[std::size_t(i)] = i;
  auto takesPart = [candidates](int i) { return !candidates || candidates->Test(uint32_t(i)); };

  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  std::size_t count = 0;
  for (int i = 0; i < n; ++i) {
    if (!takesPart(i)) continue;
    ++count;
    double const* p = nodes.Coords(i);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], p[a]);
      hi[a] = std::max(hi[a], p[a]);
    }
  }
  if (count < 2) return rep;
  double tol = tolerance_ > 0 ? tolerance_ : 0.0;
  double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // Cells eight tolerances wide (a node looks at two cells along an axis
  // only within a tolerance of a cell wall), never so small that cell
  // numbers could overflow. The grid is shifted by an irrational fraction
  // of a cell so that nodes of a regular grid do not sit on cell walls.
  double h = std::max(8.0 * tol, extent / double(int64_t(1) << 40));
  if (!(h > 0)) h = 1.0;
  for (double& l : lo) l -= 0.3819660112501051 * h;
  Merge(nodes, takesPart, count, lo, h, tol, rep);
  return rep;
}

std::vector<int> bme_NodeMerger::RenumberingMap(std::vector<int> const& rep, int& removed) {
  std::vector<int> map(rep.size());
  int next = 0;
  removed = 0;
  for (std::size_t i = 0; i < rep.size(); ++i) {
    if (rep[i] == int(i)) {
      map[i] = next++;
    } else {
      map[i] = map[std::size_t(rep[i])];
      ++removed;
    }
  }
  return map;
}
