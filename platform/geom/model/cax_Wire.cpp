#include "cax_Wire.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include "cax_Body.h"

namespace {
TopoDS_Shape Offset(TopoDS_Wire const& wire, double distance, bool open, int corners) {
  BRepOffsetAPI_MakeOffset maker(wire, corners ? GeomAbs_Arc : GeomAbs_Intersection, open);
  maker.Perform(distance);
  return maker.IsDone() ? maker.Shape() : TopoDS_Shape();
}

double DistanceTo(TopoDS_Shape const& shape, gp_Pnt const& p) {
  BRepExtrema_DistShapeShape d(shape, BRepBuilderAPI_MakeVertex(p).Vertex());
  return d.IsDone() && d.NbSolution() > 0 ? d.Value() : -1.0;
}
}  // namespace

int cax_Wire_MakeOffsetCurve(TopoDS_Wire const& wire, double distance, gsl_Vector const& normal, int corners,
                             TopoDS_Shape& result) {
  result.Nullify();
  if (wire.IsNull() || !(distance > 0)) return cax_BadInputError;
  TopoDS_Shape made;
  bool const ok = cax_RunGuarded([&] {
    // The point that should lie on the offset: from the middle of the first
    // edge, `distance` to the left of its direction about the normal.
    BRepTools_WireExplorer it(wire);
    if (!it.More()) return false;
    TopoDS_Edge const& edge = it.Current();
    BRepAdaptor_Curve c(edge);
    double const u = (c.FirstParameter() + c.LastParameter()) / 2;
    gp_Pnt p;
    gp_Vec t;
    c.D1(u, p, t);
    if (edge.Orientation() == TopAbs_REVERSED) t.Reverse();
    gp_Vec left = gp_Vec(normal.x(), normal.y(), normal.z()).Crossed(t);
    if (left.Magnitude() < 1e-12) return false;
    gp_Pnt const target = p.Translated(left.Normalized() * distance);
    bool const open = !wire.Closed();
    // The kernel's side depends on the wire's sense: take the one that
    // passes the target.
    for (double d : {distance, -distance}) {
      TopoDS_Shape s = Offset(wire, d, open, corners);
      if (s.IsNull()) continue;
      double const off = DistanceTo(s, target);
      if (off >= 0 && off < 0.5 * distance) {
        made = s;
        return true;
      }
    }
    return false;
  });
  if (!ok || made.IsNull()) return cax_GetErrorNumber() ? cax_GetErrorNumber() : cax_KernelError;
  result = made;
  return 0;
}
