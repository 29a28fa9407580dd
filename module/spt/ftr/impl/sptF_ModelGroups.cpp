#include "sptF_ModelGroups.h"

ModelGroups::ModelGroups(gml_GeometricComponent* const* components, int n) {
  // Two passes: count per model, then fill arrays of the right size.
  std::vector<std::size_t> counts;
  for (int i = 0; i < n; ++i) {
    gml_GeometricComponent* c = components[i];
    if (!c) continue;
    std::size_t g = 0;
    while (g < groups_.size() && groups_[g].model != c->Model()) ++g;
    if (g == groups_.size()) {
      groups_.emplace_back();
      groups_.back().model = c->Model();
      counts.push_back(0);
    }
    ++counts[g];
  }
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    groups_[g].components.reserve(counts[g]);
    groups_[g].positions.reserve(counts[g]);
  }
  for (int i = 0; i < n; ++i) {
    gml_GeometricComponent* c = components[i];
    if (!c) continue;
    for (Group& group : groups_)
      if (group.model == c->Model()) {
        group.components.push_back(c);
        group.positions.push_back(i);
        break;
      }
  }
}

std::vector<gml_GeometricComponent*> ModelGroups::Components(int g, bool expand) const {
  Group const& group = groups_[std::size_t(g)];
  if (group.components.empty()) return {};
  if (!expand) return group.components;
  return ExpandVirtualComponents(group.components.data(), int(group.components.size()));
}

std::vector<gml_GeometricComponent*> ModelGroups::ExpandVirtualComponents(gml_GeometricComponent* const* components,
                                                                          int n) {
  return ExpandVirtualFaces(components, n, nullptr);
}

std::vector<gml_GeometricComponent*> ModelGroups::ExpandVirtualFaces(gml_GeometricComponent* const* components,
                                                                     int n, std::vector<int>* counts) {
  std::vector<gml_GeometricComponent*> out;
  if (counts) counts->clear();
  if (n <= 0 || !components) return out;
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    std::vector<gml_GeometricComponent*> members = gml_VirtualMembers(components[i]);
    if (members.empty()) {
      out.push_back(components[i]);
      if (counts) counts->push_back(1);
      continue;
    }
    out.insert(out.end(), members.begin(), members.end());
    if (counts) counts->push_back(int(members.size()));
  }
  return out;
}
