#pragma once
// Erases parts of a mesh: the elements of components (a cell's elements,
// a face's own surface elements, a coedge's line elements) or listed
// elements. The result is a new mesh; the nodes that only erased elements
// used go, the others are renumbered in order, and the discrete entities
// follow (entities left with nothing go). The input stays as it was.
//
//   msh_MeshEraser eraser;
//   std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(mesh, cells));
//   if (!rest && eraser.Unchanged()) ...   // nothing to erase
//   else if (!rest) ...                    // nothing remains
#include <memory>
#include <vector>

#include "msh_Mesh.h"

class msh_MeshEraser : public mem_AllocationOperators {
public:
  // The mesh without the elements of the components. Null when nothing
  // was erased (Unchanged() true) or nothing remains (Unchanged() false).
  msh_Mesh* DeleteSubMesh(msh_Mesh const* mesh, std::vector<gml_GeometricComponent const*> const& components);
  // The same, erasing the listed elements too.
  msh_Mesh* DeleteElements(msh_Mesh const* mesh, std::vector<gml_GeometricComponent const*> const& components,
                           std::vector<int> const& elements);
  // The mesh without the elements of the regions (cells, faces bounding no
  // cell) and without the discrete cells, faces and coedges that lie on them
  // alone: what stays lies on the other regions, so that geometry rebuilt
  // under the regions can take it. Null as DeleteSubMesh.
  std::unique_ptr<msh_Mesh> DeleteRegions(msh_Mesh const* mesh,
                                          std::vector<gml_GeometricComponent const*> const& regions);
  // The mesh without the listed elements.
  msh_Mesh* DeleteElements(msh_Mesh const* mesh, std::vector<int> const& elements);

  // The out flag of the last call: the mesh was left unchanged.
  bool Unchanged() const { return unchanged_; }
  // After every call on a mesh, also one that erased nothing or
  // everything: one flag an input node, set when the node went, and the
  // node renumbering old -> new (-1 for a node that went; the identity
  // when nothing went). Empty after a call on no mesh.
  std::vector<char> const& DeletedNodes() const { return deletedNodes_; }
  std::vector<int> const& NodeRenumbering() const { return nodeMap_; }
  bool HasNodeRenumbering() const { return !deletedNodes_.empty() || !nodeMap_.empty(); }

private:
  msh_Mesh* Erase(msh_Mesh const* mesh, std::vector<gml_GeometricComponent const*> const& components,
                  std::vector<int> const& elements);
  bool unchanged_ = false;
  bool keepFaceCoedges_ = false;
  std::vector<char> deletedNodes_;
  std::vector<int> nodeMap_;
};
