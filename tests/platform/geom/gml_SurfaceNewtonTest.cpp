// Closest points of numeric surfaces by Newton's method from a neighbour's
// answer, checked against the kernel's own projection (GeomAPI), and the
// face's closest points on the ruled sides of a tapered block, whose
// boundary nodes all lie on knots of a degree-one patch.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_SurfaceNewton.h"

namespace {

TopoDS_Shape Loft(bool ruled, std::vector<std::pair<double, double>> const& sections) {
  BRepOffsetAPI_ThruSections loft(true, ruled);
  for (auto const& [h, z] : sections)
    loft.AddWire(BRepBuilderAPI_MakePolygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true)
                     .Wire());
  loft.Build();
  return loft.Shape();
}

Handle(Geom_Surface) FirstNumericSurface(TopoDS_Shape const& shape) {
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
    Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(e.Current()));
    if (gml_IsNumericSurface(GeomAdaptor_Surface(s).GetType())) return s;
  }
  return nullptr;
}

Handle(Geom_Curve) Bezier(std::vector<gp_Pnt> const& poles) {
  TColgp_Array1OfPnt array(1, int(poles.size()));
  for (std::size_t i = 0; i < poles.size(); ++i) array.SetValue(int(i) + 1, poles[i]);
  return new Geom_BezierCurve(array);
}

struct Surface {
  char const* name;
  Handle(Geom_Surface) surface;
};

std::vector<Surface> Surfaces() {
  return {
      {"a ruled loft's degree-one side", FirstNumericSurface(Loft(true, {{1.0, 0.0}, {0.5, 1.5}}))},
      {"a smooth loft's curved side", FirstNumericSurface(Loft(false, {{1.0, 0.0}, {0.6, 0.8}, {0.9, 1.6}}))},
      {"a Bezier profile turned about z",
       new Geom_SurfaceOfRevolution(Bezier({gp_Pnt(1, 0, 0), gp_Pnt(1.6, 0, 0.5), gp_Pnt(0.8, 0, 1.2), gp_Pnt(1.2, 0, 2)}),
                                    gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)))},
      {"an arc extruded",
       new Geom_SurfaceOfLinearExtrusion(
           new Geom_TrimmedCurve(new Geom_Circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.5), 0.2, 2.0),
           gp_Dir(0.2, 0, 1))},
  };
}

// A surface's adaptor over its bounds, an infinite v range cut to 0..1.
struct BoundedSurface {
  explicit BoundedSurface(Handle(Geom_Surface) const& surface) {
    surface->Bounds(u0, u1, v0, v1);
    if (Precision::IsInfinite(v1)) v0 = 0.0, v1 = 1.0;
    adaptor.Load(surface, u0, u1, v0, v1);
  }
  GeomAdaptor_Surface adaptor;
  double u0, u1, v0, v1;
};

}  // namespace

// A 13 x 13 grid of points on each surface and off it along the normal,
// walked row by row, each search started from the last answer: every one
// converges, to the kernel's projection of the point.
TEST(SurfaceNewton, FindsTheKernelsClosestPointFromTheLastAnswer) {
  for (Surface const& s : Surfaces()) {
    SCOPED_TRACE(s.name);
    ASSERT_FALSE(s.surface.IsNull());
    BoundedSurface bounded(s.surface);
    GeomAdaptor_Surface& adaptor = bounded.adaptor;
    double const u0 = bounded.u0, u1 = bounded.u1, v0 = bounded.v0, v1 = bounded.v1;
    gp_Pnt2d uv(u0, v0);
    int found = 0;
    for (int a = 0; a <= 12; ++a)
      for (int b = 0; b <= 12; ++b) {
        double const u = u0 + (u1 - u0) * (0.1 + 0.8 * a / 12.0), v = v0 + (v1 - v0) * (0.1 + 0.8 * b / 12.0);
        GeomLProp_SLProps props(s.surface, u, v, 1, 1e-9);
        ASSERT_TRUE(props.IsNormalDefined());
        double const off = 0.02 * ((a + b) % 5 - 2);
        gp_Pnt const p = props.Value().Translated(gp_Vec(props.Normal()) * off);
        ASSERT_TRUE(gml_NewtonClosestParams(adaptor, p, 1e-9, uv)) << "point " << a << ", " << b;
        ++found;
        GeomAPI_ProjectPointOnSurf kernel(p, s.surface, u0, u1, v0, v1);
        ASSERT_GE(kernel.NbPoints(), 1);
        EXPECT_LT(adaptor.Value(uv.X(), uv.Y()).Distance(kernel.NearestPoint()), 1e-7) << "point " << a << ", " << b;
      }
    EXPECT_EQ(found, 169);
  }
}

// A point whose foot lies beyond the surface's range is no answer of the
// walk: false, the parameters as they were (the caller searches the whole
// surface).
TEST(SurfaceNewton, RefusesAFootBeyondTheRange) {
  for (Surface const& s : Surfaces()) {
    SCOPED_TRACE(s.name);
    BoundedSurface bounded(s.surface);
    GeomAdaptor_Surface& adaptor = bounded.adaptor;
    double const u0 = bounded.u0, u1 = bounded.u1, v0 = bounded.v0, v1 = bounded.v1;
    if (adaptor.IsUPeriodic()) continue;
    // Beyond the end u = u1, along the tangent there.
    gp_Pnt p;
    gp_Vec du, dv;
    adaptor.D1(u1, 0.5 * (v0 + v1), p, du, dv);
    gp_Pnt const beyond = p.Translated(du.Normalized() * 0.5);
    gp_Pnt2d uv(0.5 * (u0 + u1), 0.5 * (v0 + v1));
    EXPECT_FALSE(gml_NewtonClosestParams(adaptor, beyond, 1e-9, uv));
    EXPECT_EQ(uv.X(), 0.5 * (u0 + u1));
    EXPECT_EQ(uv.Y(), 0.5 * (v0 + v1));
  }
}

// The walk that may stop at the range's end: from points beyond each end
// of each surface that is not periodic there (13 places along the end, a
// step out along the tangent and off along the normal), its answer lies
// on that end, at the kernel's projection onto the end's iso-curve; from
// points beyond a corner, at the corner; from points near the surface
// started near their feet, whose walks meet no end, the plain walk's
// answer to the bit.
TEST(SurfaceNewton, InRangeFindsTheFootOnTheEndBeyondWhichAPointLies) {
  for (Surface const& s : Surfaces()) {
    SCOPED_TRACE(s.name);
    BoundedSurface bounded(s.surface);
    GeomAdaptor_Surface& adaptor = bounded.adaptor;
    double const u0 = bounded.u0, u1 = bounded.u1, v0 = bounded.v0, v1 = bounded.v1;
    int ends = 0;
    for (int k = 0; k < 4; ++k) {
      bool const alongU = k < 2;  // the end is u = u0 or u1, else v = v0 or v1
      if (alongU ? adaptor.IsUPeriodic() : adaptor.IsVPeriodic()) continue;
      ++ends;
      double const end = k == 0 ? u0 : k == 1 ? u1 : k == 2 ? v0 : v1;
      double const out = k % 2 == 0 ? -1.0 : 1.0;
      for (int a = 0; a <= 12; ++a) {
        double const w = alongU ? v0 + (v1 - v0) * (0.1 + 0.8 * a / 12.0) : u0 + (u1 - u0) * (0.1 + 0.8 * a / 12.0);
        double const u = alongU ? end : w, v = alongU ? w : end;
        GeomLProp_SLProps props(s.surface, u, v, 1, 1e-9);
        ASSERT_TRUE(props.IsNormalDefined());
        gp_Pnt at;
        gp_Vec du, dv;
        adaptor.D1(u, v, at, du, dv);
        gp_Vec const tangent = (alongU ? du : dv).Normalized() * out;
        gp_Pnt const p = at.Translated(tangent * 0.1 + gp_Vec(props.Normal()) * (0.01 * (a % 5 - 2)));
        gp_Pnt2d uv(0.5 * (u0 + u1), 0.5 * (v0 + v1));
        ASSERT_TRUE(gml_NewtonClosestParamsInRange(adaptor, p, 1e-9, uv)) << "end " << k << ", place " << a;
        EXPECT_EQ(alongU ? uv.X() : uv.Y(), end) << "end " << k << ", place " << a;
        Handle(Geom_Curve) const iso = alongU ? s.surface->UIso(end) : s.surface->VIso(end);
        GeomAPI_ProjectPointOnCurve kernel(p, iso);
        ASSERT_GE(kernel.NbPoints(), 1);
        EXPECT_LT(adaptor.Value(uv.X(), uv.Y()).Distance(kernel.NearestPoint()), 1e-7) << "end " << k << ", place " << a;
      }
    }
    EXPECT_GE(ends, 1);
    if (!adaptor.IsUPeriodic() && !adaptor.IsVPeriodic())
      for (double cu : {u0, u1})
        for (double cv : {v0, v1}) {
          gp_Pnt at;
          gp_Vec du, dv;
          adaptor.D1(cu, cv, at, du, dv);
          gp_Vec const away = du.Normalized() * (cu == u0 ? -0.1 : 0.1) + dv.Normalized() * (cv == v0 ? -0.1 : 0.1);
          gp_Pnt2d uv(0.5 * (u0 + u1), 0.5 * (v0 + v1));
          ASSERT_TRUE(gml_NewtonClosestParamsInRange(adaptor, at.Translated(away), 1e-9, uv)) << cu << " " << cv;
          EXPECT_EQ(uv.X(), cu);
          EXPECT_EQ(uv.Y(), cv);
        }
    for (int a = 0; a <= 12; ++a)
      for (int b = 0; b <= 12; ++b) {
        double const u = u0 + (u1 - u0) * (0.1 + 0.8 * a / 12.0), v = v0 + (v1 - v0) * (0.1 + 0.8 * b / 12.0);
        GeomLProp_SLProps props(s.surface, u, v, 1, 1e-9);
        gp_Pnt const p = props.Value().Translated(gp_Vec(props.Normal()) * (0.02 * ((a + b) % 5 - 2)));
        gp_Pnt2d plain(u + 0.02 * (u1 - u0), v - 0.02 * (v1 - v0)), ranged = plain;
        ASSERT_TRUE(gml_NewtonClosestParams(adaptor, p, 1e-9, plain)) << "point " << a << ", " << b;
        ASSERT_TRUE(gml_NewtonClosestParamsInRange(adaptor, p, 1e-9, ranged)) << "point " << a << ", " << b;
        EXPECT_EQ(plain.X(), ranged.X()) << "point " << a << ", " << b;
        EXPECT_EQ(plain.Y(), ranged.Y()) << "point " << a << ", " << b;
      }
  }
}

// The closest points of an n x n grid of nodes of a tapered block's ruled
// sides (its boundary nodes on the patch's knots), for every n from 2 to
// 12, walked in mesh order and one by one, are the kernel's projections.
TEST(SurfaceNewton, ClosestPointsOfTheRuledSidesAreTheKernelsForEveryGrid) {
  gml_GeometricModel model(Loft(true, {{1.0, 0.0}, {0.5, 1.5}}));
  int sides = 0;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_FaceGI const* f = model.GetFace(i);
    if (f->SurfaceKind() != gml_BSplineSurface) continue;
    ++sides;
    Handle(Geom_Surface) const surface = BRep_Tool::Surface(TopoDS::Face(f->Shape()));
    gml_Range u, v;
    f->ParamRange(u, v);
    for (int n = 2; n <= 12; ++n) {
      std::vector<gsl_Point> points;
      for (int a = 0; a <= n; ++a)
        for (int b = 0; b <= n; ++b) {
          gsl_Point const on = f->PointAt(u.low + u.Length() * a / n, v.low + v.Length() * b / n);
          gsl_Vector const normal = f->NormalAt(u.low + u.Length() * a / n, v.low + v.Length() * b / n);
          // Inner nodes off the face, boundary nodes on it.
          double const off = a == 0 || b == 0 || a == n || b == n ? 0.0 : 0.05 * ((a + b) % 3 - 1);
          points.emplace_back(on.x() + off * normal.x(), on.y() + off * normal.y(), on.z() + off * normal.z());
        }
      std::vector<gsl_Point> const walked = f->ClosestPoints(points);
      ASSERT_EQ(walked.size(), points.size());
      for (std::size_t k = 0; k < points.size(); ++k) {
        gp_Pnt const p(points[k].x(), points[k].y(), points[k].z());
        GeomAPI_ProjectPointOnSurf kernel(p, surface);
        ASSERT_GE(kernel.NbPoints(), 1);
        gp_Pnt const q = kernel.NearestPoint();
        gsl_Point const expected(q.X(), q.Y(), q.Z());
        EXPECT_LT(walked[k].Distance(expected), 1e-7) << "face " << i << ", n " << n << ", node " << k;
        EXPECT_LT(f->ClosestPoint(points[k]).Distance(expected), 1e-7) << "face " << i << ", n " << n << ", node " << k;
      }
    }
  }
  EXPECT_EQ(sides, 4);
}
