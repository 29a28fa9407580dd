#include "dep_Graph.h"

#include <queue>

void dep_Graph::AddNode(int id) {
  children_[id];
  parents_[id];
}

void dep_Graph::AddNode(int id, std::vector<int> const& parents, bool) {
  AddNode(id);
  for (int p : parents)
    if (p != id) AddEdge(p, id);
}

void dep_Graph::AddOwners(int id, omi_BlkBitVect const& instances) {
  AddNode(id);
  std::set<int>& owners = owners_[id];
  for (omi_BlkBitVect::Trav t(instances); t.More(); t.Next()) owners.insert(int(t.Current()));
}

std::set<int> dep_Graph::Owners(int id) const {
  auto it = owners_.find(id);
  return it == owners_.end() ? std::set<int>() : it->second;
}

void dep_Graph::RemoveNode(int id) {
  owners_.erase(id);
  auto c = children_.find(id);
  if (c == children_.end()) return;
  for (int child : c->second) parents_[child].erase(id);
  for (int parent : parents_[id]) children_[parent].erase(id);
  children_.erase(c);
  parents_.erase(id);
}

void dep_Graph::AddEdge(int parent, int child) {
  AddNode(parent);
  AddNode(child);
  children_[parent].insert(child);
  parents_[child].insert(parent);
}

std::set<int> const& dep_Graph::Children(int id) const {
  static std::set<int> const none;
  auto it = children_.find(id);
  return it == children_.end() ? none : it->second;
}

std::set<int> const& dep_Graph::Parents(int id) const {
  static std::set<int> const none;
  auto it = parents_.find(id);
  return it == parents_.end() ? none : it->second;
}

bool dep_Graph::HasCycle() const {
  // Kahn's algorithm: a cycle leaves nodes that never reach in-degree 0.
  std::map<int, std::size_t> indegree;
  std::queue<int> ready;
  for (auto const& p : parents_) {
    indegree[p.first] = p.second.size();
    if (p.second.empty()) ready.push(p.first);
  }
  std::size_t done = 0;
  while (!ready.empty()) {
    int n = ready.front();
    ready.pop();
    ++done;
    for (int c : Children(n))
      if (--indegree[c] == 0) ready.push(c);
  }
  return done != children_.size();
}

std::vector<int> dep_Graph::GetEditedNodes(std::set<int> const& edited) const {
  // Everything downstream of the edited nodes.
  std::set<int> reach;
  std::vector<int> stack;
  for (int e : edited)
    if (HasNode(e) && reach.insert(e).second) stack.push_back(e);
  while (!stack.empty()) {
    int n = stack.back();
    stack.pop_back();
    for (int c : Children(n))
      if (reach.insert(c).second) stack.push_back(c);
  }
  // Topological order within the reached set, smallest id first among ready nodes.
  std::map<int, std::size_t> indegree;
  for (int n : reach) {
    std::size_t k = 0;
    for (int p : Parents(n)) k += reach.count(p);
    indegree[n] = k;
  }
  std::set<int> ready;
  for (auto const& d : indegree)
    if (d.second == 0) ready.insert(d.first);
  std::vector<int> order;
  while (!ready.empty()) {
    int n = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(n);
    for (int c : Children(n))
      if (reach.count(c) && --indegree[c] == 0) ready.insert(c);
  }
  return order;  // nodes on a cycle are left out
}
