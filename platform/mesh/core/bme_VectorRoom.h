#pragma once
// Room in the arrays of mesh data before a bulk append: a copy with room for
// what comes, and growth by half again at least, so that appending one mesh
// after another copies each entry a bounded number of times.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mem_HugePages.h"

// Fresh room of many megabytes (the capacity from entry `first` on) is
// offered huge pages, so that filling it costs a few page faults instead of
// thousands.
template <class T, class A>
void bme_AdviseHugePages(std::vector<T, A>& v, std::size_t first) {
  constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
  if (first >= v.capacity() || (v.capacity() - first) * sizeof(T) < 4 * huge) return;
  std::uintptr_t const from = (reinterpret_cast<std::uintptr_t>(v.data() + first) + huge - 1) / huge * huge;
  std::uintptr_t const to = (reinterpret_cast<std::uintptr_t>(v.data() + v.capacity())) / huge * huge;
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

template <class T, class A>
void bme_Grow(std::vector<T, A>& v, std::size_t more) {
  std::size_t need = v.size() + more;
  if (need <= v.capacity()) return;
  v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
  bme_AdviseHugePages(v, v.size());
}

template <class T, class A>
std::vector<T, A> bme_WithRoom(std::vector<T, A> const& v, std::size_t more) {
  std::vector<T, A> out;
  out.reserve(v.size() + more);
  bme_AdviseHugePages(out, 0);
  out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Sets v to n copies of `value`, fresh room of many megabytes offered huge
// pages first.
template <class T, class A>
void bme_AssignLarge(std::vector<T, A>& v, std::size_t n, T const& value) {
  if (n > v.capacity()) {
    std::vector<T, A> room;
    room.reserve(n);
    bme_AdviseHugePages(room, 0);
    v.swap(room);
  }
  v.assign(n, value);
}

// Resizes to n entries (value-initialising the new ones), fresh room of
// many megabytes offered huge pages first.
template <class T, class A>
void bme_GrowLarge(std::vector<T, A>& v, std::size_t n) {
  if (n > v.capacity()) {
    v.reserve(n);
    bme_AdviseHugePages(v, v.size());
  }
  v.resize(n);
}

// The same, the fresh room's pages made resident on up to `threads`
// threads first, so that the value-initialising fill on the calling thread
// meets no new page.
template <class T, class A>
void bme_GrowLarge(std::vector<T, A>& v, std::size_t n, int threads) {
  if (n > v.capacity()) {
    v.reserve(n);
    bme_AdviseHugePages(v, v.size());
    if (n > v.size()) mem_TouchPages(v.data() + v.size(), (n - v.size()) * sizeof(T), threads);
  }
  v.resize(n);
}
