// The face sampler's searches started at the face's nearest corner: over a
// grid of each face's parameters, points a little off the surface on either
// side along its normal find their feet where they were made, as a search
// of the whole surface does. The faces are those whose searches are numeric:
// a ruled B-spline patch of degree one across (the kernel's own walk
// searches it whole from every knot), a bent bicubic patch with inner knots,
// the same patch placed by a location (its corners' parameters read through
// it), and a revolved spline round its seam.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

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

#include "gml_GeometricModel.h"
#include "mms_FaceSampler.h"

namespace {

// Knots 0..n-1, the ends of multiplicity degree + 1.
void UniformKnots(int n, int degree, TColStd_Array1OfReal& knots, TColStd_Array1OfInteger& mults) {
  for (int i = 1; i <= n; ++i) {
    knots(i) = double(i - 1);
    mults(i) = i == 1 || i == n ? degree + 1 : 1;
  }
}

TopoDS_Shape RuledPatch() {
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

TopoDS_Shape BentPatch() {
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

TopoDS_Shape PlacedBentPatch() {
  gp_Trsf t;
  t.SetRotation(gp_Ax1(gp_Pnt(1.0, 2.0, 0.0), gp_Dir(1.0, 1.0, 0.5)), 0.7);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(5.0, -3.0, 2.0));
  return BentPatch().Moved(TopLoc_Location(shift * t));
}

TopoDS_Shape RevolvedSpline() {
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

struct SamplerFace {
  char const* name;
  std::function<TopoDS_Shape()> make;
};

void PrintTo(SamplerFace const& f, std::ostream* os) { *os << f.name; }

class SamplerFromCorner : public ::testing::TestWithParam<SamplerFace> {};

TEST_P(SamplerFromCorner, FindsEveryFootOfAGrid) {
  TopoDS_Shape const shape = GetParam().make();
  ASSERT_FALSE(shape.IsNull());
  gml_GeometricModel model(shape);
  ASSERT_EQ(model.NumberOfFaces(), 1);
  gml_FaceGI const* face = model.GetFace(1);
  mms_FaceSampler grid(face);
  int const n = 8;
  double const offset = 0.02;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      double const u = grid.FaceU().low + (grid.FaceU().high - grid.FaceU().low) * i / n;
      double const v = grid.FaceV().low + (grid.FaceV().high - grid.FaceV().low) * j / n;
      gsl_Point const on = grid.PointAt(u, v);
      gsl_Vector const normal = grid.NormalAt(u, v);
      for (double side : {-1.0, 1.0}) {
        gsl_Point const p = on + normal * (side * offset);
        std::string const at = std::to_string(i) + "," + std::to_string(j) + (side > 0 ? " above" : " below");
        mms_FaceSampler fromCorner(face), whole(face);
        fromCorner.StartNear(p);
        double cu = 0.0, cv = 0.0, wu = 0.0, wv = 0.0;
        gsl_Point const foot = fromCorner.Project(p, cu, cv);
        gsl_Point const wholeFoot = whole.Project(p, wu, wv);
        EXPECT_LT(foot.Distance(on), 1e-6) << at;
        EXPECT_LT(foot.Distance(wholeFoot), 1e-6) << at;
        EXPECT_LT(fromCorner.PointAt(cu, cv).Distance(foot), 1e-9) << at;
        EXPECT_TRUE(fromCorner.Inside(cu, cv)) << at;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(NumericFaces, SamplerFromCorner,
                         ::testing::Values(SamplerFace{"RuledPatch", RuledPatch}, SamplerFace{"BentPatch", BentPatch},
                                           SamplerFace{"PlacedBentPatch", PlacedBentPatch},
                                           SamplerFace{"RevolvedSpline", RevolvedSpline}),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
