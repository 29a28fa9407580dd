#pragma once
// What a search builds for a face, kept on the thread for the next search
// of the same face: the last `Kept` faces' entries, newest first, each
// holding its face (so no other face can come to share its shape while it
// is kept; dropped after each loop on the threads kept for loops). Each
// call site has its own list (`make` is its own type).
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "utl_ThreadCaches.h"

// `Entry` has a member `face`; `make()` builds a new entry for the face.
template <class Entry, std::size_t Kept, class Make>
std::shared_ptr<Entry> gml_RecentOnThread(TopoDS_Face const& face, Make make) {
  static thread_local std::vector<std::shared_ptr<Entry>> recent;
  static thread_local bool const dropped = utl_DroppedAfterLoops(+[] { recent.clear(); });
  (void)dropped;
  for (std::size_t i = 0; i < recent.size(); ++i)
    if (recent[i]->face.IsEqual(face)) {
      std::rotate(recent.begin(), recent.begin() + std::ptrdiff_t(i), recent.begin() + std::ptrdiff_t(i) + 1);
      return recent.front();
    }
  std::shared_ptr<Entry> made = make();
  if (recent.size() == Kept) recent.pop_back();
  recent.insert(recent.begin(), made);
  return made;
}
