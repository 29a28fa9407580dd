// Cells turned about an axis in the meshability graph: the revolve
// candidates of plain and axis-touching revolutions, the reversed revolve
// offered on demand, the judge on a face shared by two revolved cells and
// the auxiliary geometry of a revolve sourced on the axis, and a full
// revolution whose whole cell touches the axis.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <gp_Ax1.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "gml_SweepPathProp.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGNode.h"
#include "mgr_RegionKinds.h"
#include "mgr_Stacks.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "mms_RevolveFixtures.h"

namespace {

std::unique_ptr<mgr_MGNode> BuiltNode(gml_CellGI const* cell) {
  auto node = std::make_unique<mgr_MGNode>(cell, 0);
  node->BuildCandidates();
  return node;
}

int RevolveIndex(mgr_MGNode const& node) {
  for (int i = 0; i < node.NumCandidates(); ++i)
    if (node.Candidate(i)->IsRevolve()) return i;
  return -1;
}

// The rectangle x0..x0+1, z 0..1 turned 90 degrees about z with the
// controls given and its meshability set, and the node built on its cell.
struct QuarterTurn {
  QuarterTurn(double x0, int topology, int technique = 0) : s(mms_RevolvedRectangle(x0, x0 + 1, 0, 1, 90)) {
    mgr_SetControls(s.cell, topology, technique);
    mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
    node = BuiltNode(s.cell);
    at = RevolveIndex(*node);
  }
  mms_SweepSolid s;
  std::unique_ptr<mgr_MGNode> node;
  int at = -1;  // the revolve candidate
};

// The rectangle x0..x0+1, z 0..1 turned 90 degrees about z, split by the
// meridian plane at 45 degrees into two revolved cells.
std::unique_ptr<gml_GeometricModel> SplitRing(double x0) {
  BRepBuilderAPI_MakePolygon profile(gp_Pnt(x0, 0, 0), gp_Pnt(x0 + 1, 0, 0), gp_Pnt(x0 + 1, 0, 1), gp_Pnt(x0, 0, 1),
                                     true);
  TopoDS_Face const face = BRepBuilderAPI_MakeFace(profile.Wire(), true).Face();
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeRevol(face, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2.0, true).Shape());
  double const c = std::sqrt(0.5);
  tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(-c, c, 0)), -100, 100, -100, 100).Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

// A triangle with an edge on the axis turned a full revolution: two cones
// meeting at their bases, the apexes on the axis. No face is an end face:
// the revolve's source is the section it cuts itself.
mms_SweepSolid DoubleCone(int topology, int algorithm) {
  mms_SweepSolid s = mms_RevolvedPolygon({{0, 0}, {1, 0.5}, {0, 1}}, 360);
  cax_MeshControls controls(topology, 0, 0, 0, 0);
  controls.SetAlgorithm(algorithm);
  gml_SetMeshControlData(s.cell, controls);
  mms_MeshabilityMgr().SetMeshabilityOfCell(s.cell, true, true);
  return s;
}

}  // namespace

TEST(RevolvedNode, AxisVerticesKeepTheRevolveForHexDominatedCellsOnly) {
  struct Case {
    double x0;
    int topology;
    bool candidate;
  } const cases[] = {{1, 7, true}, {1, 8, true}, {0, 7, false}, {0, 8, true}};
  for (Case const& c : cases) {
    QuarterTurn q(c.x0, c.topology);
    mms_SweepSolid const& s = q.s;
    auto const& node = q.node;
    int const at = q.at;
    EXPECT_EQ(at >= 0, c.candidate) << c.x0 << " " << c.topology;
    EXPECT_EQ(node->IsRevolvable(), c.candidate) << c.x0 << " " << c.topology;
    auto* region = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(s.cell, mms_MRT_Revolve));
    ASSERT_NE(region, nullptr) << "the revolve stays on the cell";
    EXPECT_EQ(region->TouchesAxis(), c.x0 == 0);
    if (!c.candidate) {
      EXPECT_FALSE(region->IsActive());
    } else {
      EXPECT_EQ(node->Candidate(at)->region, region);
    }
  }
}

TEST(RevolvedNode, RevolveIsReversedOnDemandAndOnce) {
  QuarterTurn q(1, 7);
  auto const& node = q.node;
  int const at = q.at;
  ASSERT_GE(at, 0);
  auto* first = mgr_SweptRegion(node->Candidate(at)->region);
  gml_FaceGI const* target = mgr_FirstTargetFace(first);
  ASSERT_NE(target, nullptr);
  // The system-mode walk offers the revolve from the other end once.
  std::vector<mms_MeshRegion*> revolves;
  for (mgr_MeshTechBucket* c = node->FirstCandidate(false); c; c = node->NextCandidate(c, false))
    if (c->IsRevolve()) revolves.push_back(c->region);
  ASSERT_EQ(revolves.size(), 2u);
  EXPECT_EQ(revolves[0], first);
  auto* reversed = mgr_RevolveRegion(revolves[1]);
  ASSERT_NE(reversed, nullptr);
  EXPECT_TRUE(reversed->IsFaceSource(target));
  EXPECT_TRUE(reversed->IsFaceTarget(first->SourceFaces()->Face(0)));
  int const count = node->NumCandidates();
  // Reversing the chosen revolve takes the candidate already there.
  node->SetCurrentIndex(at);
  ASSERT_TRUE(node->ReverseSweep());
  EXPECT_EQ(node->CurrentCandidate()->region, reversed);
  EXPECT_EQ(node->NumCandidates(), count);
}

TEST(RevolvedNode, ActivatedRevolveIsTheCellsOnlyActiveRegion) {
  for (double x0 : {0.0, 1.0}) {
    QuarterTurn q(x0, 8);
    mms_SweepSolid const& s = q.s;
    auto const& node = q.node;
    int const at = q.at;
    ASSERT_GE(at, 0) << x0;
    node->SetCurrentIndex(at);
    bool regionChanged = false, familyChanged = false;
    node->ActivateChoice(regionChanged, familyChanged);
    EXPECT_EQ(mms_GetMeshabilityAttribs(s.cell)->GetActiveMeshTech(), 3) << x0;
    EXPECT_EQ(mms_GetMeshRegion(s.cell), node->Candidate(at)->region) << x0;
    int active = 0;
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(s.cell); r; r = mms_GetNextMeshRegion(r)) active += r->IsActive();
    EXPECT_EQ(active, 1) << x0;
    EXPECT_FALSE(node->SyncWithActiveRegion()) << "current holds the active region";
  }
}

TEST(RevolvedNode, SweepPathAlongTheRevolutionIsValid) {
  // Plain and axis-touching revolutions of a hex-dominated cell both
  // follow an arc of the turn; the walk leaves the choice as it was.
  for (double x0 : {0.0, 1.0}) {
    QuarterTurn q(x0, 8);
    auto const& node = q.node;
    int const at = q.at;
    ASSERT_GE(at, 0) << x0;
    auto* revolve = mgr_SweptRegion(node->Candidate(at)->region);
    bool sense = true;
    gml_CoedgeGI const* along = revolve->GetCoedgeOnSweepPath(sense);
    ASSERT_NE(along, nullptr) << x0;
    node->SetCurrentIndex(at);
    EXPECT_TRUE(node->HasValidSweepPath(along)) << x0;
    EXPECT_EQ(node->CurrentIndex(), at) << x0;
    EXPECT_FALSE(node->IsExhausted()) << x0;
  }
}

TEST(RevolvedNode, UserSweepPathAlongTheTurnChoosesTheRevolve) {
  for (double x0 : {0.0, 1.0})
    for (bool flip : {false, true}) {
      QuarterTurn q(x0, 8, 3);
      mms_SweepSolid const& s = q.s;
      auto const& node = q.node;
      int const at = q.at;
      ASSERT_GE(at, 0) << x0;
      bool sense = true;
      gml_CoedgeGI const* path = mgr_SweptRegion(node->Candidate(at)->region)->GetCoedgeOnSweepPath(sense);
      ASSERT_NE(path, nullptr) << x0;
      gml_SetSweepPathProp(s.cell, path, flip ? !sense : sense);
      ASSERT_TRUE(node->UsesSweepPath());
      mgr_MeshTechBucket* first = node->FirstCandidate(true);
      ASSERT_NE(first, nullptr) << x0 << flip;
      EXPECT_TRUE(first->IsRevolve()) << x0 << flip;
      EXPECT_TRUE(mgr_SweptRegion(first->region)->IsEdgeInSweepPath(path)) << x0 << flip;
      EXPECT_TRUE(gml_GcHasASweepPathProp(s.cell)) << "followed: the property stays";
    }
}

TEST(RevolvedGraph, FaceOnTheAxisConflictsWithAMappedNeighbour) {
  // Two sectors of one ring: mapped against the revolve across the meridian
  // face. A face with a vertex on the axis cannot take the block's mesh.
  for (double x0 : {0.0, 1.0})
    for (bool reverse : {false, true}) {
      auto model = SplitRing(x0);
      ASSERT_EQ(model->NumberOfCells(), 2);
      mgr_SetAllControls(*model, 8);
      for (int i = 1; i <= 2; ++i) mms_MeshabilityMgr().SetMeshabilityOfCell(model->GetCell(i), true, true);
      auto graph = mgr_BuildGraph(*model, reverse);
      mgr_MGNode* a = graph->NodeOf(model->GetCell(1));
      mgr_MGNode* b = graph->NodeOf(model->GetCell(2));
      gml_FaceGI const* f = mgr_SharedFace(a->Cell(), b->Cell());
      ASSERT_NE(f, nullptr);
      int const ra = RevolveIndex(*a), rb = RevolveIndex(*b);
      ASSERT_GE(ra, 0);
      ASSERT_GE(rb, 0);
      ASSERT_TRUE(a->Candidate(0)->IsMapped());
      mgr_MeshTechBucket const* m = a->Candidate(0);
      mgr_MeshTechBucket const* r = b->Candidate(rb);
      for (mgr_Judgement const& j : {graph->JudgeInterface(a, b, m, r, f), graph->JudgeInterface(b, a, r, m, f)}) {
        if (x0 == 0) {
          EXPECT_EQ(j.state, mgr_CONFLICT) << reverse;
          EXPECT_FALSE(j.shape);
        } else if (mgr_SweptRegion(r->region)->IsFaceSource(f)) {
          EXPECT_EQ(j.state, mgr_INDEPENDENT) << reverse;
        }
      }
      // Revolve against revolve: the sector whose target is the other's
      // source feeds it.
      a->SetCurrentIndex(ra);
      b->SetCurrentIndex(rb);
      if (!mgr_SweptRegion(a->CurrentCandidate()->region)->IsFaceTarget(f)) ASSERT_TRUE(a->ReverseSweep());
      if (!mgr_SweptRegion(b->CurrentCandidate()->region)->IsFaceSource(f)) ASSERT_TRUE(b->ReverseSweep());
      mgr_Judgement const ab = graph->JudgeInterface(a, b, a->CurrentCandidate(), b->CurrentCandidate(), f);
      mgr_Judgement const ba = graph->JudgeInterface(b, a, b->CurrentCandidate(), a->CurrentCandidate(), f);
      EXPECT_EQ(ab.state, mgr_DEPENDENT) << x0 << reverse;
      EXPECT_EQ(ba.state, mgr_DEPENDENT) << x0 << reverse;
      EXPECT_NE(ab.direction, ba.direction) << x0 << reverse;
      // Sourced on a face on the axis, the revolve cannot keep auxiliary
      // geometry beside a neighbour that may sweep.
      bool regionChanged = false, familyChanged = false;
      b->ActivateChoice(regionChanged, familyChanged);
      EXPECT_EQ(mms_GetMeshRegion(b->Cell()), b->CurrentCandidate()->region);
      EXPECT_EQ(b->KeepsAuxiliaryGeometry(*graph), x0 != 0) << reverse;
      gml_GeometricComponent const* both[] = {a->Cell(), f, b->Cell()};
      EXPECT_EQ(graph->KeepsAuxiliaryGeometry(both, 3), x0 != 0) << reverse;
      EXPECT_TRUE(graph->KeepsAuxiliaryGeometry(both, 2)) << reverse;
      mgr_ExpectNothingStaged(*graph);
    }
}

TEST(RevolvedNode, FullRevolutionAtTheAxisIsRevolvedOnHexDominatedCellsOnly) {
  for (int topology : {6, 7, 8}) {
    mms_SweepSolid s = DoubleCone(topology, 2);
    auto node = BuiltNode(s.cell);
    auto* region = dynamic_cast<mms_MRRevolve2D*>(mms_GetMeshRegionByType(s.cell, mms_MRT_Revolve));
    ASSERT_NE(region, nullptr) << topology;
    ASSERT_TRUE(region->IsValid()) << topology;
    EXPECT_TRUE(region->FullRevolution()) << topology;
    EXPECT_TRUE(region->TouchesAxis()) << topology;
    EXPECT_TRUE(!region->SourceFaces() || region->SourceFaces()->NumFaces() == 0) << topology;
    int const at = RevolveIndex(*node);
    EXPECT_EQ(at >= 0, topology == 8) << topology;
    EXPECT_EQ(node->IsRevolvable(), topology == 8) << topology;
    if (at < 0) {
      EXPECT_FALSE(region->IsActive()) << topology;
      for (mgr_MeshTechBucket* c = node->FirstCandidate(false); c; c = node->NextCandidate(c, false))
        EXPECT_FALSE(c->IsRevolve()) << topology;
      continue;
    }
    // Without a target face there is nothing to revolve back from.
    node->SetCurrentIndex(at);
    int const count = node->NumCandidates();
    EXPECT_FALSE(node->ReverseSweep());
    EXPECT_EQ(node->NumCandidates(), count);
    EXPECT_EQ(node->CurrentIndex(), at);
  }
}

TEST(RevolvedGraph, FullRevolutionAtTheAxisFollowsOnlyItsRegionOnAuxiliaryGeometry) {
  // The whole cell touches the axis and no face is a source: the rule of
  // the neighbours across the source faces never applies, and the graph
  // answers as the active revolve does for either source technique.
  for (int algorithm : {0, 2}) {
    mms_SweepSolid s = DoubleCone(8, algorithm);
    auto graph = mgr_BuildGraph(*s.model);
    mgr_MGNode* node = graph->NodeOf(s.cell);
    ASSERT_NE(node, nullptr);
    int const at = RevolveIndex(*node);
    ASSERT_GE(at, 0);
    node->SetCurrentIndex(at);
    bool regionChanged = false, familyChanged = false;
    node->ActivateChoice(regionChanged, familyChanged);
    EXPECT_EQ(mms_GetMeshabilityAttribs(s.cell)->GetActiveMeshTech(), 3) << algorithm;
    auto* revolve = mgr_RevolveRegion(mms_GetMeshRegion(s.cell));
    ASSERT_NE(revolve, nullptr) << algorithm;
    int active = 0;
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(s.cell); r; r = mms_GetNextMeshRegion(r)) active += r->IsActive();
    EXPECT_EQ(active, 1) << algorithm;
    bool const reusable = revolve->IsAuxGMReusable();
    EXPECT_EQ(node->KeepsAuxiliaryGeometry(*graph), reusable) << algorithm;
    gml_GeometricComponent const* cell[] = {s.cell};
    EXPECT_EQ(graph->KeepsAuxiliaryGeometry(cell, 1), reusable) << algorithm;
    mgr_ExpectNothingStaged(*graph);
  }
}
