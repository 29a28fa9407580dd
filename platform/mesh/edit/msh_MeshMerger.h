#pragma once
// Joins meshes of any kinds (solid, face and line meshes of the components
// of a part) into one, and a new mesh with a part's existing mesh. Nodes
// closer than the tolerance are joined through a spatial hash, except that
// on the incompatible faces (faces whose two sides were meshed in ways that
// cannot share nodes) the two sides stay apart; the discrete entities
// made on one component become one (a face shared by two cells holds the
// element faces of both sides). The inputs stay the caller's: a failed
// merge throws and leaves them as they were.
//
// In the forms that merge a new mesh with an existing one, the existing
// mesh comes first in the result: its nodes and elements keep their
// numbers and coordinates, the new mesh's nodes join them, and two nodes
// of the existing mesh never join each other (a crack stays open).
#include <memory>
#include <vector>

#include "msh_Mesh.h"
#include "msh_MeshJoiner.h"

class omi_BlkBitVect;

class msh_MeshMerger : public msh_MergerBase {
public:
  explicit msh_MeshMerger(double tolerance) : msh_MergerBase(tolerance) {}

  // The pieces in order; null for a list of null meshes only. `strict`
  // throws mut_MesException when a face met in two pieces (and not
  // incompatible) does not get the same nodes on both sides.
  std::unique_ptr<msh_Mesh> MergeMeshes(std::vector<msh_Mesh const*> const& meshes,
                                        std::vector<gml_FaceGI const*> const& incompatibleFaces, bool strict);
  // A new mesh and an existing one (either may be null).
  std::unique_ptr<msh_Mesh> MergeMeshes(msh_Mesh const* mesh, msh_Mesh const* existing,
                                        std::vector<gml_FaceGI const*> const& incompatibleFaces, bool strict);
  // The same with two sets of face indices (GetGCIndex). The new mesh's
  // nodes on the faces of `bottomUpFaces` (faces of cells meshed bottom
  // up) join the existing mesh's nodes only, never one another directly:
  // where no existing node lies within the tolerance they stay as they
  // are, even two that lie together. The new mesh's nodes on the faces of
  // `targetFaces` join only through a node map (none here): never by
  // distance.
  std::unique_ptr<msh_Mesh> MergeMeshes(msh_Mesh const* mesh, msh_Mesh const* existing,
                                        std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                        omi_BlkBitVect const& bottomUpFaces, omi_BlkBitVect const& targetFaces);
  // A bottom-up mesh built on the nodes of the existing mesh: node i of
  // `mesh` becomes node newToPartNodes[i] of `existing` where that is not
  // -1 (the map may be shorter than the mesh); the other nodes join as in
  // the form above.
  std::unique_ptr<msh_Mesh> MergeBottomUpMesh(msh_Mesh const* mesh, msh_Mesh const* existing,
                                              std::vector<gml_FaceGI const*> const& incompatibleFaces,
                                              omi_BlkBitVect const& bottomUpFaces, omi_BlkBitVect const& targetFaces,
                                              std::vector<int> const& newToPartNodes);

private:
  std::unique_ptr<msh_Mesh> Merge(std::vector<msh_Mesh const*> const& meshes, bool pair,
                                  std::vector<gml_FaceGI const*> const& faces, bool strict,
                                  omi_BlkBitVect const* bottomUpFaces, omi_BlkBitVect const* targetFaces,
                                  std::vector<int> const* newToPartNodes);
};
