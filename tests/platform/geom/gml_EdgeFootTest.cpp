// Normals and feet of faces read near their edges through the edges'
// curves on the faces, against the surface searches of the face itself
// (closest points, normals at points, the distance to the bounded face):
// on every edge of a box with a rounded edge, that box made of splines,
// moved by a placement, and a drilled box, at both sides of each edge. A
// foot found on the face lies where the face's own search finds it; one
// found off the face is off it by the face's own distance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "tst_Geometry.h"

namespace {

TopoDS_Shape Rounded() {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
    gp_Pnt const mid = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
    if (std::abs(mid.X() - 2) < 1e-9 && std::abs(mid.Z() - 2) < 1e-9) fillet.Add(0.5, TopoDS::Edge(e.Current()));
  }
  return fillet.Shape();
}

TopoDS_Shape Moved(TopoDS_Shape const& shape) {
  gp_Trsf move;
  move.SetRotation(gp_Ax1(gp_Pnt(1, 0, 0), gp_Dir(1, 1, 1)), 0.7);
  move.SetTranslationPart(gp_Vec(3, -2, 5));
  return BRepBuilderAPI_Transform(shape, move, false).Shape();
}

}  // namespace

TEST(gml_FootNearEdge, AgreesWithTheFacesOwnSearchesOnEveryEdge) {
  struct Body {
    char const* name;
    TopoDS_Shape shape;
  } const bodies[] = {{"rounded box", Rounded()},
                      {"rounded box of splines", BRepBuilderAPI_NurbsConvert(Rounded()).Shape()},
                      {"moved rounded box", Moved(Rounded())},
                      {"drilled box", tst_Body(tst_BoxWithHole)}};
  for (Body const& body : bodies) {
    gml_GeometricModel model(body.shape);
    int inside = 0, outside = 0, unknown = 0;
    for (int i = 1; i <= model.NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = model.GetEdge(i);
      if (e->IsDegenerate()) continue;
      gml_Range const r = e->ParamRange();
      for (double share : {0.3, 0.5}) {
        double const t = r.low + share * (r.high - r.low);
        gsl_Point const p = e->PointAt(t);
        gsl_Vector const along = e->TangentAt(t);
        for (gml_FaceGI const* f : e->Faces()) {
          std::string const where = std::string(body.name) + ", edge " + std::to_string(i) + ", face " +
                                    std::to_string(f->GetGCIndex());
          gsl_Vector const normal = gml_FaceNormalOnEdge(f, e, t);
          EXPECT_NEAR((normal - f->NormalAtPoint(p)).Length(), 0.0, 1e-6) << where;
          gsl_Vector const across = normal.Cross(along).Normalized();
          for (double step : {-0.1, 0.1}) {
            gsl_Point const target = p + across * step;
            gsl_Point foot;
            gsl_Vector footNormal;
            gml_EdgeFoot const answer = gml_FootNearEdge(f, e, t, target, 1e-4, foot, footNormal);
            gsl_Point const closest = f->ClosestPoint(target);
            if (answer == gml_EdgeFoot::Inside) {
              ++inside;
              EXPECT_NEAR((foot - closest).Length(), 0.0, 1e-6) << where;
              EXPECT_LE(f->DistanceTo(foot), 1e-4) << where;
              EXPECT_NEAR((footNormal - f->NormalAtPoint(foot)).Length(), 0.0, 1e-6) << where;
            } else if (answer == gml_EdgeFoot::Outside) {
              ++outside;
              EXPECT_GT(f->DistanceTo(closest), 1e-4) << where;
            } else {
              ++unknown;
            }
          }
        }
      }
    }
    // Each edge has its two faces on one side of it each. A step finds no
    // foot only where it leaves a spline surface's range (the faces of
    // splines span theirs whole), never on the analytic bodies.
    EXPECT_GT(inside, 0) << body.name;
    EXPECT_GT(outside + unknown, 0) << body.name;
    if (std::string(body.name) != "rounded box of splines") EXPECT_EQ(unknown, 0) << body.name;
  }
}
