#pragma once
// ModelGroups: the targets of a partition grouped by the geometric model
// they belong to, in order of each model's first appearance, each group
// keeping its components in input order with their input positions. Also
// the compaction of target arrays and the expansion of virtual faces and
// edges into the faces and edges they are formed of.
#include <vector>

#include "gml_GeometricModel.h"

class ModelGroups {
public:
  // Null entries are left out.
  ModelGroups(gml_GeometricComponent* const* components, int n);
  template <class T>
  explicit ModelGroups(std::vector<T*> const& components) : ModelGroups(Base(components).data(), int(components.size())) {}

  int Count() const { return int(groups_.size()); }
  gml_GeometricModel* Model(int g) const { return groups_[std::size_t(g)].model; }
  int Size(int g) const { return int(groups_[std::size_t(g)].components.size()); }
  // The group's components; with `expand`, virtual faces and edges become
  // their members. An empty group gives none.
  std::vector<gml_GeometricComponent*> Components(int g, bool expand) const;
  // The input positions of the group's components.
  std::vector<int> const& Positions(int g) const { return groups_[std::size_t(g)].positions; }

  // The non-null entries in order.
  template <class T>
  static std::vector<T*> CompactComponents(std::vector<T*> const& components) {
    std::vector<T*> kept;
    kept.reserve(components.size());
    for (T* c : components)
      if (c) kept.push_back(c);
    return kept;
  }
  // Every virtual face or edge replaced by its members in their order.
  static std::vector<gml_GeometricComponent*> ExpandVirtualComponents(gml_GeometricComponent* const* components,
                                                                      int n);
  // The same; `counts`, when given, receives per input component its number
  // of members when it is virtual and 1 otherwise.
  static std::vector<gml_GeometricComponent*> ExpandVirtualFaces(gml_GeometricComponent* const* components, int n,
                                                                 std::vector<int>* counts = nullptr);

private:
  template <class T>
  static std::vector<gml_GeometricComponent*> Base(std::vector<T*> const& c) {
    return std::vector<gml_GeometricComponent*>(c.begin(), c.end());
  }
  struct Group {
    gml_GeometricModel* model = nullptr;
    std::vector<gml_GeometricComponent*> components;
    std::vector<int> positions;
  };
  std::vector<Group> groups_;
};
