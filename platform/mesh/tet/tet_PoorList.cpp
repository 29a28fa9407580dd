#include "tet_PoorList.h"

#include <algorithm>

#include "tet_ShapeRaiser.h"

tet_PoorList::tet_PoorList(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets, double bound)
    : bound_(bound) {
  for (std::size_t t = 0; t < tets.size(); ++t)
    if (Poor(nodes, tets[t])) ids_.push_back(int(t));
}

bool tet_PoorList::Poor(std::vector<double> const& nodes, std::array<int, 4> const& t) const {
  return !tet_ShapeRaiser::Above(&nodes[std::size_t(t[0]) * 3], &nodes[std::size_t(t[1]) * 3],
                                 &nodes[std::size_t(t[2]) * 3], &nodes[std::size_t(t[3]) * 3], bound_ * (1.0 + 1e-6));
}

void tet_PoorList::Renumber(std::vector<char> const& gone, std::size_t original, std::vector<double> const& nodes,
                            std::vector<std::array<int, 4>> const& tets) {
  std::vector<int> out;
  out.reserve(ids_.size());
  std::size_t next = 0, at = 0;
  for (std::size_t t = 0; t < gone.size(); ++t) {
    if (gone[t]) continue;
    if (t >= original) {
      out.push_back(int(next));
    } else {
      while (at < ids_.size() && std::size_t(ids_[at]) < t) ++at;
      if (at < ids_.size() && std::size_t(ids_[at]) == t) out.push_back(int(next));
    }
    ++next;
  }
  ids_.swap(out);
  Settle(nodes, tets);
}

void tet_PoorList::Add(std::vector<int> const& moved, std::vector<double> const& nodes,
                       std::vector<std::array<int, 4>> const& tets) {
  ids_.insert(ids_.end(), moved.begin(), moved.end());
  Settle(nodes, tets);
}

void tet_PoorList::Settle(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets) {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [&](int t) { return !Poor(nodes, tets[std::size_t(t)]); }),
             ids_.end());
}
