#pragma once
// Finds coincident nodes through a spatial hash.
//
// Nodes are visited in increasing order; a node within the tolerance of an
// earlier representative joins it, otherwise it becomes a representative.
// A first pass sorts the nodes by the buckets of a coarse grid, reading
// memory in order, and finds the few nodes that may lie near another; only
// those are walked. Their representatives are kept in a hashed grid of
// cells eight tolerances wide, so each looks at one to eight cells: linear
// in the node count. A tolerance of zero or less joins only nodes with
// equal coordinates.
#include <vector>

#include "mem_AllocationOperators.h"
#include "mem_NoFillAllocator.h"

class bme_NodeData;
class omi_BlkBitVect;

class bme_NodeMerger : public mem_AllocationOperators {
public:
  explicit bme_NodeMerger(double tolerance) : tolerance_(tolerance) {}

  // For every node, the representative it joins (itself when it stays).
  // With candidates, only the nodes set in it take part; the others map to
  // themselves. On up to `threads` threads, with the same answer.
  std::vector<int> FindCoincident(bme_NodeData const& nodes, omi_BlkBitVect const* candidates = nullptr,
                                  int threads = 1) const;
  // The same into `rep`, whose blocks the next run's array meets again
  // with their pages resident (mem_AllocatePages).
  void FindCoincident(bme_NodeData const& nodes, omi_BlkBitVect const* candidates, int threads,
                      mem_NoFillVector<int>& rep) const;
  // The same for `count` points, three coordinates each in `xyz`, all of
  // them taking part.
  void FindCoincident(double const* xyz, int count, int threads, mem_NoFillVector<int>& rep) const;
  // The node map old -> new of the merged node numbering for the result of
  // FindCoincident; `removed` receives the number of nodes joined.
  static std::vector<int> RenumberingMap(std::vector<int> const& representatives, int& removed);
  // The same map on up to `threads` threads, when every representative is
  // its own representative and no later than its node (roots resolved);
  // otherwise worked out as above.
  static std::vector<int> RenumberingMap(std::vector<int> const& representatives, int& removed, int threads);
  static std::vector<int> RenumberingMap(mem_NoFillVector<int> const& representatives, int& removed, int threads);
  // Each node's root, following representatives to a node that is its own
  // (what path halving leaves), on up to `threads` threads.
  static void ResolveRoots(std::vector<int>& representatives, int threads);
  static void ResolveRoots(mem_NoFillVector<int>& representatives, int threads);

private:
  double tolerance_;
};
