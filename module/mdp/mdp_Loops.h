#pragma once
// The loops of faces kept flat: one array of coedges, loop after loop, and
// the offset where each loop starts (mdp_LoopTable), read as a range of
// loops (mdp_Loops), each a range of its coedges in order (mdp_CoedgeSpan).
// A view stays valid while its table is not added to.
//
//   for (mdp_CoedgeSpan loop : face->Loops())
//     for (mdp_Coedge const* c : loop) ...
#include <cstddef>
#include <vector>

class mdp_Coedge;

using mdp_CoedgeList = std::vector<mdp_Coedge const*>;

// Coedges in order, kept elsewhere.
class mdp_CoedgeSpan {
public:
  using value_type = mdp_Coedge const*;
  using const_iterator = mdp_Coedge const* const*;
  using iterator = const_iterator;
  mdp_CoedgeSpan() = default;
  mdp_CoedgeSpan(const_iterator begin, const_iterator end) : begin_(begin), end_(end) {}
  const_iterator begin() const { return begin_; }
  const_iterator end() const { return end_; }
  std::size_t size() const { return std::size_t(end_ - begin_); }
  bool empty() const { return begin_ == end_; }
  mdp_Coedge const* operator[](std::size_t i) const { return begin_[i]; }
  mdp_Coedge const* front() const { return *begin_; }
  mdp_Coedge const* back() const { return end_[-1]; }
  // A copy of the coedges as a list of their own.
  mdp_CoedgeList List() const { return mdp_CoedgeList(begin_, end_); }

private:
  const_iterator begin_ = nullptr;
  const_iterator end_ = nullptr;
};

// Consecutive loops of a table: loop i runs from offsets[i] to offsets[i + 1].
class mdp_Loops {
public:
  class const_iterator {
  public:
    const_iterator(mdp_Coedge const* const* coedges, int const* offset) : coedges_(coedges), offset_(offset) {}
    mdp_CoedgeSpan operator*() const { return {coedges_ + offset_[0], coedges_ + offset_[1]}; }
    const_iterator& operator++() {
      ++offset_;
      return *this;
    }
    bool operator==(const_iterator const& other) const { return offset_ == other.offset_; }
    bool operator!=(const_iterator const& other) const { return offset_ != other.offset_; }

  private:
    mdp_Coedge const* const* coedges_;
    int const* offset_;
  };
  mdp_Loops() = default;
  mdp_Loops(mdp_Coedge const* const* coedges, int const* offsets, int count)
      : coedges_(coedges), offsets_(count > 0 ? offsets : nullptr), count_(count > 0 ? count : 0) {}
  std::size_t size() const { return std::size_t(count_); }
  bool empty() const { return count_ == 0; }
  mdp_CoedgeSpan operator[](std::size_t i) const { return {coedges_ + offsets_[i], coedges_ + offsets_[i + 1]}; }
  mdp_CoedgeSpan front() const { return (*this)[0]; }
  mdp_CoedgeSpan back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {coedges_, offsets_}; }
  const_iterator end() const { return {coedges_, offsets_ + count_}; }
  // Every coedge of the loops, loop after loop.
  mdp_CoedgeSpan Coedges() const {
    return empty() ? mdp_CoedgeSpan() : mdp_CoedgeSpan(coedges_ + offsets_[0], coedges_ + offsets_[count_]);
  }

private:
  mdp_Coedge const* const* coedges_ = nullptr;
  int const* offsets_ = nullptr;
  int count_ = 0;
};

// The loops of one face or of many, appended loop by loop.
class mdp_LoopTable {
public:
  mdp_LoopTable() : offsets_{0} {}
  void Reserve(std::size_t loops, std::size_t coedges) {
    offsets_.reserve(loops + 1);
    coedges_.reserve(coedges);
  }
  // Adds a coedge to the loop being made; EndLoop closes that loop.
  void Append(mdp_Coedge const* c) { coedges_.push_back(c); }
  void EndLoop() { offsets_.push_back(int(coedges_.size())); }
  void AddLoop(mdp_CoedgeList const& loop) {
    coedges_.insert(coedges_.end(), loop.begin(), loop.end());
    EndLoop();
  }
  int NumLoops() const { return int(offsets_.size()) - 1; }
  // The `count` loops from loop `first` on; all of them.
  mdp_Loops Loops(int first, int count) const { return {coedges_.data(), offsets_.data() + first, count}; }
  mdp_Loops Loops() const { return Loops(0, NumLoops()); }

private:
  std::vector<mdp_Coedge const*> coedges_;
  std::vector<int> offsets_;
};
