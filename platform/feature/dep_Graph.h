#pragma once
// Dependency graph of features: an edge runs from a parent to each feature
// that depends on it. Answers whether the graph has a cycle and which nodes
// an edit touches (the edited nodes and everything downstream, in an order
// where parents come first).
#include <map>
#include <set>
#include <vector>

#include "omi_BlkBitVect.h"

class dep_Graph {
public:
  void AddNode(int id);
  // The node with an edge from each parent; `unique` skips parents already
  // linked (an edge is kept once either way).
  void AddNode(int id, std::vector<int> const& parents, bool unique);
  // The instances (assembly owners) whose geometry the node's feature edits.
  void AddOwners(int id, omi_BlkBitVect const& instances);
  std::set<int> Owners(int id) const;
  // Removes the node and its edges.
  void RemoveNode(int id);
  // parent -> child; adds missing nodes.
  void AddEdge(int parent, int child);
  bool HasNode(int id) const { return children_.count(id) > 0; }
  int NodeCount() const { return int(children_.size()); }
  bool HasCycle() const;
  // The edited nodes and all their dependants, parents first (ties by id).
  std::vector<int> GetEditedNodes(std::set<int> const& edited) const;
  std::set<int> const& Children(int id) const;
  std::set<int> const& Parents(int id) const;

private:
  std::map<int, std::set<int>> children_;
  std::map<int, std::set<int>> parents_;
  std::map<int, std::set<int>> owners_;
};
