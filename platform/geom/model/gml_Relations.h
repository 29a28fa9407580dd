#pragma once
// The components a component is related to (a face's loops, an edge's
// coedges), in order. The list lives in the blocks of its model and goes
// with them, at once: it owns nothing and needs no freeing of its own.
// Read it as a range; copy it into a vector where a list of one's own is
// needed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

class gml_GeometricModel;

template <class T>
class gml_Relations {
public:
  using value_type = T*;
  using size_type = std::size_t;
  using const_iterator = T* const*;
  using iterator = const_iterator;

  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* operator[](std::size_t i) const { return data_[i]; }
  T* at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("gml_Relations::at");
    return data_[i];
  }
  T* front() const { return data_[0]; }
  T* back() const { return data_[size_ - 1]; }
  std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }
  operator std::vector<T*>() const { return ToVector(); }

private:
  friend class gml_GeometricModel;
  // Room for n taken from the blocks (anything with Allocate(bytes)); what
  // the list held is carried over, the old room left to the blocks.
  template <class Blocks>
  void Reserve(Blocks& blocks, std::size_t n) {
    if (n <= capacity_) return;
    void* where = blocks.Allocate(n * sizeof(T*));
    if (!where) throw std::bad_alloc();
    T** data = static_cast<T**>(where);
    if (size_) std::memcpy(data, data_, size_ * sizeof(T*));
    data_ = data;
    capacity_ = std::uint32_t(n);
  }
  template <class Blocks>
  void PushBack(Blocks& blocks, T* x) {
    if (size_ == capacity_) Reserve(blocks, capacity_ ? 2 * std::size_t(capacity_) : 2);
    data_[size_++] = x;
  }
  T** data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};
