#include "bme_NodeMerger.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

#include "bme_NodeData.h"
#include "bme_VectorRoom.h"
#include "mem_LargeArray.h"
#include "mem_NoFillAllocator.h"
#include "omi_BlkBitVect.h"
#include "utl_Threads.h"

namespace {

// The points searched: three coordinates a point, one after another.
struct Points {
  double const* xyz;
  int count;
  int NumNodes() const { return count; }
  double const* Coords(int i) const { return xyz + std::size_t(i) * 3; }
};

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

// Whether two points lie within the tolerance (squared): the one test of
// the merge, the same whichever point comes first.
inline bool Near(double const* p, double const* q, double tol2) {
  double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return dx * dx + dy * dy + dz * dz <= tol2;
}

// Nodes a job of the threaded passes takes; all of them on one thread.
constexpr int kBlock = 1 << 15;
inline int BlockOf(int n, int threads) { return threads < 2 ? std::max(n, 1) : kBlock; }

// The parts one after another, each copied to its place on up to
// `threads` threads and let go.
template <class T>
mem_NoFillVector<T> Joined(std::vector<mem_NoFillVector<T>>& parts, int threads) {
  if (parts.size() == 1) return std::move(parts[0]);
  std::vector<std::size_t> at(parts.size() + 1, 0);
  for (std::size_t k = 0; k < parts.size(); ++k) at[k + 1] = at[k] + parts[k].size();
  mem_NoFillVector<T> out(at.back());
  utl_ParallelFor(int(parts.size()), threads, [&](int k) {
    mem_NoFillVector<T>& part = parts[std::size_t(k)];
    std::copy(part.begin(), part.end(), out.begin() + std::ptrdiff_t(at[std::size_t(k)]));
    part = mem_NoFillVector<T>();
  });
  return out;
}

// Entries of a job of the sort's passes on threads.
constexpr std::size_t kSortBlock = std::size_t(1) << 16;

// Sorts `entries` stably by `bits`-bit digits of the key above bit 32, the
// lowest digit first, in `passes` passes. On threads each pass counts the
// digits of blocks of entries, places every block's run of each digit
// after the same digit's runs of the blocks before, and moves the blocks:
// entries of one digit keep their order, as in one pass in turn.
void SortByDigits(mem_NoFillVector<uint64_t>& entries, int bits, int passes, int threads) {
  std::size_t const size = entries.size();
  std::size_t const digits = std::size_t(1) << bits;
  uint64_t const digit = digits - 1;
  std::size_t const blocks = threads < 2 ? 1 : std::max<std::size_t>(1, (size + kSortBlock - 1) / kSortBlock);
  std::size_t const block = blocks == 1 ? std::max<std::size_t>(size, 1) : kSortBlock;
  std::vector<std::size_t> at(blocks * digits);
  mem_NoFillVector<uint64_t> other(size);
  for (int pass = 0; pass < passes; ++pass) {
    int const shift = 32 + bits * pass;
    utl_ParallelFor(int(blocks), threads, [&](int b) {
      std::size_t* count = &at[std::size_t(b) * digits];
      std::fill(count, count + digits, std::size_t(0));
      std::size_t const end = std::min(size, std::size_t(b + 1) * block);
      for (std::size_t k = std::size_t(b) * block; k < end; ++k) ++count[(entries[k] >> shift) & digit];
    });
    std::size_t sum = 0;
    for (std::size_t d = 0; d < digits; ++d)
      for (std::size_t b = 0; b < blocks; ++b) {
        std::size_t const c = at[b * digits + d];
        at[b * digits + d] = sum;
        sum += c;
      }
    utl_ParallelFor(int(blocks), threads, [&](int b) {
      std::size_t* place = &at[std::size_t(b) * digits];
      std::size_t const end = std::min(size, std::size_t(b + 1) * block);
      for (std::size_t k = std::size_t(b) * block; k < end; ++k) {
        uint64_t const e = entries[k];
        other[place[(e >> shift) & digit]++] = e;
      }
    });
    entries.swap(other);
  }
}

// The nodes that may lie within the tolerance of another node, in
// increasing order; every other node taking part joins nothing and is
// joined by nothing. The nodes are sorted by buckets of a coarse grid in a
// few passes through memory: a node whose tolerance box lies inside its
// bucket can only be near nodes of the same bucket, so only those are
// compared. Nodes near a bucket wall, in crowded buckets or at coordinates
// the grid does not hold are kept without comparing.
template <class TakesPart>
mem_NoFillVector<int> Suspects(Points const& nodes, TakesPart const& takesPart, double const lo[3],
                               double const hi[3], double tol, int threads) {
  int n = nodes.NumNodes();
  mem_NoFillVector<int> out;
  double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  double size = std::max({std::fabs(lo[0]), std::fabs(lo[1]), std::fabs(lo[2]), std::fabs(hi[0]), std::fabs(hi[1]),
                          std::fabs(hi[2])});
  // The box's half width: the tolerance and more than any rounding of the
  // distance test or of the bucket numbers.
  double margin = tol * (1 + 1e-9) + 1e-12 * size;
  constexpr int bits = 10, across = 1000;  // buckets along an axis, at most
  double w = std::max(64.0 * margin, extent / across);
  margin += 1e-9 * w;
  if (!(w > 0) || !std::isfinite(w) || !std::isfinite(margin)) {
    for (int i = 0; i < n; ++i)
      if (takesPart(i)) out.push_back(i);
    return out;
  }
  double base[3], inv = 1.0 / w;
  for (int a = 0; a < 3; ++a) base[a] = lo[a] - 0.3819660112501051 * w;
  // Rounding moves a bucket number by far less than the margin: it only
  // has to grow with the coordinate. Below the grid (or not a number): -1.
  auto bucket = [&](double v, int a) {
    double t = (v - base[a]) * inv;
    return t >= 0 ? int64_t(t) : int64_t(-1);
  };

  // Entries: bucket key above, node below; `kept` marks nodes kept without
  // a comparison. Both are set block by block on the threads.
  mem_NoFillVector<char> kept(static_cast<std::size_t>(n));
  // Blocks of nodes, each on one thread, put together in node order.
  int const block = BlockOf(n, threads);
  int const blocks = int((std::size_t(n) + std::size_t(block) - 1) / std::size_t(block));
  std::vector<mem_NoFillVector<uint64_t>> parts(static_cast<std::size_t>(blocks));
  utl_ParallelFor(blocks, threads, [&](int k) {
    mem_NoFillVector<uint64_t>& part = parts[std::size_t(k)];
    int const end = int(std::min(std::size_t(n), std::size_t(k + 1) * std::size_t(block)));
    part.reserve(std::size_t(end - k * block));
    std::fill(kept.begin() + k * block, kept.begin() + end, char(0));
    for (int i = k * block; i < end; ++i) {
      if (!takesPart(i)) continue;
      double const* p = nodes.Coords(i);
      uint64_t key = 0;
      bool inside = true, held = true;
      for (int a = 0; a < 3 && held; ++a) {
        int64_t b = bucket(p[a], a);
        held = b >= 0 && b < (int64_t(1) << bits);
        inside = inside && bucket(p[a] - margin, a) == b && bucket(p[a] + margin, a) == b;
        key = (key << bits) | uint64_t(held ? b : 0);
      }
      // A node near a wall is kept, and compared too: a node of its bucket
      // may be near it alone.
      if (!inside || !held) kept[std::size_t(i)] = 1;
      if (held) part.push_back(key << 32 | uint64_t(uint32_t(i)));
    }
  });
  mem_NoFillVector<uint64_t> entries = Joined(parts, threads);

  // Stable sort by key, a digit of `bits` bits a pass: nodes of a bucket
  // stay in increasing order.
  SortByDigits(entries, bits, 3, threads);

  double tol2 = tol * tol;
  constexpr std::size_t crowded = 32;
  // Runs of whole buckets, each on one thread (a node is in one bucket).
  std::vector<std::size_t> cuts{0};
  for (int t = 1; t < threads; ++t) {
    std::size_t c = std::max(cuts.back(), entries.size() * std::size_t(t) / std::size_t(threads));
    while (c > 0 && c < entries.size() && entries[c] >> 32 == entries[c - 1] >> 32) ++c;
    cuts.push_back(c);
  }
  cuts.push_back(entries.size());
  utl_ParallelFor(int(cuts.size()) - 1, threads, [&](int r) {
    for (std::size_t b = cuts[std::size_t(r)], e = b; b < cuts[std::size_t(r) + 1]; b = e) {
      uint64_t key = entries[b] >> 32;
      for (e = b + 1; e < entries.size() && entries[e] >> 32 == key; ++e) {
      }
      if (e - b == 1) continue;
      auto node = [&](std::size_t k) { return std::size_t(uint32_t(entries[k])); };
      if (e - b > crowded) {
        for (std::size_t k = b; k < e; ++k) kept[node(k)] = 1;
        continue;
      }
      for (std::size_t k = b; k < e; ++k)
        for (std::size_t l = k + 1; l < e; ++l)
          if (Near(nodes.Coords(int(node(k))), nodes.Coords(int(node(l))), tol2)) kept[node(k)] = kept[node(l)] = 1;
    }
  });
  std::vector<mem_NoFillVector<int>> found(static_cast<std::size_t>(blocks));
  utl_ParallelFor(blocks, threads, [&](int k) {
    int const end = int(std::min(std::size_t(n), std::size_t(k + 1) * std::size_t(block)));
    for (int i = k * block; i < end; ++i)
      if (kept[std::size_t(i)]) found[std::size_t(k)].push_back(i);
  });
  return Joined(found, threads);
}

// The walk of a FindCoincident call over the nodes `order` (increasing):
// the cell numbers of points in the grid of cells `h` wide from `lo`, and
// the representatives kept in it. The home slots of the nodes a few steps
// ahead are loaded while the current one is looked up, so that a table far
// larger than the caches costs one memory latency per batch rather than per
// node. Representatives are chained through their positions in `order`.
template <class Rep>
void Merge(Points const& nodes, mem_NoFillVector<int> const& order, double const lo[3], double h, double tol,
           Rep& rep) {
  int m = int(order.size());
  double tol2 = tol * tol;
  auto cell = [&](double v, int a) { return int64_t(std::floor((v - lo[a]) / h)); };
  auto cellOf = [&](int pos, int64_t c[3]) {
    double const* q = nodes.Coords(order[std::size_t(pos)]);
    for (int a = 0; a < 3; ++a) c[a] = cell(q[a], a);
  };
  CellHash<decltype(cellOf)> grid(order.size(), cellOf);
  std::vector<int> next(order.size(), -1);
  constexpr int ahead = 32;
  for (int pos = 0; pos < m; ++pos) {
    if (int a = pos + ahead; a < m) {
      double const* q = nodes.Coords(order[std::size_t(a)]);
      __builtin_prefetch(grid.HomeOf(cell(q[0], 0), cell(q[1], 1), cell(q[2], 2)));
    }
    double const* p = nodes.Coords(order[std::size_t(pos)]);
    int64_t from[3], to[3];
    for (int a = 0; a < 3; ++a) {
      from[a] = cell(p[a] - tol, a);
      to[a] = cell(p[a] + tol, a);
    }
    int found = -1;
    for (int64_t ci = from[0]; ci <= to[0] && found < 0; ++ci)
      for (int64_t cj = from[1]; cj <= to[1] && found < 0; ++cj)
        for (int64_t ck = from[2]; ck <= to[2] && found < 0; ++ck)
          for (int r = grid.Find(ci, cj, ck); r >= 0; r = next[std::size_t(r)])
            if (Near(p, nodes.Coords(order[std::size_t(r)]), tol2)) {
              found = r;
              break;
            }
    if (found >= 0) {
      rep[std::size_t(order[std::size_t(pos)])] = order[std::size_t(found)];
    } else {
      int& head = grid.Head(cell(p[0], 0), cell(p[1], 1), cell(p[2], 2));
      next[std::size_t(pos)] = head;
      head = pos;
    }
  }
}

// Merge's walk on threads, with the same representatives. A node's
// representative is the first representative among the earlier nodes within
// the tolerance, taken in the order the walk looks at them: its cells in
// turn, the latest node of a cell first. The nodes are cut into slabs of
// cells along x; each thread lists, for the nodes of its slab, the earlier
// nodes within the tolerance in that order, from a grid of the slab and its
// two neighbouring cell columns. One pass in node order then keeps the first
// listed node that became a representative. A slab whose cell holds too
// many nodes (the lists would grow quadratically) gives the walk back to
// Merge.
template <class Rep>
bool MergeOnThreads(Points const& nodes, mem_NoFillVector<int> const& order, double const lo[3], double h,
                    double tol, Rep& rep, int threads) {
  std::size_t const m = order.size();
  double const tol2 = tol * tol;
  auto cell = [&](double v, int a) { return int64_t(std::floor((v - lo[a]) / h)); };
  std::vector<int64_t> column(m);
  int const blocks = int((m + kBlock - 1) / kBlock);
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(m, std::size_t(b + 1) * kBlock);
    for (std::size_t pos = std::size_t(b) * kBlock; pos < end; ++pos)
      column[pos] = cell(nodes.Coords(order[pos])[0], 0);
  });
  // Slab walls at quantiles of a sample of the columns.
  std::vector<int64_t> sample;
  std::size_t const step = std::max<std::size_t>(1, m / (std::size_t(threads) * 64));
  for (std::size_t pos = 0; pos < m; pos += step) sample.push_back(column[pos]);
  std::sort(sample.begin(), sample.end());
  std::vector<int64_t> walls;
  for (int t = 1; t < threads; ++t) {
    int64_t const w = sample[sample.size() * std::size_t(t) / std::size_t(threads)];
    if (walls.empty() || w > walls.back()) walls.push_back(w);
  }
  int const slabs = int(walls.size()) + 1;
  std::vector<std::vector<int>> lists(static_cast<std::size_t>(slabs));
  std::vector<std::size_t> begin(m);
  std::vector<int> count(m), slabOf(m);
  std::vector<char> crowded(static_cast<std::size_t>(slabs), 0);
  std::vector<std::exception_ptr> failed(static_cast<std::size_t>(slabs));
  constexpr int kCrowded = 64;
  // The earlier nodes within the tolerance of each node of slab t.
  auto listSlab = [&](int t) {
    int64_t const first = t > 0 ? walls[std::size_t(t - 1)] : INT64_MIN;
    int64_t const last = t + 1 < slabs ? walls[std::size_t(t)] : INT64_MAX;  // past the slab
    auto inSlab = [&](int64_t c) { return c >= first && c < last; };
    auto nearSlab = [&](int64_t c) { return (first == INT64_MIN || c >= first - 1) && c <= last; };
    std::vector<int> local;  // positions in `order`, increasing
    for (std::size_t pos = 0; pos < m; ++pos)
      if (nearSlab(column[pos])) local.push_back(int(pos));
    auto cellOf = [&](int k, int64_t c[3]) {
      double const* q = nodes.Coords(order[std::size_t(local[std::size_t(k)])]);
      for (int a = 0; a < 3; ++a) c[a] = cell(q[a], a);
    };
    CellHash<decltype(cellOf)> grid(local.size(), cellOf);
    std::vector<int> next(local.size(), -1), depth(local.size(), 1);
    for (std::size_t k = 0; k < local.size(); ++k) {
      double const* p = nodes.Coords(order[std::size_t(local[k])]);
      int& head = grid.Head(cell(p[0], 0), cell(p[1], 1), cell(p[2], 2));
      if (head >= 0) depth[k] = depth[std::size_t(head)] + 1;
      if (depth[k] > kCrowded) {
        crowded[std::size_t(t)] = 1;
        return;
      }
      next[k] = head;
      head = int(k);
    }
    std::vector<int>& list = lists[std::size_t(t)];
    for (std::size_t k = 0; k < local.size(); ++k) {
      std::size_t const pos = std::size_t(local[k]);
      if (!inSlab(column[pos])) continue;
      double const* p = nodes.Coords(order[pos]);
      int64_t from[3], to[3];
      for (int a = 0; a < 3; ++a) {
        from[a] = cell(p[a] - tol, a);
        to[a] = cell(p[a] + tol, a);
      }
      begin[pos] = list.size();
      slabOf[pos] = t;
      for (int64_t ci = from[0]; ci <= to[0]; ++ci)
        for (int64_t cj = from[1]; cj <= to[1]; ++cj)
          for (int64_t ck = from[2]; ck <= to[2]; ++ck)
            for (int r = grid.Find(ci, cj, ck); r >= 0; r = next[std::size_t(r)])
              if (std::size_t(r) < k && Near(p, nodes.Coords(order[std::size_t(local[std::size_t(r)])]), tol2))
                list.push_back(local[std::size_t(r)]);
      count[pos] = int(list.size() - begin[pos]);
    }
  };
  utl_ParallelFor(slabs, threads, [&](int t) {
    try {
      listSlab(t);
    } catch (...) {
      failed[std::size_t(t)] = std::current_exception();
    }
  });
  for (std::exception_ptr const& e : failed)
    if (e) std::rethrow_exception(e);
  if (std::find(crowded.begin(), crowded.end(), 1) != crowded.end()) return false;
  std::vector<char> isRep(m, 0);
  for (std::size_t pos = 0; pos < m; ++pos) {
    int const* q = lists[std::size_t(slabOf[pos])].data() + begin[pos];
    int found = -1;
    for (int k = 0; k < count[pos] && found < 0; ++k)
      if (isRep[std::size_t(q[k])]) found = q[k];
    if (found >= 0)
      rep[std::size_t(order[pos])] = order[std::size_t(found)];
    else
      isRep[pos] = 1;
  }
  return true;
}

// FindCoincident into `rep`, an array of either kind.
template <class Rep>
void FindInto(Points const& nodes, omi_BlkBitVect const* candidates, int threads, double tolerance, Rep& rep) {
  int n = nodes.NumNodes();
  // Every node its own representative, set with the box below.
  rep.clear();
  bme_GrowLarge(rep, std::size_t(n), threads);
  auto takesPart = [candidates](int i) { return !candidates || candidates->Test(uint32_t(i)); };

  // The box of the nodes taking part, block by block.
  struct Box {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    std::size_t count = 0;
  };
  int const block = BlockOf(n, threads);
  int const blocks = int((std::size_t(n) + std::size_t(block) - 1) / std::size_t(block));
  std::vector<Box> boxes(static_cast<std::size_t>(blocks));
  utl_ParallelFor(blocks, threads, [&](int k) {
    Box& box = boxes[std::size_t(k)];
    int const end = int(std::min(std::size_t(n), std::size_t(k + 1) * std::size_t(block)));
    for (int i = k * block; i < end; ++i) {
      rep[std::size_t(i)] = i;
      if (!takesPart(i)) continue;
      ++box.count;
      double const* p = nodes.Coords(i);
      for (int a = 0; a < 3; ++a) {
        box.lo[a] = std::min(box.lo[a], p[a]);
        box.hi[a] = std::max(box.hi[a], p[a]);
      }
    }
  });
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  std::size_t count = 0;
  for (Box const& box : boxes) {
    count += box.count;
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], box.lo[a]);
      hi[a] = std::max(hi[a], box.hi[a]);
    }
  }
  if (count < 2) return;
  double tol = tolerance > 0 ? tolerance : 0.0;
  double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // Cells eight tolerances wide (a node looks at two cells along an axis
  // only within a tolerance of a cell wall), never so small that cell
  // numbers could overflow. The grid is shifted by an irrational fraction
  // of a cell so that nodes of a regular grid do not sit on cell walls.
  double h = std::max(8.0 * tol, extent / double(int64_t(1) << 40));
  if (!(h > 0)) h = 1.0;
  mem_NoFillVector<int> order = Suspects(nodes, takesPart, lo, hi, tol, threads);
  for (double& l : lo) l -= 0.3819660112501051 * h;
  if (threads < 2 || order.size() < 2 || !MergeOnThreads(nodes, order, lo, h, tol, rep, threads))
    Merge(nodes, order, lo, h, tol, rep);
}

}  // namespace

std::vector<int> bme_NodeMerger::FindCoincident(bme_NodeData const& nodes, omi_BlkBitVect const* candidates,
                                                int threads) const {
  std::vector<int> rep;
  FindInto(Points{nodes.CoordArray(), nodes.NumNodes()}, candidates, threads, tolerance_, rep);
  return rep;
}

void bme_NodeMerger::FindCoincident(bme_NodeData const& nodes, omi_BlkBitVect const* candidates, int threads,
                                    mem_NoFillVector<int>& rep) const {
  FindInto(Points{nodes.CoordArray(), nodes.NumNodes()}, candidates, threads, tolerance_, rep);
}

void bme_NodeMerger::FindCoincident(double const* xyz, int count, int threads, mem_NoFillVector<int>& rep) const {
  FindInto(Points{xyz, std::max(count, 0)}, nullptr, threads, tolerance_, rep);
}

namespace {

template <class Rep>
std::vector<int> MapInTurn(Rep const& rep, int& removed) {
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

constexpr std::size_t kMapBlock = std::size_t(1) << 15;

template <class Rep>
std::vector<int> MapOnThreads(Rep const& rep, int& removed, int threads) {
  std::size_t const n = rep.size();
  int const blocks = int((n + kMapBlock - 1) / kMapBlock);
  if (threads < 2 || blocks < 2) return MapInTurn(rep, removed);
  // The roots of each block, and whether every entry is resolved.
  std::vector<int> roots(std::size_t(blocks), 0);
  std::atomic<bool> resolved{true};
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kMapBlock);
    int count = 0;
    for (std::size_t i = std::size_t(b) * kMapBlock; i < end; ++i) {
      int const r = rep[i];
      if (r < 0 || std::size_t(r) > i || rep[std::size_t(r)] != r) {
        resolved = false;
        return;
      }
      count += r == int(i);
    }
    roots[std::size_t(b)] = count;
  });
  if (!resolved) return MapInTurn(rep, removed);
  std::vector<int> first(std::size_t(blocks), 0);
  int kept = 0;
  for (int b = 0; b < blocks; ++b) {
    first[std::size_t(b)] = kept;
    kept += roots[std::size_t(b)];
  }
  removed = int(n) - kept;
  std::vector<int> map;
  bme_GrowLarge(map, n, threads);
  // The roots numbered block by block, then each joined node takes its
  // root's number.
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kMapBlock);
    int next = first[std::size_t(b)];
    for (std::size_t i = std::size_t(b) * kMapBlock; i < end; ++i)
      if (rep[i] == int(i)) map[i] = next++;
  });
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kMapBlock);
    for (std::size_t i = std::size_t(b) * kMapBlock; i < end; ++i)
      if (rep[i] != int(i)) map[i] = map[std::size_t(rep[i])];
  });
  return map;
}

template <class Rep>
void RootsOf(Rep& rep, int threads) {
  std::size_t const n = rep.size();
  int const blocks = int((n + kMapBlock - 1) / kMapBlock);
  if (threads < 2 || blocks < 2) {
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t r = i;
      while (std::size_t(rep[r]) != r) {
        rep[r] = rep[std::size_t(rep[r])];
        r = std::size_t(rep[r]);
      }
      rep[i] = int(r);
    }
    return;
  }
  // Mostly every representative is a root already: a pass that only reads
  // says so, and no copy is made.
  std::atomic<bool> resolved{true};
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kMapBlock);
    for (std::size_t i = std::size_t(b) * kMapBlock; i < end && resolved.load(std::memory_order_relaxed); ++i)
      if (rep[std::size_t(rep[i])] != rep[i]) resolved = false;
  });
  if (resolved) return;
  // Pointer jumping: every node takes its representative's representative
  // until none changes, each round read from the last one's copy.
  Rep next;
  bme_GrowLarge(next, n, threads);
  for (;;) {
    std::atomic<bool> changed{false};
    utl_ParallelFor(blocks, threads, [&](int b) {
      std::size_t const end = std::min(n, std::size_t(b + 1) * kMapBlock);
      bool any = false;
      for (std::size_t i = std::size_t(b) * kMapBlock; i < end; ++i) {
        int const r = rep[std::size_t(rep[i])];
        next[i] = r;
        any = any || r != rep[i];
      }
      if (any) changed = true;
    });
    rep.swap(next);
    if (!changed) return;
  }
}

}  // namespace

std::vector<int> bme_NodeMerger::RenumberingMap(std::vector<int> const& rep, int& removed) {
  return MapInTurn(rep, removed);
}

std::vector<int> bme_NodeMerger::RenumberingMap(std::vector<int> const& rep, int& removed, int threads) {
  return MapOnThreads(rep, removed, threads);
}

std::vector<int> bme_NodeMerger::RenumberingMap(mem_NoFillVector<int> const& rep, int& removed, int threads) {
  return MapOnThreads(rep, removed, threads);
}

void bme_NodeMerger::ResolveRoots(std::vector<int>& rep, int threads) { RootsOf(rep, threads); }

void bme_NodeMerger::ResolveRoots(mem_NoFillVector<int>& rep, int threads) { RootsOf(rep, threads); }
