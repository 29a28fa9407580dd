#pragma once
// Mesh fixtures: structured hexahedral and quadrilateral blocks of any size
// and tetrahedral blocks (six tetrahedra a cell), made in code; and the
// signed area of a planar element.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ome_Mesh.h"

// An nx by ny by nz block of unit hexahedra with its lower corner at
// (x0, y0, z0). Node (i, j, k) is i + (nx + 1) * (j + (ny + 1) * k).
std::unique_ptr<ome_Mesh> tst_HexBlock(int nx, int ny, int nz, double x0 = 0, double y0 = 0, double z0 = 0,
                                       char const* type = "C3D8R");
// An nx by ny block of unit quadrilaterals in the plane z = 0.
std::unique_ptr<ome_Mesh> tst_QuadBlock(int nx, int ny, char const* type = "S4R");
// A block of nx by ny by nz unit cells, each cut into six tetrahedra.
std::unique_ptr<ome_Mesh> tst_TetBlock(int nx, int ny, int nz, char const* type = "C3D4");
// The shoelace area about +z of element e, its nodes taken in order.
double tst_SignedAreaXY(bme_Mesh const& mesh, int e);

// The solid elements of the mesh (hexahedra, wedges, tetrahedra by their
// corners) with a corner Jacobian at or below zero: at every corner the
// triple product of the edges to its three neighbours, taken in the order
// that makes it positive on the ideal element. Empty when there are none;
// otherwise the count and the first few, one a line.
std::string tst_InvertedSolids(bme_Mesh const& mesh);
// The least of those scaled corner Jacobians (the triple product of unit
// edges) over the mesh's solid elements: 1 for a mesh of cubes, 1 too
// without solid elements.
double tst_LeastCornerJacobian(bme_Mesh const& mesh);
// The volume of the mesh's solid elements by their corners: each element
// the sum of the tetrahedra that fan its faces' corners about the face's
// and the element's centroids (hexahedra, wedges, tetrahedra, pyramids).
double tst_SolidVolume(bme_Mesh const& mesh);

// The faces of the mesh's solid elements by their sorted corners: how many
// elements share each, and its corners in the order of the first of them.
std::map<std::vector<int>, std::pair<int, std::vector<int>>> tst_SolidFaces(bme_Mesh const& mesh);
// The faces of the mesh's solid elements (by their corners): the area of
// those that one element alone bounds, the skin, and through `shared` the
// count of faces that more than two elements share. A conforming mesh of
// a solid has a skin of the solid's area (within its chords) and none
// shared by more than two.
double tst_SkinArea(bme_Mesh const& mesh, int* shared = nullptr);
