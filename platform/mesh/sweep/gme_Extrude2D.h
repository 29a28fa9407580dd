#pragma once
// Extrusion of a surface mesh along a vector: layer k of the node data
// holds the source nodes moved by k / L of the vector, the source nodes
// first (layer 0), so the layers are evenly spaced.
//
//   gme_Extrude2D kernel(layers);
//   msh_NodeData nodes(source.NumNodes() * (layers + 1), 2.0);
//   if (kernel.GenerateNodes(source, gsl_Vector(0, 0, 10), nodes)) ...
#include "gme_Sweep2D.h"
#include "gsl_Geometry.h"

class gme_Extrude2D : public gme_Sweep2D {
public:
  explicit gme_Extrude2D(int layers) : gme_Sweep2D(layers) {}

  // Fills `nodes` (resized to n (L + 1)). False, with nothing written,
  // without layers or source nodes, or for a vector of zero or non-finite
  // length.
  bool GenerateNodes(msh_Mesh2D const& source, gsl_Vector const& vector, bme_NodeData& nodes) const;
};
