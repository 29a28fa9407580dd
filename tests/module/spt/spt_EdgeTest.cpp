// The edge partitions: their types and labels, the parameter split (only
// inside the open interval, at a quarter, at three quarters of an edge found
// reversed on replay, moved by an edit of "parameter"), a split at an
// existing vertex, the datum-plane split, splits over two models, virtual
// edges (the member under a point; each coedge at its own position along
// the picked edge), the debug lines, and every leaf read back from its
// stored form splitting again.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>

#include <filesystem>
#include <functional>
#include <map>

#include "gml_Construct.h"
#include "gmu_Plane.h"
#include "pnt_DebugPrint.h"
#include "sptF_EdgePartitions.h"
#include "spt_Fixture.h"
#include "typ_DebugFlags.h"

namespace {

// An edge partition that opens the base's constructor to the tests.
class spt_TestEdge : public sptF_Edge {
public:
  spt_TestEdge(ftr_FeatureList* list, cow_List<gml_BaseIGC<gml_CoedgeGI>> const& edges) : sptF_Edge(list, edges) {}
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<spt_TestEdge>(*this); }
  bool Regenerate(ftr_FeatureList&) override { return true; }
  cow_String GetSpecDescription() const override { return "test"; }
};

// The sheet (0,0) (1,0) (2,0) (2,1) (0,1) in z = 0: its bottom side is two
// edges, each running in +x.
TopoDS_Shape BottomInTwo() {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(2, 1, 0));
  p.Add(gp_Pnt(0, 1, 0));
  p.Close();
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Shape();
}

// The unit square in z = 0 whose bottom edge runs from (0,0) to (1,0), or,
// `reversed`, from (1,0) to (0,0).
TopoDS_Shape Square(bool reversed) {
  gp_Pnt a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  BRepBuilderAPI_MakeWire w;
  w.Add(reversed ? BRepBuilderAPI_MakeEdge(b, a).Edge() : BRepBuilderAPI_MakeEdge(a, b).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(b, c).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(c, d).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(d, a).Edge());
  return BRepBuilderAPI_MakeFace(w.Wire(), true).Shape();
}

class sptEdges : public spt_Fixture {
public:
  gml_BaseIGC<gml_CoedgeGI> EdgePick(double x, double y, double z) const {
    return gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, Model()->EdgeToCoedge(EdgeAt(x, y, z)));
  }
  cow_List<gml_BaseIGC<gml_CoedgeGI>> EdgePicks(std::initializer_list<std::array<double, 3>> at) const {
    cow_List<gml_BaseIGC<gml_CoedgeGI>> picks;
    for (auto const& p : at) picks.Append(EdgePick(p[0], p[1], p[2]));
    return picks;
  }
  // True when the model has a vertex at the point.
  bool VertexThere(gsl_Point const& p) const {
    for (int i = 1; i <= Model()->NumberOfVertices(); ++i)
      if (Model()->GetVertex(i)->Point().Distance(p) < 1e-7) return true;
    return false;
  }
  // The part's geometry becomes the body with the given virtual edges.
  void ShowVirtual(TopoDS_Shape const& body, std::map<int, std::vector<int>> members) {
    auto m = std::make_shared<gml_GeometricModel>(body);
    m->SetVirtualCompIntegrator(spt_VirtualMembers(*m, std::move(members)));
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, m);
  }
  int EdgeIndexAt(double x, double y, double z) const { return EdgeAt(x, y, z)->GetGCIndex(); }
};

TEST_F(sptEdges, EachLeafHasItsTypeCodeAndLabels) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0.5, 0, 0), gsl_Vector(1, 0, 0))));
  int datum = LastId();
  gsl_Dot p(gsl_Point(0.5, 0, 0));
  struct Row {
    char const* name;
    std::unique_ptr<sptF_Edge> leaf;
    unsigned type;
    int code;
    char const* label;
  } rows[] = {
      {"point", std::make_unique<sptF_EdgeByPoint>(&list, EdgePick(0.5, 0, 0), &p), 0x025B0013u, 79,
       "Partition edge: Pick point"},
      {"parameter", std::make_unique<sptF_EdgeByParameter>(&list, EdgePicks({{0.5, 0, 0}}), 0.5), 0x025B0014u, 78,
       "Partition edge: Edge parameter"},
      {"datum plane",
       std::make_unique<sptF_EdgeByDatumPlane>(&list, EdgePicks({{0.5, 0, 0}}), dtmF_Plane(*dtmF_Plane::Find(list, datum))),
       0x025B0015u, 80, "Partition edge: Use datum plane"},
  };
  EXPECT_EQ(sptF_Edge::TypeId(), 0x025B000Au);
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.leaf->DynTypeId(), r.type);
    EXPECT_EQ(r.leaf->GetFeatureType(), r.code);
    EXPECT_EQ(r.leaf->GetSpecDescription(), cow_String(r.label));
    EXPECT_EQ(r.leaf->GetDescription(), cow_String("Partition edge"));
    EXPECT_TRUE(r.leaf->IsOk());
    EXPECT_FALSE(r.leaf->OkToDeletePartMeshOnCreation());
    EXPECT_EQ(r.leaf->GetNumTargetEdges(), 1u);
    EXPECT_NE(r.leaf->GetCreationCoedge(0), nullptr);
    std::unique_ptr<ftr_Feature> copy(r.leaf->Copy());
    EXPECT_EQ(copy->DynTypeId(), r.type);
    EXPECT_EQ(dynamic_cast<sptF_Edge&>(*copy).GetCreationCoedge(0), r.leaf->GetCreationCoedge(0));
    EXPECT_EQ(copy->GetParentIDs(), r.leaf->GetParentIDs());
  }
  // The parameter is a feature parameter with its prompt.
  ftr_Param const* t = rows[1].leaf->GetParamByName("parameter");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->value, 0.5);
  EXPECT_EQ(t->text, cow_String("Edge Parameter (0<t<1)"));
  // The datum plane is the parent; it also made the part's present state,
  // which the edge comes from, and is a parent once.
  EXPECT_EQ(rows[2].leaf->GetParentIDs(), (cow_List<int>{datum}));
}

struct ParameterCase {
  char const* name;
  double t;
  bool splits;
};

class sptEdgeParameter : public sptEdges, public ::testing::WithParamInterface<ParameterCase> {};

// The edge on y = 0, z = 0 of the box: the split is at t of it from its start.
TEST_P(sptEdgeParameter, OnlyTheOpenIntervalSplitsAtTFromTheEdgesStart) {
  gml_EdgeGI const* e = EdgeAt(0.5, 0, 0);
  gsl_Point start = e->StartVertex()->Point(), end = e->EndVertex()->Point();
  bool made = list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_EdgeByParameter>(&list, EdgePicks({{0.5, 0, 0}}), GetParam().t));
  EXPECT_EQ(made, GetParam().splits);
  EXPECT_EQ(Model()->NumberOfVertices(), GetParam().splits ? 9 : 8);
  EXPECT_EQ(Model()->NumberOfEdges(), GetParam().splits ? 13 : 12);
  if (GetParam().splits) {
    EXPECT_TRUE(VertexThere(start + (end - start) * GetParam().t));
  }
}

INSTANTIATE_TEST_SUITE_P(Parameters, sptEdgeParameter,
                         ::testing::Values(ParameterCase{"zero", 0.0, false}, ParameterCase{"one", 1.0, false},
                                           ParameterCase{"below", -0.25, false}, ParameterCase{"above", 1.5, false},
                                           ParameterCase{"quarter", 0.25, true},
                                           ParameterCase{"three_quarters", 0.75, true}),
                         [](::testing::TestParamInfo<ParameterCase> const& i) { return std::string(i.param.name); });

class sptEdgeSheets : public sptEdges {
public:
  TopoDS_Shape Body() const override { return Square(false); }
};

TEST_F(sptEdgeSheets, AnEdgeFoundReversedOnReplayIsSplitAtOneMinusTOfItsCoedge) {
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByParameter>(&list, EdgePicks({{0.5, 0, 0}}), 0.25)));
  EXPECT_TRUE(VertexThere(gsl_Point(0.25, 0, 0)));
  int feature = LastId();
  // The body now holds the bottom edge the other way round.
  ShowInstead(Square(true));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfVertices(), 5);
  EXPECT_TRUE(VertexThere(gsl_Point(0.25, 0, 0)));
  EXPECT_FALSE(VertexThere(gsl_Point(0.75, 0, 0)));
  auto const& f = dynamic_cast<sptF_EdgeByParameter const&>(*list.ConstGet(feature));
  EXPECT_TRUE(f.IsOk());
  EXPECT_EQ(f.NormCurveParam(), 0.25);
  // An edit of the parameter moves the split.
  ASSERT_TRUE(list.Get(feature)->SetParamValue("parameter", 0.5));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_TRUE(VertexThere(gsl_Point(0.5, 0, 0)));
  EXPECT_FALSE(VertexThere(gsl_Point(0.25, 0, 0)));
}

TEST_F(sptEdges, ASplitAtAnExistingVertexFails) {
  gml_VertexGI const* v = EdgeAt(0.5, 0, 0)->EndVertex();
  gmu_Dot atEnd(*v, ftr_OWNER_ID, 0);
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByPoint>(&list, EdgePick(0.5, 0, 0), &atEnd)));
  gsl_Dot off(gsl_Point(0.5, 1, 0));
  EXPECT_FALSE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByPoint>(&list, EdgePick(0.5, 0, 0), &off)));
  EXPECT_EQ(Model()->NumberOfVertices(), 8);
  gmu_Dot onIt(*EdgeAt(0.5, 0, 0), EdgeAt(0.5, 0, 0)->ParamRange().low + 0.4, ftr_OWNER_ID, 0);
  gsl_Point there = onIt.Point();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByPoint>(&list, EdgePick(0.5, 0, 0), &onIt)));
  EXPECT_EQ(Model()->NumberOfVertices(), 9);
  EXPECT_TRUE(VertexThere(there));
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_EQ(Model()->NumberOfCells(), 1);
}

TEST_F(sptEdges, TheDatumPlaneSplitsThePickedEdgesItCrossesAndFollowsThePlane) {
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<spt_DatumPlaneFeature>(&list, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 2))));
  int datum = LastId();
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByDatumPlane>(
      &list, EdgePicks({{0, 0, 1.5}, {1, 2, 1.5}, {0.5, 0, 0}}), dtmF_Plane(*dtmF_Plane::Find(list, datum)))));
  // Two of the three edges cross z = 1; faces and cells stay as they were.
  EXPECT_EQ(Model()->NumberOfVertices(), 10);
  EXPECT_EQ(Model()->NumberOfEdges(), 14);
  EXPECT_EQ(Model()->NumberOfFaces(), 6);
  EXPECT_TRUE(VertexThere(gsl_Point(0, 0, 1)));
  EXPECT_TRUE(VertexThere(gsl_Point(1, 2, 1)));
  dynamic_cast<spt_DatumPlaneFeature*>(list.Get(datum))->Move(gsl_Point(0, 0, 2.5));
  ASSERT_TRUE(list.Regenerate());
  EXPECT_TRUE(VertexThere(gsl_Point(0, 0, 2.5)));
  EXPECT_FALSE(VertexThere(gsl_Point(0, 0, 1)));
  // A plane that crosses none of them splits nothing.
  dynamic_cast<spt_DatumPlaneFeature*>(list.Get(datum))->Move(gsl_Point(0, 0, 7));
  EXPECT_FALSE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfVertices(), 8);
}

class sptEdgeVirtual : public sptEdges {
public:
  TopoDS_Shape Body() const override { return BottomInTwo(); }
};

TEST_F(sptEdgeVirtual, APointOnAVirtualEdgeSplitsTheMemberUnderIt) {
  int top = EdgeIndexAt(1, 1, 0);
  ShowVirtual(BottomInTwo(), {{top, {EdgeIndexAt(0.5, 0, 0), EdgeIndexAt(1.5, 0, 0)}}});
  gsl_Dot q(gsl_Point(1.5, 0, 0));
  sptF_EdgeByPoint f(&list, EdgePick(1, 1, 0), &q);
  f.SetFeatureList(&list);
  ASSERT_TRUE(f.Regenerate(list));
  EXPECT_TRUE(VertexThere(gsl_Point(1.5, 0, 0)));
  EXPECT_EQ(Model()->NumberOfEdges(), 6);
  // Off every member the point splits nothing.
  ShowVirtual(BottomInTwo(), {{top, {EdgeIndexAt(0.5, 0, 0), EdgeIndexAt(1.5, 0, 0)}}});
  gsl_Dot off(gsl_Point(1.5, 0.5, 0));
  sptF_EdgeByPoint g(&list, EdgePick(1, 1, 0), &off);
  g.SetFeatureList(&list);
  EXPECT_FALSE(g.Regenerate(list));
}

// With virtual edges in the model each coedge is split at its own position
// t along its picked edge: a reversed virtual edge does not change t for the
// coedges after it, and the reversed flags hold for the plain ones too.
TEST_F(sptEdgeVirtual, EachCoedgeIsSplitAtItsOwnPositionAlongThePickedEdge) {
  int top = EdgeIndexAt(1, 1, 0);
  // The virtual edge runs along the bottom from (2,0) to (0,0).
  ShowVirtual(BottomInTwo(), {{top, {EdgeIndexAt(1.5, 0, 0), EdgeIndexAt(0.5, 0, 0)}}});
  gml_EdgeGI const* right = EdgeAt(2, 0.5, 0);
  gml_EdgeGI const* left = EdgeAt(0, 0.5, 0);
  gsl_Point rightAt = right->PointAt(gml_CurveParameterFromNorm(Model()->EdgeToCoedge(right), 0.1));
  gsl_Point leftAt = left->PointAt(gml_CurveParameterFromNorm(Model()->EdgeToCoedge(left), 0.9));
  spt_TestEdge f(&list, EdgePicks({{1, 1, 0}, {2, 0.5, 0}, {0, 0.5, 0}}));
  f.SetFeatureList(&list);
  std::vector<gml_CoedgeGI*> found;
  ASSERT_TRUE(f.GetTargetEdges(found));
  ASSERT_TRUE(f.SplitEdgesAtParameter(found, 0.1, {true, false, true}));
  // 0.9 of the way from (2,0) to (0,0); 0.1 of the right side; 0.9 of the left.
  EXPECT_TRUE(VertexThere(gsl_Point(0.2, 0, 0)));
  EXPECT_TRUE(VertexThere(rightAt));
  EXPECT_TRUE(VertexThere(leftAt));
  EXPECT_EQ(Model()->NumberOfVertices(), 8);
}

TEST_F(sptEdgeVirtual, ParameterSplitsOverTwoModelsFailWhenEitherFails) {
  // The second model's virtual edge puts t = 0.5 on the vertex between its
  // members, which splits nothing.
  gml_GeometricModel other(BottomInTwo());
  gml_EdgeGI* bottomLeft = gml_Cast<gml_EdgeGI>(other.FindAt(gml_EdgeKind, gsl_Point(0.5, 0, 0)));
  gml_EdgeGI* bottomRight = gml_Cast<gml_EdgeGI>(other.FindAt(gml_EdgeKind, gsl_Point(1.5, 0, 0)));
  gml_EdgeGI* otherTop = gml_Cast<gml_EdgeGI>(other.FindAt(gml_EdgeKind, gsl_Point(1, 1, 0)));
  other.SetVirtualCompIntegrator(spt_VirtualMembers(
      other, {{otherTop->GetGCIndex(), {bottomLeft->GetGCIndex(), bottomRight->GetGCIndex()}}}));
  gml_BaseIGC<gml_CoedgeGI> failing(ftr_OWNER_ID, other.EdgeToCoedge(otherTop));
  struct Row {
    char const* name;
    bool failingFirst;
  } rows[] = {{"the first model fails", true}, {"the second model fails", false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    Show(BottomInTwo());
    cow_List<gml_BaseIGC<gml_CoedgeGI>> picks;
    if (r.failingFirst) picks.Append(failing);
    picks.Append(EdgePick(2, 0.5, 0));
    if (!r.failingFirst) picks.Append(failing);
    spt_TestEdge f(&list, picks);
    f.SetFeatureList(&list);
    std::vector<gml_CoedgeGI*> found;
    ASSERT_TRUE(f.GetTargetEdges(found));
    EXPECT_FALSE(f.SplitEdgesAtParameter(found, 0.5, {false, false}));
    // The part's own edge was split all the same.
    EXPECT_TRUE(VertexThere(gsl_Point(2, 0.5, 0)));
    EXPECT_EQ(other.NumberOfVertices(), 5);
  }
  // Coedges of two models cannot be split with one tool.
  spt_TestEdge g(&list, EdgePicks({{0, 0.5, 0}}));
  g.SetFeatureList(&list);
  gml_CoedgeGI* two[] = {Model()->EdgeToCoedge(EdgeAt(0, 0.5, 0)), other.EdgeToCoedge(bottomLeft)};
  gml_ToolGeometry plane(gml_MakePlaneTool(gsl_Point(0, 0.3, 0), gsl_Vector(0, 1, 0), 10));
  int before = Model()->NumberOfVertices();
  EXPECT_FALSE(g.SplitEdges(two, 2, gsl_Matrix(), &plane, gsl_Matrix(), 0));
  EXPECT_EQ(Model()->NumberOfVertices(), before);
  EXPECT_TRUE(g.SplitEdges(two, 1, gsl_Matrix(), &plane, gsl_Matrix(), 0));
  EXPECT_TRUE(VertexThere(gsl_Point(0, 0.3, 0)));
}

class sptEdgeDebug : public sptEdges, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    sptEdges::SetUp();
    debug_ = std::make_unique<spt_DebugLevel>("spt_edge_debug_", GetParam());
  }
  void TearDown() override { debug_.reset(); }
  std::unique_ptr<spt_DebugLevel> debug_;
};

TEST_P(sptEdgeDebug, AParameterSplitReportsOnlyAboveOne) {
  pnt_DebugCapture capture;
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_EdgeByParameter>(&list, EdgePicks({{0.5, 0, 0}}), 0.5)));
  bool on = GetParam() > 1;
  EXPECT_EQ(std::filesystem::exists("CurrentModel.sat"), on);
  EXPECT_FALSE(std::filesystem::exists("CuttingShell.sat"));
  EXPECT_EQ(capture.Text(), on ? "Saving model to file...\nStart splitting the edge....\n"
                                 "End splitting. Start checking model....\nFinished checking model...\n"
                               : "");
}

INSTANTIATE_TEST_SUITE_P(Levels, sptEdgeDebug, ::testing::Values(0, 1, 2, 3),
                         [](::testing::TestParamInfo<int> const& i) { return "level" + std::to_string(i.param); });

struct EdgeRoundTrip {
  char const* name;
  std::function<std::unique_ptr<ftr_Feature>(sptEdges&)> make;
};

EdgeRoundTrip const roundTrips[] = {
    {"point",
     [](sptEdges& f) {
       static gsl_Dot p(gsl_Point(0, 0, 1));
       return std::make_unique<sptF_EdgeByPoint>(&f.list, f.EdgePick(0, 0, 1.5), &p);
     }},
    {"parameter",
     [](sptEdges& f) {
       return std::make_unique<sptF_EdgeByParameter>(&f.list, f.EdgePicks({{0, 0, 1.5}}), 0.4);
     }},
    {"datum_plane",
     [](sptEdges& f) {
       EXPECT_TRUE(f.list.RegenerateFeatureAndAppend(
           std::make_unique<spt_DatumPlaneFeature>(&f.list, gsl_Point(0, 0, 1), gsl_Vector(0, 0, 1))));
       return std::make_unique<sptF_EdgeByDatumPlane>(&f.list, f.EdgePicks({{0, 0, 1.5}}),
                                        dtmF_Plane(*dtmF_Plane::Find(f.list, f.LastId())));
     }},
};

class sptEdgeRoundTrip : public sptEdges, public ::testing::WithParamInterface<EdgeRoundTrip> {};

TEST_P(sptEdgeRoundTrip, TheStoredFeatureReadsBackAndSplitsAgain) {
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(GetParam().make(*this)));
  ASSERT_EQ(Model()->NumberOfVertices(), 9);
  auto const& stored = dynamic_cast<sptF_Edge const&>(*list.ConstGet(LastId()));
  cls_Reader r(spt_Write(stored));
  std::unique_ptr<sptF_Edge> read(r.ReadRoot<sptF_Edge>(sptF_Edge::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DynTypeId(), stored.DynTypeId());
  EXPECT_EQ(read->GetParentIDs(), stored.GetParentIDs());
  EXPECT_EQ(read->GetParams(), stored.GetParams());
  EXPECT_TRUE(read->IsOk());
  ASSERT_EQ(read->GetNumTargetEdges(), 1u);
  EXPECT_EQ(read->GetCreationCoedge(0), nullptr);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(Model()->NumberOfVertices(), 9);
  EXPECT_TRUE(VertexThere(gsl_Point(0, 0, 1)) || VertexThere(gsl_Point(0, 0, 1.8)) ||
              VertexThere(gsl_Point(0, 0, 1.2)));
}

INSTANTIATE_TEST_SUITE_P(Leaves, sptEdgeRoundTrip, ::testing::ValuesIn(roundTrips),
                         [](::testing::TestParamInfo<EdgeRoundTrip> const& i) { return std::string(i.param.name); });

}  // namespace
