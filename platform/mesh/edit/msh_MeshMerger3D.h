#pragma once
// Joins solid meshes (the meshes of cells, or of the blocks of a
// subdivided cell) into one: appended in order with their discrete
// entities, then nodes closer than the tolerance joined through a spatial
// hash. The inputs stay the caller's; a failed merge leaves them as they
// were and gives no mesh.
#include <utility>
#include <memory>
#include <vector>

#include "msh_Mesh.h"
#include "msh_MeshJoiner.h"

class msh_MeshMerger3D : public msh_MergerBase {
public:
  explicit msh_MeshMerger3D(double tolerance) : msh_MergerBase(tolerance) {}
  // A new mesh; null for an empty list or a list of null meshes only.
  std::unique_ptr<msh_Mesh3D> MergeMeshes(std::vector<msh_Mesh const*> const& meshes);
  // The meshes of the cells (one cell a mesh, or none): a mesh without a
  // discrete cell gets one of its cell holding all its elements. The
  // discrete vertices and coedges of one component become one, and with
  // `coalesceFaces` the discrete faces of one face too (a face shared by
  // two cells then holds the element faces of both); with
  // `boundaryNodesOnly` only the nodes on discrete vertices, coedges and
  // faces are joined; `strict` throws mut_MesException when a face shared
  // by two cells does not get the same nodes on both sides.
  std::unique_ptr<msh_Mesh3D> MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                          std::vector<gml_CellGI const*> const& cells, bool coalesceFaces,
                                          bool boundaryNodesOnly, mut_MeshMergingTechnique technique, bool strict);
  // The meshes (by their place in the list) whose discrete faces hold every
  // node of their boundary, as the caller knows of its meshers: only those
  // nodes of them are compared in the next merges, which then cost what
  // the shared faces hold rather than what the cells hold.
  void SetClosedMeshes(std::vector<char> closed) { closed_ = std::move(closed); }

private:
  std::vector<char> closed_;
};
