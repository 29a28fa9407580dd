#pragma once
// Moving mesh nodes onto the geometry they lie on: the closest point of an
// edge's curve (GeomAPI_ProjectPointOnCurve) or of a face's surface
// (GeomAPI_ProjectPointOnSurf). The shapes are the kernel's own; the mesh
// keeps no geometry.
#include <memory>
#include <vector>

#include "bme_NodeData.h"

class TopoDS_Edge;
class TopoDS_Face;
class TopoDS_Shape;

// Moves the node to the closest point of the edge's curve within the
// edge's range; its curve parameter goes to `param`. False (the node
// unmoved) for an edge without a curve or when no point is found.
bool msh_ProjectNodeOntoCurve(bme_NodeData& nodes, int node, TopoDS_Edge const& edge, double* param = nullptr);
// Moves each listed node to the closest point of the face's surface and
// stores its surface parameters; answers how many moved.
int msh_ProjectNodesOntoSurface(bme_NodeData& nodes, std::vector<int> const& list, TopoDS_Face const& face);
// The point of a vertex, edge or face nearest to `point` (an edge within
// its range, a face on its surface within its parameter bounds); false,
// `out` untouched, for another kind of shape or when the kernel finds no
// point.
bool msh_ClosestPointOnShape(TopoDS_Shape const& shape, double const point[3], double out[3]);

// The same for many points onto one shape: the kernel's projector is set
// up once.
class msh_ShapeProjector {
public:
  explicit msh_ShapeProjector(TopoDS_Shape const& shape);
  ~msh_ShapeProjector();
  msh_ShapeProjector(msh_ShapeProjector const&) = delete;
  msh_ShapeProjector& operator=(msh_ShapeProjector const&) = delete;
  // False for a shape that is not a vertex, edge or face (or has no curve
  // or surface).
  bool IsUsable() const;
  bool Project(double const point[3], double out[3]);

private:
  struct Kernel;
  std::unique_ptr<Kernel> kernel_;
};
