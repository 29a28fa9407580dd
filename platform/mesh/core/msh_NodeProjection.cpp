// Node projection onto the geometry a node lies on: the closest point of an
// edge's curve or of a face's surface.
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include "msh_NodeProjection.h"

bool msh_ProjectNodeOntoCurve(bme_NodeData& nodes, int node, TopoDS_Edge const& edge, double* param) {
  if (node < 0 || node >= nodes.NumNodes() || edge.IsNull()) return false;
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) return false;
  double const* c = nodes.Coords(node);
  try {
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(c[0], c[1], c[2]), curve, first, last);
    if (projection.NbPoints() == 0) return false;
    gp_Pnt p = projection.NearestPoint();
    nodes.SetCoords(node, p.X(), p.Y(), p.Z());
    if (param) *param = projection.LowerDistanceParameter();
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

int msh_ProjectNodesOntoSurface(bme_NodeData& nodes, std::vector<int> const& list, TopoDS_Face const& face) {
  if (face.IsNull()) return 0;
  Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return 0;
  GeomAPI_ProjectPointOnSurf projection;
  int moved = 0;
  for (int node : list) {
    if (node < 0 || node >= nodes.NumNodes()) continue;
    double const* c = nodes.Coords(node);
    try {
      projection.Init(gp_Pnt(c[0], c[1], c[2]), surface);
      if (projection.NbPoints() == 0) continue;
      gp_Pnt p = projection.NearestPoint();
      double u = 0.0, v = 0.0;
      projection.LowerDistanceParameters(u, v);
      nodes.SetCoords(node, p.X(), p.Y(), p.Z());
      nodes.SetParameters(node, u, v, 0.0);
      ++moved;
    } catch (Standard_Failure const&) {
    }
  }
  return moved;
}

bool msh_ClosestPointOnShape(TopoDS_Shape const& shape, double const point[3], double out[3]) {
  if (shape.IsNull()) return false;
  gp_Pnt const at(point[0], point[1], point[2]);
  try {
    gp_Pnt p;
    switch (shape.ShapeType()) {
    case TopAbs_VERTEX:
      p = BRep_Tool::Pnt(TopoDS::Vertex(shape));
      break;
    case TopAbs_EDGE: {
      double first = 0.0, last = 0.0;
      Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(shape), first, last);
      if (curve.IsNull()) return false;
      GeomAPI_ProjectPointOnCurve projection(at, curve, first, last);
      // Without a foot inside the range the nearer end is the closest point.
      gp_Pnt const a = curve->Value(first), b = curve->Value(last);
      p = at.Distance(a) <= at.Distance(b) ? a : b;
      if (projection.NbPoints() > 0 && projection.LowerDistance() < at.Distance(p)) p = projection.NearestPoint();
      break;
    }
    case TopAbs_FACE: {
      Handle(Geom_Surface) surface = BRep_Tool::Surface(TopoDS::Face(shape));
      if (surface.IsNull()) return false;
      GeomAPI_ProjectPointOnSurf projection(at, surface);
      if (projection.NbPoints() == 0) return false;
      p = projection.NearestPoint();
      break;
    }
    default:
      return false;
    }
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = p.Z();
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}
