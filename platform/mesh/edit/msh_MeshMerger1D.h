#pragma once
// Joins line meshes (the meshes of edges) into one: appended in order with
// their discrete vertices and coedges, then nodes closer than the
// tolerance joined through a spatial hash. The inputs stay the caller's.
#include <memory>
#include <vector>

#include "msh_Mesh1D.h"
#include "msh_MeshJoiner.h"

class msh_MeshMerger1D : public msh_MergerBase {
public:
  explicit msh_MeshMerger1D(double tolerance) : msh_MergerBase(tolerance) {}
  // A new mesh; null for a list of null meshes only.
  // The discrete vertices of one vertex, and the discrete coedges of one
  // coedge with the same nodes, become one. With `vertexNodesOnly` only
  // the nodes on discrete vertices are joined (two line meshes of one
  // edge keep their inner nodes apart).
  std::unique_ptr<msh_Mesh1D> MergeMeshes(std::vector<msh_Mesh const*> const& meshes, bool vertexNodesOnly,
                                          mut_MeshMergingTechnique technique = mut_MergeByDistance);
};
