#pragma once
// Element edges grouped by their lower node: a counting sort over the node
// numbers, which keeps a mesh's own locality (neighbouring elements share
// nodes of nearby numbers). The caller's walk over its edge uses runs twice,
// once to count and once to fill; each use carries a 32-bit code of the
// caller's (which element edge it is).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "mem_LargeArray.h"

class gme_EdgeGroups {
public:
  // walk(add) calls add(lower node, other node, code) for every use, the
  // same uses in the same order both times; nodes below `numNodes`.
  template <class Walk>
  gme_EdgeGroups(int numNodes, Walk const& walk) : start_(std::size_t(numNodes) + 1, 0) {
    walk([&](uint32_t low, uint32_t, uint32_t) { ++start_[low + 1]; });
    for (std::size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    grouped_ = mem_LargeArray<uint64_t>(start_.back());
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    walk([&](uint32_t low, uint32_t high, uint32_t code) {
      grouped_[next[low]++] = (uint64_t(high) << 32) | code;
    });
    // Crowded nodes are kept by other node, walk order kept.
    for (std::size_t node = 0; node + 1 < start_.size(); ++node)
      if (start_[node + 1] - start_[node] > kSmall)
        std::stable_sort(grouped_.data() + start_[node], grouped_.data() + start_[node + 1], ByOther);
  }

  // Calls visit(lower node, other node, codes, count) once for every edge:
  // the codes of its uses in walk order.
  template <class Visit>
  void ForEachEdge(Visit const& visit) const {
    uint32_t codes[kSmall];
    std::vector<uint32_t> crowdCodes;
    for (std::size_t node = 0; node + 1 < start_.size(); ++node) {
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
          visit(uint32_t(node), high, static_cast<uint32_t const*>(codes), n);
        }
        continue;
      }
      // A crowded node, kept by other node.
      for (uint64_t const* i = first; i != last;) {
        uint64_t const* j = i;
        crowdCodes.clear();
        for (; j != last && (*j >> 32) == (*i >> 32); ++j) crowdCodes.push_back(uint32_t(*j));
        visit(uint32_t(node), uint32_t(*i >> 32), static_cast<uint32_t const*>(crowdCodes.data()),
              int(crowdCodes.size()));
        i = j;
      }
    }
  }

private:
  static constexpr std::size_t kSmall = 16;
  static bool ByOther(uint64_t a, uint64_t b) { return (a >> 32) < (b >> 32); }
  std::vector<uint32_t> start_;
  mem_LargeArray<uint64_t> grouped_;
};
