#pragma once
// Meshes cut from other meshes.
#include "msh_Mesh.h"

class msh_MeshBuilder {
public:
  // The corner-node mesh of a face as a meshed cell shows it: the element
  // faces listed on the face's discrete face of that cell (or of no cell),
  // first order, a class of triangles then one of quadrilaterals, with one
  // discrete face of the face (codes 1) and the mesh's discrete coedges and
  // vertices that lie on the face's nodes. Null when the mesh holds no such
  // face or an element face is not a triangle or quadrilateral. The mesh
  // and the geometry stay the caller's; the result is the caller's.
  static msh_Mesh2D* BuildBoundaryMesh1stOrder(msh_Mesh const* mesh, gml_FaceGI const* face, gml_CellGI const* cell);
};
