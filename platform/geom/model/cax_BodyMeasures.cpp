#include "cax_BodyMeasures.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <vector>

#include "gml_GeometricComponent.h"

int cax_Body_GetDimensionType(TopoDS_Shape const& shape) {
  if (shape.IsNull()) return 0;
  int bits = 0;
  if (TopExp_Explorer(shape, TopAbs_SOLID).More()) bits |= cax_HAS_SOLIDS;
  if (TopExp_Explorer(shape, TopAbs_FACE).More()) bits |= cax_HAS_FACES;
  if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() || TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More())
    bits |= cax_HAS_POINTS_OR_WIRES;
  return bits;
}

namespace {
// Points that stand for the body: its vertices, points along its edges and
// over its faces.
std::vector<gp_Pnt> SamplePoints(TopoDS_Shape const& shape) {
  std::vector<gp_Pnt> pts;
  for (TopExp_Explorer x(shape, TopAbs_VERTEX); x.More(); x.Next()) pts.push_back(BRep_Tool::Pnt(TopoDS::Vertex(x.Current())));
  for (TopExp_Explorer x(shape, TopAbs_EDGE); x.More(); x.Next()) {
    TopoDS_Edge const& e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    BRepAdaptor_Curve c(e);
    for (int i = 1; i < 8; ++i) pts.push_back(c.Value(c.FirstParameter() + i * (c.LastParameter() - c.FirstParameter()) / 8));
  }
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
    BRepAdaptor_Surface s(TopoDS::Face(x.Current()));
    for (int i = 1; i < 4; ++i)
      for (int j = 1; j < 4; ++j)
        pts.push_back(s.Value(s.FirstUParameter() + i * (s.LastUParameter() - s.FirstUParameter()) / 4,
                              s.FirstVParameter() + j * (s.LastVParameter() - s.FirstVParameter()) / 4));
  }
  return pts;
}
}  // namespace

bool cax_Body_IsPlanar(TopoDS_Shape const& shape, double tolerance) {
  if (shape.IsNull()) return true;
  if (TopExp_Explorer(shape, TopAbs_SOLID).More()) return false;
  try {
    std::vector<gp_Pnt> pts = SamplePoints(shape);
    if (pts.size() < 3) return true;
    // The plane through the first point, the point farthest from it and the
    // point farthest from the line through both.
    gp_Pnt const& a = pts.front();
    gp_Pnt b = a;
    for (gp_Pnt const& p : pts)
      if (p.SquareDistance(a) > b.SquareDistance(a)) b = p;
    if (a.Distance(b) <= tolerance) return true;
    gp_Vec ab(a, b);
    gp_Pnt c = a;
    double far = 0;
    for (gp_Pnt const& p : pts) {
      double d = gp_Vec(a, p).Crossed(ab).Magnitude() / ab.Magnitude();
      if (d > far) far = d, c = p;
    }
    if (far <= tolerance) return true;  // all on one line
    gp_Vec n = ab.Crossed(gp_Vec(a, c));
    n.Normalize();
    for (gp_Pnt const& p : pts)
      if (std::abs(gp_Vec(a, p).Dot(n)) > tolerance) return false;
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}

bool cax_Body_GetBodyBox(TopoDS_Shape const& shape, double box[6]) {
  if (shape.IsNull()) return false;
  Bnd_Box b;
  BRepBndLib::AddOptimal(shape, b, Standard_False, Standard_False);
  if (b.IsVoid()) return false;
  gsl_BBox t = gml_TightBox(b);
  box[0] = t.Low().x(), box[1] = t.Low().y(), box[2] = t.Low().z();
  box[3] = t.High().x(), box[4] = t.High().y(), box[5] = t.High().z();
  return true;
}
