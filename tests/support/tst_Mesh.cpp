#include "tst_Mesh.h"

#include "bme_StructuredBlock.h"

std::unique_ptr<ome_Mesh> tst_HexBlock(int nx, int ny, int nz, double x0, double y0, double z0, char const* type) {
  bme_NodeData* nodes = nullptr;
  bme_ElementData* elements = nullptr;
  bme_StructuredBlock(nx, ny, nz).Origin(x0, y0, z0).BuildHex(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, nodes, elements, 3);
}

std::unique_ptr<ome_Mesh> tst_QuadBlock(int nx, int ny, char const* type) {
  bme_NodeData* nodes = nullptr;
  bme_ElementData* elements = nullptr;
  bme_StructuredBlock(nx, ny, 0).BuildQuad(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, nodes, elements, 3);
}

std::unique_ptr<ome_Mesh> tst_TetBlock(int nx, int ny, int nz, char const* type) {
  bme_NodeData* nodes = nullptr;
  bme_ElementData* elements = nullptr;
  bme_StructuredBlock(nx, ny, nz).BuildTet(type, nodes, elements);
  return std::make_unique<ome_Mesh>(1000, nodes, elements, 3);
}
