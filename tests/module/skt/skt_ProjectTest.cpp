// Model geometry projected into a sketch: picked edges and vertices or the
// whole part, as reference geometry tied to the model with regular copies
// on request, datum points and axes, edges added from a model in sketch
// coordinates; and a sketch following its ties when the part changes.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gp_Circ.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Elips.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_CreatorAttrib.h"
#include "pnt_DebugPrint.h"
#include "sktF_Transform.h"
#include "skt_Plate.h"
#include "sktK_Toolset.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace {
using Kind = sktK_Toolset::sktK_ProjectTypeEnm;

std::string const kEdgesFailed1 =
    "1 edges failed to project. Projection of edges might fail if the\nprojection plane is perpendicular to the "
    "edge or if the projection creates\nduplicate or invalid entities.";

// A part whose model is the shape, in a feature list of its own.
class tPart {
public:
  explicit tPart(TopoDS_Shape const& shape) { Set(shape); }
  void Set(TopoDS_Shape const& shape) {
    model_ = std::make_shared<gml_GeometricModel>(shape);
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model_);
  }
  gml_GeometricModel& Model() { return *model_; }
  // The coedges (one per edge) whose both ends satisfy the test.
  std::vector<gml_BaseIGC<gml_CoedgeGI>> Coedges(bool (*keep)(gsl_Point const&, gsl_Point const&)) const {
    std::vector<gml_BaseIGC<gml_CoedgeGI>> r;
    for (int i = 1; i <= model_->NumberOfEdges(); ++i) {
      gml_EdgeGI const* e = model_->GetEdge(i);
      gml_CoedgeGI* c = model_->EdgeToCoedge(e);
      if (c && keep(c->StartVertex()->Point(), c->EndVertex()->Point())) r.push_back({ftr_OWNER_ID, c});
    }
    return r;
  }
  ftr_FeatureList list;

private:
  std::shared_ptr<gml_GeometricModel> model_;
};

bool OnTop(gsl_Point const& a, gsl_Point const& b) { return a.z() > 29.9 && b.z() > 29.9; }
bool Vertical(gsl_Point const& a, gsl_Point const& b) { return std::fabs(a.z() - b.z()) > 1; }

// A sketch on the plane z = 30 of the part.
std::unique_ptr<ske_Sketch> TopSketch() {
  auto s = std::make_unique<ske_Sketch>();
  skm_Matrix t;
  t.SetTranslation(gp_Vec(0, 0, 30));
  s->SetTransform(t);
  return s;
}

int CountDrawType(ske_Sketch const& s, int drawType) {
  int n = 0;
  for (auto const& g : s.Geoms()) n += g->GetDrawType() == drawType;
  return n;
}

class SketchProjection : public tst_LibraryFixture {
protected:
  void SetUp() override { cmdC_GetWIP()->ClearRecords(); }
  std::vector<cow_String> Warnings() const { return cmdC_GetWIP()->Texts(wip_Record::WARNING); }
  sktK_Toolset& tools = *sktK_GetToolset();
};

// Every kind of projection of the four top edges of a box: references tied
// to their edges and end vertices, and the copies the kind asks for.
TEST_F(SketchProjection, PickedEdgesBecomeTiedReferencesWithTheCopiesTheKindAsks) {
  struct Row {
    char const* name;
    Kind kind;
    int copies;
    int copyDrawType;
  } const rows[] = {{"constrained", Kind::PROJECT_CONSTRAINED, 4, 0},
                    {"unconstrained", Kind::PROJECT_UNCONSTRAINED, 4, 7},
                    {"references", Kind::PROJECT_REFERENCES, 0, -1}};
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  auto top = part.Coedges(OnTop);
  ASSERT_EQ(top.size(), 4u);
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    auto s = TopSketch();
    cmdC_GetWIP()->ClearRecords();
    tools.lastResult = -1;
    tools.ProjectGeometry(s.get(), &part.list, row.kind, sktK_ALL_EDGES, 0, int(top.size()), top.data(), 0, nullptr);
    EXPECT_EQ(tools.lastResult, 0);
    EXPECT_EQ(s->NmrUndoMarks(), 1);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(CountDrawType(*s, 1), 4);
    if (row.copies) {
      EXPECT_EQ(CountDrawType(*s, row.copyDrawType), row.copies);
    }
    EXPECT_EQ(s->NmrGeoms(), 4 + row.copies);
    for (auto const& g : s->Geoms()) {
      if (g->GetDrawType() != 1) continue;
      EXPECT_TRUE(ske_Sketch::IsReferenceId(g->GetID()));
      std::unique_ptr<geu_GeomDescriptor> d = s->GeomBackgroundDescriptor(g->GetID());
      ASSERT_TRUE(d);
      gml_EdgeGI* e = d->FindEdgeUnique(&part.Model());
      ASSERT_TRUE(e);
      // The reference lies on its edge, brought onto the sketch plane.
      for (unsigned v : g->Vertices()) {
        gp_Pnt2d p = s->VertexPoint(v);
        EXPECT_LT(e->DistanceTo(gsl_Point(p.X(), p.Y(), 30)), 1e-9);
      }
    }
    // Each end of what stands for an edge is tied to a model vertex.
    int tied = 0;
    for (auto const& v : s->Vertices()) {
      std::unique_ptr<geu_GeomDescriptor> d = s->VertexBackgroundDescriptor(v->GetID());
      if (!d) continue;
      gml_VertexGI* mv = d->FindVertexUnique(&part.Model());
      ASSERT_TRUE(mv);
      EXPECT_LT(mv->Point().Distance(gsl_Point(v->Point().X(), v->Point().Y(), 30)), 1e-9);
      ++tied;
    }
    EXPECT_EQ(tied, 4);
  }
}

// An edge along the sketch normal projects to a point: a failure counted
// (and warned of) for kind 0 only.
TEST_F(SketchProjection, AnEdgeAlongTheNormalFailsAndOnlyKindZeroWarns) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  auto vertical = part.Coedges(Vertical);
  ASSERT_EQ(vertical.size(), 4u);
  for (Kind kind : {Kind::PROJECT_CONSTRAINED, Kind::PROJECT_UNCONSTRAINED, Kind::PROJECT_REFERENCES}) {
    SCOPED_TRACE(int(kind));
    cmdC_GetWIP()->ClearRecords();
    auto s = TopSketch();
    tools.ProjectGeometry(s.get(), &part.list, kind, sktK_ALL_EDGES, 0, 1, vertical.data(), 0, nullptr);
    EXPECT_EQ(s->NmrGeoms(), 0);
    std::vector<cow_String> w = Warnings();
    if (kind == Kind::PROJECT_CONSTRAINED) {
      ASSERT_EQ(w.size(), 1u);
      EXPECT_EQ(w[0].Std(), kEdgesFailed1);
    } else {
      EXPECT_TRUE(w.empty());
    }
  }
}

// Circles: a full circle seen square on, the same circle tilted (an
// ellipse), and one seen edge-on (a line along its diameter, no reference).
TEST_F(SketchProjection, CirclesBecomeCirclesEllipsesOrLinesAsTheySit) {
  double const r = 4;
  struct Row {
    char const* name;
    gp_Dir axis;
    skm_GeomKind reference;  // Spot: no reference
    int copies;
  } const rows[] = {{"square on", gp_Dir(0, 0, 1), skm_GeomKind::Circle, 1},
                    {"tilted", gp_Dir(0, std::sin(M_PI / 6), std::cos(M_PI / 6)), skm_GeomKind::Ellipse, 1},
                    {"edge-on", gp_Dir(1, 0, 0), skm_GeomKind::Spot, 1}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    tPart part(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 30), row.axis), r, 5).Shape());
    auto base = part.Coedges([](gsl_Point const& a, gsl_Point const& b) { return a.Distance(b) < 1e-9; });
    ASSERT_FALSE(base.empty());
    // The circle at the cylinder's base (through z = 30 at its centre).
    std::vector<gml_BaseIGC<gml_CoedgeGI>> circle;
    for (auto const& c : base)
      if (c.Get()->Edge()->DistanceTo(gsl_Point(0, 0, 30)) > r - 1e-6 &&
          c.Get()->Edge()->DistanceTo(gsl_Point(0, 0, 30)) < r + 1e-6)
        circle.push_back(c);
    ASSERT_EQ(circle.size(), 1u);
    auto s = TopSketch();
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_CONSTRAINED, sktK_ALL_EDGES, 0, 1, circle.data(), 0,
                          nullptr);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(CountDrawType(*s, 0), row.copies);
    if (row.reference == skm_GeomKind::Spot) {
      EXPECT_EQ(CountDrawType(*s, 1), 0);
      ske_Geom const* line = s->GetNthGeom(1);
      ASSERT_EQ(line->Kind(), skm_GeomKind::Line);
      // Across the box of the edge's points for a chord of 0.0006 of its length.
      EXPECT_NEAR(s->VertexPoint(line->Vertex(0)).Distance(s->VertexPoint(line->Vertex(1))), 2 * r,
                  0.0006 * 2 * M_PI * r);
      EXPECT_TRUE(s->TiedVertices().empty());
      continue;
    }
    ASSERT_EQ(CountDrawType(*s, 1), 1);
    for (auto const& g : s->Geoms()) {
      EXPECT_EQ(g->Kind(), row.reference);
      if (g->Kind() == skm_GeomKind::Ellipse) {
        EXPECT_NEAR(g->MinorRadius(), r * std::cos(M_PI / 6), 1e-9);
        EXPECT_NEAR(s->VertexPoint(g->Vertex(0)).Distance(s->VertexPoint(g->Vertex(1))), r, 1e-9);
      } else {
        EXPECT_NEAR(s->Radius(*g), r, 1e-9);
      }
      if (g->GetDrawType() == 1) {
        // The centre is tied to the edge.
        std::unique_ptr<geu_GeomDescriptor> d = s->VertexBackgroundDescriptor(g->Vertex(0));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->EntityKind(), gml_EdgeKind);
      }
    }
  }
}

// A spline edge in a plane parallel to the sketch: a NURBS reference and
// copy on the edge's own points, laid in the sketch plane whether that lies
// above the edge (z = 30) or below it (z = -4).
TEST_F(SketchProjection, ASplineBecomesANurbsCurveOnTheEdge) {
  TColgp_Array1OfPnt pts(1, 4);
  pts(1) = gp_Pnt(0, 0, 12);
  pts(2) = gp_Pnt(3, 2, 12);
  pts(3) = gp_Pnt(6, -1, 12);
  pts(4) = gp_Pnt(9, 0, 12);
  Handle(Geom_BSplineCurve) curve = GeomAPI_PointsToBSpline(pts).Curve();
  TopoDS_Edge spline = BRepBuilderAPI_MakeEdge(curve);
  TopoDS_Edge back = BRepBuilderAPI_MakeEdge(gp_Pnt(9, 0, 12), gp_Pnt(0, 0, 12));
  TopoDS_Face face = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(spline, back).Wire(), true);
  tPart part(face);
  auto curved = part.Coedges([](gsl_Point const&, gsl_Point const&) { return true; });
  std::vector<gml_BaseIGC<gml_CoedgeGI>> pick;
  for (auto const& c : curved)
    if (c.Get()->Edge()->CurveKind() != gml_LineCurve) pick.push_back(c);
  ASSERT_EQ(pick.size(), 1u);
  for (double height : {30.0, -4.0}) {
    SCOPED_TRACE(height);
    auto s = std::make_unique<ske_Sketch>();
    skm_Matrix placed;
    placed.SetTranslation(gp_Vec(0, 0, height));
    s->SetTransform(placed);
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_CONSTRAINED, sktK_ALL_EDGES, 0, 1, pick.data(), 0,
                          nullptr);
    ASSERT_EQ(s->NmrGeoms(), 2);
    for (auto const& g : s->Geoms()) {
      EXPECT_EQ(g->Kind(), skm_GeomKind::Nurbs);
      Handle(Geom2d_Curve) c2 = s->Curve(*g);
      ASSERT_FALSE(c2.IsNull());
      for (double t : {0.1, 0.37, 0.5, 0.8}) {
        double u = c2->FirstParameter() + t * (c2->LastParameter() - c2->FirstParameter());
        gp_Pnt2d p = c2->Value(u);
        EXPECT_LT(pick[0].Get()->Edge()->DistanceTo(gsl_Point(p.X(), p.Y(), 12)), 1e-7);
      }
    }
    EXPECT_EQ(s->TiedVertices().size(), 2u);
  }
}

// The whole part: with COPLANAR_EDGES only the edges on the sketch plane,
// counted in the debug block; with ALL_EDGES every edge, failures unreported.
TEST_F(SketchProjection, TheWholePartByFilter) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  typ_DebugFlags::SetDebugFlags(717, 2);
  {
    pnt_DebugCapture capture;
    auto s = TopSketch();
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0, nullptr, 0, nullptr);
    EXPECT_EQ(s->NmrGeoms(), 4);
    EXPECT_EQ(s->NmrUndoMarks(), 0);
    EXPECT_NE(capture.Text().find("nmr_projected edges = 4\nnmr_skipped edges = 8\n"), std::string::npos)
        << capture.Text();
  }
  typ_DebugFlags::SetDebugFlags(717, 0);
  auto s = TopSketch();
  tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_CONSTRAINED, sktK_ALL_EDGES, 0, 0, nullptr, 0, nullptr);
  // Top and bottom edges project (the bottom ones onto the top ones' places
  // as a second set); the four vertical ones make nothing and warn of nothing.
  EXPECT_EQ(CountDrawType(*s, 1), 8);
  EXPECT_EQ(CountDrawType(*s, 0), 8);
  EXPECT_TRUE(Warnings().empty());
}

// A limit leaves out what its feature or a later one made, also an edge
// whose end vertex alone is newer; lastResult tells.
TEST_F(SketchProjection, ALimitLeavesNewerEntitiesOut) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  auto top = part.Coedges(OnTop);
  for (int i = 1; i <= part.Model().NumberOfVertices(); ++i) gml_SetCreatingFeature(*part.Model().GetVertex(i), 2);
  for (int i = 1; i <= part.Model().NumberOfEdges(); ++i) gml_SetCreatingFeature(*part.Model().GetEdge(i), 2);
  gml_SetCreatingFeature(*top[0].Get()->EndVertex(), 5);  // the end vertex alone is newer
  auto s = TopSketch();
  tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 5, int(top.size()), top.data(),
                        0, nullptr);
  EXPECT_EQ(tools.lastResult, 42);
  EXPECT_EQ(s->NmrGeoms(), 2);  // the other end of that vertex goes too
  auto s2 = TopSketch();
  tools.ProjectGeometry(s2.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 6, int(top.size()), top.data(),
                        0, nullptr);
  EXPECT_EQ(tools.lastResult, 0);
  EXPECT_EQ(s2->NmrGeoms(), 4);
}

// Picked vertices become reference spots; datum points and axes of the
// whole part become spots and lines tied to their features.
TEST_F(SketchProjection, VerticesDatumPointsAndAxes) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  std::vector<gml_BaseIGC<gml_VertexGI>> vs = {{ftr_OWNER_ID, part.Model().GetVertex(1)},
                                               {ftr_OWNER_ID, part.Model().GetVertex(2)}};
  auto s = TopSketch();
  tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 0, 0, nullptr, 2, vs.data());
  EXPECT_EQ(s->NmrGeoms(), 2);
  EXPECT_EQ(s->TiedVertices().size(), 2u);
  EXPECT_EQ(tools.lastResult, 0);

  // Datum point 7 at (1, 2, 3) and datum axis 8 along z through (5, 5, 0).
  auto points = std::make_shared<ftr_RefPointTable>();
  ftr_RefPointTable::Point p;
  p.xyz[0] = 1, p.xyz[1] = 2, p.xyz[2] = 3;
  points->points.Set(7, p);
  part.list.EvaluatedRep().Set(ftr_OWNER_ID, points);
  ftr_GetEvalDatum(ftr_OWNER_ID, part.list.EvaluatedRep())
      ->Add(8, std::make_shared<dtu_DatumAxis>(8, ftr_OWNER_ID, gsl_Point(5, 5, 0), gsl_Vector(1, 0, 0)));
  auto whole = TopSketch();
  tools.ProjectGeometry(whole.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0, nullptr, 0,
                        nullptr);
  int spots = 0, axisEnds = 0;
  for (unsigned v : whole->TiedVertices()) {
    gml_BaseSketch::DatumTie tie;
    if (!whole->VertexDatumTie(v, tie)) continue;
    gp_Pnt2d at = whole->VertexPoint(v);
    if (tie.end == 0) {
      EXPECT_EQ(tie.feature, 7);
      EXPECT_LT(at.Distance(gp_Pnt2d(1, 2)), 1e-12);
      ++spots;
    } else {
      EXPECT_EQ(tie.feature, 8);
      // Clipped to the box: x from 0 to 10.
      EXPECT_LT(at.Distance(gp_Pnt2d(tie.end == 1 ? 0 : 10, 5)), 1e-9);
      ++axisEnds;
    }
  }
  EXPECT_EQ(spots, 1);
  EXPECT_EQ(axisEnds, 2);
}

// A vertex whose place in a turned sketch lies beyond the range of numbers
// cannot become a spot: every kind counts it and warns, next to a vertex
// that projects.
TEST_F(SketchProjection, AVertexThatCannotBePlacedWarnsForEveryKind) {
  BRep_Builder builder;
  TopoDS_Compound both;
  builder.MakeCompound(both);
  builder.Add(both, BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 0)).Vertex());
  builder.Add(both, BRepBuilderAPI_MakeVertex(gp_Pnt(1.5e308, 1.5e308, 0)).Vertex());
  tPart part(both);
  std::vector<gml_BaseIGC<gml_VertexGI>> vs;
  for (int i = 1; i <= part.Model().NumberOfVertices(); ++i) vs.push_back({ftr_OWNER_ID, part.Model().GetVertex(i)});
  ASSERT_EQ(vs.size(), 2u);
  for (Kind kind : {Kind::PROJECT_CONSTRAINED, Kind::PROJECT_UNCONSTRAINED, Kind::PROJECT_REFERENCES}) {
    SCOPED_TRACE(int(kind));
    cmdC_GetWIP()->ClearRecords();
    auto s = std::make_unique<ske_Sketch>();
    skm_Matrix turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 4);
    s->SetTransform(turn);
    tools.lastResult = -1;
    tools.ProjectGeometry(s.get(), &part.list, kind, sktK_ALL_EDGES, 0, 0, nullptr, 2, vs.data());
    EXPECT_EQ(tools.lastResult, 0);
    EXPECT_EQ(s->NmrGeoms(), 1);
    EXPECT_EQ(s->TiedVertices().size(), 1u);
    std::vector<std::string> got;
    for (cow_String const& w : Warnings()) got.push_back(w.Std());
    EXPECT_EQ(got, std::vector<std::string>{"1 vertices failed to project. Projection of vertices\nmight fail if the "
                                            "projection creates duplicate entities."});
  }
}

TEST_F(SketchProjection, AnEmptyPartProjectsNothingAndLeavesTheSwitch) {
  ftr_FeatureList empty;
  auto s = TopSketch();
  s->SetIPCalculationsOn(false);
  typ_DebugFlags::SetDebugFlags(9, 3);
  pnt_DebugCapture capture;
  tools.ProjectGeometry(s.get(), &empty, Kind::PROJECT_CONSTRAINED, sktK_ALL_EDGES, 0, 0, nullptr, 0, nullptr);
  typ_DebugFlags::SetDebugFlags(9, 0);
  EXPECT_EQ(s->NmrGeoms(), 0);
  EXPECT_FALSE(s->GetIPCalculationsOn());
  EXPECT_EQ(capture.Text().rfind("sktK_Toolset::ProjectGeometry()\nNmr projected edges:\t0\n", 0), 0u)
      << capture.Text();
}

// Edges of a model in sketch coordinates come in as regular geometry.
TEST_F(SketchProjection, AddGeometryTakesTheModelAsItLies) {
  TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0));
  TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(4, 2, 0), gp_Dir(0, 0, 1)), 2), -M_PI / 2, M_PI / 2);
  TopoDS_Edge back = BRepBuilderAPI_MakeEdge(gp_Pnt(4, 4, 0), gp_Pnt(0, 0, 0));
  gml_GeometricModel model(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(line, arc, back).Wire(), true).Face());
  ske_Sketch s;
  tools.AddGeometry(&s, model);
  EXPECT_EQ(s.NmrGeoms(), 3);
  EXPECT_EQ(CountDrawType(s, 0), 3);
  EXPECT_EQ(s.NmrUndoMarks(), 0);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_TRUE(s.MakeSection());
}

// The sketch follows its ties: a box grown in x moves the reference of its
// far edge, and a regular line held to that reference's vertex follows; a
// tie whose edge is gone keeps its place; the ties survive a copy.
TEST_F(SketchProjection, ASketchFollowsTheModelItIsTiedTo) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  auto top = part.Coedges(OnTop);
  auto s = TopSketch();
  tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 0, int(top.size()), top.data(),
                        0, nullptr);
  ASSERT_EQ(s->NmrGeoms(), 4);
  // A regular line from (-5, -5) to the reference corner at (10, 20).
  unsigned corner = s->FindVertexAt(gp_Pnt2d(10, 20));
  ASSERT_NE(corner, 0u);
  unsigned line = s->CreateLine(gsl_Point(-5, -5, 0), gsl_Point(10.5, 20.5, 0));
  unsigned end = s->GetGeom(line)->Vertex(1);
  s->AddConstraint(0, {end, corner}, false);
  ASSERT_TRUE(s->Evaluate(0));
  std::unique_ptr<gml_BaseSketch> copy(s->DeepCopy());

  part.Set(BRepPrimAPI_MakeBox(15, 20, 30).Shape());
  ASSERT_TRUE(sktF_RecalculateBackground(nullptr, &part.list, *s));
  EXPECT_LT(s->VertexPoint(corner).Distance(gp_Pnt2d(15, 20)), 1e-9);
  EXPECT_LT(s->VertexPoint(end).Distance(gp_Pnt2d(15, 20)), 1e-9);
  EXPECT_LT(s->VertexPoint(s->GetGeom(line)->Vertex(0)).Distance(gp_Pnt2d(-5, -5)), 1e-6);
  for (auto const& g : s->Geoms()) {
    if (g->GetDrawType() != 1) continue;
    gml_EdgeGI* e = s->GeomBackgroundDescriptor(g->GetID())->FindEdgeUnique(&part.Model());
    for (unsigned v : g->Vertices()) {
      gp_Pnt2d p = s->VertexPoint(v);
      EXPECT_LT(e->DistanceTo(gsl_Point(p.X(), p.Y(), 30)), 1e-9);
    }
  }
  // The copy follows as well.
  ASSERT_TRUE(sktF_RecalculateBackground(nullptr, &part.list, *copy));
  EXPECT_LT(copy->VertexPoint(corner).Distance(gp_Pnt2d(15, 20)), 1e-9);

  // A part without those edges: the references stay.
  part.Set(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3, 30).Shape());
  ske_Sketch before(*s);
  ASSERT_TRUE(sktF_RecalculateBackground(nullptr, &part.list, *s));
  EXPECT_LT(s->VertexPoint(corner).Distance(before.VertexPoint(corner)), 1e-12);
  EXPECT_TRUE(sktF_RecalculateBackground(nullptr, nullptr, *s));
}

// A circle tied to the rim of a cylinder follows its radius.
TEST_F(SketchProjection, AReferenceCircleFollowsItsRim) {
  tPart part(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 3, 30).Shape());
  auto rim = part.Coedges([](gsl_Point const& a, gsl_Point const& b) { return a.Distance(b) < 1e-9 && a.z() > 29; });
  ASSERT_EQ(rim.size(), 1u);
  auto s = TopSketch();
  tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 0, 1, rim.data(), 0, nullptr);
  ASSERT_EQ(s->NmrGeoms(), 1);
  part.Set(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 5, 30).Shape());
  ASSERT_TRUE(sktF_RecalculateBackground(nullptr, &part.list, *s));
  EXPECT_NEAR(s->Radius(*s->GetNthGeom(1)), 5, 1e-9);
}
// An interruption half-way through (at the third entity) passes out of
// both modes and of AddGeometry with the switch as it was, on or off; what
// was projected before stays.
TEST_F(SketchProjection, AnInterruptionLeavesTheSwitchAsItWas) {
  tPart part(BRepPrimAPI_MakeBox(10, 20, 30).Shape());
  auto top = part.Coedges(OnTop);
  for (bool on : {true, false}) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(::testing::Message() << on << " " << mode);
      auto s = TopSketch();
      s->SetIPCalculationsOn(on);
      cmdC_GetWIP()->ScheduleInterrupt(3);
      try {
        if (mode == 0)
          tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 0, int(top.size()),
                                top.data(), 0, nullptr);
        else if (mode == 1)
          tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_ALL_EDGES, 0, 0, nullptr, 0,
                                nullptr);
        else
          tools.AddGeometry(s.get(), part.Model());
        ADD_FAILURE() << "not interrupted";
      } catch (uti_InterruptedException const&) {
      }
      cmdC_GetWIP()->ClearInterrupt();
      EXPECT_EQ(s->GetIPCalculationsOn(), on);
      // The two top edges before; in the other modes the first two edges,
      // of which a vertical one makes nothing.
      if (mode == 0) EXPECT_EQ(s->NmrGeoms(), 2);
      else EXPECT_LE(s->NmrGeoms(), 2);
    }
  }
}
// Real parts: a sketch on the plane of the planar face with the most
// edges; the whole part projected with COPLANAR_EDGES gives one reference
// per edge whose two ends lie on that plane (counted here with the kernel
// directly), each reference vertex at an edge end, and a sketch moved off
// the plane along its normal gets none.
TEST_F(SketchProjection, RealPartsProjectTheirCoplanarEdgesOnce) {
  for (char const* name : {"screw.step", "linkrods.step", "mal_tige.brep"}) {
    SCOPED_TRACE(name);
    std::string const path = tst_RealDataPath(name);
    if (path.empty()) GTEST_SKIP() << "the real part " << name << " is not in " << tst_RealDataDir();
    TopoDS_Shape const shape = cax_ReadBodyFile(path);
    ASSERT_FALSE(shape.IsNull());
    tPart part(shape);
    // The planar face with the most edges.
    gp_Pln plane;
    int most = 0;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
      BRepAdaptor_Surface surface(TopoDS::Face(f.Current()));
      if (surface.GetType() != GeomAbs_Plane) continue;
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(f.Current(), TopAbs_EDGE, edges);
      if (edges.Extent() > most) most = edges.Extent(), plane = surface.Plane();
    }
    ASSERT_GT(most, 0);
    gp_Trsf toPlane;
    toPlane.SetTransformation(gp_Ax3(plane.Position()));
    // The edges with both ends on the plane, and their ends in the plane's
    // coordinates.
    double const tol = 1e-6;
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(shape, TopAbs_EDGE, all);
    int coplanar = 0;
    std::vector<gp_Pnt2d> ends;
    for (int k = 1; k <= all.Extent(); ++k) {
      TopoDS_Edge const& e = TopoDS::Edge(all(k));
      if (BRep_Tool::Degenerated(e)) continue;
      TopoDS_Vertex a, b;
      TopExp::Vertices(e, a, b);
      if (a.IsNull() || b.IsNull()) continue;
      gp_Pnt pa = BRep_Tool::Pnt(a), pb = BRep_Tool::Pnt(b);
      if (plane.Distance(pa) > tol || plane.Distance(pb) > tol) continue;
      ++coplanar;
      for (gp_Pnt p : {pa, pb}) {
        p.Transform(toPlane);
        ends.emplace_back(p.X(), p.Y());
      }
    }
    ASSERT_GT(coplanar, 0);
    auto s = std::make_unique<ske_Sketch>();
    s->SetTransform(toPlane.Inverted());
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0, nullptr, 0,
                          nullptr);
    EXPECT_EQ(CountDrawType(*s, 1), coplanar);
    EXPECT_EQ(s->NmrGeoms(), coplanar);
    EXPECT_TRUE(Warnings().empty());
    // The end vertices of every open reference lie on edge ends (centres
    // and closed curves aside).
    for (auto const& g : s->Geoms()) {
      std::vector<unsigned> endVertices;
      switch (g->Kind()) {
        case skm_GeomKind::Line:
        case skm_GeomKind::Arc:
        case skm_GeomKind::Nurbs:
          endVertices = {g->Vertex(0), g->Vertex(1)};
          break;
        case skm_GeomKind::EllipticalArc:
          endVertices = {g->Vertex(1), g->Vertex(2)};
          break;
        case skm_GeomKind::Spline:
          endVertices = {g->Vertices().front(), g->Vertices().back()};
          break;
        default:
          break;
      }
      for (unsigned id : endVertices) {
        double best = 1e300;
        for (gp_Pnt2d const& p : ends) best = std::min(best, p.Distance(s->VertexPoint(id)));
        EXPECT_LT(best, 1e-5) << int(g->Kind());
      }
    }
    // Moved off the plane: nothing is coplanar.
    gp_Trsf lift;
    lift.SetTranslation(gp_Vec(plane.Axis().Direction()) * 5.0);
    auto off = std::make_unique<ske_Sketch>();
    off->SetTransform(lift * toPlane.Inverted());
    tools.ProjectGeometry(off.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0, nullptr, 0,
                          nullptr);
    EXPECT_EQ(off->NmrGeoms(), 0);
  }
}
bool OnPlateTop(gsl_Point const& a, gsl_Point const& b) { return a.z() > 10 - 1e-7 && b.z() > 10 - 1e-7; }

// A sketch on the plane z = h, parallel to the plate's top.
std::unique_ptr<ske_Sketch> SketchAt(double h) {
  auto s = std::make_unique<ske_Sketch>();
  skm_Matrix t;
  t.SetTranslation(gp_Vec(0, 0, h));
  s->SetTransform(t);
  return s;
}

// What the kernel says an edge should become in a sketch parallel to its
// plane.
skm_GeomKind KernelKind(TopoDS_Edge const& e) {
  TopoDS_Vertex a, b;
  TopExp::Vertices(e, a, b);
  bool const closed = a.IsSame(b);
  switch (BRepAdaptor_Curve(e).GetType()) {
    case GeomAbs_Line: return skm_GeomKind::Line;
    case GeomAbs_Circle: return closed ? skm_GeomKind::Circle : skm_GeomKind::Arc;
    case GeomAbs_Ellipse: return closed ? skm_GeomKind::Ellipse : skm_GeomKind::EllipticalArc;
    default: return skm_GeomKind::Spot;
  }
}

double KernelDistance(TopoDS_Shape const& shape, gp_Pnt const& p) {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), shape);
  return d.IsDone() ? d.Value() : 1e300;
}

// The plate's edges with both ends on its top, found with the kernel alone.
struct PlateTop {
  TopoDS_Shape shape = Plate();
  std::vector<TopoDS_Edge> edges;
  int all = 0;
  PlateTop() {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, TopAbs_EDGE, map);
    all = map.Extent();
    for (int k = 1; k <= map.Extent(); ++k) {
      TopoDS_Edge const& e = TopoDS::Edge(map(k));
      TopoDS_Vertex a, b;
      TopExp::Vertices(e, a, b);
      if (BRep_Tool::Pnt(a).Z() > 10 - 1e-7 && BRep_Tool::Pnt(b).Z() > 10 - 1e-7) edges.push_back(e);
    }
  }
  int Count(skm_GeomKind kind) const {
    return int(std::count_if(edges.begin(), edges.end(), [&](TopoDS_Edge const& e) { return KernelKind(e) == kind; }));
  }
  // The distance of a point of the sketch at height h, brought along the
  // normal onto the top, to the nearest top edge of the kind.
  double Distance(gp_Pnt2d const& p, skm_GeomKind kind) const {
    double best = 1e300;
    for (TopoDS_Edge const& e : edges)
      if (KernelKind(e) == kind) best = std::min(best, KernelDistance(e, gp_Pnt(p.X(), p.Y(), 10)));
    return best;
  }
  // The ends of the open top edges.
  std::vector<gp_Pnt> Ends() const {
    TopTools_IndexedMapOfShape vs;
    for (TopoDS_Edge const& e : edges) {
      TopoDS_Vertex a, b;
      TopExp::Vertices(e, a, b);
      if (!a.IsSame(b)) vs.Add(a), vs.Add(b);
    }
    std::vector<gp_Pnt> r;
    for (int k = 1; k <= vs.Extent(); ++k) r.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vs(k))));
    return r;
  }
};

// Samples of a sketch curve, ends included.
std::vector<gp_Pnt2d> Samples(ske_Sketch const& s, skm_Geom const& g) {
  Handle(Geom2d_Curve) c = s.Curve(g);
  std::vector<gp_Pnt2d> r;
  if (c.IsNull()) return r;
  for (double t : {0.0, 0.13, 0.37, 0.5, 0.81, 1.0})
    r.push_back(c->Value(c->FirstParameter() + t * (c->LastParameter() - c->FirstParameter())));
  return r;
}

class PlateProjection : public SketchProjection {
protected:
  PlateTop top;
  tPart part{top.shape};
};

TEST_F(PlateProjection, TheFixtureHasEveryKindOfTopEdge) {
  EXPECT_EQ(top.Count(skm_GeomKind::Line), 6);
  EXPECT_EQ(top.Count(skm_GeomKind::Circle), 1);
  EXPECT_EQ(top.Count(skm_GeomKind::Arc), 1);
  EXPECT_EQ(top.Count(skm_GeomKind::EllipticalArc), 1);
  EXPECT_EQ(int(top.edges.size()), 9);
}

// The plate's top edges picked, in every kind: a reference of the edge's own
// kind tied to it (a circle's centre tied to its edge), lying on it; the
// copies the kind asks for, on the same edges; every end tied to the model
// vertex there.
TEST_F(PlateProjection, TopEdgesBecomeTiedReferencesAndCopiesOfTheirOwnKind) {
  struct Row {
    char const* name;
    Kind kind;
    int copyDrawType;  // -1: none
  } const rows[] = {{"constrained", Kind::PROJECT_CONSTRAINED, 0},
                    {"unconstrained", Kind::PROJECT_UNCONSTRAINED, 7},
                    {"references", Kind::PROJECT_REFERENCES, -1}};
  auto picks = part.Coedges(OnPlateTop);
  ASSERT_EQ(picks.size(), top.edges.size());
  skm_GeomKind const kinds[] = {skm_GeomKind::Line, skm_GeomKind::Circle, skm_GeomKind::Arc,
                                skm_GeomKind::EllipticalArc};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    cmdC_GetWIP()->ClearRecords();
    auto s = SketchAt(10);
    tools.lastResult = -1;
    tools.ProjectGeometry(s.get(), &part.list, row.kind, sktK_ALL_EDGES, 0, int(picks.size()), picks.data(), 0,
                          nullptr);
    EXPECT_EQ(tools.lastResult, 0);
    EXPECT_EQ(s->NmrUndoMarks(), 1);
    EXPECT_TRUE(Warnings().empty());
    int const copies = row.copyDrawType < 0 ? 0 : int(top.edges.size());
    EXPECT_EQ(s->NmrGeoms(), int(top.edges.size()) + copies);
    for (skm_GeomKind k : kinds) {
      SCOPED_TRACE(int(k));
      int refs = 0, made = 0;
      for (auto const& g : s->Geoms()) {
        if (g->Kind() != k) continue;
        if (g->GetDrawType() == 1) ++refs;
        else if (g->GetDrawType() == row.copyDrawType) ++made;
        else ADD_FAILURE() << "draw type " << g->GetDrawType();
      }
      EXPECT_EQ(refs, top.Count(k));
      EXPECT_EQ(made, row.copyDrawType < 0 ? 0 : top.Count(k));
    }
    for (auto const& g : s->Geoms()) {
      for (gp_Pnt2d const& p : Samples(*s, *g)) EXPECT_LT(top.Distance(p, g->Kind()), 1e-7) << int(g->Kind());
      if (g->GetDrawType() != 1) continue;
      std::unique_ptr<geu_GeomDescriptor> d = s->GeomBackgroundDescriptor(g->GetID());
      ASSERT_TRUE(d);
      gml_EdgeGI* e = d->FindEdgeUnique(&part.Model());
      ASSERT_TRUE(e);
      EXPECT_EQ(KernelKind(TopoDS::Edge(e->Shape())), g->Kind());
      if (g->Kind() == skm_GeomKind::Circle) {
        std::unique_ptr<geu_GeomDescriptor> centre = s->VertexBackgroundDescriptor(g->Vertex(0));
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->EntityKind(), gml_EdgeKind);
        EXPECT_LT(s->VertexPoint(g->Vertex(0)).Distance(gp_Pnt2d(15, 20)), 1e-9);
      }
    }
    // Every end of an open top edge has a sketch vertex tied to the model
    // vertex there.
    std::vector<gp_Pnt> tied;
    for (unsigned v : s->TiedVertices()) {
      std::unique_ptr<geu_GeomDescriptor> d = s->VertexBackgroundDescriptor(v);
      if (!d || d->EntityKind() == gml_EdgeKind) continue;
      gml_VertexGI* mv = d->FindVertexUnique(&part.Model());
      ASSERT_TRUE(mv);
      gp_Pnt2d at = s->VertexPoint(v);
      EXPECT_LT(mv->Point().Distance(gsl_Point(at.X(), at.Y(), 10)), 1e-9);
      tied.emplace_back(at.X(), at.Y(), 10);
    }
    for (gp_Pnt const& end : top.Ends())
      EXPECT_TRUE(std::any_of(tied.begin(), tied.end(), [&](gp_Pnt const& t) { return t.Distance(end) < 1e-9; }))
          << end.X() << " " << end.Y();
  }
}

// The notch's half circle seen from a sketch on the back side (y = 40, a
// plane perpendicular to the circle's): kind 0 gives one regular line across
// the points it touches, no reference and no ties; kind 2 gives nothing.
TEST_F(PlateProjection, AnArcSeenEdgeOnIsOneUntiedLineOrNothing) {
  auto picks = part.Coedges(OnPlateTop);
  std::vector<gml_BaseIGC<gml_CoedgeGI>> arc;
  for (auto const& c : picks)
    if (KernelKind(TopoDS::Edge(c.Get()->Edge()->Shape())) == skm_GeomKind::Arc) arc.push_back(c);
  ASSERT_EQ(arc.size(), 1u);
  gp_Trsf toSide;
  toSide.SetTransformation(gp_Ax3(gp_Pnt(0, 40, 0), gp_Dir(0, -1, 0), gp_Dir(1, 0, 0)));
  for (Kind kind : {Kind::PROJECT_CONSTRAINED, Kind::PROJECT_REFERENCES}) {
    SCOPED_TRACE(int(kind));
    cmdC_GetWIP()->ClearRecords();
    auto s = std::make_unique<ske_Sketch>();
    s->SetTransform(toSide.Inverted());
    tools.ProjectGeometry(s.get(), &part.list, kind, sktK_ALL_EDGES, 0, 1, arc.data(), 0, nullptr);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(s->TiedVertices().empty());
    if (kind == Kind::PROJECT_REFERENCES) {
      EXPECT_EQ(s->NmrGeoms(), 0);
      continue;
    }
    ASSERT_EQ(s->NmrGeoms(), 1);
    ske_Geom const* line = s->GetNthGeom(1);
    EXPECT_EQ(line->Kind(), skm_GeomKind::Line);
    EXPECT_EQ(line->GetDrawType(), 0);
    gp_Pnt2d a = s->VertexPoint(line->Vertex(0)), b = s->VertexPoint(line->Vertex(1));
    if (a.X() > b.X()) std::swap(a, b);
    EXPECT_LT(a.Distance(gp_Pnt2d(40, 10)), 1e-9);
    EXPECT_LT(b.Distance(gp_Pnt2d(50, 10)), 1e-9);
  }
}

// The whole plate with COPLANAR_EDGES: each top edge once, the others
// skipped and counted in the debug block; a sketch above the top gets none.
TEST_F(PlateProjection, TheWholePlateProjectsItsTopEdgesOnce) {
  int const n = int(top.edges.size());
  typ_DebugFlags::SetDebugFlags(717, 2);
  for (double h : {10.0, 17.0}) {
    SCOPED_TRACE(h);
    pnt_DebugCapture capture;
    auto s = SketchAt(h);
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0, nullptr, 0,
                          nullptr);
    int const projected = h == 10.0 ? n : 0;
    EXPECT_EQ(s->NmrGeoms(), projected);
    EXPECT_EQ(CountDrawType(*s, 1), projected);
    std::string const block = "nmr_projected edges = " + std::to_string(projected) +
                              "\nnmr_skipped edges = " + std::to_string(top.all - projected) + "\n";
    EXPECT_NE(capture.Text().find(block), std::string::npos) << capture.Text();
    for (auto const& g : s->Geoms())
      for (gp_Pnt2d const& p : Samples(*s, *g)) EXPECT_LT(top.Distance(p, g->Kind()), 1e-7);
  }
  typ_DebugFlags::SetDebugFlags(717, 0);
  EXPECT_TRUE(Warnings().empty());
}

// Sketches on planes parallel to the top, above it (z = 17) and below the
// plate (z = -5): the regular copies of the top edges lie in the sketch
// plane over the edges, as their references do.
TEST_F(PlateProjection, CopiesFromAParallelPlaneLieInTheSketchAboveOrBelow) {
  auto picks = part.Coedges(OnPlateTop);
  for (double h : {17.0, -5.0}) {
    SCOPED_TRACE(h);
    auto s = SketchAt(h);
    tools.ProjectGeometry(s.get(), &part.list, Kind::PROJECT_UNCONSTRAINED, sktK_ALL_EDGES, 0, int(picks.size()),
                          picks.data(), 0, nullptr);
    EXPECT_EQ(CountDrawType(*s, 7), int(top.edges.size()));
    EXPECT_EQ(CountDrawType(*s, 1), int(top.edges.size()));
    for (auto const& g : s->Geoms())
      for (gp_Pnt2d const& p : Samples(*s, *g)) EXPECT_LT(top.Distance(p, g->Kind()), 1e-7) << int(g->Kind());
  }
}
// A spline edge added from a model in sketch coordinates becomes a NURBS
// curve whose end vertices are the edge's own ends (read by the kernel),
// with the closing line's ends fused onto them; an edge that nothing can
// make (no curve in space) is counted in the warning.
TEST_F(SketchProjection, AddGeometryEndsNurbsCurvesAtTheEdgeEnds) {
  TColgp_Array1OfPnt pts(1, 5);
  pts(1) = gp_Pnt(1, 1, 0);
  pts(2) = gp_Pnt(3, 4, 0);
  pts(3) = gp_Pnt(6, 2, 0);
  pts(4) = gp_Pnt(8, 5, 0);
  pts(5) = gp_Pnt(11, 3, 0);
  TopoDS_Edge spline = BRepBuilderAPI_MakeEdge(GeomAPI_PointsToBSpline(pts).Curve());
  TopoDS_Edge back = BRepBuilderAPI_MakeEdge(gp_Pnt(11, 3, 0), gp_Pnt(1, 1, 0));
  gml_GeometricModel model(BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(spline, back).Wire(), true).Face());
  ske_Sketch s;
  tools.AddGeometry(&s, model);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(s.NmrUndoMarks(), 0);
  ASSERT_EQ(s.NmrGeoms(), 2);
  int nurbs = 0;
  for (auto const& g : s.Geoms()) {
    if (g->Kind() != skm_GeomKind::Nurbs) continue;
    ++nurbs;
    gp_Pnt const a = BRep_Tool::Pnt(TopExp::FirstVertex(spline)), b = BRep_Tool::Pnt(TopExp::LastVertex(spline));
    gp_Pnt2d const first = s.VertexPoint(g->Vertices().front()), last = s.VertexPoint(g->Vertices().back());
    EXPECT_LT(std::min(first.Distance(gp_Pnt2d(a.X(), a.Y())), first.Distance(gp_Pnt2d(b.X(), b.Y()))), 1e-9);
    EXPECT_LT(std::min(last.Distance(gp_Pnt2d(a.X(), a.Y())), last.Distance(gp_Pnt2d(b.X(), b.Y()))), 1e-9);
    EXPECT_GT(first.Distance(last), 10);
    for (gp_Pnt2d const& p : Samples(s, *g)) EXPECT_LT(KernelDistance(spline, gp_Pnt(p.X(), p.Y(), 0)), 1e-7);
  }
  EXPECT_EQ(nurbs, 1);
  EXPECT_EQ(s.NmrVertices(), 2);

  // An edge known only on its surface (no curve in space): neither its
  // kind nor the kernel's projection makes anything of it.
  TColgp_Array1OfPnt2d uv(1, 4);
  uv(1) = gp_Pnt2d(0, 0), uv(2) = gp_Pnt2d(1, 2), uv(3) = gp_Pnt2d(3, 1), uv(4) = gp_Pnt2d(4, 3);
  Handle(Geom2d_BSplineCurve) onPlane = Geom2dAPI_PointsToBSpline(uv).Curve();
  TopoDS_Edge bare = BRepBuilderAPI_MakeEdge(onPlane, new Geom_Plane(gp_Pln()));
  ske_Sketch bareSketch;
  tools.AddGeometry(&bareSketch, gml_GeometricModel(bare));
  EXPECT_EQ(bareSketch.NmrGeoms(), 0);
  std::vector<cow_String> w = Warnings();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].Std(),
            "1 edges failed to project.\nProjection of edges might fail if the\nprojection plane is perpendicular to "
            "the edge\nor if the projection creates duplicate or invalid entities.");
}
// Failures in list mode on the plate: the hole's seam (along the normal)
// fails, warned of for kind 0 only, beside a picked vertex that projects;
// lastResult stays 0 as nothing was left out.
TEST_F(PlateProjection, AFailedEdgeWarnsForKindZeroOnly) {
  auto seam = part.Coedges([](gsl_Point const& a, gsl_Point const& b) {
    return std::fabs(a.z() - b.z()) > 9 && std::hypot(a.x() - 15, a.y() - 20) < 4 + 1e-6;
  });
  ASSERT_EQ(seam.size(), 1u);
  gml_VertexGI* corner = nullptr;
  for (int i = 1; i <= part.Model().NumberOfVertices(); ++i)
    if (part.Model().GetVertex(i)->Point().Distance(gsl_Point(60, 0, 10)) < 1e-9) corner = part.Model().GetVertex(i);
  ASSERT_TRUE(corner);
  std::vector<gml_BaseIGC<gml_VertexGI>> vertex = {{ftr_OWNER_ID, corner}};
  for (Kind kind : {Kind::PROJECT_CONSTRAINED, Kind::PROJECT_UNCONSTRAINED, Kind::PROJECT_REFERENCES}) {
    SCOPED_TRACE(int(kind));
    cmdC_GetWIP()->ClearRecords();
    auto s = SketchAt(10);
    tools.lastResult = -1;
    tools.ProjectGeometry(s.get(), &part.list, kind, sktK_ALL_EDGES, 0, 1, seam.data(), 1, vertex.data());
    EXPECT_EQ(tools.lastResult, 0);
    EXPECT_EQ(s->NmrGeoms(), 1);
    std::vector<std::string> expected;
    if (kind == Kind::PROJECT_CONSTRAINED) expected.push_back(kEdgesFailed1);
    std::vector<std::string> got;
    for (cow_String const& w : Warnings()) got.push_back(w.Std());
    EXPECT_EQ(got, expected);
  }
}
}  // namespace
