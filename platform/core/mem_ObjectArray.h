#pragma once
// A fixed-size array of objects for tables of millions of entries that are
// made once and then read: the storage is a mem_LargeArray (huge pages when
// large), and the objects are copied from a blank one on several threads,
// so a fresh table is first touched where it is filled.
#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "mem_LargeArray.h"
#include "utl_Threads.h"

template <class T>
class mem_ObjectArray {
  static_assert(std::is_nothrow_copy_constructible<T>::value && std::is_nothrow_destructible<T>::value,
                "objects copied on worker threads");

public:
  mem_ObjectArray() = default;
  // `count` copies of `blank`, made on up to `threads` threads.
  mem_ObjectArray(std::size_t count, T const& blank, int threads) : slots_(count) {
    int const runs = count == 0 ? 1 : int(std::min<std::size_t>(std::size_t(std::max(threads, 1)), count));
    utl_ParallelFor(runs, runs, [&](int r) {
      std::size_t const end = count * std::size_t(r + 1) / std::size_t(runs);
      for (std::size_t i = count * std::size_t(r) / std::size_t(runs); i < end; ++i) new (&slots_[i]) T(blank);
    });
    made_ = count;
  }
  // Room for `count` objects that the caller makes in place with Make,
  // each slot once (on any threads) before any is read, then marks with
  // Made. Objects made before an exception skips Made are not destroyed:
  // for objects that hold no resources. Making in the filling pass
  // touches the storage once rather than twice.
  static mem_ObjectArray Unmade(std::size_t count) {
    mem_ObjectArray room;
    room.slots_ = mem_LargeArray<Slot>(count);
    return room;
  }
  template <class... A>
  T& Make(std::size_t i, A&&... a) {
    return *new (&slots_[i]) T(std::forward<A>(a)...);
  }
  void Made() { made_ = slots_.size(); }

  mem_ObjectArray(mem_ObjectArray&& o) noexcept : slots_(std::move(o.slots_)), made_(std::exchange(o.made_, 0)) {}
  mem_ObjectArray& operator=(mem_ObjectArray&& o) noexcept {
    if (this != &o) {
      Destroy();
      slots_ = std::move(o.slots_);
      made_ = std::exchange(o.made_, 0);
    }
    return *this;
  }
  mem_ObjectArray(mem_ObjectArray const&) = delete;
  mem_ObjectArray& operator=(mem_ObjectArray const&) = delete;
  ~mem_ObjectArray() { Destroy(); }

  std::size_t size() const { return made_; }
  bool empty() const { return made_ == 0; }
  T& operator[](std::size_t i) { return *Object(i); }
  T const& operator[](std::size_t i) const { return *Object(i); }
  T* begin() { return Object(0); }
  T* end() { return Object(0) + made_; }
  T const* begin() const { return Object(0); }
  T const* end() const { return Object(0) + made_; }

private:
  using Slot = std::aligned_storage_t<sizeof(T), alignof(T)>;
  T* Object(std::size_t i) { return std::launder(reinterpret_cast<T*>(slots_.data() + i)); }
  T const* Object(std::size_t i) const { return std::launder(reinterpret_cast<T const*>(slots_.data() + i)); }
  void Destroy() noexcept {
    for (std::size_t i = 0; i < made_; ++i) Object(i)->~T();
    made_ = 0;
  }

  mem_LargeArray<Slot> slots_;
  std::size_t made_ = 0;
};
