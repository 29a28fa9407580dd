#pragma once
// Joins line meshes (the meshes of edges) into one: appended in order with
// their discrete vertices and coedges, then nodes closer than the
// tolerance joined through a spatial hash. The inputs stay the caller's.
#include <vector>

#include "msh_Mesh1D.h"
#include "msh_MeshJoiner.h"

class msh_MeshMerger1D : public mem_AllocationOperators {
public:
  explicit msh_MeshMerger1D(double tolerance) : tolerance_(tolerance) {}
  // A new mesh (owned by the caller); null for a list of null meshes only.
  // The discrete vertices of one vertex, and the discrete coedges of one
  // coedge with the same nodes, become one. With `vertexNodesOnly` only
  // the nodes on discrete vertices are joined (two line meshes of one
  // edge keep their inner nodes apart).
  msh_Mesh1D* MergeMeshes(std::vector<msh_Mesh const*> const& meshes, bool vertexNodesOnly,
                          mut_MeshMergingTechnique technique = mut_MergeByDistance);
  int NumMergedNodes() const { return merged_; }
  std::vector<int> const& NodeMap() const { return nodeMap_; }

private:
  double tolerance_;
  int merged_ = 0;
  std::vector<int> nodeMap_;
};
