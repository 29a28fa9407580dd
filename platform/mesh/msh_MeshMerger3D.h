#pragma once
// Joins solid meshes (the blocks of a subdivided cell) into one: appended in
// order with their discrete entities, then nodes closer than the tolerance
// joined through a spatial hash. The inputs stay the caller's.
#include <vector>

#include "msh_Mesh.h"

class msh_MeshMerger3D : public mem_AllocationOperators {
public:
  explicit msh_MeshMerger3D(double tolerance) : tolerance_(tolerance) {}
  // A new mesh (owned by the caller); null for an empty list or a list of
  // null meshes only.
  msh_Mesh3D* MergeMeshes(std::vector<msh_Mesh const*> const& meshes);
  int NumMergedNodes() const { return merged_; }

private:
  double tolerance_;
  int merged_ = 0;
};
