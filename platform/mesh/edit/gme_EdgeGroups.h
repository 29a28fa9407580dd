#pragma once
// Element edges grouped by their lower node: a counting sort over the node
// numbers, which keeps a mesh's own locality (neighbouring elements share
// nodes of nearby numbers). Each entry is (other node << 32 | use index).
#include <cstdint>
#include <vector>

// `low[i]` is use i's lower node (below `numNodes`), `high[i]` its other
// one; `start` gets numNodes + 1 offsets into the result.
template <class Use>
std::vector<uint64_t> gme_GroupByLowNode(std::vector<Use> const& uses, int numNodes, std::vector<uint32_t>& start) {
  start.assign(std::size_t(numNodes) + 1, 0);
  for (Use const& u : uses) ++start[u.low + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<uint64_t> grouped(uses.size());
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (uint32_t i = 0; i < uses.size(); ++i) grouped[next[uses[i].low]++] = (uint64_t(uses[i].high) << 32) | i;
  return grouped;
}
