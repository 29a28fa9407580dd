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
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp.hxx>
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

// Steps of 0.1 to both sides across each face of each edge, at 0.3 and 0.5
// of the edge's range: each is handed to the visit with the edge, its
// parameter, the face, the face's normal there and the target point.
struct StepAcross {
  gml_EdgeGI const* e;
  double t;
  gml_FaceGI const* f;
  gsl_Vector normal;
  gsl_Point target;
  std::string where;
};

template <class Visit>
void ForEachStepAcross(gml_GeometricModel const& model, char const* body, Visit const& visit) {
  for (int i = 1; i <= model.NumberOfEdges(); ++i) {
    gml_EdgeGI const* e = model.GetEdge(i);
    if (e->IsDegenerate()) continue;
    gml_Range const r = e->ParamRange();
    for (double share : {0.3, 0.5}) {
      double const t = r.low + share * (r.high - r.low);
      gsl_Point const p = e->PointAt(t);
      gsl_Vector const along = e->TangentAt(t);
      for (gml_FaceGI const* f : e->Faces()) {
        gsl_Vector const normal = gml_FaceNormalOnEdge(f, e, t);
        gsl_Vector const across = normal.Cross(along).Normalized();
        for (double step : {-0.1, 0.1})
          visit(StepAcross{e, t, f, normal, p + across * step,
                           std::string(body) + ", edge " + std::to_string(i) + ", face " +
                               std::to_string(f->GetGCIndex()) + ", step " + std::to_string(step)});
      }
    }
  }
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
    ForEachStepAcross(model, body.name, [&](StepAcross const& a) {
      std::string const& where = a.where;
      EXPECT_NEAR((a.normal - a.f->NormalAtPoint(a.e->PointAt(a.t))).Length(), 0.0, 1e-6) << where;
      gsl_Point foot;
      gsl_Vector footNormal;
      gml_EdgeFoot const answer = gml_FootNearEdge(a.f, a.e, a.t, a.target, 1e-4, foot, footNormal);
      gsl_Point const closest = a.f->ClosestPoint(a.target);
      if (answer == gml_EdgeFoot::Inside) {
        ++inside;
        EXPECT_NEAR((foot - closest).Length(), 0.0, 1e-6) << where;
        EXPECT_LE(a.f->DistanceTo(foot), 1e-4) << where;
        EXPECT_NEAR((footNormal - a.f->NormalAtPoint(foot)).Length(), 0.0, 1e-6) << where;
      } else if (answer == gml_EdgeFoot::Outside) {
        ++outside;
        EXPECT_GT(a.f->DistanceTo(closest), 1e-4) << where;
      } else {
        ++unknown;
      }
    });
    // Each edge has its two faces on one side of it each. A step finds no
    // foot only where it leaves a spline surface's range (the faces of
    // splines span theirs whole), never on the analytic bodies.
    EXPECT_GT(inside, 0) << body.name;
    EXPECT_GT(outside + unknown, 0) << body.name;
    if (std::string(body.name) != "rounded box of splines") EXPECT_EQ(unknown, 0) << body.name;
  }
}

namespace {

// A loft from a circle to an ellipse: a spline side closed round, not
// periodic, its seam an end of its range that the opposite end meets.
TopoDS_Shape LoftedTube() {
  BRepOffsetAPI_ThruSections loft(true, false);
  loft.AddWire(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 2.0)).Edge()).Wire());
  loft.AddWire(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(0, 0, 4), gp::DZ()), 2.5, 1.5)).Edge()).Wire());
  loft.Build();
  return loft.Shape();
}

}  // namespace

// The same steps on the box of splines, on it moved and on the lofted
// tube, where a step off a face's end leaves its surface's range: the
// foot on the range's end is the face's own closest point, with its
// normal there; wherever the plain foot is found, the foot on the range
// is that one. A step across the tube's seam finds no foot on the range:
// the side goes on beyond it.
TEST(gml_FootNearEdge, AStepBeyondASplineFacesEndFindsItsFootOnThatEnd) {
  struct Body {
    char const* name;
    TopoDS_Shape shape;
    bool seam;
  } const bodies[] = {{"rounded box of splines", BRepBuilderAPI_NurbsConvert(Rounded()).Shape(), false},
                      {"moved rounded box of splines", Moved(BRepBuilderAPI_NurbsConvert(Rounded()).Shape()), false},
                      {"lofted tube", LoftedTube(), true}};
  for (Body const& body : bodies) {
    gml_GeometricModel model(body.shape);
    int beyond = 0, within = 0, seams = 0;
    ForEachStepAcross(model, body.name, [&](StepAcross const& a) {
      std::string const& where = a.where;
      gsl_Point foot, plain;
      gsl_Vector normal, plainNormal;
      double u = 0, v = 0, pu = 0, pv = 0;
      bool const found = gml_RangeFootNearEdge(a.f, a.e, a.t, a.target, foot, normal, u, v);
      if (gml_SurfaceFootNearEdge(a.f, a.e, a.t, a.target, plain, plainNormal, pu, pv)) {
        ++within;
        EXPECT_TRUE(found) << where;
        if (!found) return;
        EXPECT_NEAR((foot - plain).Length(), 0.0, 1e-9) << where;
        EXPECT_NEAR((normal - plainNormal).Length(), 0.0, 1e-9) << where;
        return;
      }
      if (!found) {
        ++seams;
        return;
      }
      ++beyond;
      double cu = 0, cv = 0;
      gsl_Point const closest = a.f->ClosestPoint(a.target, &cu, &cv);
      EXPECT_NEAR((foot - closest).Length(), 0.0, 1e-6) << where;
      EXPECT_NEAR((normal - a.f->NormalAt(cu, cv)).Length(), 0.0, 1e-6) << where;
    });
    EXPECT_GT(beyond, 0) << body.name;
    EXPECT_GT(within, 0) << body.name;
    if (body.seam)
      EXPECT_GT(seams, 0) << body.name;
    else
      EXPECT_EQ(seams, 0) << body.name;
  }
}
