// The cell partitions driven by picked edges: a profile extruded along a
// line or swept along a path edge, and the patch that a loop of edges
// bounds. A block whose faces carry the profile's edges is made by
// splitting its faces with those edges; other models stand in for other
// instances of an assembly.
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cmath>
#include <functional>
#include <vector>

#include "gml_Construct.h"
#include "sptF_CellPartitions.h"
#include "sptF_EdgeChains.h"
#include "spt_Fixture.h"

namespace {

using Points = std::vector<gsl_Point>;

// The block 0..1 x 0..2 x 0..3 with its faces split along the polylines.
TopoDS_Shape BlockWith(std::vector<Points> const& lines) {
  TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape();
  TopTools_ListOfShape arguments, tools;
  arguments.Append(box);
  for (Points const& l : lines)
    for (std::size_t i = 0; i + 1 < l.size(); ++i)
      tools.Append(BRepBuilderAPI_MakeEdge(gp_Pnt(l[i].x(), l[i].y(), l[i].z()),
                                           gp_Pnt(l[i + 1].x(), l[i + 1].y(), l[i + 1].z()))
                       .Edge());
  BRepAlgoAPI_Splitter splitter;
  splitter.SetArguments(arguments);
  splitter.SetTools(tools);
  splitter.Build();
  EXPECT_TRUE(splitter.IsDone());
  return splitter.Shape();
}

// A flat triangle: another model whose first edge runs from a to b.
TopoDS_Shape Triangle(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c) {
  BRepBuilderAPI_MakePolygon p(gp_Pnt(a.x(), a.y(), a.z()), gp_Pnt(b.x(), b.y(), b.z()), gp_Pnt(c.x(), c.y(), c.z()),
                               true);
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Shape();
}

constexpr int otherInstance = 2;

class sptCellEdges : public spt_Fixture {
public:
  cow_List<gml_BaseIGC<gml_CellGI>> AllCells() const {
    cow_List<gml_BaseIGC<gml_CellGI>> cells;
    for (int i = 1; i <= Model()->NumberOfCells(); ++i)
      cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, Model()->GetCell(i)));
    return cells;
  }
  gml_BaseIGC<gml_CoedgeGI> EdgePick(double x, double y, double z) const {
    gml_EdgeGI* e = EdgeAt(x, y, z);
    EXPECT_NE(e, nullptr) << "no edge at " << x << " " << y << " " << z;
    return gml_BaseIGC<gml_CoedgeGI>(ftr_OWNER_ID, e ? Model()->EdgeToCoedge(e) : nullptr);
  }
  std::vector<gml_BaseIGC<gml_CoedgeGI>> EdgePicks(std::vector<gsl_Point> const& at) const {
    std::vector<gml_BaseIGC<gml_CoedgeGI>> picks;
    for (gsl_Point const& p : at) picks.push_back(EdgePick(p.x(), p.y(), p.z()));
    return picks;
  }
  // Shows the body as the geometry of another instance (placed where it
  // is) and answers the coedge of its edge at p.
  gml_BaseIGC<gml_CoedgeGI> OtherInstanceEdge(TopoDS_Shape const& body, gsl_Point const& p,
                                              bool virtualEdge = false) {
    auto m = std::make_shared<gml_GeometricModel>(body);
    gml_EdgeGI* e = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, p));
    EXPECT_NE(e, nullptr);
    // A virtual edge of one member: itself.
    if (virtualEdge) m->SetVirtualCompIntegrator(spt_VirtualMembers(*m, {{e->GetGCIndex(), {e->GetGCIndex()}}}));
    other_ = m;
    brp_SetGM(list.EvaluatedRep(), otherInstance, m);
    return gml_BaseIGC<gml_CoedgeGI>(otherInstance, m->EdgeToCoedge(e));
  }
  double SmallerCell() const {
    double v = 1e300;
    for (int i = 1; i <= Model()->NumberOfCells(); ++i) v = std::min(v, Model()->GetCell(i)->Volume());
    return v;
  }
  double Volumes() const {
    double v = 0;
    for (int i = 1; i <= Model()->NumberOfCells(); ++i) v += Model()->GetCell(i)->Volume();
    return v;
  }

private:
  std::shared_ptr<gml_GeometricModel const> other_;
};

// ---------------------------------------------------------------- extrusion

TEST_F(sptCellEdges, AnEdgeAcrossTheTopExtrudedDownHalvesTheBlockAndReplays) {
  ShowInstead(BlockWith({{{0.5, 0, 3}, {0.5, 2, 3}}}));
  ASSERT_TRUE(list.Regenerate());
  gml_BaseIGC<gml_CoedgeGI> across = EdgePick(0.5, 1, 3);
  gsl_StLine up(gsl_Point(0, 0, 0), gsl_Vector(0, 0, 1));
  struct Row {
    char const* name;
    bool sense;
    bool splits;
  } const rows[] = {{"against the line: down through the block", false, true},
                    {"along the line: up, away from it", true, false}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    int before = list.Count();
    EXPECT_EQ(list.RegenerateFeatureAndAppend(
                  std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 1, &across, &up, r.sense)),
              r.splits);
    EXPECT_EQ(list.Count(), before + (r.splits ? 1 : 0));
  }
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(SmallerCell(), 3.0, 1e-7);
  EXPECT_NEAR(Volumes(), 6.0, 1e-7);
  ASSERT_TRUE(list.Regenerate());
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

TEST_F(sptCellEdges, AProfileOfAnotherModelIsExtrudedTenTimesTheModelSize) {
  // The profile lies 27 above the block, whose diagonal is about 3.74: only
  // ten times that length reaches through it.
  gml_BaseIGC<gml_CoedgeGI> far = OtherInstanceEdge(
      Triangle(gsl_Point(-1, 1, 30), gsl_Point(2, 1, 30), gsl_Point(0.5, 1, 31)), gsl_Point(0.5, 1, 30));
  gsl_StLine down(gsl_Point(0, 0, 0), gsl_Vector(0, 0, -1));
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 1, &far, &down, true)));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(SmallerCell(), 3.0, 1e-7);
}

TEST_F(sptCellEdges, AProfileWhoseEdgeIsGoneFailsOnReplay) {
  ShowInstead(BlockWith({{{0.5, 0, 3}, {0.5, 2, 3}}}));
  ASSERT_TRUE(list.Regenerate());
  gml_BaseIGC<gml_CoedgeGI> across = EdgePick(0.5, 1, 3);
  gsl_StLine down(gsl_Point(0, 0, 0), gsl_Vector(0, 0, -1));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(
      std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 1, &across, &down, true)));
  int partition = LastId();
  // The top face is whole again: the profile's edge is gone.
  ShowInstead(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 1, 2, 3).Shape());
  EXPECT_FALSE(list.Regenerate());
  EXPECT_FALSE(list.ConstGet(partition)->IsOk());
  EXPECT_EQ(Model()->NumberOfCells(), 1);
}

// ---------------------------------------------------------------- sweep

// A V of two edges on the top face (a planar profile) swept along a path
// edge of another model that leaves the top's plane at `angle` degrees to
// its normal, starting at the V's first end.
struct SweepCase {
  char const* name;
  double angle;
  bool splits;
};

class sptSweepAngle : public sptCellEdges, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(sptSweepAngle, APathLeavingTheProfilePlaneAt60DegreesOrFlatterCannotStartThere) {
  ShowInstead(BlockWith({{{0.3, 0, 3}, {0.6, 1, 3}, {0.3, 2, 3}}}));
  ASSERT_TRUE(list.Regenerate());
  std::vector<gml_BaseIGC<gml_CoedgeGI>> v = EdgePicks({gsl_Point(0.45, 0.5, 3), gsl_Point(0.45, 1.5, 3)});
  double a = GetParam().angle * M_PI / 180.0;
  gsl_Point start(0.3, 0, 3), end = start + gsl_Vector(std::sin(a), 0, -std::cos(a)) * 6.0;
  gml_BaseIGC<gml_CoedgeGI> path = OtherInstanceEdge(Triangle(start, end, gsl_Point(0.3, -1, 3)),
                                                     start + (end - start) * 0.5);
  EXPECT_EQ(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 2, v.data(), path)),
      GetParam().splits);
  EXPECT_EQ(Model()->NumberOfCells(), GetParam().splits ? 2 : 1);
  EXPECT_NEAR(Volumes(), 6.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Angles, sptSweepAngle,
                         ::testing::Values(SweepCase{"along_the_normal", 0, true}, SweepCase{"at_30_degrees", 30, true},
                                           SweepCase{"at_59_degrees", 59, true},
                                           SweepCase{"just_past_60_degrees", 60.01, false},
                                           SweepCase{"at_75_degrees", 75, false}),
                         [](::testing::TestParamInfo<SweepCase> const& i) { return std::string(i.param.name); });

TEST_F(sptCellEdges, ASweepAlongAVirtualPathEdgeFails) {
  ShowInstead(BlockWith({{{0.5, 0, 3}, {0.5, 2, 3}}}));
  ASSERT_TRUE(list.Regenerate());
  gml_BaseIGC<gml_CoedgeGI> across = EdgePick(0.5, 1, 3);
  gsl_Point start(0.5, 0, 3), end(0.5, 0, -3);
  for (bool isVirtual : {true, false}) {
    SCOPED_TRACE(isVirtual ? "virtual path" : "plain path");
    gml_BaseIGC<gml_CoedgeGI> path =
        OtherInstanceEdge(Triangle(start, end, gsl_Point(0.5, -1, 0)), gsl_Point(0.5, 0, 0), isVirtual);
    EXPECT_EQ(
        list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 1, &across, path)),
        !isVirtual);
  }
  EXPECT_EQ(Model()->NumberOfCells(), 2);
}

TEST_F(sptCellEdges, BothEndsOnThePlaneTheEndNearerTheProfileStartsTheSweep) {
  ShowInstead(BlockWith({{{0.3, 0, 3}, {0.6, 1, 3}, {0.3, 2, 3}}}));
  ASSERT_TRUE(list.Regenerate());
  std::vector<gml_BaseIGC<gml_CoedgeGI>> v = EdgePicks({gsl_Point(0.45, 0.5, 3), gsl_Point(0.45, 1.5, 3)});
  // The path runs from far off the block, down, and back up to the V's end:
  // a half circle whose both ends lie in the plane z = 3.
  gp_Pnt a(5.3, 0, 3), m(2.8, 0, 0.5), b(0.3, 0, 3);
  TopoDS_Edge arc = BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
  BRepBuilderAPI_MakeWire w(arc, BRepBuilderAPI_MakeEdge(b, a).Edge());
  auto m2 = std::make_shared<gml_GeometricModel>(BRepBuilderAPI_MakeFace(w.Wire(), true).Shape());
  gml_EdgeGI* e = gml_Cast<gml_EdgeGI>(m2->FindAt(gml_EdgeKind, gsl_Point(2.8, 0, 0.5)));
  ASSERT_NE(e, nullptr);
  brp_SetGM(list.EvaluatedRep(), otherInstance, m2);
  gml_BaseIGC<gml_CoedgeGI> path(otherInstance, m2->EdgeToCoedge(e));
  std::vector<gml_CoedgeGI const*> profile = {v[0].Get(), v[1].Get()};
  bool startNearer = path.Get()->StartVertex()->Point().Distance(gsl_Point(0.3, 0, 3)) < 1e-7;
  EXPECT_EQ(sptF_PathStartVertexIsCloserToProfile(path.Get(), gsl_Matrix(), 2, profile.data(), gsl_Matrix()),
            startNearer);
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellSweepEdges>(&list, AllCells(), 2, v.data(), path)));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Volumes(), 6.0, 1e-6);
}

// ---------------------------------------------------------------- patch from edges

// Three diagonals across the faces at the corner (0, 0, 0): a loop that
// bounds a triangle cutting off a tetrahedron of volume 1.
std::vector<Points> const cornerDiagonals = {
    {{1, 0, 0}, {0, 2, 0}}, {{0, 2, 0}, {0, 0, 3}}, {{0, 0, 3}, {1, 0, 0}}};
std::vector<gsl_Point> const diagonalMidpoints = {{0.5, 1, 0}, {0, 1, 1.5}, {0.5, 0, 1.5}};

TEST_F(sptCellEdges, ALoopOfThreeDiagonalsCutsOffTheCornerInAnyPickedOrder) {
  std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (std::vector<int> const& order : orders) {
    SCOPED_TRACE(order[0] * 100 + order[1] * 10 + order[2]);
    ShowInstead(BlockWith(cornerDiagonals));
    ASSERT_TRUE(list.Regenerate());
    std::vector<gsl_Point> at;
    for (int i : order) at.push_back(diagonalMidpoints[std::size_t(i)]);
    std::vector<gml_BaseIGC<gml_CoedgeGI>> sides = EdgePicks(at);
    ASSERT_TRUE(
        list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPatchNEdges>(&list, AllCells()[0], 3, sides.data())));
    ASSERT_EQ(Model()->NumberOfCells(), 2);
    EXPECT_NEAR(SmallerCell(), 1.0, 1e-6);
    EXPECT_NEAR(Volumes(), 6.0, 1e-6);
    list.Delete(LastId());
  }
}

TEST_F(sptCellEdges, EdgesThatNoLongerCloseALoopFailThePatch) {
  ShowInstead(BlockWith(cornerDiagonals));
  ASSERT_TRUE(list.Regenerate());
  std::vector<gml_BaseIGC<gml_CoedgeGI>> sides = EdgePicks(diagonalMidpoints);
  ASSERT_TRUE(
      list.RegenerateFeatureAndAppend(std::make_unique<sptF_CellPatchNEdges>(&list, AllCells()[0], 3, sides.data())));
  int patch = LastId();
  // Upstream the third diagonal now runs to (1, 0, 1): the loop is open.
  ShowInstead(BlockWith({cornerDiagonals[0], cornerDiagonals[1], {{0, 0, 3}, {1, 0, 1}}}));
  EXPECT_FALSE(list.Regenerate());
  EXPECT_FALSE(list.ConstGet(patch)->IsOk());
  EXPECT_EQ(Model()->NumberOfCells(), 1);
}

// ---------------------------------------------------------------- stored forms

struct EdgeRoundTrip {
  char const* name;
  std::vector<Points> split;
  std::function<std::unique_ptr<ftr_Feature>(sptCellEdges&)> make;
};

EdgeRoundTrip const edgeRoundTrips[] = {
    {"extrude_edges",
     {{{0.5, 0, 3}, {0.5, 2, 3}}},
     [](sptCellEdges& f) {
       gml_BaseIGC<gml_CoedgeGI> across = f.EdgePick(0.5, 1, 3);
       gsl_StLine down(gsl_Point(0, 0, 0), gsl_Vector(0, 0, -1));
       return std::make_unique<sptF_CellSweepEdges>(&f.list, f.AllCells(), 1, &across, &down, true);
     }},
    {"patch_edges", cornerDiagonals,
     [](sptCellEdges& f) {
       std::vector<gml_BaseIGC<gml_CoedgeGI>> sides = f.EdgePicks(diagonalMidpoints);
       return std::make_unique<sptF_CellPatchNEdges>(&f.list, f.AllCells()[0], 3, sides.data());
     }},
};

class sptCellEdgesRoundTrip : public sptCellEdges, public ::testing::WithParamInterface<EdgeRoundTrip> {};

TEST_P(sptCellEdgesRoundTrip, TheStoredFeatureKeepsItsEdgesAndSplitsAgain) {
  ShowInstead(BlockWith(GetParam().split));
  ASSERT_TRUE(list.Regenerate());
  std::shared_ptr<gml_GeometricModel const> before(Model()->Copy(true));
  ASSERT_TRUE(list.RegenerateFeatureAndAppend(GetParam().make(*this)));
  ASSERT_EQ(Model()->NumberOfCells(), 2);
  auto const& stored = dynamic_cast<sptF_Cell const&>(*list.ConstGet(LastId()));
  cls_Reader r(spt_Write(stored));
  std::unique_ptr<sptF_Cell> read(r.ReadRoot<sptF_Cell>(sptF_Cell::TypeId()));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DynTypeId(), stored.DynTypeId());
  EXPECT_EQ(read->GetParentIDs(), stored.GetParentIDs());
  EXPECT_TRUE(read->IsOk());
  if (auto const* sweep = dynamic_cast<sptF_CellSweepEdges const*>(read.get())) {
    EXPECT_EQ(sweep->GetMethod(), sptF_CellSweepEdges::CELL_EXTRUDE);
    EXPECT_EQ(sweep->PathDescriptor(), nullptr);
    EXPECT_TRUE(sweep->ExtrudeForward());
    ASSERT_NE(sweep->ProfileDescriptor(), nullptr);
    EXPECT_EQ(sweep->ProfileDescriptor()->NumEdges(), 1);
  } else {
    auto const* patch = dynamic_cast<sptF_CellPatchNEdges const*>(read.get());
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(patch->FaceDescriptor(), nullptr);
    EXPECT_EQ(patch->FaceDescriptor()->NumEdges(), 3);
  }
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, before);
  read->SetFeatureList(&list);
  read->SetMode(ftr_REPLAY_MODE);
  EXPECT_TRUE(read->Regenerate(list));
  EXPECT_EQ(Model()->NumberOfCells(), 2);
  EXPECT_NEAR(Volumes(), 6.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Leaves, sptCellEdgesRoundTrip, ::testing::ValuesIn(edgeRoundTrips),
                         [](::testing::TestParamInfo<EdgeRoundTrip> const& i) { return std::string(i.param.name); });

}  // namespace
