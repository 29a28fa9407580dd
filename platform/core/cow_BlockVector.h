#pragma once
// A vector kept in blocks of B elements that copies share: a copy costs a
// list of block handles, and a change copies only the block it falls in
// (the first time either copy changes it). Reads through a const vector
// never copy; element access through a non-const one makes the element's
// block private first, so loops that only read should go through a const
// reference. Elements do not move when the vector grows.
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, std::size_t B = 64>
class cow_BlockVector {
  using Block = std::vector<T>;

public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T const& operator[](std::size_t i) const { return (*blocks_[i / B])[i % B]; }
  T& operator[](std::size_t i) { return Private(i / B)[i % B]; }
  T const& back() const { return (*this)[size_ - 1]; }
  T& back() { return (*this)[size_ - 1]; }

  void push_back(T v) { emplace_back(std::move(v)); }
  template <class... A>
  T& emplace_back(A&&... args) {
    if (size_ % B == 0) {
      blocks_.push_back(std::make_shared<Block>());
      blocks_.back()->reserve(B);
    }
    Block& b = Private(size_ / B);
    b.emplace_back(std::forward<A>(args)...);
    ++size_;
    return b.back();
  }
  void pop_back() {
    Private((size_ - 1) / B).pop_back();
    if (--size_ % B == 0) blocks_.pop_back();
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }
  void resize(std::size_t n, T const& v = T()) {
    while (size_ > n) pop_back();
    while (size_ < n) emplace_back(v);
  }
  void assign(std::size_t n, T const& v) {
    clear();
    resize(n, v);
  }
  void reserve(std::size_t) {}
  void swap(cow_BlockVector& o) {
    blocks_.swap(o.blocks_);
    std::swap(size_, o.size_);
  }
  // Whether both share every block (for tests).
  bool SharesWith(cow_BlockVector const& o) const { return blocks_ == o.blocks_; }

  template <class V, class Owner>
  class Iter {
  public:
    // Forward only, so that the standard library's range constructors and
    // inserts take it.
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<V>;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;
    Iter() = default;
    Iter(Owner* v, std::size_t at) : v_(v), at_(at) {}
    V& operator*() const { return (*v_)[at_]; }
    V* operator->() const { return &(*v_)[at_]; }
    Iter& operator++() {
      ++at_;
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++at_;
      return was;
    }
    bool operator==(Iter const& o) const { return at_ == o.at_; }
    bool operator!=(Iter const& o) const { return at_ != o.at_; }

  private:
    Owner* v_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = Iter<T, cow_BlockVector>;
  using const_iterator = Iter<T const, cow_BlockVector const>;
  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size_); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size_); }

private:
  Block& Private(std::size_t block) {
    std::shared_ptr<Block>& b = blocks_[block];
    if (b.use_count() > 1) {
      auto own = std::make_shared<Block>();
      own->reserve(B);
      own->insert(own->end(), b->begin(), b->end());
      b = std::move(own);
    }
    return *b;
  }
  std::vector<std::shared_ptr<Block>> blocks_;
  std::size_t size_ = 0;
};
