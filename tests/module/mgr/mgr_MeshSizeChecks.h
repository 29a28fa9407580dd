#pragma once
// Test support: element sizes and volume of a solid mesh measured against
// the OpenCASCADE shape it was made from, by code of its own (element edge
// and face tables written here, nodes located on the shape's edges and
// faces by projection).
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "bme_Mesh.h"

struct mgr_SizeSpread {
  int count = 0;  // element edges measured
  double median = 0.0, least = 0.0, most = 0.0;
};

struct mgr_MeshSizes {
  // One entry per edge and per face of the shape, in TopExp_Explorer order;
  // an edge's count is the number of element edges lying along it.
  std::vector<mgr_SizeSpread> edges, faces;
  std::vector<double> edgeLengths;     // the shape's edges, as `edges`
  std::vector<double> elementEdges;    // every element edge of the solids
  double volume = 0.0;  // sum of the solid elements' volumes
  int solids = 0;
};

// Measures the mesh on the shape; `tolerance` is how far a node may lie off
// its edge or face.
mgr_MeshSizes mgr_MeasureSizes(bme_Mesh const& mesh, TopoDS_Shape const& shape, double tolerance);
// The shape's volume by BRepGProp.
double mgr_ShapeVolume(TopoDS_Shape const& shape);
// The shape's bounding-box diagonal.
double mgr_Diagonal(TopoDS_Shape const& shape);

// The faults of the sizes against the seed size h, one a line: an edge
// whose element edges have a median outside [low, high] * h (edges shorter
// than h / 2 are left out: a single element spans them) or any element edge
// beyond `most` * h; a face whose median element edge lies more than
// `faceTolerance` from h. Empty when none.
struct mgr_SizeLimits {
  double low = 0.7, high = 1.5, most = 2.0, faceTolerance = 0.15;
};
std::string mgr_SizeFaults(mgr_MeshSizes const& sizes, double h, mgr_SizeLimits const& limits = {});
