// Node projection onto the geometry a node lies on: the closest point of an
// edge's curve or of a face's surface.
#include <algorithm>

#include <BRepTools.hxx>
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

struct msh_ShapeProjector::Kernel {
  TopAbs_ShapeEnum kind = TopAbs_SHAPE;
  gp_Pnt vertex;
  Handle(Geom_Curve) curve;
  double first = 0.0, last = 0.0;
  GeomAPI_ProjectPointOnCurve onCurve;
  GeomAPI_ProjectPointOnSurf onSurface;
  Handle(Geom_Surface) surface;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  bool usable = false;
};

msh_ShapeProjector::msh_ShapeProjector(TopoDS_Shape const& shape) : kernel_(new Kernel) {
  if (shape.IsNull()) return;
  Kernel& k = *kernel_;
  k.kind = shape.ShapeType();
  try {
    switch (k.kind) {
    case TopAbs_VERTEX:
      k.vertex = BRep_Tool::Pnt(TopoDS::Vertex(shape));
      k.usable = true;
      break;
    case TopAbs_EDGE:
      k.curve = BRep_Tool::Curve(TopoDS::Edge(shape), k.first, k.last);
      if (k.curve.IsNull()) break;
      k.onCurve.Init(k.curve, k.first, k.last);
      k.usable = true;
      break;
    case TopAbs_FACE: {
      TopoDS_Face const& face = TopoDS::Face(shape);
      k.surface = BRep_Tool::Surface(face);
      if (k.surface.IsNull()) break;
      BRepTools::UVBounds(face, k.u0, k.u1, k.v0, k.v1);
      k.onSurface.Init(k.surface, k.u0, k.u1, k.v0, k.v1);
      k.usable = true;
      break;
    }
    default:
      break;
    }
  } catch (Standard_Failure const&) {
    k.usable = false;
  }
}

msh_ShapeProjector::~msh_ShapeProjector() = default;

bool msh_ShapeProjector::IsUsable() const { return kernel_->usable; }

bool msh_ShapeProjector::Project(double const point[3], double out[3]) {
  Kernel& k = *kernel_;
  if (!k.usable) return false;
  gp_Pnt const at(point[0], point[1], point[2]);
  try {
    gp_Pnt p = k.vertex;
    if (k.kind == TopAbs_EDGE) {
      k.onCurve.Perform(at);
      // Without a foot inside the range the nearer end is the closest point.
      gp_Pnt const a = k.curve->Value(k.first), b = k.curve->Value(k.last);
      p = at.Distance(a) <= at.Distance(b) ? a : b;
      if (k.onCurve.NbPoints() > 0 && k.onCurve.LowerDistance() < at.Distance(p)) p = k.onCurve.NearestPoint();
    } else if (k.kind == TopAbs_FACE) {
      k.onSurface.Perform(at);
      if (k.onSurface.NbPoints() > 0) {
        p = k.onSurface.NearestPoint();
      } else {
        // No foot within the bounds: the foot on the whole surface with its
        // parameters brought into the bounds.
        GeomAPI_ProjectPointOnSurf whole(at, k.surface);
        if (whole.NbPoints() == 0) return false;
        double u = 0, v = 0;
        whole.LowerDistanceParameters(u, v);
        p = k.surface->Value(std::min(k.u1, std::max(k.u0, u)), std::min(k.v1, std::max(k.v0, v)));
      }
    }
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = p.Z();
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

bool msh_ClosestPointOnShape(TopoDS_Shape const& shape, double const point[3], double out[3]) {
  msh_ShapeProjector projector(shape);
  return projector.Project(point, out);
}
