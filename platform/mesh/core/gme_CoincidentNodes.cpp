#include "gme_CoincidentNodes.h"

#include <vector>

#include "bme_Mesh.h"
#include "bme_NodeData.h"
#include "gsl_PointCells.h"

namespace {

double Distance2(double const* a, double const* b) {
  double const x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

}  // namespace

bool gme_NodesSamePosition(bme_Mesh const& mesh, bme_FEMNodeList const& nodes, float tolerance) {
  bme_NodeData const& data = mesh.ConstGetNodeData();
  double const t = tolerance > 0.0f ? double(tolerance) : 0.0;
  omi_BlkBitVect::Trav it(nodes.Bits());
  if (!it.More()) return true;
  double const* first = data.Coords(int(it.Current()));
  for (it.Next(); it.More(); it.Next())
    if (Distance2(data.Coords(int(it.Current())), first) > t * t) return false;
  return true;
}

void gme_AddCoincidentNodes(bme_Mesh const& mesh, bme_FEMNodeList& nodes, float tolerance) {
  bme_NodeData const& data = mesh.ConstGetNodeData();
  double const t = tolerance > 0.0f ? double(tolerance) : 0.0;
  // Cells of a zero tolerance: equal points share one (any size will do).
  gsl_PointCells hash(t > 0.0 ? t : 1.0);
  bool any = false;
  for (omi_BlkBitVect::Trav it(nodes.Bits()); it.More(); it.Next()) {
    double const* p = data.Coords(int(it.Current()));
    hash.Add(p[0], p[1], p[2], int(it.Current()));
    any = true;
  }
  if (!any) return;
  std::vector<int> found;
  int const count = data.NumNodes();
  for (int n = 0; n < count; ++n) {
    if (nodes.HasNode(unsigned(n))) continue;
    double const* p = data.Coords(n);
    bool near = false;
    hash.Near(p[0], p[1], p[2], [&](int m) { near = near || Distance2(p, data.Coords(m)) <= t * t; });
    if (near) found.push_back(n);
  }
  for (int n : found) nodes.AddNode(unsigned(n));
}
