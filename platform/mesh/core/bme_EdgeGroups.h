#pragma once
// Element edges grouped by their lower corner node in a counting sort over
// the node numbers (linear in the edges and nodes, where one sort of them
// all is not; a mesh numbers neighbouring nodes closely, so the groups fill
// nearly in order). No records are kept: the caller's walk over its edge
// uses runs twice (count, fill), each use a 32-bit code of the caller's,
// and each edge's codes are handed over in walk order:
//   bme_EdgeGroups groups(mesh.NumNodes(), [&](auto const& add) { add(lo, hi, code); ... });
//   groups.ForEachEdge([&](uint32_t lo, uint32_t hi, uint32_t const* codes, int count) { ... });
// ForEachEdgeIn walks a range of lower nodes and gives each edge's place,
// which ForEachUse takes back to list the edge's uses again.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "mem_LargeArray.h"
#include "utl_Threads.h"

class bme_EdgeGroups {
public:
  // walk(add) calls add(lower node, other node, code) for every use, the
  // same uses in the same order both times; nodes below `numNodes`.
  template <class Walk>
  bme_EdgeGroups(int numNodes, Walk const& walk) : start_(std::size_t(numNodes) + 1, 0) {
    walk([&](uint32_t low, uint32_t, uint32_t) { ++start_[low + 1]; });
    std::vector<uint32_t> const crowded = Place();
    walk([&](uint32_t low, uint32_t high, uint32_t code) {
      grouped_[start_[low + 1]++] = (uint64_t(high) << 32) | code;
    });
    SortCrowded(crowded);
  }
  // The same on threads, the nodes cut into ranges of lower nodes (bounds,
  // as Ranges gives): every range's walk(add, range, pass) runs on one of
  // up to `threads` threads, the ranges of a pass at once, pass 0 (count)
  // before pass 1 (fill); each call makes, in the serial walk's order, at
  // least the uses of its range (`add` keeps those alone). The walk may do
  // work of its own on the nodes of its range. The groups are those the
  // serial walk makes.
  template <class Walk>
  bme_EdgeGroups(int numNodes, std::vector<uint32_t> const& ranges, int threads, Walk const& walk)
      : start_(std::size_t(numNodes) + 1, 0) {
    int const n = int(ranges.size()) - 1;
    utl_ParallelFor(n, threads, [&](int r) {
      uint32_t const from = ranges[std::size_t(r)], span = ranges[std::size_t(r) + 1] - from;
      walk([&](uint32_t low, uint32_t, uint32_t) { if (low - from < span) ++start_[low + 1]; }, r, 0);
    });
    std::vector<uint32_t> const crowded = Place();
    utl_ParallelFor(n, threads, [&](int r) {
      uint32_t const from = ranges[std::size_t(r)], span = ranges[std::size_t(r) + 1] - from;
      walk([&](uint32_t low, uint32_t high, uint32_t code) {
        if (low - from < span) grouped_[start_[low + 1]++] = (uint64_t(high) << 32) | code;
      }, r, 1);
    });
    SortCrowded(crowded);
  }
  // Ranges of 2^shift nodes each (the last the rest), as bounds: range r
  // holds the nodes [bounds[r], bounds[r + 1]), node v is in range
  // v >> shift.
  static std::vector<uint32_t> Ranges(int numNodes, int shift) {
    std::vector<uint32_t> bounds{0};
    uint64_t const span = uint64_t(1) << shift, end = uint64_t(std::max(numNodes, 0));
    for (uint64_t b = span; b < end; b += span) bounds.push_back(uint32_t(b));
    bounds.push_back(uint32_t(end));
    return bounds;
  }

  int NumNodes() const { return int(start_.size()) - 1; }

  // Calls visit(lower node, other node, codes, count) once for every edge:
  // the codes of its uses in walk order.
  template <class Visit>
  void ForEachEdge(Visit const& visit) const {
    ForEachEdgeIn(0, uint32_t(NumNodes()), [&](uint32_t low, uint32_t high, uint32_t, uint32_t const* codes,
                                               int count) { visit(low, high, codes, count); });
  }
  // The same for the edges whose lower node is in [from, to), each also with
  // its place, the position of its first use: places grow in the order the
  // edges are visited.
  template <class Visit>
  void ForEachEdgeIn(uint32_t from, uint32_t to, Visit const& visit) const {
    uint32_t codes[kSmall];
    std::vector<uint32_t> crowdCodes;
    for (std::size_t node = from; node < to; ++node) {
      uint64_t const* first = grouped_.data() + start_[node];
      uint64_t const* last = grouped_.data() + start_[node + 1];
      std::size_t const k = std::size_t(last - first);
      if (k <= kSmall) {
        // A small group as filled: each use not yet taken gathers its twins.
        uint32_t taken = 0;
        for (std::size_t i = 0; i < k; ++i) {
          if (taken >> i & 1u) continue;
          uint32_t const high = uint32_t(first[i] >> 32);
          int n = 0;
          codes[n++] = uint32_t(first[i]);
          for (std::size_t j = i + 1; j < k; ++j)
            if (!(taken >> j & 1u) && uint32_t(first[j] >> 32) == high) {
              codes[n++] = uint32_t(first[j]);
              taken |= 1u << j;
            }
          visit(uint32_t(node), high, start_[node] + uint32_t(i), static_cast<uint32_t const*>(codes), n);
        }
        continue;
      }
      // A crowded node, kept by other node.
      for (uint64_t const* i = first; i != last;) {
        uint64_t const* j = i;
        crowdCodes.clear();
        for (; j != last && (*j >> 32) == (*i >> 32); ++j) crowdCodes.push_back(uint32_t(*j));
        visit(uint32_t(node), uint32_t(*i >> 32), uint32_t(i - grouped_.data()),
              static_cast<uint32_t const*>(crowdCodes.data()), int(crowdCodes.size()));
        i = j;
      }
    }
  }
  // Calls visit(code) for each use of the edge at `place` (as ForEachEdgeIn
  // gave it, under lower node `low`), in walk order.
  template <class Visit>
  void ForEachUse(uint32_t low, uint32_t place, Visit const& visit) const {
    uint64_t const* at = grouped_.data() + place;
    uint64_t const* last = grouped_.data() + start_[low + 1];
    uint32_t const high = uint32_t(*at >> 32);
    bool const crowded = std::size_t(last - (grouped_.data() + start_[low])) > kSmall;
    for (; at != last; ++at) {
      if (uint32_t(*at >> 32) == high)
        visit(uint32_t(*at));
      else if (crowded)
        break;
    }
  }

private:
  // From the counts (start_[node + 1]): start_[node + 1] becomes the node's
  // first place, which the fill moves on to the node's end, the next node's
  // first place; room for the uses. Answers the crowded nodes.
  std::vector<uint32_t> Place() {
    std::vector<uint32_t> crowded;
    uint32_t total = 0;
    for (std::size_t i = 1; i < start_.size(); ++i) {
      uint32_t const count = start_[i];
      start_[i] = total;
      total += count;
      if (count > kSmall) crowded.push_back(uint32_t(i - 1));
    }
    grouped_ = mem_LargeArray<uint64_t>(total);
    return crowded;
  }
  // Crowded nodes are kept by other node, walk order kept.
  void SortCrowded(std::vector<uint32_t> const& crowded) {
    for (uint32_t node : crowded)
      std::stable_sort(grouped_.data() + start_[node], grouped_.data() + start_[node + 1], ByOther);
  }

  static constexpr std::size_t kSmall = 16;
  static bool ByOther(uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); }
  std::vector<uint32_t> start_;
  mem_LargeArray<uint64_t> grouped_;
};
