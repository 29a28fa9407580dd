#pragma once
// Meshes cut from other meshes.
#include <memory>
#include <vector>

#include "msh_Mesh.h"

class bme_FEMElemList;
class bme_FEMFaceList;

class msh_MeshBuilder {
public:
  // The corner-node mesh of a face as a meshed cell shows it: the element
  // faces on the cell's side (msh_Mesh::FindDFaceSide). First order, a
  // class of triangles then one of quadrilaterals, with one discrete face
  // of the face (codes 1) and the mesh's discrete coedges and vertices that
  // lie on the face's nodes. Null when the mesh holds no such face or an
  // element face is not a triangle or quadrilateral.
  static std::unique_ptr<msh_Mesh2D> BuildBoundaryMesh1stOrder(msh_Mesh const* mesh, gml_FaceGI const* face,
                                                               gml_CellGI const* cell);
  // The corner-node mesh of picked two-dimensional elements and element
  // faces of a mesh (an element face of a two-dimensional element is the
  // element itself): a class of triangles then one of quadrilaterals, nodes
  // in the order first met. It keeps the mesh's discrete vertices and
  // coedges whose nodes it holds, and the discrete faces (of the cell, of
  // no cell, or previews) cut down to its elements. `partToNew` gets, for
  // every node of the mesh, its node in the result or -1. Null when nothing
  // was picked or a picked face is not a triangle or quadrilateral.
  static std::unique_ptr<msh_Mesh2D> BuildMesh2DFirstOrder(msh_Mesh const* mesh, gml_CellGI const* cell,
                                                           bme_FEMElemList const& elements,
                                                           bme_FEMFaceList const& faces, std::vector<int>& partToNew);
};
