#pragma once
// Room in the arrays of mesh data before a bulk append: a copy with room for
// what comes, and growth by half again at least, so that appending one mesh
// after another copies each entry a bounded number of times.
#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
void bme_Grow(std::vector<T>& v, std::size_t more) {
  std::size_t need = v.size() + more;
  if (need > v.capacity()) v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
}

template <class T>
std::vector<T> bme_WithRoom(std::vector<T> const& v, std::size_t more) {
  std::vector<T> out;
  out.reserve(v.size() + more);
  out.insert(out.end(), v.begin(), v.end());
  return out;
}
