// The sketch commands of the partition Fragment, called through its method
// table with the picks as the part's entity sequences and a sketch built
// through the sketch engine: each partition they make, their refusals, the
// transform that lays a sketch on a plane, and the projection of the part's
// edges onto a sketch.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <functional>
#include <string>

#include "brp_GeomSeqIntObj.h"
#include "cls_ReadVisitor.h"
#include "brp_SeqFragment.h"
#include "dtmK_DatumIntObj.h"
#include "dtu_Datum.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_PrimEnum.h"
#include "omu_Shortcut.h"
#include "skc_Factories.h"
#include "sktK_Enums.h"
#include "sptF_SketchPartitions.h"
#include "sptK_Enums.h"
#include "sptK_PartitionFragment.h"
#include "sptK_SketchIntObj.h"
#include "spt_Fixture.h"

namespace {
using Value = std::shared_ptr<omu_Primitive>;
using Keywords = std::vector<std::pair<char const*, Value>>;

gsl_Point P(double x, double y) { return gsl_Point(x, y, 0); }

omu_Shortcut PartPath() { return omu_Shortcut(omu_SimpleTermShortcutImpl("p")); }

Value SketchValue(std::shared_ptr<gml_BaseSketch> s) { return std::make_shared<sptK_SketchIntObj>(std::move(s)); }

std::shared_ptr<skc_Sketch> CircleSketch(double r) {
  auto s = std::make_shared<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateCircle(P(0, 0), P(r, 0));
  return s;
}

std::shared_ptr<skc_Sketch> SquareSketch(double half) {
  auto s = std::make_shared<skc_Sketch>();
  skc_GeomFactory(s.get()).CreateRectangle(P(-half, -half), P(half, half));
  return s;
}

template <class E>
Value Enum(E e) {
  return std::make_shared<omu_PrimEnum<E, 1>>(e);
}

class sptSketchCommand : public spt_Fixture {
public:
  void SetUp() override {
    spt_Fixture::SetUp();
    ASSERT_TRUE(list.RegenerateFeatureAndAppend(
        std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0.5, 1, 1.5), gsl_Vector(0, 1, 0))));
    datum = LastId();
  }
  // The part's sequence of `member` ("faces", "cells", "vertices") at the
  // components found at the points.
  Value Seq(char const* member, std::vector<gml_GeometricComponent const*> const& picked) const {
    std::unique_ptr<omu_Primitive> full(brp_MakeEntityMember(list, ftr_OWNER_ID, cow_String(), PartPath(), member));
    auto* seq = dynamic_cast<brp_EntitySeqIntObj*>(full.get());
    std::vector<brp_EntitySeqIntObj::Item> items;
    for (gml_GeometricComponent const* c : picked) items.push_back(seq->Items()[std::size_t(c->GetGCIndex() - 1)]);
    return std::make_shared<brp_GeomSeqIntObj>(seq->Kind(), items);
  }
  // One entity of `member`, as p.faces[i] gives it.
  Value One(char const* member, gml_GeometricComponent const* c) const {
    std::unique_ptr<omu_Primitive> full(brp_MakeEntityMember(list, ftr_OWNER_ID, cow_String(), PartPath(), member));
    auto const& item = dynamic_cast<brp_EntitySeqIntObj*>(full.get())->Items()[std::size_t(c->GetGCIndex() - 1)];
    return Value(item.source->MakeEntity(item.index));
  }
  Value Faces(std::vector<gml_GeometricComponent const*> const& f) const { return Seq("faces", f); }
  Value TopFace() const { return One("faces", FaceAt(0.5, 1, 3)); }
  Value Top() const { return Faces({FaceAt(0.5, 1, 3)}); }
  Value TopAndBottom() const { return Faces({FaceAt(0.5, 1, 3), FaceAt(0.5, 1, 0)}); }
  Value Cells() const { return Seq("cells", {Model()->GetCell(1)}); }
  Value Vertex(double x, double y, double z) const { return One("vertices", VertexAt(x, y, z)); }
  Value Datum() const { return std::make_shared<dtmK_DatumIntObj>(dtu_PlaneDatum, datum); }

  std::unique_ptr<omu_Primitive> Call(char const* method, Keywords const& kw) {
    omu_Arguments args;
    for (auto const& k : kw) args.Put(k.second, k.first);
    sptK_PartitionFragment fragment;
    fragment.SetPrimaryObject(&part, bas_Shortcut<ftr_PrimaryObject>(PartPath()));
    return std::unique_ptr<omu_Primitive>(fragment.Call(method, args));
  }
  // A constrained sketch laid at `at` (no turn) with the part's edges
  // projected into it through "projectReferencesOntoSketch"; `made` is the
  // count the command answers (-1 for no number).
  std::shared_ptr<skc_Sketch> Projected(gp_Vec const& at, sktK_ProjectionFilterEnm filter, int& made) {
    auto sketch = std::make_shared<skc_Sketch>();
    gp_Trsf t;
    t.SetTranslation(at);
    sketch->SetTransform(t);
    std::unique_ptr<omu_Primitive> n =
        Call("projectReferencesOntoSketch", {{"sketch", SketchValue(sketch)}, {"filter", Enum(filter)}});
    auto const* count = dynamic_cast<omu_PrimNumber const*>(n.get());
    made = count ? int(count->RealValue()) : -1;
    return sketch;
  }
  static bool True(std::unique_ptr<omu_Primitive> const& v) {
    auto const* b = dynamic_cast<omu_PrimBoolean const*>(v.get());
    return b && b->Value();
  }
  int FacesAtHeight(double z) const {
    int n = 0;
    for (int i = 1; i <= Model()->NumberOfFaces(); ++i)
      if (std::fabs(Model()->GetFace(i)->Centroid().Z() - z) < 1e-7) ++n;
    return n;
  }
  int datum = 0;
};

struct CommandCase {
  char const* name;
  char const* method;
  std::function<Keywords(sptSketchCommand&)> keywords;
  int top, bottom, cells;
  int featureType;
};

CommandCase const commandCases[] = {
    {"on_the_target_face", "PartitionFaceBySketch",
     [](sptSketchCommand& t) {
       return Keywords{{"faces", t.Top()}, {"sketch", SketchValue(CircleSketch(0.3))}};
     },
     2, 1, 1, 45},
    {"through_all", "PartitionFaceBySketchThruAll",
     [](sptSketchCommand& t) {
       return Keywords{{"faces", t.TopAndBottom()}, {"sketchPlane", t.TopFace()},
                       {"sketchPlaneSide", Enum(sptK_SIDE1)}, {"sketchUpEdge", t.One("edges", t.EdgeAt(0.5, 0, 3))},
                       {"sketchOrientation", Enum(sktK_TOP)}, {"sketch", SketchValue(CircleSketch(0.3))}};
     },
     2, 2, 1, 45},
    {"a_distance", "PartitionFaceBySketchDistance",
     [](sptSketchCommand& t) {
       return Keywords{{"faces", t.TopAndBottom()}, {"sketchPlane", t.TopFace()},
                       {"sketch", SketchValue(CircleSketch(0.3))}, {"distance", std::make_shared<omu_PrimNumber>(1.0)}};
     },
     2, 1, 1, 45},
    {"to_a_vertex_below", "PartitionFaceBySketchRefPoint",
     [](sptSketchCommand& t) {
       return Keywords{{"faces", t.TopAndBottom()}, {"sketchPlane", t.TopFace()},
                       {"sketch", SketchValue(CircleSketch(0.3))}, {"point", t.Vertex(0, 0, 0)}};
     },
     2, 2, 1, 45},
    {"cells_on_a_datum_plane", "PartitionCellBySketch",
     [](sptSketchCommand& t) {
       return Keywords{{"cells", t.Cells()}, {"sketchPlane", t.Datum()}, {"sketch", SketchValue(SquareSketch(5))}};
     },
     2, 2, 2, 81},
};

class sptSketchCommandRun : public sptSketchCommand, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(sptSketchCommandRun, MakesThePartitionAndReplaysIt) {
  CommandCase const& c = GetParam();
  EXPECT_TRUE(True(Call(c.method, c.keywords(*this))));
  EXPECT_EQ(list.ConstGet(LastId())->GetFeatureType(), c.featureType);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "replayed" : "made");
    EXPECT_EQ(FacesAtHeight(3), c.top);
    EXPECT_EQ(FacesAtHeight(0), c.bottom);
    EXPECT_EQ(Model()->NumberOfCells(), c.cells);
    ASSERT_TRUE(list.Regenerate());
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, sptSketchCommandRun, ::testing::ValuesIn(commandCases),
                         [](::testing::TestParamInfo<CommandCase> const& i) { return std::string(i.param.name); });

// A datum plane given as the sketch plane is followed: moving the datum
// moves the cut on replay, also for a feature read back from its stored
// form, and the datum's feature is a parent. SIDE2 keeps the plane against
// the datum's normal after the move.
TEST_F(sptSketchCommand, ADatumSketchPlaneFollowsItsDatum) {
  auto smaller = [&] { return std::min(Model()->GetCell(1)->Volume(), Model()->GetCell(2)->Volume()); };
  auto moveDatum = [&](double y) {
    dynamic_cast<spt_DatumPlaneFeature*>(list.Get(datum))->Move(gsl_Point(0.5, y, 1.5));
    ASSERT_TRUE(list.Regenerate());
  };
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(True(Call("PartitionCellBySketch",
                        {{"cells", Cells()}, {"sketchPlane", Datum()}, {"sketch", SketchValue(SquareSketch(5))}})));
  int cut = LastId();
  EXPECT_TRUE(list.ConstGet(cut)->GetParentIDs().Contains(datum));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(smaller(), 3.0, 1e-9);
  moveDatum(0.5);
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(smaller(), 1.5, 1e-9);

  auto const& made = dynamic_cast<sptF_CellSketch const&>(*list.ConstGet(cut));
  cls_Reader r(spt_Write(made));
  std::unique_ptr<sptF_CellSketch> read(r.ReadRoot<sptF_CellSketch>(sptF_CellSketch::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SketchDatum().FeatureId(), datum);
  EXPECT_FALSE(read->SketchDatumFlipped());
  // The feature read back, replayed on the block as it was before the cut
  // after the datum moved again.
  moveDatum(0.25);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  ASSERT_TRUE(read->Regenerate(list));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(smaller(), 0.75, 1e-9);
  ASSERT_TRUE(list.Delete(cut));

  // On SIDE2 the circle is swept along +y, onto the face at y = 2.
  ASSERT_TRUE(True(Call("PartitionFaceBySketchThruAll",
                        {{"faces", Faces({FaceAt(0.5, 2, 1.5)})},
                         {"sketchPlane", Datum()},
                         {"sketchPlaneSide", Enum(sptK_SIDE2)},
                         {"sketch", SketchValue(CircleSketch(0.3))}})));
  moveDatum(1.5);
  auto const* f = dynamic_cast<sptF_FaceSketch const*>(list.ConstGet(LastId()));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->SketchDatumFlipped());
  EXPECT_NEAR(f->SketchPlane().ConstGet()->PointOn().y(), 1.5, 1e-12);
  EXPECT_NEAR(f->SketchPlane().ConstGet()->Direction().Normalized().y(), -1.0, 1e-12);
}

// A datum axis given as the up edge is followed too: turning the axis
// turns the sketch's up direction on replay, also for a feature read back
// from its stored form; the datum's feature is a parent.
TEST_F(sptSketchCommand, ADatumUpEdgeFollowsItsAxis) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumAxisFeature>(&list, gsl_Point(0.5, 1, 1.5), gsl_Vector(1, 0, 0))));
  int axis = LastId();
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(True(Call("PartitionCellBySketch",
                        {{"cells", Cells()},
                         {"sketchPlane", Datum()},
                         {"sketchUpEdge", std::make_shared<dtmK_DatumIntObj>(dtu_AxisDatum, axis)},
                         {"sketch", SketchValue(SquareSketch(5))}})));
  int cut = LastId();
  EXPECT_TRUE(list.ConstGet(cut)->GetParentIDs().Contains(axis));
  auto upOf = [](sptF_CellSketch const& f) { return f.UpDirection().ConstGet()->Direction().Normalized(); };
  auto up = [&] { return upOf(dynamic_cast<sptF_CellSketch const&>(*list.ConstGet(cut))); };
  EXPECT_NEAR(up().x(), 1.0, 1e-12);
  auto turn = [&](gsl_Vector const& d) {
    dynamic_cast<spt_DatumAxisFeature*>(list.Get(axis))->Turn(d);
    ASSERT_TRUE(list.Regenerate());
  };
  turn(gsl_Vector(0, 0, 1));
  EXPECT_NEAR(up().z(), 1.0, 1e-12);
  EXPECT_EQ(Model()->NumberOfCells(), 2);

  auto const& made = dynamic_cast<sptF_CellSketch const&>(*list.ConstGet(cut));
  cls_Reader r(spt_Write(made));
  std::unique_ptr<sptF_CellSketch> read(r.ReadRoot<sptF_CellSketch>(sptF_CellSketch::TypeId()));
  ASSERT_NE(read, nullptr);
  turn(gsl_Vector(-1, 0, 0));
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  ASSERT_TRUE(read->Regenerate(list));
  EXPECT_NEAR(upOf(*read).x(), -1.0, 1e-12);
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

// So is a datum axis given as a cut's normal: through the vertex (1, 0, 0)
// normal to (1, 1, 0) the block (1 x 2 x 3) loses a prism of 1.5; turned
// to (2, 1, 0) the cut takes half of it.
TEST_F(sptSketchCommand, ADatumNormalFollowsItsAxis) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumAxisFeature>(&list, gsl_Point(0, 0, 0), gsl_Vector(1, 1, 0))));
  int axis = LastId();
  ASSERT_TRUE(True(Call("PartitionCellByPlanePointNormal",
                        {{"cells", Cells()},
                         {"point", Vertex(1, 0, 0)},
                         {"normal", std::make_shared<dtmK_DatumIntObj>(dtu_AxisDatum, axis)}})));
  EXPECT_TRUE(list.ConstGet(LastId())->GetParentIDs().Contains(axis));
  auto smaller = [&] { return std::min(Model()->GetCell(1)->Volume(), Model()->GetCell(2)->Volume()); };
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(smaller(), 1.5, 1e-9);
  dynamic_cast<spt_DatumAxisFeature*>(list.Get(axis))->Turn(gsl_Vector(2, 1, 0));
  ASSERT_TRUE(list.Regenerate());
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(smaller(), 3.0, 1e-9);
}

TEST_F(sptSketchCommand, TheSketchPlanesSideTurnsThePlane) {
  struct Row {
    char const* name;
    sptK_SketchFlipEnm side;
    double z;
  } const rows[] = {{"SIDE1 along the face's normal", sptK_SIDE1, 1.0}, {"SIDE2 against it", sptK_SIDE2, -1.0}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(True(Call("PartitionFaceBySketchThruAll",
                          {{"faces", TopAndBottom()}, {"sketchPlane", TopFace()}, {"sketchPlaneSide", Enum(r.side)},
                           {"sketch", SketchValue(CircleSketch(0.3))}})));
    auto const* f = dynamic_cast<sptF_FaceSketch const*>(list.ConstGet(LastId()));
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->SketchPlane().ConstGet()->Direction().Normalized().z(), r.z, 1e-12);
    ASSERT_TRUE(list.Delete(LastId()));
  }
}

TEST_F(sptSketchCommand, RefusalsChangeNothing) {
  struct Row {
    char const* name;
    char const* method;
    std::function<Keywords(sptSketchCommand&)> keywords;
    char const* text;
  } const rows[] = {
      {"a sketch object without a sketch", "PartitionFaceBySketch",
       [](sptSketchCommand& t) { return Keywords{{"faces", t.Top()}, {"sketch", SketchValue(nullptr)}}; },
       "A sketch must be given."},
      {"a datum that is not there", "PartitionCellBySketch",
       [](sptSketchCommand& t) {
         return Keywords{{"cells", t.Cells()},
                         {"sketchPlane", std::make_shared<dtmK_DatumIntObj>(dtu_PlaneDatum, t.datum + 50)},
                         {"sketch", SketchValue(SquareSketch(5))}};
       },
       "The sketch plane must be a planar face or a datum plane of this part."},
      {"an origin of two numbers", "MakeSketchTransform",
       [](sptSketchCommand& t) {
         auto origin = std::make_shared<omu_PrimTuple>();
         origin->Put(1.0);
         origin->Put(2.0);
         return Keywords{{"sketchPlane", t.TopFace()}, {"origin", origin}};
       },
       "The origin must be three numbers (X, Y, Z)."},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    int before = list.Count();
    try {
      Call(r.method, r.keywords(*this));
      ADD_FAILURE() << "not refused";
    } catch (nex_Exception const& e) {
      EXPECT_EQ(std::string(e.AsString().Text()), r.text);
    }
    EXPECT_EQ(list.Count(), before);
    EXPECT_EQ(Model()->NumberOfFaces(), 6);
  }
}

TEST_F(sptSketchCommand, TheSketchTransformLaysTheSketchOnThePlaneAtTheOrigin) {
  auto origin = std::make_shared<omu_PrimTuple>();
  for (double v : {0.2, 0.4, 7.0}) origin->Put(v);
  struct Row {
    char const* name;
    sptK_SketchFlipEnm side;
    double nz;
  } const rows[] = {{"SIDE1", sptK_SIDE1, 1.0}, {"SIDE2", sptK_SIDE2, -1.0}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    std::unique_ptr<omu_Primitive> made =
        Call("MakeSketchTransform", {{"sketchPlane", TopFace()}, {"sketchPlaneSide", Enum(r.side)}, {"origin", origin}});
    auto const* rows = dynamic_cast<omu_PrimTuple const*>(made.get());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Length(), 12);
    auto at = [&](int i) { return dynamic_cast<omu_PrimNumber const*>(rows->ItemAt(i))->RealValue(); };
    // The origin's foot on the top face's plane, and the sketch's z axis.
    EXPECT_NEAR(at(3), 0.2, 1e-12);
    EXPECT_NEAR(at(7), 0.4, 1e-12);
    EXPECT_NEAR(at(11), 3.0, 1e-12);
    EXPECT_NEAR(at(10), r.nz, 1e-12);
  }
}

TEST_F(sptSketchCommand, TheCoplanarEdgesOfThePartBecomeTiedReferences) {
  struct Row {
    char const* name;
    sktK_ProjectionFilterEnm filter;
    int made;
  } const rows[] = {{"coplanar edges", sktK_COPLANAR_EDGES, 4}, {"all edges (the upright ones seen end-on)", sktK_ALL_EDGES, 8}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    int made = 0;
    std::shared_ptr<skc_Sketch> sketch = Projected(gp_Vec(0.5, 1, 3), r.filter, made);
    EXPECT_EQ(made, r.made);
    EXPECT_EQ(sketch->NmrGeoms(), r.made);
    for (int id : sketch->GetGeomIds()) {
      EXPECT_EQ(sketch->ConstGetGeom(id)->GetDrawType(), 1);
      EXPECT_NE(sketch->GeomBackgroundDescriptor(unsigned(id)), nullptr);
    }
  }
}

// A block whose top and bottom are bounded by a spline and a line: the
// spline edges go into a constrained sketch as NURBS references on the
// edge, as the older sketches take them.
class sptSplineProjection : public sptSketchCommand {
public:
  static TopoDS_Edge Spline() {
    TColgp_Array1OfPnt pts(1, 5);
    pts(1) = gp_Pnt(0, 0, 0);
    pts(2) = gp_Pnt(1, 1.5, 0);
    pts(3) = gp_Pnt(2.5, 0.8, 0);
    pts(4) = gp_Pnt(3.5, 2, 0);
    pts(5) = gp_Pnt(5, 0, 0);
    Handle(Geom_BSplineCurve) curve = GeomAPI_PointsToBSpline(pts).Curve();
    return BRepBuilderAPI_MakeEdge(curve).Edge();
  }
  TopoDS_Shape Body() const override {
    TopoDS_Edge back = BRepBuilderAPI_MakeEdge(gp_Pnt(5, 0, 0), gp_Pnt(0, 0, 0)).Edge();
    TopoDS_Face face = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(Spline(), back).Wire(), true).Face();
    return BRepPrimAPI_MakePrism(face, gp_Vec(0, 0, 1)).Shape();
  }
};

TEST_F(sptSplineProjection, SplineEdgesBecomeNurbsReferencesOnTheEdge) {
  struct Row {
    char const* name;
    sktK_ProjectionFilterEnm filter;
    int made, nurbs;
  } const rows[] = {{"the top's spline and line", sktK_COPLANAR_EDGES, 2, 1},
                    {"both splines and lines (the upright ones seen end-on)", sktK_ALL_EDGES, 4, 2}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    int made = 0;
    std::shared_ptr<skc_Sketch> sketch = Projected(gp_Vec(0, 0, 1), r.filter, made);
    EXPECT_EQ(made, r.made);
    int nurbs = 0;
    for (int id : sketch->GetGeomIds()) {
      skc_Geom const* g = sketch->ConstGetGeom(id);
      EXPECT_EQ(g->GetDrawType(), 1);
      EXPECT_NE(sketch->GeomBackgroundDescriptor(unsigned(id)), nullptr);
      if (g->Kind() != skm_GeomKind::Nurbs) continue;
      ++nurbs;
      // Laid in the sketch plane over the spline (the top's and the
      // bottom's alike seen from above).
      Handle(Geom2d_Curve) c = sketch->Curve(*g);
      ASSERT_FALSE(c.IsNull());
      for (double k : {0.0, 0.1, 0.37, 0.5, 0.8, 1.0}) {
        gp_Pnt2d p = c->Value(c->FirstParameter() + k * (c->LastParameter() - c->FirstParameter()));
        BRepExtrema_DistShapeShape d(Spline(), BRepBuilderAPI_MakeVertex(gp_Pnt(p.X(), p.Y(), 0)).Vertex());
        ASSERT_TRUE(d.IsDone());
        EXPECT_LT(d.Value(), 1e-7);
      }
    }
    EXPECT_EQ(nurbs, r.nurbs);
  }
}

}  // namespace
