#pragma once
// A structured face mesh: a grid of quadrilaterals with a number of
// elements per row and per column. Once put on its grid, node (i, j) is
// number i + (row elements + 1) j and element (i, j) number i + (row
// elements) j, row 0 running from the grid's first corner; the discrete
// topology follows the numbering.
#include <memory>
#include <vector>

#include "msh_Mesh.h"

class msh_SideMeshUniform : public mem_AllocationOperators {
public:
  explicit msh_SideMeshUniform(std::unique_ptr<msh_Mesh2D> mesh) : mesh_(std::move(mesh)) {}

  msh_Mesh2D& Mesh() { return *mesh_; }
  msh_Mesh2D const& Mesh() const { return *mesh_; }

  void SetNumElemInRow(int n) { inRow_ = n; }
  void SetNumElemInCol(int n) { inCol_ = n; }
  int NumElemInRow() const { return inRow_; }
  int NumElemInCol() const { return inCol_; }

  // Renumbers the mesh into grid order: `corner` becomes node 0 and row 0
  // runs from it through its neighbour `along`. False (the mesh unchanged)
  // when the mesh is no grid of quadrilaterals of the set sizes with an
  // element edge from `corner` to `along` on its boundary.
  bool SetToGrid(int corner, int along);

  // Coordinates of node i + (row elements + 1) j.
  double const* NodeAt(int i, int j) const {
    return mesh_->ConstGetNodeData().Coords(i + (inRow_ + 1) * j);
  }
  // Three coordinates a node of row j (column i), in grid order.
  std::vector<double> RowNodePositions(int j) const;
  std::vector<double> ColumnNodePositions(int i) const;

private:
  std::unique_ptr<msh_Mesh2D> mesh_;
  int inRow_ = 0;
  int inCol_ = 0;
};
