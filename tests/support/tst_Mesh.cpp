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

double tst_SignedAreaXY(bme_Mesh const& mesh, int e) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  int const* c = ed.Connectivity(e);
  int const k = ed.GetClass(e)->NumNodesPerElement();
  double a = 0.0;
  for (int i = 0; i < k; ++i) {
    double const* p = nd.Coords(c[i]);
    double const* q = nd.Coords(c[(i + 1) % k]);
    a += p[0] * q[1] - q[0] * p[1];
  }
  return 0.5 * a;
}
