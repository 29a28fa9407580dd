#pragma once
// A fixed-size array for tables of millions of randomly probed entries
// (hash tables of nodes, faces and edges). Large ones are aligned to huge
// pages and ask the system for them, so that a probe that misses the caches
// does not also miss the address translation, and a fresh table costs few
// page faults. Made without a value, the entries are left unset for their
// writers to fill (and first touch, on whichever threads write them).
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

template <class T>
class mem_LargeArray {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "mem_LargeArray holds plain values");

public:
  explicit mem_LargeArray(std::size_t count = 0) : count_(count) {
    constexpr std::size_t huge = std::size_t(2) << 20;
    std::size_t bytes = count * sizeof(T);
    std::size_t align = bytes >= 2 * huge ? huge : 64;
    std::size_t rounded = (bytes + align - 1) / align * align;
    data_.reset(static_cast<T*>(std::aligned_alloc(align, rounded ? rounded : align)));
    if (!data_) throw std::bad_alloc();
    if (align == huge) madvise(data_.get(), rounded, MADV_HUGEPAGE);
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
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T[], Free> data_;
  std::size_t count_;
};
