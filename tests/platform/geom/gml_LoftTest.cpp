// The lofts of the loft features: square frustums by volume, mapping
// curves that join chosen vertices (and twist the loft when they are
// turned), tangents at the sections and their factors, a guide path, end
// conditions of every kind, shells, and the refusals.
#include <gtest/gtest.h>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gml_Construct.h"

namespace {
using Tool = std::unique_ptr<gml_ToolGeometry>;

// A square wire of side `size` centred on the z axis at height z.
TopoDS_Shape Square(double z, double size) {
  double h = size / 2;
  return BRepBuilderAPI_MakePolygon(gp_Pnt(-h, -h, z), gp_Pnt(h, -h, z), gp_Pnt(h, h, z), gp_Pnt(-h, h, z), true)
      .Wire();
}

TopoDS_Shape Circle(double z, double r) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, z), gp::DZ()), r)).Edge()).Wire();
}

// A wire's edges, in the order given, as one compound (a skin section).
TopoDS_Shape Edges(TopoDS_Shape const& wire, bool backwards = false) {
  std::vector<TopoDS_Shape> edges;
  for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) edges.push_back(e.Current());
  if (backwards) std::reverse(edges.begin(), edges.end());
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (TopoDS_Shape const& e : edges) b.Add(c, e);
  return c;
}

// Integrated adaptively: the fixed rule is too coarse for curved B-spline faces.
double Volume(gml_ToolGeometry const& t) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(t.Shape(), g, 1.0e-9);
  return g.Mass();
}

int Count(TopoDS_Shape const& s, TopAbs_ShapeEnum kind) {
  int n = 0;
  for (TopExp_Explorer e(s, kind); e.More(); e.Next()) ++n;
  return n;
}

double const Frustum = 1750.0 / 3.0;  // 10 x 10 to 5 x 5 over 10

TEST(Loft, SquareFrustumByVolumeInEveryForm) {
  std::vector<TopoDS_Shape> s = {Square(0, 10), Square(10, 5)};
  Tool plain(gml_Construct::Loft(s, {}, {}, {}, true));
  ASSERT_TRUE(plain);
  EXPECT_TRUE(gml_Construct::Success());
  EXPECT_NEAR(Volume(*plain), Frustum, Frustum * 1e-6);
  EXPECT_EQ(Count(plain->Shape(), TopAbs_SOLID), 1);
  // Zero tangents are free: the same frustum.
  Tool zero(gml_Construct::Loft(s, {gsl_Vector(), gsl_Vector()}, {1, 1}, {}, true));
  ASSERT_TRUE(zero);
  EXPECT_NEAR(Volume(*zero), Frustum, Frustum * 1e-6);
  // A mapping curve through matching corners changes nothing.
  Tool mapped(gml_Construct::Loft(s, {}, {}, {{gsl_Point(-5, -5, 0), gsl_Point(-2.5, -2.5, 10)}}, true));
  ASSERT_TRUE(mapped);
  EXPECT_NEAR(Volume(*mapped), Frustum, Frustum * 1e-6);
  Tool ends(gml_Construct::NewLoft({Edges(s[0]), Edges(s[1], true)}, true, gml_Construct::LoftEnd(),
                                   gml_Construct::LoftEnd()));
  ASSERT_TRUE(ends);
  EXPECT_NEAR(Volume(*ends), Frustum, Frustum * 1e-6);
  Tool unguided(gml_Construct::NewLoft({Edges(s[0]), Edges(s[1])}, true, std::vector<TopoDS_Shape>(), false));
  ASSERT_TRUE(unguided);
  EXPECT_NEAR(Volume(*unguided), Frustum, Frustum * 1e-6);
  // A shell: the four sides alone.
  Tool shell(gml_Construct::Loft(s, {}, {}, {}, false));
  ASSERT_TRUE(shell);
  EXPECT_EQ(Count(shell->Shape(), TopAbs_SOLID), 0);
  EXPECT_EQ(Count(shell->Shape(), TopAbs_FACE), 4);
}

// A mapping curve from a corner of the lower square to the next corner of
// the upper one turns the loft a quarter: its side faces twist, and its
// volume (a twisted frustum) differs from the straight one.
TEST(Loft, MappingCurvesJoinTheirVertices) {
  std::vector<TopoDS_Shape> s = {Square(0, 10), Square(10, 10)};
  Tool straight(gml_Construct::Loft(s, {}, {}, {{gsl_Point(-5, -5, 0), gsl_Point(-5, -5, 10)}}, true));
  ASSERT_TRUE(straight);
  EXPECT_NEAR(Volume(*straight), 1000.0, 1e-6);
  Tool turned(gml_Construct::Loft(s, {}, {}, {{gsl_Point(-5, -5, 0), gsl_Point(5, -5, 10)}}, true));
  ASSERT_TRUE(turned);
  EXPECT_LT(Volume(*turned), 1000.0 - 1.0);
  // The loft runs through the mapped vertices: its edge from (-5, -5, 0)
  // ends at (5, -5, 10), so the mid point of that chord is on the body.
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(0, -5, 5)).Vertex(), turned->Shape());
  EXPECT_LT(d.Value(), 1.0);
  // A square against a triangle: the triangle's longest side is split, so
  // that two curves find as many edges between them on both.
  TopoDS_Shape tri = BRepBuilderAPI_MakePolygon(gp_Pnt(-5, -5, 10), gp_Pnt(5, -5, 10), gp_Pnt(0, 5, 10), true).Wire();
  Tool joined(gml_Construct::Loft({s[0], tri}, {}, {},
                                  {{gsl_Point(-5, -5, 0), gsl_Point(-5, -5, 10)}, {gsl_Point(5, -5, 0), gsl_Point(5, -5, 10)}},
                                  true));
  ASSERT_TRUE(joined);
  EXPECT_GT(Volume(*joined), 0.0);
  EXPECT_TRUE(BRepCheck_Analyzer(joined->Shape()).IsValid());
  struct Case {
    char const* name;
    std::vector<std::vector<gsl_Point>> mappings;
  } const refused[] = {
      {"point off every vertex", {{gsl_Point(0, -5, 0), gsl_Point(-5, -5, 10)}}},
      {"one point for two sections", {{gsl_Point(-5, -5, 0)}}},
      {"curves out of turn",
       {{gsl_Point(-5, -5, 0), gsl_Point(-5, -5, 10)},
        {gsl_Point(5, -5, 0), gsl_Point(5, 5, 10)},
        {gsl_Point(5, 5, 0), gsl_Point(5, -5, 10)}}},
  };
  for (Case const& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gml_Construct::Loft(s, {}, {}, c.mappings, true), nullptr);
    EXPECT_FALSE(gml_Construct::Success());
    EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  }
}

// Tangents bulge the loft: leaving a circle outwards and coming back in
// gives more volume than the cylinder, and a larger factor more still.
TEST(Loft, TangentsAndTheirFactorsShapeTheLoft) {
  std::vector<TopoDS_Shape> s = {Circle(0, 5), Circle(10, 5)};
  double cylinder = M_PI * 25 * 10;
  Tool straight(gml_Construct::Loft(s, {gsl_Vector(0, 0, 1), gsl_Vector(0, 0, 1)}, {1, 1}, {}, true));
  ASSERT_TRUE(straight);
  EXPECT_NEAR(Volume(*straight), cylinder, cylinder * 1e-4);
  // Leaning tangents at both ends shear the loft's middle but every cut
  // across it is still a circle of radius 5: the volume stays.
  Tool lean(gml_Construct::Loft(s, {gsl_Vector(1, 0, 1), gsl_Vector(1, 0, 1)}, {1, 1}, {}, true));
  ASSERT_TRUE(lean);
  EXPECT_NEAR(Volume(*lean), cylinder, cylinder * 1e-3);
  Tool middle(gml_Construct::Loft({Circle(0, 5), Circle(5, 5), Circle(10, 5)},
                                  {gsl_Vector(), gsl_Vector(1, 0, 0), gsl_Vector()}, {1, 1, 1}, {}, true));
  ASSERT_TRUE(middle);
  EXPECT_TRUE(BRepCheck_Analyzer(middle->Shape()).IsValid());
  EXPECT_NEAR(Volume(*middle), cylinder, cylinder * 1e-3);
  // Normal end conditions on squares grown apart: radial ones that lean out
  // at both ends bulge the loft beyond the straight frustum.
  std::vector<TopoDS_Shape> e = {Edges(Square(0, 10)), Edges(Square(10, 10))};
  gml_Construct::LoftEnd normal{1, 0, 1}, outwards{2, 30, 1}, inwards{2, -30, 1}, specified{3, 30, 1};
  Tool n(gml_Construct::NewLoft(e, true, normal, normal));
  ASSERT_TRUE(n);
  EXPECT_NEAR(Volume(*n), 1000.0, 1e-3);
  Tool out(gml_Construct::NewLoft(e, true, outwards, gml_Construct::LoftEnd{2, -30, 1}));
  ASSERT_TRUE(out);
  EXPECT_GT(Volume(*out), 1000.0 + 1.0);
  Tool in(gml_Construct::NewLoft(e, true, inwards, gml_Construct::LoftEnd{2, 30, 1}));
  ASSERT_TRUE(in);
  EXPECT_LT(Volume(*in), 1000.0 - 1.0);
  Tool spec(gml_Construct::NewLoft(e, false, specified, normal));
  ASSERT_TRUE(spec);
  EXPECT_EQ(Count(spec->Shape(), TopAbs_SOLID), 0);
  EXPECT_GT(Count(spec->Shape(), TopAbs_FACE), 0);
}

TEST(Loft, GuidePathAndRefusals) {
  // Two circles swept along a straight spine through their centres: a cylinder.
  TopoDS_Shape spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 10)).Edge()).Wire();
  Tool guided(gml_Construct::NewLoft({Circle(0, 5), Circle(10, 5)}, true, {spine}, false));
  ASSERT_TRUE(guided);
  EXPECT_NEAR(Volume(*guided), M_PI * 250, M_PI * 250 * 1e-3);
  // Several guide paths are not built: null, no text of its own.
  cax_ClearError();
  EXPECT_EQ(gml_Construct::NewLoft({Circle(0, 5), Circle(10, 5)}, true, {spine, spine}, false), nullptr);
  EXPECT_FALSE(gml_Construct::Success());
  EXPECT_EQ(cax_GetErrorString(), nullptr);
  EXPECT_EQ(gml_Construct::Loft({Square(0, 1)}, {}, {}, {}, true), nullptr);
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  EXPECT_EQ(gml_Construct::Loft({Square(0, 1), TopoDS_Shape()}, {}, {}, {}, true), nullptr);
  EXPECT_EQ(gml_Construct::Loft({Square(0, 1), Square(1, 1)}, {gsl_Vector()}, {}, {}, true), nullptr);
  // Sections on one another cannot be skinned with tangents.
  EXPECT_EQ(gml_Construct::Loft({Square(0, 1), Square(0, 1)}, {gsl_Vector(0, 0, 1), gsl_Vector()}, {}, {}, true),
            nullptr);
  EXPECT_FALSE(gml_Construct::Success());
}
}  // namespace
