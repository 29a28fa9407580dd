// findAt on faces of periodic surfaces whose parameter range crosses the
// surface's seam: the parameters of a point come in the surface's own period
// and must be brought into the face's range before it is classified.
#include <gtest/gtest.h>

#include <cmath>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>

#include "gml_GeometricModel.h"

namespace {
double const pi = M_PI;

struct SeamCase {
  char const* name;
  Handle(Geom_Surface) (*surface)();
  double u0, u1, v0, v1;
};

Handle(Geom_Surface) Cylinder() { return new Geom_CylindricalSurface(gp_Ax3(), 1.0); }
Handle(Geom_Surface) Cone() { return new Geom_ConicalSurface(gp_Ax3(), pi / 6, 1.0); }
Handle(Geom_Surface) Torus() { return new Geom_ToroidalSurface(gp_Ax3(), 3.0, 1.0); }

class SeamCrossingFace : public ::testing::TestWithParam<SeamCase> {};

// Every point of a 12 x 12 grid inside the face finds it; points of the same
// surface just outside the face's range (on both sides of it) find nothing.
TEST_P(SeamCrossingFace, FindsEveryPointInsideAndNoneOutside) {
  SeamCase const& c = GetParam();
  Handle(Geom_Surface) s = c.surface();
  BRepBuilderAPI_MakeFace make(s, c.u0, c.u1, c.v0, c.v1, 1e-7);
  ASSERT_TRUE(make.IsDone());
  gml_GeometricModel model(TopoDS_Shape(make.Face()));
  ASSERT_EQ(model.NumberOf(gml_FaceKind), 1);
  int const n = 12;
  int missed = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double u = c.u0 + (c.u1 - c.u0) * (i + 0.5) / n, v = c.v0 + (c.v1 - c.v0) * (j + 0.5) / n;
      gp_Pnt p = s->Value(u, v);
      if (!model.FindAt(gml_FaceKind, gsl_Point(p.X(), p.Y(), p.Z()))) {
        ++missed;
        ADD_FAILURE() << "missed at u " << u << ", v " << v;
      }
    }
  EXPECT_EQ(missed, 0);
  double const away = 0.3;
  for (double u : {c.u0 - away, c.u1 + away})
    for (int j = 0; j < n; ++j) {
      double v = c.v0 + (c.v1 - c.v0) * (j + 0.5) / n;
      gp_Pnt p = s->Value(u, v);
      EXPECT_EQ(model.FindAt(gml_FaceKind, gsl_Point(p.X(), p.Y(), p.Z())), nullptr) << "u " << u << ", v " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Periodic, SeamCrossingFace,
    ::testing::Values(SeamCase{"HalfCylinder", &Cylinder, 1.5 * pi, 2.5 * pi, 0.0, 2.0},
                      SeamCase{"NegativeStartCylinder", &Cylinder, -0.5 * pi, 0.5 * pi, 0.0, 2.0},
                      SeamCase{"Cone", &Cone, 1.5 * pi, 2.5 * pi, 0.0, 1.0},
                      SeamCase{"TorusAcrossBothSeams", &Torus, 1.75 * pi, 2.25 * pi, 1.5 * pi, 2.5 * pi}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
