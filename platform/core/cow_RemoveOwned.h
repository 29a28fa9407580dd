#pragma once
// Removal from a vector of owning pointers that keeps the order of what
// stays and never leaves it half done.
#include <cstddef>
#include <memory>
#include <vector>

// Frees the items for which `drop(item)` answers true and answers how many
// went. Every item is tested before any is freed, so a `drop` that throws
// leaves the vector as it was.
template <class T, class Pred>
int cow_RemoveIf(std::vector<std::unique_ptr<T>>& items, Pred drop) {
  std::vector<char> dropped(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) dropped[i] = drop(static_cast<T const&>(*items[i])) ? 1 : 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (dropped[i])
      items[i].reset();
    else
      items[kept++] = std::move(items[i]);
  }
  int gone = int(items.size() - kept);
  items.erase(items.begin() + std::ptrdiff_t(kept), items.end());
  return gone;
}
