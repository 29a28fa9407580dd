#pragma once
// The global numbering of every variable of the seed program: for each
// global index, the position in its own array (-1 for a deviation variable)
// and its kind (0 radial, 1 edge, 2 deviation, 3 auxiliary half-sum).
#include <vector>

class mdp_GlobalVarArray {
public:
  explicit mdp_GlobalVarArray(int capacity = 20);
  int NewIndex();
  void Set(int global, int local, int kind);
  // Gives back the last index taken (a refused record's variable).
  void TakeBack();
  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  int LocalIndex(int i) const { return local_[std::size_t(i)]; }
  int Kind(int i) const { return kind_[std::size_t(i)]; }

private:
  int count_ = 0;
  int capacity_;
  std::vector<int> local_;
  std::vector<int> kind_;
};
