#pragma once
// Room in the arrays of mesh data before a bulk append: a copy with room for
// what comes, and growth by half again at least, so that appending one mesh
// after another copies each entry a bounded number of times.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T, class A>
void bme_Grow(std::vector<T, A>& v, std::size_t more) {
  std::size_t need = v.size() + more;
  if (need > v.capacity()) v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
}

template <class T, class A>
std::vector<T, A> bme_WithRoom(std::vector<T, A> const& v, std::size_t more) {
  std::vector<T, A> out;
  out.reserve(v.size() + more);
  out.insert(out.end(), v.begin(), v.end());
  return out;
}

// Resizes to n entries (value-initialising the new ones). Fresh room of many
// megabytes is first offered huge pages, so that filling it costs a few page
// faults instead of thousands.
template <class T, class A>
void bme_GrowLarge(std::vector<T, A>& v, std::size_t n) {
  constexpr std::uintptr_t huge = std::uintptr_t(2) << 20;
  if (n > v.capacity() && n * sizeof(T) >= 4 * huge) {
    v.reserve(n);
    std::uintptr_t const from = (reinterpret_cast<std::uintptr_t>(v.data()) + huge - 1) / huge * huge;
    std::uintptr_t const to = (reinterpret_cast<std::uintptr_t>(v.data() + n)) / huge * huge;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  v.resize(n);
}
