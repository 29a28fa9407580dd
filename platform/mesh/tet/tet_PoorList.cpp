#include "tet_PoorList.h"

#include <algorithm>
#include <utility>

#include "tet_ShapeRaiser.h"

tet_PoorList::tet_PoorList(std::vector<double> const& nodes, std::vector<std::array<int, 4>> const& tets, double bound)
    : bound_(bound) {
  for (std::size_t t = 0; t < tets.size(); ++t)
    if (Poor(nodes, tets[t])) ids_.push_back(int(t));
}

tet_PoorList tet_PoorList::Oriented(std::vector<double> const& nodes, std::vector<std::array<int, 4>>& tets,
                                    double bound) {
  tet_PoorList list(bound);
  double const clearly = bound * (1.0 + 1e-6);
  for (std::size_t i = 0; i < tets.size(); ++i) {
    auto& t = tets[i];
    double const *a = &nodes[std::size_t(t[0]) * 3], *b = &nodes[std::size_t(t[1]) * 3],
                 *c = &nodes[std::size_t(t[2]) * 3], *d = &nodes[std::size_t(t[3]) * 3];
    // Clearly above the bound: positive already (most of a fill).
    if (tet_ShapeRaiser::Above(a, b, c, d, clearly)) continue;
    if (tet_ShapeRaiser::SignedVolume6(a, b, c, d) < 0.0) std::swap(t[0], t[1]);
    if (list.Poor(nodes, t)) list.ids_.push_back(int(i));
  }
  return list;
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
