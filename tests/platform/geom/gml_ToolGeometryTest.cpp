// Tool constructions of the part features: wires, prisms, revolutions,
// pipe-shell sweeps, lofts, blends, and Booleans on a copy of a model whose
// persistent ids carry through.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include <ostream>
#include <string>

#include "gml_Construct.h"
#include "tst_Geometry.h"

namespace {

TopoDS_Shape Square(double z = 0.0, double size = 1.0) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, z), gp_Pnt(size, 0, z), gp_Pnt(size, size, z), gp_Pnt(0, size, z), true);
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
}

double Volume(gml_ToolGeometry const& t) { return gml_GeometricModel(t.Shape()).Volume(); }

TEST(ToolConstructions, WiresAndTheirRefusals) {
  std::unique_ptr<gml_ToolGeometry> w(gml_Construct::WireTwoPoints(gsl_Point(0, 0, 0), gsl_Point(3, 4, 0)));
  ASSERT_TRUE(w);
  EXPECT_TRUE(gml_Construct::Success());
  EXPECT_NEAR(gml_GeometricModel(w->Shape()).GetEdge(1)->Length(), 5.0, 1e-12);
  EXPECT_EQ(gml_Construct::WireTwoPoints(gsl_Point(1, 1, 1), gsl_Point(1, 1, 1)), nullptr);
  EXPECT_FALSE(gml_Construct::Success());
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
  std::unique_ptr<gml_ToolGeometry> closed(
      gml_Construct::WireLinear({gsl_Point(0, 0, 0), gsl_Point(1, 0, 0), gsl_Point(1, 1, 0)}, true));
  ASSERT_TRUE(closed);
  EXPECT_EQ(gml_GeometricModel(closed->Shape()).NumberOfEdges(), 3);
  std::unique_ptr<gml_ToolGeometry> arc(
      gml_Construct::WireArcFromCenter(gsl_Point(0, 0, 0), gsl_Point(2, 0, 0), gsl_Vector(0, 0, 1), 90.0));
  ASSERT_TRUE(arc);
  EXPECT_NEAR(gml_GeometricModel(arc->Shape()).GetEdge(1)->Length(), M_PI, 1e-9);
}

// A sheet spanned by straight wires through corners in order: planar when
// they lie in a plane, a filling surface over a skew quadrilateral, carried
// by the transformation; an open chain or a missing wire gives none.
TEST(ToolConstructions, ShellFromCoedgesSpansClosedChains) {
  struct Case {
    char const* name;
    std::vector<gsl_Point> corners;
    bool closed;
    double area;  // negative: not checked
  };
  Case const cases[] = {
      {"planar square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, 4.0},
      {"planar triangle", {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, true, 6.0},
      {"skew quadrilateral", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}, {0, 1, 0}}, true, -1.0},
      {"open chain", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 0.0},
  };
  gsl_Matrix const shift = gsl_Matrix::Translation(gsl_Vector(0, 0, 5));
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<gml_ToolGeometry>> wires;
    std::size_t const n = c.corners.size();
    for (std::size_t i = 0; i < (c.closed ? n : n - 1); ++i)
      wires.emplace_back(gml_Construct::WireTwoPoints(c.corners[i], c.corners[(i + 1) % n]));
    std::vector<gml_ToolGeometry const*> chain;
    for (auto const& w : wires) chain.push_back(w.get());
    std::unique_ptr<gml_ToolGeometry> sheet(gml_Construct::ShellFromCoedges(chain, shift));
    if (!c.closed) {
      EXPECT_EQ(sheet, nullptr);
      EXPECT_FALSE(gml_Construct::Success());
      continue;
    }
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->OK());
    gml_GeometricModel m(sheet->Shape());
    EXPECT_EQ(m.NumberOfFaces(), 1);
    EXPECT_EQ(m.NumberOfEdges(), int(n));
    if (c.area > 0.0) {
      EXPECT_NEAR(m.Area(), c.area, 1e-9);
    }
    // Every corner, moved by the transformation, is a vertex of the sheet.
    for (gsl_Point const& p : c.corners)
      EXPECT_NE(m.FindAt(gml_VertexKind, p + gsl_Vector(0, 0, 5), 1e-6), nullptr);
  }
  std::unique_ptr<gml_ToolGeometry> one(gml_Construct::WireTwoPoints(gsl_Point(0, 0, 0), gsl_Point(1, 0, 0)));
  EXPECT_EQ(gml_Construct::ShellFromCoedges({one.get(), nullptr}, gsl_Matrix()), nullptr);
  EXPECT_EQ(cax_GetErrorNumber(), cax_BadInputError);
}

TEST(ToolConstructions, PrismRevolveSweepAndLoftMakeSolids) {
  std::unique_ptr<gml_ToolGeometry> prism(gml_Construct::Prism(Square(), gsl_Vector(0, 0, 2)));
  ASSERT_TRUE(prism);
  EXPECT_TRUE(prism->OK());
  EXPECT_EQ(prism->GetNumberOfCells(), 1);
  EXPECT_NEAR(Volume(*prism), 2.0, 1e-9);
  EXPECT_FALSE(prism->HasFaceIntersections());

  // The unit square at x in 1..2 revolved a full turn about z: a tube.
  std::unique_ptr<gml_ToolGeometry> square(gml_Construct::Prism(Square(), gsl_Vector(0, 0, 1)));
  BRepBuilderAPI_MakePolygon p(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 0, 1), gp_Pnt(1, 0, 1), true);
  std::unique_ptr<gml_ToolGeometry> tube(gml_Construct::Revolve(BRepBuilderAPI_MakeFace(p.Wire(), true).Face(),
                                                                gsl_Point(), gsl_Vector(0, 0, 1), 360.0));
  ASSERT_TRUE(tube);
  EXPECT_NEAR(Volume(*tube), M_PI * (4.0 - 1.0), 1e-6);
  EXPECT_EQ(gml_Construct::Revolve(Square(), gsl_Point(), gsl_Vector(0, 0, 1), 400.0), nullptr);

  std::unique_ptr<gml_ToolGeometry> path(gml_Construct::WireTwoPoints(gsl_Point(0, 0, 0), gsl_Point(0, 0, 3)));
  std::unique_ptr<gml_ToolGeometry> pipe(gml_Construct::SweepAlong2(Square(), path->Shape(), cax_SweepOptions()));
  ASSERT_TRUE(pipe);
  EXPECT_NEAR(Volume(*pipe), 3.0, 1e-6);
  cax_SweepOptions twisted;
  twisted.SetTwistAngle(30.0);
  // A twist about the line through the centre of twist keeps the volume.
  std::unique_ptr<gml_ToolGeometry> turned(gml_Construct::SweepAlong2(Square(), path->Shape(), twisted));
  ASSERT_TRUE(turned);
  EXPECT_NEAR(Volume(*turned), 3.0, 1e-6);
  // Twisted and drafted at once is refused.
  twisted.SetDraftAngle(5.0);
  EXPECT_EQ(gml_Construct::SweepAlong2(Square(), path->Shape(), twisted), nullptr);
  EXPECT_EQ(cax_GetErrorNumber(), cax_NotSupportedError);

  std::unique_ptr<gml_ToolGeometry> loft(gml_Construct::Loft({Square(0.0, 2.0), Square(1.0, 2.0)}, true, true));
  ASSERT_TRUE(loft);
  EXPECT_NEAR(Volume(*loft), 4.0, 1e-6);
  EXPECT_EQ(gml_Construct::Loft({Square()}, true, false), nullptr);
}

// The older sweep lays the profile's point on the path's start, its normal
// along the start tangent and its x axis along the given one: the unit
// square about its centre swept from (10, 0, 0) along y stands across the
// path, centred on it.
TEST(ToolConstructions, SweepAlong1PutsTheProfilePointOnThePath) {
  std::unique_ptr<gml_ToolGeometry> path(gml_Construct::WireTwoPoints(gsl_Point(10, 0, 0), gsl_Point(10, 5, 0)));
  for (gsl_Point const& centre : {gsl_Point(0.5, 0.5, 0), gsl_Point(0, 0, 0)}) {
    std::unique_ptr<gml_ToolGeometry> sweep(
        gml_Construct::SweepAlong1(Square(), centre, path->Shape(), gsl_Vector(1, 0, 0), cax_SweepOptions()));
    ASSERT_TRUE(sweep);
    EXPECT_NEAR(Volume(*sweep), 5.0, 1e-6);
    gsl_BBox box = gml_GeometricModel(sweep->Shape()).BBox();
    // x along x, the profile's y across the path (tangent x x: -z).
    EXPECT_NEAR(box.Low().x(), 10 - centre.x(), 1e-6);
    EXPECT_NEAR(box.High().x(), 11 - centre.x(), 1e-6);
    EXPECT_NEAR(box.Low().y(), 0, 1e-6);
    EXPECT_NEAR(box.High().y(), 5, 1e-6);
    EXPECT_NEAR(box.Low().z(), centre.y() - 1, 1e-6);
    EXPECT_NEAR(box.High().z(), centre.y(), 1e-6);
  }
}

TEST(ToolConstructions, TransformCarriesTheTool) {
  std::unique_ptr<gml_ToolGeometry> t(new gml_ToolGeometry(tst_Body(tst_Box)));
  t->Transform(gsl_Matrix::Translation(gsl_Vector(10, 0, 0)));
  ASSERT_TRUE(t->ApplyTransform());
  EXPECT_NEAR(gml_GeometricModel(t->Shape()).BBox().Low().x(), 10.0, 1e-9);
  cax_BODY body = t->Release();
  EXPECT_TRUE(t->IsEmpty());
  EXPECT_FALSE(body->IsNull());
  cax_DeleteBody(body);
}

// The Boolean works on a copy: the input model is untouched, and the faces
// that survive keep their persistent ids.
TEST(ToolConstructions, BooleanOnACopyCarriesPersistentIds) {
  std::unique_ptr<gml_GeometricModel> box = tst_Model(tst_Box);
  int bottom = tst_FaceNear(*box, gsl_Point(0.5, 1, 0))->PersistentId();
  TopoDS_Shape notch = BRepPrimAPI_MakeBox(gp_Pnt(0.5, -1, 2), 1, 4, 2).Shape();
  std::unique_ptr<gml_GeometricModel> cut(gml_Construct::BooleanCopy(notch, *box, gml_Subtract));
  ASSERT_TRUE(cut);
  EXPECT_NEAR(box->Volume(), 6.0, 1e-9);
  EXPECT_NEAR(cut->Volume(), 5.0, 1e-9);
  EXPECT_EQ(tst_FaceNear(*cut, gsl_Point(0.25, 1, 0))->PersistentId(), bottom);
  EXPECT_EQ(gml_Construct::BooleanCopy(notch, gml_GeometricModel(), gml_Subtract), nullptr);
  std::unique_ptr<gml_GeometricModel> first(gml_Construct::BooleanCopy(notch, gml_GeometricModel(), gml_Unite));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->NumberOfFaces(), 6);
  std::unique_ptr<gml_GeometricModel> both(gml_Construct::CombineCopy(notch, *box));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->NumberOfCells(), 2);
}

// A model knows whether its cells face outward; a Boolean skips the kernel's
// inside-out check only for such inputs. An inside-out body or tool (a
// reversed box) is still checked: each Boolean gives the kernel's checked
// result (without the check, a cut from an inside-out body comes out wrong).
TEST(ToolConstructions, InsideOutBodiesAreStillChecked) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
  TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(5, 2, 2), 10, 6, 6).Shape();
  for (int op : {gml_Unite, gml_Subtract, gml_Intersect}) {
    SCOPED_TRACE(op);
    for (int inverted : {0, 1, 2}) {  // none, the body, the tool
      SCOPED_TRACE(inverted);
      TopoDS_Shape body = inverted == 1 ? box.Reversed() : box;
      TopoDS_Shape tool = inverted == 2 ? block.Reversed() : block;
      std::unique_ptr<gml_GeometricModel> first(gml_Construct::BooleanCopy(body, gml_GeometricModel(), gml_Unite));
      ASSERT_TRUE(first);
      EXPECT_EQ(first->CellsFaceOutward(), inverted != 1);
      std::unique_ptr<gml_GeometricModel> result(gml_Construct::BooleanCopy(tool, *first, op));
      ASSERT_TRUE(result);
      EXPECT_EQ(result->CellsFaceOutward(), inverted == 0);
      std::unique_ptr<BRepAlgoAPI_BooleanOperation> checked;
      if (op == gml_Unite) checked = std::make_unique<BRepAlgoAPI_Fuse>(body, tool);
      else if (op == gml_Subtract) checked.reset(new BRepAlgoAPI_Cut(body, tool));
      else checked.reset(new BRepAlgoAPI_Common(body, tool));
      ASSERT_TRUE(checked->IsDone());
      gml_GeometricModel reference(checked->Shape());
      EXPECT_NEAR(result->Volume(), reference.Volume(), 1e-9 * reference.Volume());
      EXPECT_EQ(result->NumberOfFaces(), reference.NumberOfFaces());
    }
  }
}

TEST(ToolConstructions, BlendEdgesGivesANewModel) {
  std::unique_ptr<gml_GeometricModel> box = tst_Model(tst_Box);
  std::unique_ptr<gml_GeometricModel> round(gml_Construct::BlendEdges(*box, {box->GetEdge(1)}, 0.2, 0));
  ASSERT_TRUE(round);
  EXPECT_EQ(round->NumberOfFaces(), 7);
  EXPECT_LT(round->Volume(), box->Volume());
  std::unique_ptr<gml_GeometricModel> chamfer(gml_Construct::BlendEdges(*box, {box->GetEdge(1)}, 0.2, 1));
  ASSERT_TRUE(chamfer);
  EXPECT_EQ(chamfer->NumberOfFaces(), 7);
  EXPECT_EQ(gml_Construct::BlendEdges(*box, {}, 0.2, 0), nullptr);
  EXPECT_FALSE(gml_Construct::Success());
  EXPECT_EQ(box->NumberOfFaces(), 6);
}

TEST(ToolConstructions, BodyCheckStatus) {
  std::unique_ptr<cax_Body> good(cax_Body_CreateBody(tst_Body(tst_Box)));
  EXPECT_TRUE(cax_IntToBool(cax_Body_CheckBody(good.get(), 0, 0)));
  EXPECT_FALSE(cax_IntToBool(cax_Body_CheckBody(nullptr, 0, 0)));
  std::unique_ptr<cax_Body> copy(cax_Body_Copy(good.get()));
  EXPECT_FALSE(copy->Shape().IsSame(good->Shape()));
}

}  // namespace

namespace {
// A disc of radius r about `centre`, its normal along `normal`.
TopoDS_Shape Disc(gp_Pnt const& centre, gp_Dir const& normal, double r) {
  gp_Circ c(gp_Ax2(centre, normal), r);
  return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire(), true).Face();
}

struct CrossingCase {
  char const* name;
  double profileRadius;
  bool closedPath;  // a full circle of radius 5, else an open arc of radius 1 or a straight path
  double length;    // straight path length; 0 for the circular paths
  bool crossing;
};

std::ostream& operator<<(std::ostream& o, CrossingCase const& c) { return o << c.name; }

class FaceCrossingTest : public ::testing::TestWithParam<CrossingCase> {};
}  // namespace

// One swept face that passes through itself is found as well as two faces
// that cross; a very thin valid sweep is not flagged.
TEST_P(FaceCrossingTest, SweptTools) {
  CrossingCase const& c = GetParam();
  TopoDS_Shape path;
  TopoDS_Shape profile;
  if (c.length > 0) {
    path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, c.length)).Edge()).Wire();
    profile = Disc(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), c.profileRadius);
  } else if (c.closedPath) {
    path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5.0)).Edge())
               .Wire();
    profile = Disc(gp_Pnt(5, 0, 0), gp_Dir(0, 1, 0), c.profileRadius);
  } else {
    gp_Circ bend(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1.0);
    path = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(bend, 0.0, M_PI / 2).Edge()).Wire();
    profile = Disc(gp_Pnt(1, 0, 0), gp_Dir(0, 1, 0), c.profileRadius);
  }
  std::unique_ptr<gml_ToolGeometry> sweep(gml_Construct::SweepAlong2(profile, path, cax_SweepOptions()));
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->HasFaceIntersections(), c.crossing);
}

INSTANTIATE_TEST_SUITE_P(
    ToolConstructions, FaceCrossingTest,
    ::testing::Values(CrossingCase{"StraightTube", 1.0, false, 10.0, false},
                      CrossingCase{"VeryThinDisc", 1.0, false, 1e-4, false},
                      CrossingCase{"ThinRing", 1.0, true, 0.0, false},
                      CrossingCase{"RingThroughItsAxis", 6.0, true, 0.0, true},
                      CrossingCase{"BendWithinItsRadius", 0.5, false, 0.0, false},
                      CrossingCase{"ProfileWiderThanTheBend", 2.0, false, 0.0, true}),
    [](::testing::TestParamInfo<CrossingCase> const& i) { return std::string(i.param.name); });

// Text attributes of a model's edges follow them through a Boolean that
// splits them; those of a tool's entities are taken over by the model the
// tool joins, its split edges' pieces included.
TEST(ToolConstructions, TextAttributesFollowTheirEntities) {
  std::unique_ptr<gml_GeometricModel> box = tst_Model(tst_Box);
  auto edgeAt = [](gml_GeometricModel const& m, double x, double y, double z) {
    return m.FindAt(gml_EdgeKind, gsl_Point(x, y, z));
  };
  box->SetStringAttribute(edgeAt(*box, 0, 0.5, 3), "mark", "top");
  EXPECT_EQ(box->GetStringAttribute(edgeAt(*box, 1, 0.5, 3), "mark"), nullptr);
  TopoDS_Shape slot = BRepPrimAPI_MakeBox(gp_Pnt(-1, 0.8, 2.5), gp_Pnt(2, 1.2, 4)).Shape();
  std::unique_ptr<gml_GeometricModel> cut(gml_Construct::BooleanCopy(slot, *box, gml_Subtract));
  ASSERT_TRUE(cut);
  for (double y : {0.4, 1.6}) {
    std::string const* mark = cut->GetStringAttribute(edgeAt(*cut, 0, y, 3), "mark");
    ASSERT_NE(mark, nullptr) << y;
    EXPECT_EQ(*mark, "top");
  }
  std::unique_ptr<gml_GeometricModel> copy(cut->Copy(false));
  EXPECT_NE(copy->GetStringAttribute(edgeAt(*copy, 0, 0.4, 3), "mark"), nullptr);

  // Two crossing segments fused: each piece keeps its segment's number.
  std::unique_ptr<gml_ToolGeometry> wire(gml_Construct::WireSegments(
      {gsl_Point(0, 0, 5), gsl_Point(4, 0, 5), gsl_Point(2, -1, 5), gsl_Point(2, 1, 5)}, true));
  ASSERT_TRUE(wire);
  std::unique_ptr<gml_GeometricModel> joined(gml_Construct::CombineCopy(wire->Shape(), *box));
  ASSERT_TRUE(joined);
  joined->TakeStringAttributes(wire->Body()->StringAttributes());
  std::pair<gsl_Point, char const*> const pieces[] = {{gsl_Point(1, 0, 5), "0"}, {gsl_Point(3, 0, 5), "0"},
                                                      {gsl_Point(2, -0.5, 5), "1"}, {gsl_Point(2, 0.5, 5), "1"}};
  for (auto const& p : pieces) {
    std::string const* n = joined->GetStringAttribute(joined->FindAt(gml_EdgeKind, p.first), "VXM_ATTRIB_LWIRE_NUM");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(*n, p.second);
  }
  // A deep copy of the tool's body keeps them on the copied entities.
  std::unique_ptr<cax_Body> deep(cax_CopyBody(wire->Body()));
  ASSERT_EQ(deep->StringAttributes().size(), wire->Body()->StringAttributes().size());
  for (cax_StringAttribute const& a : deep->StringAttributes()) {
    bool inCopy = false;
    for (TopExp_Explorer e(deep->Shape(), TopAbs_EDGE); e.More() && !inCopy; e.Next()) inCopy = e.Current().IsSame(a.entity);
    EXPECT_TRUE(inCopy);
  }
}

// A holed profile swept along a path marks the faces of its solid as an
// unholed one does: the holed ends start and end it, the faces swept from
// the outline and from the hole are its sides. Along a quarter bend (one
// pipe shell a wire, the hole's cut out), twisted along a straight path
// (steered pipe shells) and straight (a prism).
TEST(ToolConstructions, HoledSweepsMarkTheirGeneratorFaces) {
  gp_Circ const bend(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5.0);
  TopoDS_Wire const curved = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(bend, 0.0, M_PI / 2).Edge()).Wire();
  TopoDS_Wire const straight =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 0), gp_Pnt(5, 4, 0)).Edge()).Wire();
  cax_SweepOptions twisted;
  twisted.SetTwistAngle(30.0);
  twisted.SetCenterOfTwist(gsl_Point(5, 0, 0));
  struct Row {
    char const* name;
    TopoDS_Wire path;
    cax_SweepOptions options;
  };
  for (Row const& row : {Row{"curved", curved, cax_SweepOptions()}, Row{"twisted", straight, twisted},
                         Row{"straight", straight, cax_SweepOptions()}}) {
    SCOPED_TRACE(row.name);
    BRepBuilderAPI_MakeFace ring(gp_Pln(gp_Ax3(gp_Pnt(5, 0, 0), gp_Dir(0, 1, 0))), BRepBuilderAPI_MakeWire(
        BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(5, 0, 0), gp_Dir(0, 1, 0)), 1.0)).Edge()).Wire());
    TopoDS_Wire hole =
        BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(5, 0, 0), gp_Dir(0, 1, 0)), 0.4)).Edge())
            .Wire();
    hole.Reverse();
    ring.Add(hole);
    ASSERT_TRUE(ring.IsDone());
    std::unique_ptr<gml_ToolGeometry> sweep(gml_Construct::SweepAlong2(ring.Face(), row.path, row.options));
    ASSERT_TRUE(sweep);
    gml_GeometricModel model(sweep->Shape());
    model.TakeStringAttributes(sweep->Body()->StringAttributes());
    ASSERT_EQ(model.NumberOfCells(), 1);
    int counts[4] = {0, 0, 0, 0};
    for (int i = 1; i <= model.NumberOfFaces(); ++i) {
      cax_GeneratorType const t = model.GetFace(i)->GetGeneratorType();
      ++counts[t == cax_GT_SweepStart ? 0 : t == cax_GT_SweepEnd ? 1 : t == cax_GT_SweepSide ? 2 : 3];
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 1);
    EXPECT_GE(counts[2], 2);
    EXPECT_EQ(counts[3], 0) << "faces without a generator type";
  }
}

// The marks a model holds by persistent id (generator types, attachment
// kinds, texts) that a shallow copy or a model made by a Boolean takes over
// stay each model's own: a change on one is not seen on the others, and
// what a model holds outlives the model it came from.
TEST(ToolConstructions, MarksStayEachModelsOwnThroughCopiesAndBooleans) {
  struct Mark {
    char const* name;
    int kind;  // of the entity marked
    gsl_Point at;
    std::function<void(gml_GeometricModel&, gml_GeometricComponent*, int)> set;
    std::function<int(gml_GeometricModel const&, gml_GeometricComponent const*)> get;
    int one, two;  // two marks of the kind (0: none)
  };
  std::vector<Mark> const marks = {
      {"generator type", gml_FaceKind, gsl_Point(0.9, 1.9, 3),
       [](gml_GeometricModel& m, gml_GeometricComponent* gc, int v) { m.SetGeneratorType(gc, cax_GeneratorType(v)); },
       [](gml_GeometricModel const& m, gml_GeometricComponent const* gc) { return int(m.GeneratorType(gc)); },
       cax_GT_SweepSide, cax_GT_SweepEnd},
      {"attachment kind", gml_EdgeKind, gsl_Point(0, 1, 0),
       [](gml_GeometricModel& m, gml_GeometricComponent* gc, int v) { m.SetAttachmentKind(gc, v); },
       [](gml_GeometricModel const& m, gml_GeometricComponent const* gc) { return m.AttachmentKind(gc); },
       gml_AttachmentLine, gml_AttachmentPoint},
      {"text", gml_EdgeKind, gsl_Point(1, 1, 0),
       [](gml_GeometricModel& m, gml_GeometricComponent* gc, int v) {
         m.SetStringAttribute(gc, "mark", std::to_string(v));
       },
       [](gml_GeometricModel const& m, gml_GeometricComponent const* gc) {
         std::string const* t = m.GetStringAttribute(gc, "mark");
         return t ? std::stoi(*t) : 0;
       },
       5, 8},
  };
  for (Mark const& mark : marks) {
    SCOPED_TRACE(mark.name);
    std::unique_ptr<gml_GeometricModel> box = tst_Model(tst_Box);
    auto at = [&](gml_GeometricModel const& m) { return m.FindAt(mark.kind, mark.at); };
    ASSERT_NE(at(*box), nullptr);
    mark.set(*box, at(*box), mark.one);
    std::unique_ptr<gml_GeometricModel> copy(box->Copy(false));
    // A boss on the top face: the local union's road, which keeps every id.
    TopoDS_Shape boss = BRepPrimAPI_MakeBox(gp_Pnt(0.25, 0.5, 3), gp_Pnt(0.75, 1.5, 4)).Shape();
    std::unique_ptr<gml_GeometricModel> united(gml_Construct::BooleanCopy(boss, *box, gml_Unite));
    ASSERT_TRUE(united);
    ASSERT_TRUE(copy);
    for (gml_GeometricModel const* m : {box.get(), copy.get(), united.get()}) EXPECT_EQ(mark.get(*m, at(*m)), mark.one);

    mark.set(*united, at(*united), mark.two);
    EXPECT_EQ(mark.get(*united, at(*united)), mark.two);
    EXPECT_EQ(mark.get(*box, at(*box)), mark.one);
    EXPECT_EQ(mark.get(*copy, at(*copy)), mark.one);
    mark.set(*box, at(*box), 0);
    EXPECT_EQ(mark.get(*box, at(*box)), 0);
    EXPECT_EQ(mark.get(*copy, at(*copy)), mark.one);
    EXPECT_EQ(mark.get(*united, at(*united)), mark.two);

    // Marks of the copy's copy, its source gone.
    std::unique_ptr<gml_GeometricModel> again(copy->Copy(false));
    box.reset();
    copy.reset();
    EXPECT_EQ(mark.get(*again, at(*again)), mark.one);
    EXPECT_EQ(mark.get(*united, at(*united)), mark.two);
    mark.set(*again, at(*again), 0);
    EXPECT_EQ(mark.get(*again, at(*again)), 0);
    EXPECT_EQ(mark.get(*united, at(*united)), mark.two);
  }
}
