#pragma once
// Items 0..n-1 joined into groups (union by size, paths halved): near
// constant time per join or lookup, so that components of a graph are
// counted from its pairs without an n-by-n table.
//
//   gsl_DisjointSets sets(count);
//   sets.Join(a, b);
//   bool const one = sets.Count() <= 1;
#include <numeric>
#include <utility>
#include <vector>

class gsl_DisjointSets {
public:
  explicit gsl_DisjointSets(int count)
      : parent_(std::size_t(count > 0 ? count : 0)), size_(parent_.size(), 1), groups_(count > 0 ? count : 0) {
    std::iota(parent_.begin(), parent_.end(), 0);
  }
  // The group's representative.
  int Find(int item) {
    while (parent_[std::size_t(item)] != item) {
      parent_[std::size_t(item)] = parent_[std::size_t(parent_[std::size_t(item)])];
      item = parent_[std::size_t(item)];
    }
    return item;
  }
  // Joins the two items' groups; false when they were one already.
  bool Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    if (size_[std::size_t(a)] < size_[std::size_t(b)]) std::swap(a, b);
    parent_[std::size_t(b)] = a;
    size_[std::size_t(a)] += size_[std::size_t(b)];
    --groups_;
    return true;
  }
  // The number of groups.
  int Count() const { return groups_; }

private:
  std::vector<int> parent_;
  std::vector<int> size_;
  int groups_;
};
