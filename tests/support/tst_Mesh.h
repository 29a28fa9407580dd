#pragma once
// Mesh fixtures: structured hexahedral and quadrilateral blocks of any size
// and tetrahedral blocks (six tetrahedra a cell), made in code; and the
// signed area of a planar element.
#include <memory>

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
