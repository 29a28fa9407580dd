// The surface of a face as the free meshers evaluate it. Planar faces take
// a direct road; its points, normals and projections must be those of the
// kernel's general evaluators to the last bit, since the meshes made on
// planes follow every rounding of them.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "gml_FaceFacets.h"
#include "gml_GeometricModel.h"

namespace {

// Planes in a dozen placements, every other face reversed, every third one
// moved by a location (those keep the general road); random points near
// and far from the face, searched from random parameters.
TEST(gml_FaceSurface, APlaneAnswersAsTheKernelsGeneralEvaluatorsDo) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> d(-3.0, 3.0);
  int located = 0;
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    gp_Pln const pln =
        f == 0 ? gp_Pln() : gp_Pln(gp_Pnt(d(rng), d(rng), d(rng)), gp_Dir(d(rng), d(rng), d(rng) + 0.01));
    TopoDS_Face face = BRepBuilderAPI_MakeFace(pln, -1.0, 2.0, -1.5, 1.0).Face();
    if (f % 2) face.Reverse();
    if (f % 3 == 2) {
      gp_Trsf move;
      move.SetTranslation(gp_Vec(d(rng), d(rng), d(rng)));
      face.Move(TopLoc_Location(move));
    }
    gml_GeometricModel model{TopoDS_Shape(face)};
    gml_FaceGI const* gi = model.GetFace(1);
    ASSERT_NE(gi, nullptr);
    TopoDS_Face const shape = TopoDS::Face(gi->Shape());
    located += shape.Location().IsIdentity() ? 0 : 1;
    gml_FaceSurface const surface(gi);
    EXPECT_TRUE(surface.IsPlane());
    BRepAdaptor_Surface const adaptor(shape, false);
    ShapeAnalysis_Surface analysis(BRep_Tool::Surface(shape));
    double const tolerance = std::max(1e-9, BRep_Tool::Tolerance(shape) * 0.1);
    gp_Pln const placed = adaptor.Plane();
    for (int i = 0; i < 2000; ++i) {
      gp_Pnt const q(d(rng), d(rng), d(rng));
      double u = d(rng), v = d(rng);
      gp_Pnt2d const uv = analysis.NextValueOfUV(gp_Pnt2d(u, v), q, tolerance);
      gsl_Vector const at = surface.Project(gsl_Vector{q.X(), q.Y(), q.Z()}, u, v);
      ASSERT_EQ(u, uv.X());
      ASSERT_EQ(v, uv.Y());
      gp_Pnt const r = adaptor.Value(u, v);
      ASSERT_EQ(at[0], r.X());
      ASSERT_EQ(at[1], r.Y());
      ASSERT_EQ(at[2], r.Z());
      EXPECT_LT(placed.Distance(gp_Pnt(at[0], at[1], at[2])), 1e-12);
      gsl_Vector const p = surface.Point(u, v);
      ASSERT_EQ(p[0], r.X());
      ASSERT_EQ(p[1], r.Y());
      ASSERT_EQ(p[2], r.Z());
      gp_Pnt o;
      gp_Vec du, dv;
      adaptor.D1(u, v, o, du, dv);
      gp_Vec n = du.Crossed(dv);
      n.Normalize();
      if (shape.Orientation() == TopAbs_REVERSED) n.Reverse();
      gsl_Vector const normal = surface.Normal(u, v);
      ASSERT_EQ(normal[0], n.X());
      ASSERT_EQ(normal[1], n.Y());
      ASSERT_EQ(normal[2], n.Z());
    }
  }
  EXPECT_GT(located, 0);
}

// The sides of a cone, a ball and a cylinder, and the flat faces: the
// surface shrinks to a point at the cone's apex and at the ball's poles,
// also up to six rounding steps past them along the other parameter (a
// point read back from a file may lie there), at every parameter round;
// nowhere else on a grid over each face.
TEST(gml_FaceSurface, ShrinksAtAnApexAndAtThePolesOnly) {
  struct Solid {
    char const* name;
    TopoDS_Shape shape;
    std::vector<gp_Pnt> points;  // where the curved face shrinks
  };
  Solid const solids[] = {
      {"cone", BRepPrimAPI_MakeCone(15.0, 0.0, 30.0).Shape(), {gp_Pnt(0.0, 0.0, 30.0)}},
      {"ball", BRepPrimAPI_MakeSphere(7.0).Shape(), {gp_Pnt(0.0, 0.0, 7.0), gp_Pnt(0.0, 0.0, -7.0)}},
      {"cylinder", BRepPrimAPI_MakeCylinder(4.0, 9.0).Shape(), {}}};
  for (Solid const& solid : solids) {
    SCOPED_TRACE(solid.name);
    gml_GeometricModel model{solid.shape};
    int shrunk = 0;
    for (int f = 1; model.GetFace(f) != nullptr; ++f) {
      gml_FaceGI const* gi = model.GetFace(f);
      TopoDS_Face const face = TopoDS::Face(gi->Shape());
      BRepAdaptor_Surface const adaptor(face, false);
      gml_FaceSurface const surface(gi);
      double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      for (gp_Pnt const& point : adaptor.GetType() == GeomAbs_Plane ? std::vector<gp_Pnt>() : solid.points) {
        double u = 0.0, v = 0.0;
        if (adaptor.GetType() == GeomAbs_Cone)
          ElSLib::Parameters(adaptor.Cone(), point, u, v);
        else
          ElSLib::Parameters(adaptor.Sphere(), point, u, v);
        for (int k = 0; k <= 8; ++k) {
          double const around = u0 + (u1 - u0) * k / 8.0;
          double w = v;
          for (int step = 0; step < 6; ++step) w = std::nextafter(w, -1e300);
          for (int step = -6; step <= 6; ++step, w = std::nextafter(w, 1e300)) {
            EXPECT_TRUE(surface.Shrinks(around, w)) << around << ", " << step << " steps";
            ++shrunk;
          }
        }
      }
      for (int i = 0; i <= 8; ++i)
        for (int j = 1; j < 8; ++j) {
          double const u = u0 + (u1 - u0) * i / 8.0, v = v0 + (v1 - v0) * j / 8.0;
          EXPECT_FALSE(surface.Shrinks(u, v)) << "face " << f << " at " << u << ", " << v;
        }
    }
    EXPECT_EQ(shrunk, int(solid.points.size()) * 9 * 13);
  }
}

}  // namespace
