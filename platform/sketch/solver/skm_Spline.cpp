#include "skm_Spline.h"

#include <Geom2dAPI_Interpolate.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

Handle(Geom2d_BSplineCurve) skm_SplineThrough(std::vector<gp_Pnt2d> const& points, double tolerance) {
  int n = int(points.size());
  if (n < 2) return nullptr;
  try {
    bool closed = n > 2 && points.front().Distance(points.back()) <= tolerance;
    int m = closed ? n - 1 : n;
    Handle(TColgp_HArray1OfPnt2d) pts = new TColgp_HArray1OfPnt2d(1, m);
    for (int i = 0; i < m; ++i) pts->SetValue(i + 1, points[std::size_t(i)]);
    Geom2dAPI_Interpolate it(pts, closed, tolerance);
    it.Perform();
    return it.IsDone() ? it.Curve() : nullptr;
  } catch (Standard_Failure const&) {
    return nullptr;
  }
}
