#include "gml_Measures.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_CLProps.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <gp_Elips.hxx>

#include "gml_ToolGeometry.h"

namespace {
TopoDS_Shape Placed(TopoDS_Shape const& shape, gsl_Matrix const& place) {
  if (place.IsIdentity()) return shape;
  return shape.Moved(TopLoc_Location(gml_ToTrsf(place)));
}

bool Closest(TopoDS_Shape const& a, TopoDS_Shape const& b, gml_Approach& out) {
  out = gml_Approach();
  try {
    BRepExtrema_DistShapeShape dist(a, b);
    if (!dist.IsDone() || dist.NbSolution() < 1) return false;
    gp_Pnt const p = dist.PointOnShape1(1), q = dist.PointOnShape2(1);
    out.from = gsl_Point(p.X(), p.Y(), p.Z());
    out.to = gsl_Point(q.X(), q.Y(), q.Z());
    return true;
  } catch (Standard_Failure const&) {
    return false;
  }
}
}  // namespace

bool gml_MassProperties(gml_GeometricComponent const& gc, double relativeAccuracy, double& measure,
                        gsl_Point& centroid) {
  measure = 0.0;
  centroid = gsl_Point();
  double const eps = relativeAccuracy > 0.0 ? relativeAccuracy : 1e-6;
  try {
    GProp_GProps props;
    switch (gc.Kind()) {
      case gml_EdgeKind:
      case gml_CoedgeKind:
        BRepGProp::LinearProperties(gc.Shape(), props);
        break;
      case gml_FaceKind:
        BRepGProp::SurfaceProperties(gc.Shape(), props, eps);
        break;
      case gml_CellKind:
        BRepGProp::VolumeProperties(gc.Shape(), props, eps);
        break;
      default:
        return false;
    }
    measure = props.Mass();
    if (measure != 0.0) {
      gp_Pnt const c = props.CentreOfMass();
      centroid = gsl_Point(c.X(), c.Y(), c.Z());
    }
    return true;
  } catch (Standard_Failure const&) {
    measure = 0.0;
    return false;
  }
}

double gml_CurvatureAt(gml_EdgeGI const& edge, double t) {
  if (edge.IsDegenerate()) return 0.0;
  try {
    BRepAdaptor_Curve curve(TopoDS::Edge(edge.Shape()));
    BRepLProp_CLProps props(curve, t, 2, 1e-9);
    if (!props.IsTangentDefined()) return 0.0;
    double const k = props.Curvature();
    return std::isfinite(k) ? k : 0.0;
  } catch (Standard_Failure const&) {
    return 0.0;
  }
}

double gml_EllipseRatio(gml_EdgeGI const& edge) {
  int const kind = edge.CurveKind();
  if (kind == gml_CircleCurve) return 1.0;
  if (kind != gml_EllipseCurve) return 0.0;
  try {
    gp_Elips const e = BRepAdaptor_Curve(TopoDS::Edge(edge.Shape())).Ellipse();
    return e.MajorRadius() > 0.0 ? e.MinorRadius() / e.MajorRadius() : 0.0;
  } catch (Standard_Failure const&) {
    return 0.0;
  }
}

bool gml_ClosestApproach(gml_EdgeGI const& a, gsl_Matrix const& placeA, gml_EdgeGI const& b,
                         gsl_Matrix const& placeB, gml_Approach& out) {
  return Closest(Placed(a.Shape(), placeA), Placed(b.Shape(), placeB), out);
}

bool gml_ClosestApproach(gml_EdgeGI const& a, gsl_Matrix const& placeA, gsl_Point const& point, gml_Approach& out) {
  TopoDS_Shape const vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(point.x(), point.y(), point.z())).Vertex();
  return Closest(Placed(a.Shape(), placeA), vertex, out);
}
