#pragma once
// Orders records of element edges so that the records of one edge stand
// together: by their lower corner node through one counting pass over the
// nodes, then each node's few records by their own order. Linear in the
// records and nodes, where one sort of them all is not.
//
//   struct Use { int lo, hi, element; bool operator<(Use const&) const; };
//   bme_GroupByLowNode(uses, mesh.NumNodes());  // uses[i].lo in [0, nodes)
#include <algorithm>
#include <vector>

template <class Record>
void bme_GroupByLowNode(std::vector<Record>& records, int numNodes) {
  std::vector<int> start(std::size_t(numNodes) + 1, 0);
  for (Record const& r : records) ++start[std::size_t(r.lo) + 1];
  for (std::size_t n = 1; n < start.size(); ++n) start[n] += start[n - 1];
  std::vector<Record> ordered(records.size());
  std::vector<int> next(start.begin(), start.end() - 1);
  for (Record const& r : records) ordered[std::size_t(next[std::size_t(r.lo)]++)] = r;
  // A node's few records by insertion, many (a fan) by a sort.
  for (std::size_t n = 0; n + 1 < start.size(); ++n) {
    if (start[n + 1] - start[n] > 32) {
      std::sort(ordered.begin() + start[n], ordered.begin() + start[n + 1]);
      continue;
    }
    for (int i = start[n] + 1; i < start[n + 1]; ++i) {
      Record r = ordered[std::size_t(i)];
      int j = i;
      for (; j > start[n] && r < ordered[std::size_t(j - 1)]; --j) ordered[std::size_t(j)] = ordered[std::size_t(j - 1)];
      ordered[std::size_t(j)] = r;
    }
  }
  records.swap(ordered);
}
