#pragma once
// An allocator whose vectors grow without filling: entries that resize
// adds are left unset for their writers to fill (and first touch, on
// whichever threads write them). Entries made with a value get it. Blocks
// come from mem_AllocatePages, so a large array is made of huge pages.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "mem_HugePages.h"

template <class T>
class mem_NoFillAllocator : public std::allocator<T> {
  static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                "mem_NoFillAllocator holds plain values");

public:
  template <class U>
  struct rebind {
    using other = mem_NoFillAllocator<U>;
  };
  mem_NoFillAllocator() noexcept = default;
  template <class U>
  mem_NoFillAllocator(mem_NoFillAllocator<U> const&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(mem_AllocatePages(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { mem_FreePages(p); }

  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T, class U>
bool operator==(mem_NoFillAllocator<T> const&, mem_NoFillAllocator<U> const&) noexcept {
  return true;
}
template <class T, class U>
bool operator!=(mem_NoFillAllocator<T> const&, mem_NoFillAllocator<U> const&) noexcept {
  return false;
}

template <class T>
using mem_NoFillVector = std::vector<T, mem_NoFillAllocator<T>>;
