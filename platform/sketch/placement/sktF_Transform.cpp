#include "sktF_Transform.h"

#include <gp_Ax3.hxx>

#include <cmath>

#include "gml_BasePlacement.h"

namespace {
bool Finite(gsl_Point const& p) { return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z()); }
bool Finite(gsl_Vector const& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
}  // namespace

bool sktF_MakeTransform(gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                        skm_Matrix& matrix) {
  gsl_Vector n = plane.Direction(), up = upLine.Direction();
  if (!Finite(plane.PointOn()) || !Finite(n) || !Finite(up) || n.Length() <= skm_Sketch::kVectorTol) return false;
  n = n.Normalized();
  gsl_Vector inPlane = up - n * up.Dot(n);  // the up line seen in the plane
  if (inPlane.Length() <= skm_Sketch::kVectorTol * std::max(1.0, up.Length())) return false;
  inPlane = inPlane.Normalized();
  gsl_Vector side = n.Cross(inPlane);  // a quarter turn on from the up direction
  gsl_Vector x;
  switch (orientation) {
    case gml_RIGHT: x = inPlane; break;
    case gml_LEFT: x = -inPlane; break;
    case gml_TOP: x = -side; break;   // +y along up: x a quarter turn back
    case gml_BOTTOM: x = side; break;
    default: return false;
  }
  gsl_Point const& o = plane.PointOn();
  gp_Ax3 placed(gp_Pnt(o.X(), o.Y(), o.Z()), gp_Dir(n.x(), n.y(), n.z()), gp_Dir(x.x(), x.y(), x.z()));
  matrix.SetTransformation(placed, gp_Ax3());
  return true;
}

bool sktF_MakeTransformFromPath(gml_BaseSketch const& path, gsl_StLine const& upLine,
                                gml_SketchOrientation orientation, bool cut, skm_Matrix& matrix) {
  skm_Point p;
  skm_Vector t;
  if (!path.StartPoint(p) || !path.StartTangent(t) || t.Magnitude() <= skm_Sketch::kVectorTol) return false;
  p.Transform(path.GetTransform());
  t.Transform(path.GetTransform());
  if (cut) t.Reverse();
  return sktF_MakeTransform(gsl_Plane(gsl_Point(p.X(), p.Y(), p.Z()), gsl_Vector(t.X(), t.Y(), t.Z())), upLine,
                            orientation, matrix);
}

bool sktF_RealignSketch(ftr_Feature const*, ftr_FeatureList const*, gml_BaseSketch& sketch,
                        gml_BasePlacement& placement, gsl_Plane const& plane, gsl_StLine const& upLine,
                        gml_SketchOrientation& orientation, bool place) {
  skm_Matrix m;
  if (!sktF_MakeTransform(plane, upLine, orientation, m)) return false;
  sketch.SetTransform(m);
  if (place) placement.Place(m);
  return true;
}
