#pragma once
// Sews the free edges of a body made of plane faces bounded by straight
// edges, in time near-linear in its size: vertices closer than the
// tolerance become one, a free edge is cut where such a vertex lies within
// the tolerance of its inside, and the pieces of free edges with the same
// two vertices become one edge of both faces. The faces so joined make
// shells, turned so that each edge runs both ways in its shell. Candidates
// are found through grids of cells, never by comparing all pairs.
//
//   gml_FreeEdgeSewing sewing(0.01);
//   if (sewing.Perform(body)) install(sewing.Result(), sewing.History());
//
// Perform answers false, making nothing, for any other body (a solid, a
// wire, a curved face or edge, an edge that would be used by three faces
// or would shrink to a point, a shell that cannot be turned consistently):
// the caller sews those with the kernel.
#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

class gml_FreeEdgeSewing {
public:
  explicit gml_FreeEdgeSewing(double tolerance) : tolerance_(tolerance) {}
  bool Perform(TopoDS_Shape const& body);
  // The faces in their shells (one shell or face alone, else a compound).
  TopoDS_Shape const& Result() const { return result_; }
  // Every face, edge and vertex of the body into what replaced it.
  Handle(BRepTools_History) const& History() const { return history_; }

private:
  double tolerance_;
  TopoDS_Shape result_;
  Handle(BRepTools_History) history_;
};
