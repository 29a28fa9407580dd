// Model edges, vertices, datum points and axes projected into a constrained
// sketch: the curve each edge becomes, what is fixed and tied, the counts and
// warnings, on the machined plate and on boxes built with the kernel; the
// results checked against the kernel's own edges.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../skt/skt_Plate.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_CreatorAttrib.h"
#include "skcK_ProjectGeometry.h"
#include "tst_Support.h"

namespace {
using Kind = skcK_ProjectGeometry::skcK_ProjectTypeEnm;

std::string const kLines1 =
    "1 edges which lie on planes perpendicular to the projection plane were projected as lines. These lines cannot "
    "be associated with the generating edges.";
std::string const kCap3 =
    "Due to the complexity of the given geometry, the automatic projection of coplanar edges has been restricted to "
    "a 3.";

class tPart {
public:
  explicit tPart(TopoDS_Shape const& shape) : model(std::make_shared<gml_GeometricModel>(shape)) {
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model);
  }
  // The edge's coedge running with it whose points all pass the test.
  gml_BaseIGC<gml_CoedgeGI> Edge(bool (*keep)(gp_Pnt const&)) const {
    for (int i = 1; i <= model->NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = model->GetEdge(i);
      BRepAdaptor_Curve c(TopoDS::Edge(e->Shape()));
      bool all = true;
      for (int k = 0; k <= 8; ++k)
        all = all && keep(c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * k / 8));
      if (all) return {ftr_OWNER_ID, model->EdgeToCoedge(e)};
    }
    return {ftr_OWNER_ID, nullptr};
  }
  std::shared_ptr<gml_GeometricModel> model;
  ftr_FeatureList list;
};

// A sketch on z = 10 (the plate's top), or on x = 15 looking along -x.
std::unique_ptr<skc_Sketch> TopSketch() {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 0, 10));
  return skc_CreateSketchWithXYAxis(&t);
}
std::unique_ptr<skc_Sketch> SideSketch() {
  gp_Trsf t;
  t.SetTransformation(gp_Ax3(gp_Pnt(15, 0, 0), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0)));
  t.Invert();
  return skc_CreateSketchWithXYAxis(&t);
}

bool IsFixed(skc_Sketch const& s, unsigned id) {
  for (auto const& c : s.Constraints())
    if (c->Type() == 5 && c->References().size() == 1 && c->References()[0] == id) return true;
  return false;
}
int Fixes(skc_Sketch const& s) {
  int n = 0;
  for (auto const& c : s.Constraints()) n += c->Type() == 5;
  return n;
}

class ConstrainedProjection : public tst_LibraryFixture {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (cow_String const& w : cmdC_GetWIP()->Texts(wip_Record::WARNING)) out.push_back(w.Std());
    return out;
  }
};

bool HoleTop(gp_Pnt const& p) { return std::fabs(p.Z() - 10) < 1e-7 && std::fabs(p.Distance(gp_Pnt(15, 20, 10)) - 4) < 1e-7; }
bool NotchTop(gp_Pnt const& p) { return std::fabs(p.Z() - 10) < 1e-7 && std::fabs(p.Distance(gp_Pnt(45, 40, 10)) - 5) < 1e-7; }
bool HoleBottom(gp_Pnt const& p) { return std::fabs(p.Z()) < 1e-7 && std::fabs(p.Distance(gp_Pnt(15, 20, 0)) - 4) < 1e-7; }

// One table over the plate's edges: the curve each becomes, whether it and
// its vertices are fixed, whether it is tied, and the lines count.
TEST_F(ConstrainedProjection, ThePlatesEdgesBecomeTheirCurvesFixedAndTiedByKind) {
  tPart plate(Plate());
  struct Row {
    char const* name;
    bool (*edge)(gp_Pnt const&);
    bool side;
    Kind kind;
    int typeId;  // of the curve made
    bool fixed, tied;
    int lines;
  } const rows[] = {
      {"full circle", HoleTop, false, Kind::PROJECT_CONSTRAINED, skc_Circle::TypeId, true, true, 0},
      {"full circle free", HoleTop, false, Kind::PROJECT_UNCONSTRAINED, skc_Circle::TypeId, false, false, 0},
      {"half circle", NotchTop, false, Kind::PROJECT_CONSTRAINED, skc_Arc::TypeId, true, true, 0},
      {"half circle reference", NotchTop, false, Kind::PROJECT_REFERENCE, skc_Arc::TypeId, true, true, 0},
      {"circle edge-on", HoleBottom, true, Kind::PROJECT_CONSTRAINED, skc_Line::TypeId, true, false, 1},
      {"circle edge-on free", HoleBottom, true, Kind::PROJECT_UNCONSTRAINED, skc_Line::TypeId, false, false, 0},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cmdC_GetWIP()->ClearRecords();
    gml_BaseIGC<gml_CoedgeGI> c = plate.Edge(row.edge);
    ASSERT_TRUE(c.Get());
    std::unique_ptr<skc_Sketch> s = row.side ? SideSketch() : TopSketch();
    skcK_ProjectGeometry p(s.get(), &plate.list, row.kind, skcK_ALL_EDGES, 0, 0, 1, &c, 0, nullptr);
    ASSERT_EQ(s->NmrGeoms(), 1);
    skc_Geom const* g = s->ConstGetGeom(s->GetGeomIds()[0]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->DynTypeId(), row.typeId);
    EXPECT_EQ(g->GetDrawType(), row.kind == Kind::PROJECT_REFERENCE ? 1 : 0);
    EXPECT_EQ(IsFixed(*s, g->GetID()), row.fixed);
    EXPECT_EQ(bool(s->GeomBackgroundDescriptor(g->GetID())), row.tied);
    EXPECT_EQ(s->deferredUpdate, false);
    std::vector<std::string> w = Warnings();
    EXPECT_EQ(w, row.lines ? std::vector<std::string>{kLines1} : std::vector<std::string>{});
    // Every point of the curve lies on the edge as the sketch sees it.
    TopoDS_Edge const edge = TopoDS::Edge(c.Get()->Shape());
    BRepAdaptor_Curve model(edge);
    for (int k = 0; k <= 16; ++k) {
      skm_Point q;
      ASSERT_TRUE(g->GetPointFromParam(k / 16.0, q) || g->DynTypeId() == skc_Line::TypeId);
      if (g->DynTypeId() == skc_Line::TypeId) break;
      gp_Pnt world = gp_Pnt(q.X(), q.Y(), 0).Transformed(s->GetTransform());
      double best = 1e9;
      for (int j = 0; j <= 2000; ++j)
        best = std::min(best, world.Distance(model.Value(model.FirstParameter() +
                                                         (model.LastParameter() - model.FirstParameter()) * j / 2000)));
      EXPECT_LT(best, 0.02) << k;
    }
    if (g->DynTypeId() == skc_Circle::TypeId) {
      // Its centre vertex sits on the hole's axis and is tied.
      auto const* circle = static_cast<skc_Circle const*>(g);
      skc_Vertex const* centre = s->ConstGetVertex(circle->GetCenterVertex());
      EXPECT_LT(centre->Point().Distance(gp_Pnt2d(15, 20)), 1e-9);
      EXPECT_EQ(bool(s->VertexBackgroundDescriptor(centre->GetID())), row.tied);
    }
    if (g->DynTypeId() == skc_Arc::TypeId) {
      // The notch runs into the plate: its middle is at (45, 35).
      skm_Point mid = g->RepresentativePoint();
      EXPECT_LT(std::hypot(mid.X() - 45, mid.Y() - 35), 1e-6);
    }
    if (g->DynTypeId() == skc_Line::TypeId) {
      // The hole's diameter along y from 16 to 24 (sketch x is model y),
      // within the chord tolerance of the edge's samples (0.0006 of its
      // length).
      std::vector<unsigned> const& v = g->Vertices();
      double a = s->VertexPoint(v[0]).X(), b = s->VertexPoint(v[1]).X();
      double const chord = 0.0006 * 8 * M_PI;
      EXPECT_NEAR(std::min(a, b), 16, chord);
      EXPECT_NEAR(std::max(a, b), 24, chord);
      EXPECT_NEAR(s->VertexPoint(v[0]).Y(), 0, 1e-9);
      EXPECT_FALSE(IsFixed(*s, v[0]));
    }
  }
}

// The whole part with COPLANAR_EDGES and a cap of 3: three edges and the
// cap warning naming 3; without a cap all of the top face's edges, each
// edge of the solid once.
TEST_F(ConstrainedProjection, TheCoplanarCapBoundsTheEdgesProjected) {
  tPart plate(Plate());
  int onTop = 0;
  for (int i = 1; i <= plate.model->NumberOfEdges(); ++i) {
    BRepAdaptor_Curve c(TopoDS::Edge(plate.model->GetEdge(i)->Shape()));
    bool top = true;
    for (int k = 0; k <= 8; ++k)
      top = top && std::fabs(c.Value(c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * k / 8).Z() - 10) < 1e-7;
    onTop += top;
  }
  ASSERT_GT(onTop, 3);
  std::unique_ptr<skc_Sketch> capped = TopSketch();
  skcK_ProjectGeometry a(capped.get(), &plate.list, Kind::PROJECT_REFERENCE, skcK_COPLANAR_EDGES, 0, 3, 0, nullptr, 0,
                         nullptr);
  EXPECT_EQ(a.ProjectedCount(), 3);
  EXPECT_EQ(capped->NmrGeoms(), 3);
  EXPECT_EQ(Warnings(), std::vector<std::string>{kCap3});
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<skc_Sketch> all = TopSketch();
  skcK_ProjectGeometry b(all.get(), &plate.list, Kind::PROJECT_REFERENCE, skcK_COPLANAR_EDGES, 0, 0, 0, nullptr, 0,
                         nullptr);
  EXPECT_EQ(b.ProjectedCount(), onTop);
  EXPECT_EQ(all->NmrGeoms(), onTop);
  EXPECT_TRUE(Warnings().empty());
  // Every edge of the solid once, through the coedge running with it (each
  // edge has two coedges), whatever becomes of it.
  int coedges = 0;
  while (plate.model->GetCoedge(coedges + 1)) ++coedges;
  ASSERT_EQ(coedges, 2 * plate.model->NumberOfEdges());
  std::unique_ptr<skc_Sketch> every = TopSketch();
  skcK_ProjectGeometry c(every.get(), &plate.list, Kind::PROJECT_REFERENCE, skcK_ALL_EDGES, 0, 0, 0, nullptr, 0,
                         nullptr);
  EXPECT_EQ(c.ProjectedCount(), plate.model->NumberOfEdges());
}

// Edges made by the up-to feature or later are neither projected nor
// counted; a vertex newer than the limit leaves its edge out too.
TEST_F(ConstrainedProjection, EdgesOfTheUpToFeatureOrLaterAreLeftOut) {
  tPart box(BRepPrimAPI_MakeBox(10, 20, 10).Shape());
  for (int i = 1; i <= box.model->NumberOfVertices(); ++i) gml_SetCreatingFeature(*box.model->GetVertex(i), 2);
  for (int i = 1; i <= box.model->NumberOfEdges(); ++i) gml_SetCreatingFeature(*box.model->GetEdge(i), 2);
  gml_BaseIGC<gml_CoedgeGI> top = box.Edge([](gp_Pnt const& p) { return std::fabs(p.Z() - 10) < 1e-9 && std::fabs(p.X()) < 1e-9; });
  ASSERT_TRUE(top.Get());
  gml_SetCreatingFeature(*top.Get()->Edge(), 5);
  for (unsigned limit : {0u, 5u, 6u, 2u}) {
    SCOPED_TRACE(limit);
    std::unique_ptr<skc_Sketch> s = TopSketch();
    skcK_ProjectGeometry p(s.get(), &box.list, Kind::PROJECT_REFERENCE, skcK_COPLANAR_EDGES, limit, 0, 0, nullptr, 0,
                           nullptr);
    int const expected = limit == 0 || limit == 6 ? 4 : limit == 5 ? 3 : 0;
    EXPECT_EQ(p.ProjectedCount(), expected);
    EXPECT_EQ(s->NmrGeoms(), expected);
    std::unique_ptr<skc_Sketch> given = TopSketch();
    skcK_ProjectGeometry q(given.get(), &box.list, Kind::PROJECT_CONSTRAINED, skcK_ALL_EDGES, limit, 0, 1, &top, 0,
                           nullptr);
    EXPECT_EQ(given->NmrGeoms(), limit == 0 || limit == 6 ? 1 : 0);
  }
}

// Vertices become fixed spots tied to them; datum points construction
// spots, datum axes construction lines (none for an axis normal to the
// sketch); without a feature list nothing is tied.
TEST_F(ConstrainedProjection, VerticesDatumPointsAndAxes) {
  tPart box(BRepPrimAPI_MakeBox(10, 20, 10).Shape());
  std::vector<gml_BaseIGC<gml_VertexGI>> vs = {{ftr_OWNER_ID, box.model->GetVertex(1)},
                                               {ftr_OWNER_ID, box.model->GetVertex(2)}};
  std::unique_ptr<skc_Sketch> s = TopSketch();
  skcK_ProjectGeometry p(s.get(), &box.list, Kind::PROJECT_REFERENCE, skcK_ALL_EDGES, 0, 0, 0, nullptr, 2, vs.data());
  EXPECT_EQ(s->NmrVertices(), 2);
  EXPECT_EQ(Fixes(*s), 2);
  for (int v : s->GetVertexIds()) EXPECT_TRUE(s->VertexBackgroundDescriptor(unsigned(v)));
  std::unique_ptr<skc_Sketch> untied = TopSketch();
  skcK_ProjectGeometry u(untied.get(), nullptr, Kind::PROJECT_REFERENCE, skcK_ALL_EDGES, 0, 0, 0, nullptr, 2, vs.data());
  EXPECT_EQ(untied->NmrVertices(), 2);
  for (int v : untied->GetVertexIds()) EXPECT_FALSE(untied->VertexBackgroundDescriptor(unsigned(v)));

  auto points = std::make_shared<ftr_RefPointTable>();
  ftr_RefPointTable::Point at;
  at.xyz[0] = 1, at.xyz[1] = 2, at.xyz[2] = 3;
  points->points.Set(7, at);
  box.list.EvaluatedRep().Set(ftr_OWNER_ID, points);
  ftr_EvalDatum* datums = ftr_GetEvalDatum(ftr_OWNER_ID, box.list.EvaluatedRep());
  datums->Add(8, std::make_shared<dtu_DatumAxis>(8, ftr_OWNER_ID, gsl_Point(5, 5, 0), gsl_Vector(1, 0, 0)));
  datums->Add(9, std::make_shared<dtu_DatumAxis>(9, ftr_OWNER_ID, gsl_Point(5, 5, 0), gsl_Vector(0, 0, 1)));
  std::unique_ptr<skc_Sketch> whole = TopSketch();
  // Only the datums: no edge lies in a plane at z = 30.
  gp_Trsf far;
  far.SetTranslation(gp_Vec(0, 0, 30));
  whole->SetTransform(far);
  skcK_ProjectGeometry w(whole.get(), &box.list, Kind::PROJECT_REFERENCE, skcK_COPLANAR_EDGES, 0, 0, 0, nullptr, 0,
                         nullptr);
  int spots = 0, lines = 0;
  for (int id : whole->GetGeomIds()) {
    skc_Geom const* g = whole->ConstGetGeom(id);
    if (g->DynTypeId() == skc_ConstructionLine::TypeId) {
      ++lines;
      EXPECT_TRUE(IsFixed(*whole, unsigned(id)));
    } else {
      ++spots;
      EXPECT_EQ(whole->VertexPoint(g->Vertices()[0]).Distance(gp_Pnt2d(1, 2)), 0.0);
    }
  }
  EXPECT_EQ(spots, 1);
  EXPECT_EQ(lines, 1);
}

// An edge of no length (an attachment) gives 0 and no failure; an edge
// along the sketch normal gives -1 and the failure warning.
TEST_F(ConstrainedProjection, AttachmentsPassAndEdgesAlongTheNormalFail) {
  tPart box(BRepPrimAPI_MakeBox(10, 20, 10).Shape());
  gml_BaseIGC<gml_CoedgeGI> up = box.Edge([](gp_Pnt const& p) { return std::fabs(p.X()) < 1e-9 && std::fabs(p.Y()) < 1e-9; });
  ASSERT_TRUE(up.Get());
  std::unique_ptr<skc_Sketch> s = TopSketch();
  skcK_ProjectGeometry p(s.get(), &box.list, Kind::PROJECT_CONSTRAINED, skcK_ALL_EDGES, 0, 0, 1, &up, 0, nullptr);
  EXPECT_EQ(s->NmrGeoms(), 0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"1 edges failed to project. Projection of edges might fail if the "
                                                  "projection plane is perpendicular to the edge."});
}

// A vertex whose place in a turned sketch lies beyond the range of numbers
// gives -1 with nothing fixed or tied, next to a vertex that projects; the
// failure is warned of once.
TEST_F(ConstrainedProjection, AVertexThatCannotBePlacedGivesMinusOne) {
  BRep_Builder builder;
  TopoDS_Compound both;
  builder.MakeCompound(both);
  builder.Add(both, BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 0)).Vertex());
  builder.Add(both, BRepBuilderAPI_MakeVertex(gp_Pnt(1.5e308, 1.5e308, 0)).Vertex());
  tPart part(both);
  ASSERT_EQ(part.model->NumberOfVertices(), 2);
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4);
  std::unique_ptr<skc_Sketch> s = skc_CreateSketchWithXYAxis(&turn);
  skcK_ProjectGeometry p(s.get(), nullptr, Kind::PROJECT_REFERENCE, skcK_ALL_EDGES, 0, 0, 0, nullptr, 0, nullptr);
  int results[2];
  for (int i = 0; i < 2; ++i) {
    gml_VertexGI const* v = part.model->GetVertex(i + 1);
    bool const far = v->Point().x() > 1e300;
    results[far] = p.ProjectVertex(s.get(), &part.list, ftr_OWNER_ID, v);
  }
  EXPECT_GT(results[0], 0);
  EXPECT_EQ(results[1], -1);
  EXPECT_EQ(s->NmrVertices(), 1);
  EXPECT_EQ(Fixes(*s), 1);
  EXPECT_TRUE(s->VertexBackgroundDescriptor(unsigned(results[0])));
  cmdC_GetWIP()->ClearRecords();
  std::vector<gml_BaseIGC<gml_VertexGI>> vs = {{ftr_OWNER_ID, part.model->GetVertex(1)},
                                               {ftr_OWNER_ID, part.model->GetVertex(2)}};
  std::unique_ptr<skc_Sketch> t = skc_CreateSketchWithXYAxis(&turn);
  skcK_ProjectGeometry q(t.get(), &part.list, Kind::PROJECT_REFERENCE, skcK_ALL_EDGES, 0, 0, 0, nullptr, 2, vs.data());
  EXPECT_EQ(t->NmrVertices(), 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"1 vertices failed to project."});
}

// A cone's apex is a degenerate edge: a point to attach to, passed over
// with 0 and no failure.
TEST_F(ConstrainedProjection, AnAttachmentEdgeYieldsNothingAndNoFailure) {
  tPart cone(BRepPrimAPI_MakeCone(2.0, 0.0, 3.0).Shape());
  gml_CoedgeGI const* apex = nullptr;
  for (int k = 1; gml_CoedgeGI const* c = cone.model->GetCoedge(k); ++k)
    if (BRep_Tool::Degenerated(TopoDS::Edge(c->Shape()))) apex = c;
  ASSERT_TRUE(apex);
  std::unique_ptr<skc_Sketch> s = TopSketch();
  skcK_ProjectGeometry p(s.get(), &cone.list, Kind::PROJECT_CONSTRAINED, skcK_ALL_EDGES, 0, 0, 0, nullptr, 0, nullptr);
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<skc_Sketch> t = TopSketch();
  EXPECT_EQ(p.ProjectCoedge(t.get(), &cone.list, ftr_OWNER_ID, apex, Kind::PROJECT_CONSTRAINED), 0);
  gml_BaseIGC<gml_CoedgeGI> given{ftr_OWNER_ID, const_cast<gml_CoedgeGI*>(apex)};
  skcK_ProjectGeometry q(t.get(), &cone.list, Kind::PROJECT_CONSTRAINED, skcK_ALL_EDGES, 0, 0, 1, &given, 0, nullptr);
  EXPECT_EQ(t->NmrGeoms(), 0);
  EXPECT_TRUE(Warnings().empty());
}
}  // namespace
