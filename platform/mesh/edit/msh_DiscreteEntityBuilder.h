#pragma once
// Discrete entities made by hand from picked mesh entities: a node for a
// vertex, element edges for a coedge, element faces for a face.
//
//   msh_DiscreteEntityBuilder builder(mesh);
//   std::vector<gml_GeometricComponent const*> changed;
//   builder.BuildDiscreteFace(face, cell, elementFaces, changed, true);
//
// The builders list the components whose discrete entities they changed;
// picks that give the entity it already has change nothing.
#include <vector>

#include "bme_FEMList.h"
#include "msh_Mesh.h"

class msh_DiscreteEntityBuilder {
public:
  explicit msh_DiscreteEntityBuilder(msh_Mesh* mesh) : mesh_(mesh) {}

  // The discrete face of the face on the cell's side (null: on no cell)
  // becomes the element faces (a surface element's face 0 is the element).
  // Merged meshes keep one discrete face a face between two cells, filed
  // under either: there the picks replace the cell's own element faces and
  // the other cells' stay.
  // With `setKinds` the face's nodes of kind 0 become kind 1. False when
  // nothing was picked.
  bool BuildDiscreteFace(gml_FaceGI const* face, gml_CellGI const* cell, bme_FEMFaceList const& faces,
                         std::vector<gml_GeometricComponent const*>& changed, bool setKinds);
  // The discrete coedge becomes the chain of the element edges, from the
  // end nearest the coedge's start vertex (a closed chain from its node
  // nearest that vertex, in the coedge's sense); second-order edges list
  // their mid nodes after the corners. With `setKinds` the chain's nodes of
  // kind below 2 become kind 2. False when the edges form no single chain.
  bool BuildDiscreteCoedge(gml_CoedgeGI const* coedge, bme_FEMEdgeList const& edges,
                           std::vector<gml_GeometricComponent const*>& changed, bool setKinds);

private:
  msh_Mesh* mesh_;
};

// The node becomes the discrete vertex of the vertex (of kind 3); false for
// a node outside the mesh.
bool msh_EditDiscreteEntity(gml_VertexGI const* vertex, msh_Mesh* mesh, unsigned node);
