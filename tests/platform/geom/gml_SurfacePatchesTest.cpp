// Bounds of faces piece by piece: every point of the face lies in them,
// points off the face are told apart, and the walls facing a face answer
// as an exact intersection with every wall does.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetSurface.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <Precision.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gml_FacingWalls.h"
#include "gml_GeometricModel.h"
#include "gml_SurfacePatches.h"

namespace {

double DiagonalOf(TopoDS_Shape const& s) {
  Bnd_Box box;
  BRepBndLib::Add(s, box, false);
  return std::sqrt(box.SquareExtent());
}

// A loft from a circle of radius 20 to an ellipse 25 x 15 forty higher,
// hollowed through its top to a wall of `share` of its box diagonal.
TopoDS_Shape LoftedShell(double share) {
  BRepOffsetAPI_ThruSections loft(true, false);
  loft.AddWire(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 20.0)).Edge()).Wire());
  loft.AddWire(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Elips(gp_Ax2(gp_Pnt(0, 0, 40), gp::DZ()), 25.0, 15.0)).Edge())
          .Wire());
  loft.Build();
  TopoDS_Shape const solid = loft.Shape();
  TopTools_ListOfShape open;
  double top = -1e300;
  for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) {
    GProp_GProps p;
    BRepGProp::SurfaceProperties(ex.Current(), p);
    if (p.CentreOfMass().Z() > top) {
      top = p.CentreOfMass().Z();
      open.Clear();
      open.Append(ex.Current());
    }
  }
  BRepOffsetAPI_MakeThickSolid thick;
  thick.MakeThickSolidByJoin(solid, open, -share * DiagonalOf(solid), 1e-4);
  return thick.Shape();
}

// A Bezier patch of 4 x 3 poles over a wavy square, or the surface
// `offset` from it along its normal.
TopoDS_Shape WavyBezier(double offset) {
  TColgp_Array2OfPnt poles(1, 4, 1, 3);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 3; ++j) poles(i, j) = gp_Pnt(10.0 * i, 10.0 * j, (i + j) % 2 == 0 ? 8.0 : -6.0);
  Handle(Geom_Surface) surface = new Geom_BezierSurface(poles);
  if (offset != 0.0) surface = new Geom_OffsetSurface(surface, offset);
  return BRepBuilderAPI_MakeFace(surface, Precision::Confusion()).Face();
}

// Faces of every kind the bounds read, each with a distance off the face
// at which they tell a point outside from the face.
struct Case {
  std::string name;
  TopoDS_Shape shape;
  double off;
};

std::vector<Case> Cases() {
  gp_Trsf turned;
  turned.SetRotation(gp_Ax1(gp_Pnt(3, -2, 1), gp_Dir(1, 1, 1)), 0.7);
  TopoDS_Shape const tube = BRepPrimAPI_MakeCylinder(10.0, 20.0).Shape();
  return {{"lofted shell", LoftedShell(0.005), 0.3},
          {"lofted shell as splines", BRepBuilderAPI_NurbsConvert(LoftedShell(0.005)).Shape(), 0.3},
          {"placed lofted shell", BRepBuilderAPI_Transform(LoftedShell(0.01), turned, true).Shape(), 0.3},
          {"spline cylinder", BRepBuilderAPI_NurbsConvert(tube).Shape(), 0.3},
          {"spline sphere", BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeSphere(8.0).Shape()).Shape(), 0.3},
          {"Bezier patch", WavyBezier(0.0), 1.0},
          {"Bezier patch offset by 3", WavyBezier(3.0), 1.0}};
}

// Every point of every face, on a grid of 41 x 41 over its parameters (those
// inside it), is
// held by the face's bounds; points of every fourth row and column moved
// off the face along its normal by the case's distance are not, where no
// other part of the face comes that close (the kernel's own distance).
TEST(SurfacePatches, HoldEveryPointOfTheFaceAndTellPointsOffIt) {
  for (Case const& c : Cases()) {
    int faces = 0, told = 0, far = 0;
    for (TopExp_Explorer ex(c.shape, TopAbs_FACE); ex.More(); ex.Next()) {
      TopoDS_Face const face = TopoDS::Face(ex.Current());
      gml_SurfacePatches const bounds(face);
      BRepAdaptor_Surface const surface(face);
      double u0, u1, v0, v1;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      ++faces;
      for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
          double const u = u0 + (u1 - u0) * i / 40.0, v = v0 + (v1 - v0) * j / 40.0;
          if (BRepClass_FaceClassifier(face, gp_Pnt2d(u, v), Precision::Confusion()).State() == TopAbs_OUT) continue;
          gp_Pnt const p = surface.Value(u, v);
          gsl_Point const at(p.X(), p.Y(), p.Z());
          ASSERT_TRUE(bounds.MayMeet(at, at, 0.0)) << c.name << " " << faces << " " << u << " " << v;
          if (i % 4 != 0 || j % 4 != 0) continue;
          BRepLProp_SLProps props(surface, u, v, 1, Precision::Confusion());
          if (!props.IsNormalDefined()) continue;
          for (double side : {-1.0, 1.0}) {
            gp_Pnt const q = p.Translated(gp_Vec(props.Normal()) * (side * c.off));
            BRepBuilderAPI_MakeVertex vertex(q);
            gsl_Point const out(q.X(), q.Y(), q.Z());
            // Where the face lies farther than the distance from q.
            if (BRepExtrema_DistShapeShape(vertex.Vertex(), face).Value() < 0.99 * c.off) continue;
            ++far;
            if (!bounds.MayMeet(out, out, 0.0)) ++told;
          }
        }
    }
    EXPECT_GT(faces, 0) << c.name;
    // Nearly every point off a spline face is told apart.
    EXPECT_GT(told, 0.95 * far) << c.name << " " << told << " of " << far;
  }
}

// The exact answer, by intersectors of the kernel's on every face of the
// solid that shares no vertex with the face: the nearest point along the
// line either way, within the reach, where the face there turns within 60
// degrees of square to it.
struct ExactWalls {
  explicit ExactWalls(TopoDS_Shape const& solid) {
    for (TopExp_Explorer ex(solid, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(TopoDS::Face(ex.Current()));
    for (TopoDS_Face const& f : faces) {
      hits.push_back(std::make_unique<IntCurvesFace_Intersector>(f, Precision::Confusion()));
      surfaces.push_back(std::make_unique<BRepAdaptor_Surface>(f));
    }
  }
  double Gap(TopoDS_Face const& face, gp_Pnt const& p, gp_Dir const& d, double reach) const {
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(face, TopAbs_VERTEX, own);
    double best = 2.0 * reach + 1.0;
    for (std::size_t w = 0; w < faces.size(); ++w) {
      bool corner = faces[w].IsSame(face);
      for (TopExp_Explorer v(faces[w], TopAbs_VERTEX); v.More() && !corner; v.Next()) corner = own.Contains(v.Current());
      if (corner) continue;
      IntCurvesFace_Intersector& at = *hits[w];
      at.Perform(new GeomAdaptor_Curve(new Geom_Line(p, d), -reach, reach), -reach, reach);
      if (!at.IsDone()) continue;
      for (int k = 1; k <= at.NbPnt(); ++k) {
        BRepLProp_SLProps props(*surfaces[w], at.UParameter(k), at.VParameter(k), 1, Precision::Confusion());
        if (props.IsNormalDefined() && std::fabs(props.Normal().Dot(d)) >= 0.5)
          best = std::min(best, std::fabs(at.WParameter(k)));
      }
    }
    return best;
  }
  std::vector<TopoDS_Face> faces;
  std::vector<std::unique_ptr<IntCurvesFace_Intersector>> hits;
  std::vector<std::unique_ptr<BRepAdaptor_Surface>> surfaces;
};

// The thin shell's walls, as made and as splines, searched from a grid of
// points on each face at every divisor of its diagonal from 4 to 16 (rows
// round it by the divisor, four up it), along the normal and tilted 30
// degrees, with reaches of a tenth, a half and the whole of the divisor's
// size: the walls facing the face answer what the exact intersection with
// every wall answers.
TEST(FacingWalls, ThinWallsAnswerAsTheExactIntersectionAtEveryDivisor) {
  for (bool spline : {false, true}) {
    TopoDS_Shape const shell =
        spline ? BRepBuilderAPI_NurbsConvert(LoftedShell(0.005)).Shape() : LoftedShell(0.005);
    double const diagonal = DiagonalOf(shell);
    gml_GeometricModel model(shell);
    ExactWalls const exactWalls(shell);
    int hits = 0;
    for (int n = 4; n <= 16; ++n) {
      double const size = diagonal / n;
      for (int f = 1; f <= model.NumberOfFaces(); ++f) {
        gml_FaceGI const* face = model.GetFace(f);
        TopoDS_Face const shape = TopoDS::Face(face->Shape());
        gml_FacingWalls walls(face);
        BRepAdaptor_Surface const surface(shape);
        double u0, u1, v0, v1;
        BRepTools::UVBounds(shape, u0, u1, v0, v1);
        for (int i = 0; i < n; ++i)
          for (int j = 1; j <= 4; ++j) {
            double const u = u0 + (u1 - u0) * (i + 0.5) / n, v = v0 + (v1 - v0) * j / 5.0;
            BRepLProp_SLProps props(surface, u, v, 1, Precision::Confusion());
            if (!props.IsNormalDefined()) continue;
            gp_Pnt const p = props.Value();
            gp_Dir const normal = props.Normal();
            gp_Dir const tilted = normal.Rotated(gp_Ax1(p, props.D1U()), 30.0 * M_PI / 180.0);
            for (gp_Dir const& d : {normal, tilted})
              for (double reach : {0.1 * size, 0.5 * size, size}) {
                double const exact = exactWalls.Gap(shape, p, d, reach);
                double const got = walls.Gap(gsl_Point(p.X(), p.Y(), p.Z()), gsl_Vector(d.X(), d.Y(), d.Z()), reach);
                if (exact <= reach) {
                  ++hits;
                  EXPECT_NEAR(got, exact, 1e-9) << spline << " " << n << " " << f << " " << i << " " << j << " " << reach;
                } else {
                  EXPECT_GT(got, reach) << spline << " " << n << " " << f << " " << i << " " << j << " " << reach;
                }
              }
          }
      }
    }
    // The walls stand 0.5 % of the diagonal apart: most searches meet one.
    EXPECT_GT(hits, 1000) << spline;
  }
}

// A new shell's walls searched on eight threads at once, each thread
// through every face (half from the first, half from the last), so that
// each wall's bounds are asked for on several threads while they are
// built: every search answers what the exact intersection answers.
TEST(FacingWalls, SearchesOnEightThreadsAtOnceAnswerAsTheExactIntersection) {
  TopoDS_Shape const shell = BRepBuilderAPI_NurbsConvert(LoftedShell(0.005)).Shape();
  double const reach = DiagonalOf(shell) / 8.0;
  gml_GeometricModel model(shell);
  ExactWalls const exactWalls(shell);
  struct Search {
    int face;
    gp_Pnt p;
    gp_Dir d;
    double exact;
  };
  std::vector<Search> searches;
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    TopoDS_Face const shape = TopoDS::Face(model.GetFace(f)->Shape());
    BRepAdaptor_Surface const surface(shape);
    double u0, u1, v0, v1;
    BRepTools::UVBounds(shape, u0, u1, v0, v1);
    for (int i = 0; i < 8; ++i)
      for (int j = 1; j <= 4; ++j) {
        BRepLProp_SLProps props(surface, u0 + (u1 - u0) * (i + 0.5) / 8.0, v0 + (v1 - v0) * j / 5.0, 1,
                                Precision::Confusion());
        if (!props.IsNormalDefined()) continue;
        searches.push_back({f, props.Value(), props.Normal(), exactWalls.Gap(shape, props.Value(), props.Normal(), reach)});
      }
  }
  constexpr int kThreads = 8;
  std::vector<std::vector<double>> got(kThreads, std::vector<double>(searches.size(), -1.0));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      int const faces = model.NumberOfFaces();
      for (int k = 0; k < faces; ++k) {
        int const f = t % 2 == 0 ? k + 1 : faces - k;
        gml_FacingWalls const walls(model.GetFace(f));
        for (std::size_t s = 0; s < searches.size(); ++s) {
          Search const& q = searches[s];
          if (q.face != f) continue;
          got[std::size_t(t)][s] =
              walls.Gap(gsl_Point(q.p.X(), q.p.Y(), q.p.Z()), gsl_Vector(q.d.X(), q.d.Y(), q.d.Z()), reach);
        }
      }
    });
  for (std::thread& t : threads) t.join();
  int hits = 0;
  for (std::size_t s = 0; s < searches.size(); ++s) {
    if (searches[s].exact <= reach) ++hits;
    for (int t = 0; t < kThreads; ++t) {
      if (searches[s].exact <= reach)
        EXPECT_NEAR(got[std::size_t(t)][s], searches[s].exact, 1e-9) << t << " " << searches[s].face << " " << s;
      else
        EXPECT_GT(got[std::size_t(t)][s], reach) << t << " " << searches[s].face << " " << s;
    }
  }
  EXPECT_GT(hits, 50);
}

}  // namespace
