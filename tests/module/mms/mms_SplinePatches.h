#pragma once
// Faces of numeric surfaces for the searches and meshes of the face tests: a
// ruled B-spline patch of degree one across (the kernel's own walk searches
// it whole from every knot), a bent bicubic patch with inner knots, the same
// patch placed by a location, and a revolved spline round its seam.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace mms_splines {

// Knots 0..n-1, the ends of multiplicity degree + 1.
inline void UniformKnots(int n, int degree, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
  for (int i = 1; i <= n; ++i) {
    knots(i) = double(i - 1);
    mults(i) = i == 1 || i == n ? degree + 1 : 1;
  }
}

inline TopoDS_Shape RuledPatch() {
  // Cubic along u over three spans, degree one along v, twisted.
  TColgp_Array2OfPnt poles(1, 6, 1, 2);
  double const z[6] = {0.0, 0.8, -0.4, 0.9, -0.2, 0.3};
  for (int i = 1; i <= 6; ++i) {
    poles(i, 1) = gp_Pnt(double(i - 1), 0.0, z[i - 1]);
    poles(i, 2) = gp_Pnt(double(i - 1) + 0.3, 2.0, -0.5 * z[i - 1] + 0.4);
  }
  TColStd_Array1OfReal uk(1, 4), vk(1, 2);
  TColStd_Array1OfInteger um(1, 4), vm(1, 2);
  UniformKnots(4, 3, uk, um);
  UniformKnots(2, 1, vk, vm);
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, uk, vk, um, vm, 3, 1);
  return BRepBuilderAPI_MakeFace(s, 1e-7).Face();
}

inline TopoDS_Shape BentPatch() {
  TColgp_Array2OfPnt poles(1, 5, 1, 5);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) {
      double const x = double(i - 1), y = double(j - 1);
      poles(i, j) = gp_Pnt(x + 0.2 * y, y, 0.6 * std::sin(1.3 * x) * std::cos(0.9 * y));
    }
  TColStd_Array1OfReal k(1, 3);
  TColStd_Array1OfInteger m(1, 3);
  UniformKnots(3, 3, k, m);
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, k, k, m, m, 3, 3);
  return BRepBuilderAPI_MakeFace(s, 1e-7).Face();
}

inline TopoDS_Shape PlacedBentPatch() {
  gp_Trsf t;
  t.SetRotation(gp_Ax1(gp_Pnt(1.0, 2.0, 0.0), gp_Dir(1.0, 1.0, 0.5)), 0.7);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5.0, -3.0, 2.0));
  return BentPatch().Moved(TopLoc_Location(shift * t));
}

inline TopoDS_Shape RevolvedSpline() {
  TColgp_Array1OfPnt poles(1, 5);
  double const r[5] = {1.0, 1.6, 0.9, 1.4, 1.1};
  for (int i = 1; i <= 5; ++i) poles(i) = gp_Pnt(r[i - 1], 0.0, double(i - 1));
  TColStd_Array1OfReal k(1, 3);
  TColStd_Array1OfInteger m(1, 3);
  UniformKnots(3, 3, k, m);
  Handle(Geom_BSplineCurve) profile = new Geom_BSplineCurve(poles, k, m, 3);
  TopoDS_Edge const edge = BRepBuilderAPI_MakeEdge(profile).Edge();
  TopoDS_Shape const revolved = BRepPrimAPI_MakeRevol(edge, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1))).Shape();
  TopExp_Explorer faces(revolved, TopAbs_FACE);
  return faces.More() ? faces.Current() : TopoDS_Shape();
}

}  // namespace mms_splines
