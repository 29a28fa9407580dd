#pragma once
// Structured blocks: the node and element data of a regular grid of
// hexahedra (nx by ny by nz cells), quadrilaterals (nx by ny) or
// tetrahedra (six a cell, all cells cut the same way so that the mesh is
// conforming). Node (i, j, k) is number i + (nx + 1) * (j + (ny + 1) * k);
// cells are numbered the same way, x fastest.
#include <memory>

class bme_NodeData;
class bme_ElementData;

class bme_StructuredBlock {
public:
  bme_StructuredBlock(int nx, int ny, int nz);
  // Lower corner and cell size.
  bme_StructuredBlock& Origin(double x, double y, double z);
  bme_StructuredBlock& Spacing(double dx, double dy, double dz);

  int NodeNumber(int i, int j, int k) const { return i + (nx_ + 1) * (j + (ny_ + 1) * k); }
  int NumNodes() const;
  // Fill new node and element data, handed to the caller.
  void BuildHex(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                std::unique_ptr<bme_ElementData>& elements) const;
  void BuildTet(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                std::unique_ptr<bme_ElementData>& elements) const;
  // A grid in the plane z = origin z (nz is ignored).
  void BuildQuad(char const* typeName, std::unique_ptr<bme_NodeData>& nodes,
                 std::unique_ptr<bme_ElementData>& elements) const;

private:
  void BuildNodes(bme_NodeData& nodes, bool planar) const;
  int nx_, ny_, nz_;
  double origin_[3] = {0, 0, 0};
  double spacing_[3] = {1, 1, 1};
};
