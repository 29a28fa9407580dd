#pragma once
// Meshes with their discrete topology on real, axis-aligned geometry, for
// the mergers and the eraser: cell blocks cut by planes at whole
// coordinates, hexahedral or tetrahedral meshes of their box cells, quad
// meshes of their planar faces and line meshes of their straight edges.
// Nodes are put on faces, coedges and vertices by where they lie.
#include <memory>
#include <vector>

#include "gml_GeometricModel.h"
#include "msh_Mesh.h"
#include "msh_Mesh1D.h"

// A box 0..nx x 0..ny x 0..nz cut at every whole x, y and z into unit cells
// (size times larger with `size`).
std::unique_ptr<gml_GeometricModel> tst_CellBlockModel(int nx, int ny, int nz, double size = 1.0);
// A flat plate 0..nx x 0..ny in z = 0 cut into unit square faces.
std::unique_ptr<gml_GeometricModel> tst_FacePlateModel(int nx, int ny);

// n x n x n hexahedra (or six tetrahedra each) filling a box cell, with a
// discrete cell, boundary discrete faces (element faces), boundary
// discrete coedges and discrete vertices.
std::unique_ptr<msh_Mesh3D> tst_BoxCellMesh(gml_CellGI const* cell, int n, bool tets = false);
// n x n quadrilaterals on a planar axis-aligned face, meshed on its own.
std::unique_ptr<msh_Mesh2D> tst_PlanarFaceMesh(gml_FaceGI const* face, int n);
// n line elements along a straight coedge, with its two vertices.
std::unique_ptr<msh_Mesh1D> tst_EdgeMesh(gml_CoedgeGI const* coedge, int n);

// Moves every node of the mesh.
void tst_Translate(msh_Mesh& mesh, double dx, double dy, double dz);
// Node pairs closer than the distance (through a sort along x; fine for
// test sizes).
int tst_CountClosePairs(bme_Mesh const& mesh, double distance);
