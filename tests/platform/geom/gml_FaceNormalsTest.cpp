// Normals of CAD faces asked for several points at once, against the
// faces' own surfaces at the edges' curves on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include "gml_GeometricModel.h"
#include "tst_Geometry.h"
#include "tst_Support.h"

namespace {

// The normals of a face at points along each of its edges, asked in one
// row, are those of the face's surface at the edge's own parameters on
// it (its curve on the face), on the real parts and on solids with poles,
// an apex and seams: within a fraction of a degree, where an edge of a
// file lies its tolerance off the surface.
TEST(FaceNormals, NormalsAlongAnEdgeAreTheSurfacesAtTheEdgesCurveOnTheFace) {
  std::vector<std::pair<std::string, TopoDS_Shape>> bodies = {
      {"sphere", BRepPrimAPI_MakeSphere(2.0).Shape()},
      {"torus", BRepPrimAPI_MakeTorus(3.0, 1.0).Shape()},
      {"cone", BRepPrimAPI_MakeCone(1.5, 0.0, 2.0).Shape()}};
  for (char const* file : {"screw.step", "linkrods.step", "mal_tige.brep"}) {
    std::string const path = tst_RealDataPath(file);
    if (!path.empty()) bodies.emplace_back(file, tst_ReadShape(path));
  }
  int compared = 0;
  for (auto const& [name, body] : bodies) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(body.IsNull());
    gml_GeometricModel m(body);
    for (int i = 1; i <= m.NumberOfFaces(); ++i) {
      gml_FaceGI const* face = m.GetFace(i);
      TopoDS_Face const f = TopoDS::Face(face->Shape());
      BRepAdaptor_Surface surface(f, false);
      for (gml_LoopGI const* loop : face->Loops())
        for (gml_CoedgeGI const* c : loop->Coedges()) {
          gml_EdgeGI const* e = c->Edge();
          if (e->IsDegenerate()) continue;
          double first = 0.0, last = 0.0;
          Handle(Geom2d_Curve) onFace = BRep_Tool::CurveOnSurface(TopoDS::Edge(c->Shape()), f, first, last);
          ASSERT_FALSE(onFace.IsNull());
          std::vector<double> params;
          std::vector<gsl_Point> points;
          for (int k = 0; k <= 32; ++k) {
            double const t = first + (last - first) * k / 32.0;
            params.push_back(t);
            points.push_back(e->PointAt(t));
          }
          std::vector<gsl_Vector> const normals = face->NormalsAtPoints(points);
          ASSERT_EQ(normals.size(), points.size());
          for (std::size_t k = 0; k < points.size(); ++k) {
            gp_Pnt p;
            gp_Vec du, dv;
            surface.D1(onFace->Value(params[k]).X(), onFace->Value(params[k]).Y(), p, du, dv);
            gp_Vec n = du.Crossed(dv);
            // No normal at a pole or an apex.
            if (n.Magnitude() < 1e-9 * std::max(1.0, du.Magnitude() * dv.Magnitude())) continue;
            if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
            n.Normalize();
            EXPECT_GT(normals[k].Dot(gsl_Vector(n.X(), n.Y(), n.Z())), 1.0 - 1e-5)
                << "face " << i << " edge " << e->GetGCIndex() << " point " << k;
            ++compared;
          }
        }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
