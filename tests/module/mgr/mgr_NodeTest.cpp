// The technique choice of one cell: the candidates a node builds from the
// cell's mesh controls and meshability, the first and next candidate in
// the system and user modes (sweep paths, reversed sweeps), writing the
// choice back to the cell, and the assigned-technique queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gml_Lists.h"
#include "ftr_FeatureList.h"
#include "gml_SweepPathProp.h"
#include "mgr_GraphFixtures.h"
#include "mgr_MGNode.h"
#include "mgr_RegionKinds.h"
#include "mgr_Stacks.h"
#include "mms_MRAutoTet.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MRBottomUp3D.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRSweep2D.h"
#include "mms_MRTopHex.h"
#include "mms_Utils.h"
#include "rgnF_SweepRevRegionProp.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"
#include "tst_Geometry.h"
#include "tst_ScopedEnv.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

namespace {

std::unique_ptr<mgr_MGNode> BuiltNode(gml_CellGI const* cell) {
  auto node = std::make_unique<mgr_MGNode>(cell, 0);
  node->BuildCandidates();
  return node;
}

// The cell's meshability worked out with every candidate flag set, then
// the flags that the case clears.
void Meshability(gml_CellGI const* cell, bool mapped, bool swept) {
  mms_MeshabilityMgr().SetMeshabilityOfCell(cell, true, true);
  mms_MeshabilityAttribs* a = mms_GetMeshabilityAttribs(cell);
  ASSERT_NE(a, nullptr);
  if (!mapped) a->SetCanBeMapped(false);
  if (!swept) a->SetCanBeSwept(false);
}

// ---- candidates

struct SingleCase {
  char const* name;
  int topology, assigned;
  int technique;
  unsigned regionType;
};

class SingleCandidate : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleCandidate, OneCandidateWhateverTheFlagsSay) {
  SingleCase const& c = GetParam();
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mgr_SetControls(cell, 7);
  Meshability(cell, true, true);  // mappable and sweepable as a hexahedron
  ASSERT_TRUE(mms_GetMeshabilityAttribs(cell)->CanBeMapped());
  mgr_SetControls(cell, c.topology, c.assigned);
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  EXPECT_EQ(node->Candidate(0)->technique, c.technique);
  EXPECT_EQ(node->Candidate(0)->region->DynTypeId(), c.regionType);
  EXPECT_EQ(node->Candidate(0)->cell, cell);
  EXPECT_FALSE(node->IsStructured());
  EXPECT_EQ(node->FirstCandidate(true), node->Candidate(0));
  EXPECT_EQ(node->NextCandidate(node->Candidate(0), false), nullptr) << "no successor";
}

INSTANTIATE_TEST_SUITE_P(Node, SingleCandidate,
                         ::testing::Values(SingleCase{"Tetrahedral", 5, 0, 1, mms_MRAutoTet::TypeId()},
                                           SingleCase{"AssignedFree", 7, 1, 1, mms_MRAutoTet::TypeId()},
                                           SingleCase{"AssignedBottomUp", 7, 6, 6, mms_MRBottomUp3D::TypeId()},
                                           SingleCase{"AssignedBottomUpTet", 5, 6, 6, mms_MRBottomUp3D::TypeId()}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Node, HexahedronGetsItsBlockThenItsSweep) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mgr_SetControls(cell, 7);
  auto node = BuiltNode(cell);
  ASSERT_GE(node->NumCandidates(), 2);
  EXPECT_EQ(node->Candidate(0)->technique, mgr_TechMapped);
  EXPECT_EQ(node->Candidate(1)->technique, mgr_TechSweep);
  EXPECT_TRUE(node->IsMappable());
  EXPECT_TRUE(node->IsSweepable());
  EXPECT_TRUE(node->IsStructured());
  // The sweep's side and target faces may source further sweeps.
  auto* sweep = mgr_SweptRegion(node->Candidate(1)->region);
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(int(node->SourceFaceCandidates().size()), sweep->SideFaces()->NumFaces() + sweep->TargetFaces()->NumFaces());
  EXPECT_TRUE(node->InterfaceFaces().empty()) << "a lone box has no interface";
}

TEST(Node, GeneralSweepWhenAskedForAndNoSweepIsThere) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6);
  Meshability(cell, false, true);
  ASSERT_TRUE(mms_GetMeshabilityAttribs(cell)->CanBeSwept());
  delete mms_GetMeshRegionByType(cell, mms_MRT_Sweep);
  tst_ScopedEnv env("ZTR_CAE_GENSWEEP", "");
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  EXPECT_EQ(node->Candidate(0)->technique, mgr_TechGenSweep);
  EXPECT_EQ(node->Candidate(0)->region->DynTypeId(), mms_MRGenSweep2D::TypeId());
  EXPECT_TRUE(node->HasGeneralSweep());
  EXPECT_EQ(node->GeneralSweepRegion(), node->Candidate(0)->region);
}

TEST(Node, UniformSweepWithoutTheSetting) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6);
  Meshability(cell, false, true);
  delete mms_GetMeshRegionByType(cell, mms_MRT_Sweep);
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  EXPECT_EQ(node->Candidate(0)->technique, mgr_TechSweep);
  EXPECT_FALSE(node->HasGeneralSweep());
}

// ---- first and next

// A 3 x 3 x 3 box with a round pocket in three of its faces: three planar
// faces with two loops each, so the cell has no face groups to sweep.
std::unique_ptr<gml_GeometricModel> PocketedBox() {
  TopoDS_Shape body = BRepPrimAPI_MakeBox(3.0, 3.0, 3.0).Shape();
  gp_Ax2 const axes[] = {gp_Ax2(gp_Pnt(1.5, 1.5, 2.0), gp_Dir(0, 0, 1)), gp_Ax2(gp_Pnt(2.0, 1.5, 1.5), gp_Dir(1, 0, 0)),
                         gp_Ax2(gp_Pnt(1.5, 2.0, 1.5), gp_Dir(0, 1, 0))};
  for (gp_Ax2 const& ax : axes) body = BRepAlgoAPI_Cut(body, BRepPrimAPI_MakeCylinder(ax, 0.5, 2.0).Shape()).Shape();
  return std::make_unique<gml_GeometricModel>(body);
}

TEST(Node, DefaultRuleTakesTheLastCandidateWhenTheNextIsMissing) {
  auto model = PocketedBox();
  ASSERT_EQ(model->NumberOfCells(), 1);
  gml_CellGI const* cell = model->GetCell(1);
  ASSERT_TRUE(mms_FindFaceGroupsForMeshSweeping(cell).empty());
  // The user assigned a sweep; the attribute says the cell can be mapped and
  // swept, and a block region is on the cell.
  mgr_SetControls(cell, 7, 3);
  mms_MeshabilityAttribs* a = att_MakeOnChain<mms_MeshabilityAttribs>(cell);  // the cell's chain owns it
  a->SetCanBeMapped(true);
  a->SetCanBeSwept(true);
  att_MakeOnChain<mms_MRTopHex>(cell, true);
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  ASSERT_TRUE(node->Candidate(0)->IsMapped());
  ASSERT_TRUE(node->IsSweepable()) << "sweepable without a sweep to offer";
  // The rule asks for candidate 1, which is not there: the last one serves.
  mgr_MeshTechBucket* first = node->FirstCandidate(true);
  EXPECT_EQ(first, node->Candidate(0));
  EXPECT_EQ(node->CurrentIndex(), 0);
  EXPECT_EQ(node->CurrentCandidate(), first);
  EXPECT_EQ(node->FirstCandidate(false), first);
}

TEST(Node, MappedLastCandidateHasNoSuccessorInUserMode) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mgr_SetControls(cell, 7);
  Meshability(cell, true, false);
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  ASSERT_TRUE(node->Candidate(0)->IsMapped());
  EXPECT_EQ(node->NextCandidate(node->Candidate(0), true), nullptr);
  EXPECT_EQ(node->NextCandidate(node->Candidate(0), false), nullptr);
  EXPECT_TRUE(node->IsExhausted());
}

TEST(Node, UnfollowedSweepPathIsClearedForAnAssignedSweep) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6, 3);
  // A path round the bottom pentagon: no sweep of the prism runs along it.
  gml_FaceGI const* bottom = nullptr;
  for (gml_FaceGI const* f : gml_GetCellFaces(cell))
    if (std::abs(f->Centroid().Z()) < 1e-9) bottom = f;
  ASSERT_NE(bottom, nullptr);
  gml_CoedgeGI const* path = bottom->Coedges().front();
  auto node = BuiltNode(cell);
  gml_SetSweepPathProp(cell, path, true);
  ASSERT_TRUE(node->UsesSweepPath());
  mgr_MeshTechBucket* first = node->FirstCandidate(true);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(gml_GcHasASweepPathProp(cell));
  EXPECT_EQ(first, node->Candidate(0)) << "the default rule: the swept candidate in front";
  EXPECT_TRUE(first->IsSwept());
}

TEST(Node, PathModeFollowsASweepAtTheEndByItsReverse) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6, 3);
  auto node = BuiltNode(cell);
  ASSERT_EQ(node->NumCandidates(), 1);
  auto* sweep = mgr_SweptRegion(node->Candidate(0)->region);
  ASSERT_NE(sweep, nullptr);
  bool sense = true;
  gml_CoedgeGI const* path = sweep->GetCoedgeOnSweepPath(sense);
  ASSERT_NE(path, nullptr);
  gml_SetSweepPathProp(cell, path, sense);
  ASSERT_TRUE(node->UsesSweepPath());
  mgr_MeshTechBucket* first = node->FirstCandidate(true);
  ASSERT_EQ(first, node->Candidate(0));
  EXPECT_TRUE(gml_GcHasASweepPathProp(cell)) << "followed: the property stays";
  mgr_MeshTechBucket* reversed = node->NextCandidate(first, true);
  ASSERT_NE(reversed, nullptr);
  EXPECT_EQ(node->NumCandidates(), 2);
  EXPECT_TRUE(node->IsExhausted());
  auto* back = mgr_SweptRegion(reversed->region);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsFaceSource(mgr_FirstTargetFace(sweep)));
  EXPECT_TRUE(back->IsEdgeInSweepPath(path));
  // The last candidate follows the path too, but the scan never returns it.
  EXPECT_EQ(node->NextCandidate(first, true), nullptr);
  EXPECT_EQ(node->NextCandidate(reversed, true), nullptr);
}

TEST(Node, ValidSweepPathKeepsTheChoice) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6);
  auto node = BuiltNode(cell);
  auto* sweep = mgr_SweptRegion(node->Candidate(0)->region);
  bool sense = true;
  gml_CoedgeGI const* along = sweep->GetCoedgeOnSweepPath(sense);
  ASSERT_NE(along, nullptr);
  node->SetCurrentIndex(0);
  EXPECT_TRUE(node->HasValidSweepPath(along));
  EXPECT_EQ(node->CurrentIndex(), 0);
  EXPECT_FALSE(node->IsExhausted());
  gml_FaceGI const* target = mgr_FirstTargetFace(sweep);
  EXPECT_FALSE(node->HasValidSweepPath(target->Coedges().front())) << "round the end face";
  EXPECT_FALSE(node->IsExhausted());
}

// ---- writing the choice

TEST(Node, NoStructuredChoiceLeavesEveryRegionInactive) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  mgr_SetControls(cell, 7);
  Meshability(cell, false, false);
  auto node = BuiltNode(cell);
  EXPECT_EQ(node->NumCandidates(), 0);
  EXPECT_EQ(node->FirstCandidate(false), nullptr);
  EXPECT_TRUE(node->IsExhausted());
  ASSERT_NE(mms_GetFirstMeshRegion(cell), nullptr) << "the block and sweep stay on the cell";
  bool regionChanged = true, familyChanged = true;
  node->ActivateChoice(regionChanged, familyChanged);
  EXPECT_FALSE(regionChanged);
  EXPECT_FALSE(familyChanged);
  EXPECT_EQ(mms_GetMeshRegion(cell), nullptr);
  EXPECT_EQ(mms_GetMeshabilityAttribs(cell)->GetActiveMeshTech(), 4);
  node->MarkNonMeshable();
  EXPECT_FALSE(mms_GetMeshabilityAttribs(cell)->CanBeMapped());
  EXPECT_FALSE(mms_GetMeshabilityAttribs(cell)->CanBeSwept());
}

TEST(Node, ActivatedSweepCanBeReversedAndSynchronised) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6);
  auto node = BuiltNode(cell);
  node->FirstCandidate(false);
  bool regionChanged = false, familyChanged = false;
  node->ActivateChoice(regionChanged, familyChanged);
  EXPECT_EQ(mms_GetMeshabilityAttribs(cell)->GetActiveMeshTech(), 3);
  EXPECT_FALSE(node->SyncWithActiveRegion()) << "current already holds the active region";
  mms_MeshRegion* before = node->CurrentCandidate()->region;
  ASSERT_TRUE(node->ReverseSweep());
  EXPECT_NE(node->CurrentCandidate()->region, before);
  EXPECT_TRUE(node->SyncWithActiveRegion()) << "back to the active region's candidate";
  EXPECT_EQ(node->CurrentCandidate()->region, before);
  EXPECT_TRUE(node->ReverseSweep()) << "the reversed candidate is there already";
  EXPECT_EQ(node->NumCandidates(), 2);
  EXPECT_TRUE(node->KeepsAuxiliaryGeometry(mgr_MeshabilityGraph(0, 16)));
}

TEST(Node, AssignedTechniqueOfEveryStoredValue) {
  auto model = tst_Model(tst_Box);
  gml_CellGI const* cell = model->GetCell(1);
  for (int stored = 0; stored <= 9; ++stored) {
    mgr_SetControls(cell, 7, stored);
    int t = -1;
    bool const known = stored == 1 || stored == 2 || stored == 3 || stored == 6;
    EXPECT_EQ(mgr_GetAssignedTechnique(cell, t), known) << stored;
    EXPECT_EQ(t, known ? stored : 5) << stored;
    gml_GeometricComponent const* one[] = {cell};
    EXPECT_EQ(mgr_AnyTechniqueAssigned(one, 1), known);
  }
  int t = 0;
  EXPECT_FALSE(mgr_GetAssignedTechnique(nullptr, t));
  EXPECT_EQ(t, 5);
  EXPECT_FALSE(mgr_AnyTechniqueAssigned(nullptr, 0));
}

TEST(Node, BucketsExchangeAndNameTheirTechniques) {
  mgr_MeshTechBucket a(nullptr, nullptr, 2), b(nullptr, nullptr, 5);
  a.Exchange(b);
  EXPECT_EQ(a.technique, 5);
  EXPECT_EQ(b.technique, 2);
  char const* words[] = {"Unknown", "Free", "Mapping", "Sweeping", "Sweeping", "Revolving", "Bottom Up", "Unknown"};
  for (int t = 0; t <= 7; ++t) EXPECT_STREQ(mgr_TechniqueWord(t), words[t]) << t;
}

}  // namespace

namespace {

TEST(Node, SweepPathFeatureNamesThePathTheRegionFollows) {
  auto stack = mgr_PentagonStack(1);
  gml_CellGI const* cell = stack->GetCell(1);
  mgr_SetControls(cell, 6, 3);
  auto node = BuiltNode(cell);
  node->FirstCandidate(false);
  bool rc = false, fc = false;
  node->ActivateChoice(rc, fc);
  auto* sweep = mgr_SweptRegion(mms_GetMeshRegion(cell));
  ASSERT_NE(sweep, nullptr);
  ASSERT_TRUE(sweep->HasSweepPath());
  bool along = true;
  gml_CoedgeGI const* path = sweep->GetCoedgeOnSweepPath(along);
  ASSERT_NE(path, nullptr);
  ftr_FeatureList list;
  int const before = list.Count();

  // The property names the region's own path: nothing to do.
  gml_SetSweepPathProp(cell, path, along);
  node->ResetSweepPathFeature(list, 1000);
  EXPECT_EQ(list.Count(), before);

  // Round the end face instead: the feature puts the region's path back.
  gml_FaceGI const* target = mgr_FirstTargetFace(sweep);
  gml_SetSweepPathProp(cell, target->Coedges().front(), true);
  node->ResetSweepPathFeature(list, 1000);
  ASSERT_EQ(list.Count(), before + 1);
  auto const* prop = dynamic_cast<rgnF_SweepRevRegionProp const*>(list.ConstGet(list.LastActiveId()));
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->IsOk());
  EXPECT_EQ(prop->Cell().GC(), cell);
  EXPECT_EQ(prop->Cell().Owner(), 1000);
  EXPECT_EQ(prop->Coedge().GC(), path);
  EXPECT_EQ(prop->Reversed(), !along);
  EXPECT_EQ(prop->CellMigration(), 0);
  EXPECT_EQ(prop->CoedgeMigration(), 3);
  EXPECT_EQ(prop->PropertyKind(), 8);
  EXPECT_EQ(prop->Count(), 1);
  gml_CoedgeGI const* now = nullptr;
  bool sense = false;
  ASSERT_TRUE(gml_GetSweepPathFromProp(cell, now, sense));
  EXPECT_EQ(now, path);
  EXPECT_EQ(sense, along);

  // Without an active swept region there is no path to keep.
  mms_DeactivateMeshRegions(cell);
  gml_SetSweepPathProp(cell, target->Coedges().front(), true);
  node->ResetSweepPathFeature(list, 1000);
  EXPECT_EQ(list.Count(), before + 1);
}

}  // namespace
