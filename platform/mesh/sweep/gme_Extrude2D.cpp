#include "gme_Extrude2D.h"

#include <cmath>

bool gme_Extrude2D::GenerateNodes(msh_Mesh2D const& source, gsl_Vector const& vector, bme_NodeData& nodes) const {
  int const n = source.NumNodes();
  double const length = vector.Length();
  if (layers_ <= 0 || n <= 0 || !std::isfinite(length) || !(length > 0.0)) return false;
  SizeNodeData(nodes, n * (layers_ + 1));
  bme_NodeData const& src = source.ConstGetNodeData();
  for (int k = 0; k <= layers_; ++k) {
    double const t = double(k) / double(layers_);
    double const dx = vector.x() * t, dy = vector.y() * t, dz = vector.z() * t;
    for (int i = 0; i < n; ++i) {
      double const* p = src.Coords(i);
      nodes.SetCoords(k * n + i, p[0] + dx, p[1] + dy, p[2] + dz);
    }
  }
  return true;
}
