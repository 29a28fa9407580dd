#pragma once
// Joins face meshes into one: the meshes are appended in order (nodes,
// elements and discrete topology, renumbered), then nodes closer than the
// tolerance become one node. The inputs stay the caller's.
#include <memory>
#include <vector>

#include "msh_Mesh.h"
#include "msh_MeshJoiner.h"

class msh_MeshMerger2D : public msh_MergerBase {
public:
  explicit msh_MeshMerger2D(double tolerance) : msh_MergerBase(tolerance) {}
  // A new mesh; null for an empty list.
  std::unique_ptr<msh_Mesh2D> MergeMeshes(std::vector<msh_Mesh const*> const& meshes);
  // The same with the discrete vertices and coedges of one component made
  // one, and, with `coalesceFaces`, the discrete faces of one face too
  // (else each piece keeps its own, in order); only the nodes on discrete
  // entities joined when `boundaryNodesOnly`; `strict` throws
  // mut_MesException when a face met in two pieces does not get the same
  // nodes on both sides.
  std::unique_ptr<msh_Mesh2D> MergeMeshes(std::vector<msh_Mesh const*> const& meshes, bool coalesceFaces,
                                          bool boundaryNodesOnly, mut_MeshMergingTechnique technique, bool strict);
  // The same keeping the pieces' discrete coedges and vertices, and their
  // discrete faces only when `dropFaces` is false: the caller gives the
  // merged mesh its face.
  std::unique_ptr<msh_Mesh2D> MergeMeshesNoNewDF(std::vector<msh_Mesh const*> const& meshes, bool dropFaces);
};

// Appends the meshes (null ones skipped) to `into`, which starts empty,
// with their discrete entities, then joins nodes closer than the
// tolerance (through a spatial hash); answers how many nodes went. The
// map, when asked, takes each appended node to its node in `into`.
int msh_JoinMeshes(msh_Mesh& into, std::vector<msh_Mesh const*> const& meshes, double tolerance,
                   std::vector<int>* nodeMap = nullptr);
