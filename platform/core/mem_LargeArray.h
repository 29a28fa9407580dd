#pragma once
// A fixed-size array for tables of millions of randomly probed entries
// (hash tables of nodes, faces and edges), in a block of mem_AllocatePages
// (huge pages for a large one). Made without a value, the entries are left
// unset for their writers to fill (and first touch, on whichever threads
// write them).
#include <cstddef>
#include <memory>
#include <type_traits>

#include "mem_HugePages.h"

template <class T>
class mem_LargeArray {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "mem_LargeArray holds plain values");

public:
  explicit mem_LargeArray(std::size_t count = 0) : count_(count) {
    data_.reset(static_cast<T*>(mem_AllocatePages(count * sizeof(T))));
  }
  mem_LargeArray(std::size_t count, T const& value) : mem_LargeArray(count) {
    std::uninitialized_fill_n(data_.get(), count, value);
  }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t i) { return data_[i]; }
  T const& operator[](std::size_t i) const { return data_[i]; }
  T* data() { return data_.get(); }
  T const* data() const { return data_.get(); }
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + count_; }
  T const* begin() const { return data_.get(); }
  T const* end() const { return data_.get() + count_; }

private:
  struct Free {
    void operator()(T* p) const { mem_FreePages(p); }
  };
  std::unique_ptr<T[], Free> data_;
  std::size_t count_;
};
