#include "bme_NodeMerger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <limits>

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
// representatives of a cell are chained through `next`. One slot holds the
// cell and its head, so a probe touches one cache line; cell numbers are
// kept as 32-bit integers when the grid is small enough (always, but for
// the finest tolerances on the largest models), which halves the table.
template <class C>
class CellHash {
public:
  explicit CellHash(std::size_t expected) {
    std::size_t cap = 16;
    while (cap < expected * 2) cap <<= 1;
    slots_ = std::make_unique<mem_LargeArray<Slot>>(cap, Slot{0, 0, 0, -1});
    mask_ = cap - 1;
  }
  int& Head(int64_t i, int64_t j, int64_t k) {
    std::size_t s = Home(i, j, k);
    for (;;) {
      Slot& e = (*slots_)[s];
      if (e.head < 0) {
        e.i = C(i);
        e.j = C(j);
        e.k = C(k);
        return e.head;
      }
      if (e.i == C(i) && e.j == C(j) && e.k == C(k)) return e.head;
      s = (s + 1) & mask_;
    }
  }
  int Find(int64_t i, int64_t j, int64_t k) const {
    std::size_t s = Home(i, j, k);
    for (;;) {
      Slot const& e = (*slots_)[s];
      if (e.head < 0) return -1;
      if (e.i == C(i) && e.j == C(j) && e.k == C(k)) return e.head;
      s = (s + 1) & mask_;
    }
  }
  // Starts loading the home slot of a cell that is probed soon.
  void Prefetch(int64_t i, int64_t j, int64_t k) const { __builtin_prefetch(&(*slots_)[Home(i, j, k)]); }

private:
  struct Slot {
    C i, j, k;
    int head;
  };
  std::size_t Home(int64_t i, int64_t j, int64_t k) const {
    return std::size_t(Mix(uint64_t(i) + Mix(uint64_t(j) + Mix(uint64_t(k))))) & mask_;
  }
  std::unique_ptr<mem_LargeArray<Slot>> slots_;
  std::size_t mask_;
};

// The grid of a FindCoincident call: cell numbers of points and the walk
// over the nodes. Nodes are visited in increasing order; the home slots of
// the nodes a few steps ahead are loaded while the current one is looked
// up, so that a table far larger than the caches costs one memory latency
// per batch rather than per node.
template <class C, class TakesPart>
void Merge(bme_NodeData const& nodes, TakesPart const& takesPart, std::size_t count, double const lo[3],
           double h, double tol, std::vector<int>& rep) {
  int n = nodes.NumNodes();
  double tol2 = tol * tol;
  CellHash<C> grid(count);
  std::vector<int> next(std::size_t(n), -1);
  auto cell = [&](double v, int a) { return int64_t(std::floor((v - lo[a]) / h)); };
  constexpr int ahead = 32;
  int lookahead = 0;
  auto prefetchUpTo = [&](int limit) {
    for (; lookahead < limit && lookahead < n; ++lookahead) {
      if (!takesPart(lookahead)) continue;
      double const* q = nodes.Coords(lookahead);
      grid.Prefetch(cell(q[0], 0), cell(q[1], 1), cell(q[2], 2));
    }
  };
  for (int i = 0; i < n; ++i) {
    prefetchUpTo(i + ahead);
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
  // Cell numbers run from -1 to extent / h + 1 along each axis.
  if (extent / h + 4 < double(std::numeric_limits<int32_t>::max()))
    Merge<int32_t>(nodes, takesPart, count, lo, h, tol, rep);
  else
    Merge<int64_t>(nodes, takesPart, count, lo, h, tol, rep);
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
