#pragma once
// A block of two cells side by side (0..1 and 1..2 along x, one shared face
// at x = 1) for the sweeps' neighbour rules: the mesh of the neighbouring
// cell in hexahedra (C3D8R), 4-node or 10-node tetrahedra, with its
// discrete cell and the discrete face of the shared face.
#include <memory>

#include "gml_GeometricModel.h"
#include "msh_Mesh.h"

struct mms_TwoCells {
  std::unique_ptr<gml_GeometricModel> model;
  gml_CellGI* swept = nullptr;      // 0 <= x <= 1
  gml_CellGI* neighbour = nullptr;  // 1 <= x <= 2
  gml_FaceGI* shared = nullptr;     // x = 1
  gml_FaceGI* sweptEnd = nullptr;   // x = 0
  gml_FaceGI* neighbourEnd = nullptr;  // x = 2
};
mms_TwoCells mms_MakeTwoCells();

enum mms_NeighbourElements { mms_NE_Hex, mms_NE_Tet4, mms_NE_Tet10 };
// The cell 1..2 x 0..1 x 0..1 meshed n x n x n (each hexahedron cut into
// six tetrahedra for the tetrahedral kinds), with a discrete cell of
// `cell` and discrete faces of `atOne` (x = 1) and `atTwo` (x = 2) whose
// face codes name the element faces on them.
// A swept-cell region of the neighbouring cell (its chain owns it) whose
// mesh is `mesh`.
class mms_MeshRegion;
mms_MeshRegion* mms_GiveNeighbourMesh(mms_TwoCells const& cells, msh_Mesh* mesh);

std::unique_ptr<msh_Mesh3D> mms_NeighbourMesh(gml_CellGI const* cell, gml_FaceGI const* atOne,
                                              gml_FaceGI const* atTwo, mms_NeighbourElements kind, int n);

// A copy of the block's swept cell (the unit cube) cut at y = k / n into n
// slabs, standing for the auxiliary model: its cells are copies of the
// swept cell, the n pieces of its face at x = 0 copies of `sweptEnd`, and
// their coedges and vertices on that face's boundary copies of its own.
// Piece i (from y = 0) is seeded with across[i] elements along y and
// `along` along z.
struct mms_AuxCopy {
  std::unique_ptr<gml_GeometricModel> model;
  std::vector<gml_FaceGI const*> pieces;
};
mms_AuxCopy mms_SplitSweptEnd(mms_TwoCells const& cells, std::vector<int> const& across, int along);
