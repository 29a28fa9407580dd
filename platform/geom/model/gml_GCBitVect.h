#pragma once
// A set of geometric components: marking and testing cost a hash lookup,
// whatever the model's size.
#include <unordered_set>
#include <vector>

#include "gml_GeometricComponent.h"

class gml_GCBitVect : public mem_AllocationOperators {
public:
  // Marks the component (a coedge marks its edge); false when it was
  // marked already or is null.
  bool Set(gml_GeometricComponent const* gc);
  bool Test(gml_GeometricComponent const* gc) const;
  void Clear(gml_GeometricComponent const* gc);
  // How many components are marked, of one kind or of all kinds.
  int Count(int kind) const;
  int Count() const { return int(set_.size()); }
  // The marked components, in order of kind and index.
  std::vector<gml_GeometricComponent const*> Components() const;

private:
  static gml_GeometricComponent const* Marked(gml_GeometricComponent const* gc);
  std::unordered_set<gml_GeometricComponent const*> set_;
};
