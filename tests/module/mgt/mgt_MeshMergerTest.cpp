// The node merger: which nodes join a group (tolerance, shared elements,
// the conflict rule, the survivor, a restricting list), the pair merge, an
// interrupted sort, and the merge of two touching hexahedral blocks placed
// as instances, in each mode and through a preview.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cmdC_WIP.h"
#include "mgt_BinSort.h"
#include "mgt_MergeSupport.h"
#include "mgt_MeshMerger.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"
#include "uti_InterruptedException.h"

namespace {

using Points = std::vector<std::array<double, 3>>;

// Nodes at the points and two-node line elements over the given pairs.
std::unique_ptr<ome_Mesh> LineMesh(Points const& points, std::vector<std::array<int, 2>> const& lines = {}) {
  auto nd = std::make_unique<bme_NodeData>();
  for (auto const& p : points) nd->Append(p[0], p[1], p[2]);
  auto ed = std::make_unique<bme_ElementData>();
  if (!lines.empty()) {
    int cls = ed->AddClass(std::make_unique<bme_ElementClass>("T3D2"));
    for (auto const& l : lines) ed->AppendElement(cls, l.data());
  }
  return std::make_unique<ome_Mesh>(1000, std::move(nd), std::move(ed));
}

// The milestone texts in order, repeats of one text shown once.
std::vector<std::string> Milestones() {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::MILESTONE))
    if (out.empty() || out.back() != t.Std()) out.emplace_back(t.Std());
  return out;
}

std::vector<std::string> Displays() {
  std::vector<std::string> out;
  for (cow_String const& t : cmdC_GetWIP()->Texts(wip_Record::DISPLAY)) out.emplace_back(t.Std());
  return out;
}

class MeshMergerTest : public ::testing::Test {
protected:
  void SetUp() override {
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->ClearRecords();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  }
  void TearDown() override {
    cmdC_GetWIP()->ClearInterrupt();
    cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
  }

  // Merges every node of the mesh in place.
  int MergeAll(bme_Mesh& mesh, double tolerance = 1e-6) {
    mgt_MeshMerger merger(&mesh);
    int before = mesh.NumNodes();
    merger.MergeNodes(&mesh, mgt_AllNodes(mesh), tolerance, true, nullptr);
    return before - mesh.NumNodes();
  }
};

TEST_F(MeshMergerTest, ANodeExactlyAtTheToleranceJoinsOneFartherDoesNot) {
  std::unique_ptr<ome_Mesh> mesh =
      LineMesh({{0, 0, 0}, {1e-6, 0, 0}, {0, 5, 0}, {1.001e-6, 5, 0}, {3, 3, 3}, {3, 3, 3 + 0.5e-6}});
  EXPECT_EQ(MergeAll(*mesh), 2);
  EXPECT_EQ(mesh->NumNodes(), 4);
  EXPECT_EQ(Displays().back(), "Number of nodes merged out: 2");
  // The joined pairs sit at their means.
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(0)[0], 0.5e-6);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(3)[2], 3 + 0.25e-6);
  // A larger tolerance is absolute too: it joins the second pair.
  std::unique_ptr<ome_Mesh> again = LineMesh({{0, 5, 0}, {1.001e-6, 5, 0}});
  EXPECT_EQ(MergeAll(*again, 1.01e-6), 1);
}

TEST_F(MeshMergerTest, NodesThatShareAnElementNeverMerge) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(1, 1, 1);
  // Corner 1 onto corner 0: the same point, the same hexahedron.
  double const* c0 = mesh->ConstGetNodeData().Coords(0);
  mesh->GetNodeData().SetCoords(1, c0[0], c0[1], c0[2]);
  EXPECT_EQ(MergeAll(*mesh), 0);
  EXPECT_EQ(mesh->NumNodes(), 8);
  EXPECT_EQ(Displays().back(), "Number of nodes merged out: 0");
}

struct ConflictCase {
  char const* name;
  double a, b;  // x offsets of two candidates that share an element
  int joined;   // which of them joins the seed (node 1 or 2)
};

class ConflictTest : public MeshMergerTest, public ::testing::WithParamInterface<ConflictCase> {};

// Seed 0 with candidates 1 and 2, which share a line element: only the
// nearer joins, the first found on equal distances.
TEST_P(ConflictTest, OfTwoCandidatesSharingAnElementTheNearerJoins) {
  ConflictCase const& c = GetParam();
  std::unique_ptr<ome_Mesh> mesh = LineMesh({{0, 0, 0}, {c.a, 0, 0}, {c.b, 0, 0}, {7, 7, 7}}, {{1, 2}});
  mgt_MeshMerger merger(mesh.get());
  merger.PreviewNodeMerge(mgt_AllNodes(*mesh), 1e-6, true, nullptr);
  omu_Varray<int> const& merged = merger.MergedNodeLists()[0];
  ASSERT_EQ(merged.Length(), 2);
  EXPECT_EQ(merged[0], 0);
  EXPECT_EQ(merged[1], c.joined);
  std::vector<int> const& map = merger.NodeMap(0);
  EXPECT_EQ(map[std::size_t(c.joined)], 0);
  // The other keeps a number of its own: 1 once one node is merged out.
  EXPECT_EQ(map[std::size_t(3 - c.joined)], 1);
  EXPECT_EQ(mesh->NumNodes(), 4);  // a preview changes nothing
}

INSTANTIATE_TEST_SUITE_P(Cases, ConflictTest,
                         ::testing::Values(ConflictCase{"FirstNearer", 0.3e-6, -0.6e-6, 1},
                                           ConflictCase{"SecondNearer", 0.6e-6, -0.3e-6, 2},
                                           ConflictCase{"EqualFirstFound", 0.5e-6, -0.5e-6, 1}),
                         [](auto const& info) { return std::string(info.param.name); });

struct SurvivorCase {
  char const* name;
  std::vector<int> listed;  // the group's nodes in list order (the first is the seed)
  int survivor;
};

class SurvivorTest : public MeshMergerTest, public ::testing::WithParamInterface<SurvivorCase> {};

// Six nodes, 1 to 5 at one point; node 0 apart.
TEST_P(SurvivorTest, TheSeedSurvivesUnlessACandidateIsLowerThenTheLastSuch) {
  std::unique_ptr<ome_Mesh> mesh = LineMesh({{9, 9, 9}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  cow_List<int> listed;
  for (int n : GetParam().listed) listed.Append(n);
  mgt_MeshMerger merger(mesh.get());
  merger.PreviewNodeMerge(listed, 1e-6, true, nullptr);
  ASSERT_EQ(merger.SurvivorPositions()->Count(), 1);
  EXPECT_EQ((*merger.SurvivorPositions())[0].node, GetParam().survivor);
  std::vector<int> const& map = merger.NodeMap(0);
  for (int n : GetParam().listed) EXPECT_EQ(map[std::size_t(n)], map[std::size_t(GetParam().survivor)]);
  EXPECT_EQ(merger.MergedNodeLists()[0].Length(), 3);
  EXPECT_EQ(merger.MergedNodeLists()[0][0], GetParam().listed[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, SurvivorTest,
                         ::testing::Values(SurvivorCase{"SeedLowest", {1, 4, 3}, 1},
                                           SurvivorCase{"OneLower", {4, 2, 5}, 2},
                                           SurvivorCase{"LastOfTheLower", {5, 2, 3}, 3},
                                           SurvivorCase{"LowestLast", {5, 3, 2}, 2}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(MeshMergerTest, TheSurvivorKeepsItsLabelAndMovesToTheMean) {
  std::unique_ptr<ome_Mesh> mesh = LineMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 4e-7}, {5, 0, 0}});
  cow_List<int> labels{10, 20, 30, 40};
  mesh->GetNodeData().SetUserNodeLabels(labels);
  EXPECT_EQ(MergeAll(*mesh), 1);
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  ASSERT_EQ(nd.NumNodes(), 3);
  EXPECT_TRUE(nd.HasUserNodeLabels());
  EXPECT_EQ(nd.Label(1), 20);
  EXPECT_EQ(nd.Label(2), 40);
  EXPECT_DOUBLE_EQ(nd.Coords(1)[2], 2e-7);
}

TEST_F(MeshMergerTest, ARestrictingListLeavesAloneTheGroupsItDoesNotTouch) {
  std::unique_ptr<ome_Mesh> mesh = LineMesh({{0, 0, 0}, {0, 0, 0}, {4, 4, 4}, {4, 4, 4}, {8, 8, 8}});
  auto restrict = std::make_unique<bme_FEMNodeList>(mesh.get());
  restrict->AddNode(3);
  mgt_MeshMerger merger(mesh.get());
  merger.MergeNodes(mesh.get(), mgt_AllNodes(*mesh), 1e-6, true, std::move(restrict));
  EXPECT_EQ(mesh->NumNodes(), 4);
  EXPECT_EQ(merger.NodeMap(0), (std::vector<int>{0, 1, 2, 2, 3}));
}

// A touched group: a candidate in the list that the conflict rule dropped
// still makes the group touch the list.
TEST_F(MeshMergerTest, ADroppedCandidateInTheListStillCounts) {
  std::unique_ptr<ome_Mesh> mesh = LineMesh({{0, 0, 0}, {0.3e-6, 0, 0}, {-0.6e-6, 0, 0}}, {{1, 2}});
  auto restrict = std::make_unique<bme_FEMNodeList>(mesh.get());
  restrict->AddNode(2);
  mgt_MeshMerger merger(mesh.get());
  merger.MergeNodes(mesh.get(), mgt_AllNodes(*mesh), 1e-6, true, std::move(restrict));
  EXPECT_EQ(mesh->NumNodes(), 2);
}

TEST_F(MeshMergerTest, PairMergeOfSevenAndThreeInATenNodeMesh) {
  Points points;
  for (int i = 0; i < 10; ++i) points.push_back({double(i), 0.0, double(i * i)});
  std::unique_ptr<ome_Mesh> mesh = LineMesh(points, {{7, 8}, {3, 9}, {1, 2}});
  mgt_MeshMerger merger(mesh.get());
  merger.MergeNodePair(mesh.get(), 7, 3, true);
  bme_NodeData const& nd = mesh->ConstGetNodeData();
  ASSERT_EQ(nd.NumNodes(), 9);
  EXPECT_DOUBLE_EQ(nd.Coords(3)[0], 5.0);
  EXPECT_DOUBLE_EQ(nd.Coords(3)[2], (49.0 + 9.0) / 2);
  EXPECT_DOUBLE_EQ(nd.Coords(7)[0], 8.0);
  EXPECT_DOUBLE_EQ(nd.Coords(8)[0], 9.0);
  EXPECT_EQ(merger.NodeMap(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 3, 7, 8}));
  // The elements follow: 7-8 became 3-7, 3-9 became 3-8.
  EXPECT_EQ(mesh->ConstGetElementData().Connectivity(0)[0], 3);
  EXPECT_EQ(mesh->ConstGetElementData().Connectivity(0)[1], 7);
  EXPECT_EQ(mesh->ConstGetElementData().Connectivity(1)[1], 8);
  EXPECT_TRUE(Displays().empty());
}

TEST_F(MeshMergerTest, AnInterruptionWhileSortingLeavesTheMeshUnchanged) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(6, 6, 6);
  // Duplicate every node so that a merge would change everything.
  std::unique_ptr<ome_Mesh> copy = tst_HexBlock(6, 6, 6);
  mesh->AppendMesh(*copy);
  ome_Mesh const before(*mesh);
  bme_NodeData const nodesBefore = mesh->ConstGetNodeData();
  bme_ElementData const elementsBefore = mesh->ConstGetElementData();
  mgt_MeshMerger merger(mesh.get());
  // The first check is the merge's opening poll; the second falls on the
  // 101st listed node.
  cmdC_GetWIP()->ScheduleInterrupt(2);
  try {
    merger.MergeNodes(mesh.get(), mgt_AllNodes(*mesh), 1e-6, true, nullptr);
    FAIL() << "not interrupted";
  } catch (uti_InterruptedException const& e) {
    EXPECT_EQ(e.Code(), 2);
  }
  EXPECT_EQ(Milestones().back(), "Sorting nodes...");
  EXPECT_TRUE(mesh->ConstGetNodeData() == nodesBefore);
  EXPECT_TRUE(mesh->ConstGetElementData() == elementsBefore);
  EXPECT_TRUE(mesh->SameContent(before));
}

TEST_F(MeshMergerTest, AnInterruptionWhileMergingLeavesTheMeshUnchanged) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(2, 2, 2);
  bme_NodeData const nodesBefore = mesh->ConstGetNodeData();
  mgt_MeshMerger merger(mesh.get());
  // 27 nodes sort with no poll; the poll of the first seed interrupts.
  cmdC_GetWIP()->ScheduleInterrupt(2);
  EXPECT_THROW(merger.MergeNodes(mesh.get(), mgt_AllNodes(*mesh), 1e-6, true, nullptr), uti_InterruptedException);
  EXPECT_EQ(Milestones().back(), "Merging nodes...");
  EXPECT_TRUE(mesh->ConstGetNodeData() == nodesBefore);
}

TEST_F(MeshMergerTest, ProgressRisesByFivePerCent) {
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(4, 4, 4);
  MergeAll(*mesh);
  std::vector<int> sorting, merging;
  for (wip_Record const& r : cmdC_GetWIP()->Records()) {
    if (r.kind != wip_Record::MILESTONE || r.step < 0) continue;
    (std::string(r.text.Std()) == "Sorting nodes..." ? sorting : merging).push_back(r.step);
  }
  ASSERT_FALSE(sorting.empty());
  ASSERT_FALSE(merging.empty());
  for (std::size_t i = 0; i < merging.size(); ++i) EXPECT_EQ(merging[i], int(5 * (i + 1)));
  EXPECT_EQ(sorting.front(), 5);
  EXPECT_LE(sorting.back(), 100);
  EXPECT_LE(merging.back(), 100);
}

// Two 2 x 2 x 2 blocks of unit hexahedra touching at x = 2: nine interface
// node pairs. The second block is set off by 4e-7 along x so that each pair
// joins at its mean.
class BlockMergeTest : public MeshMergerTest {
protected:
  void SetUp() override {
    MeshMergerTest::SetUp();
    left = tst_HexBlock(2, 2, 2);
    right = tst_HexBlock(2, 2, 2, 2 + 4e-7, 0, 0);
    atOrigin = tst_HexBlock(2, 2, 2);
  }
  mgt_MeshMerger Merger(bme_Mesh const* b, gsl_Matrix const& t = gsl_Matrix()) {
    cow_List<gsl_Matrix> transforms;
    transforms.Append(gsl_Matrix());
    transforms.Append(t);
    return mgt_MeshMerger({left.get(), b}, {3, 4}, transforms);
  }
  std::unique_ptr<ome_Mesh> left, right, atOrigin;
};

TEST_F(BlockMergeTest, BoundaryModeJoinsEachPairAtItsMeanAndNumbersInteriorNodesLast) {
  mgt_MeshMerger merger = Merger(right.get());
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, false);
  ASSERT_EQ(mesh->NumNodes(), 54 - 9);
  EXPECT_EQ(mesh->NumElements(), 16);
  EXPECT_EQ(Milestones(), (std::vector<std::string>{"Sorting boundary nodes...", "Merging boundary nodes...",
                                                    "Merging nodes...", "Inserting interior nodes...",
                                                    "Creating new elements..."}));
  EXPECT_EQ(Displays(), (std::vector<std::string>{"Number of nodes merged out: 9"}));
  EXPECT_TRUE(mgt_ConnectivityValid(*mesh));
  // Interface nodes at the mean; the one interior node of each block after
  // every boundary node.
  std::vector<int> const& l = merger.NodeMap(0);
  std::vector<int> const& r = merger.NodeMap(1);
  int const interiorLeft = 1 + 3 * (1 + 3 * 1), interfaceLeft = 2, interfaceRight = 0;
  EXPECT_EQ(l[std::size_t(interfaceLeft)], r[std::size_t(interfaceRight)]);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(l[std::size_t(interfaceLeft)])[0], 2 + 2e-7);
  EXPECT_EQ(l[std::size_t(interiorLeft)], 43);
  EXPECT_EQ(r[std::size_t(interiorLeft)], 44);
  ASSERT_NE(merger.MergedNewNodes(), nullptr);
  EXPECT_EQ(merger.MergedNewNodes()->Length(), 9);
  EXPECT_EQ(merger.MergedNodeLists()[0].Length(), 9);
  EXPECT_EQ(merger.MergedNodeLists()[1].Length(), 9);
  // Several sources: node labels 1, 2, ... and element labels running on.
  EXPECT_TRUE(mesh->ConstGetNodeData().HasUserNodeLabels());
  EXPECT_EQ(mesh->ConstGetNodeData().Label(44), 45);
  EXPECT_EQ(mesh->ConstGetElementData().Label(15), 16);
  EXPECT_EQ(merger.ElementMap(1)[0], 8);
  int index = -1;
  EXPECT_TRUE(merger.FindMeshIndex(4, index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(merger.FindMeshIndex(5, index));
}

TEST_F(BlockMergeTest, AllNodesModeJoinsTheSamePairs) {
  mgt_MeshMerger merger = Merger(right.get());
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_ALL_NODES, 1e-6, true);
  EXPECT_EQ(mesh->NumNodes(), 45);
  EXPECT_TRUE(mgt_ConnectivityValid(*mesh));
  EXPECT_EQ(Milestones(), (std::vector<std::string>{"Sorting nodes...", "Merging nodes...", "Creating new elements...",
                                                    "Removing duplicate elements..."}));
}

TEST_F(BlockMergeTest, NoMergingModeConcatenatesWithoutACount) {
  mgt_MeshMerger merger = Merger(right.get());
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_NO_NODES, 1e-6, false);
  EXPECT_EQ(mesh->NumNodes(), 54);
  EXPECT_EQ(mesh->NumElements(), 16);
  EXPECT_TRUE(Displays().empty());
  EXPECT_EQ(Milestones(), (std::vector<std::string>{"Appending nodes...", "Creating new elements..."}));
  EXPECT_EQ(merger.NodeMap(1)[0], 27);
  EXPECT_EQ(merger.MergedNewNodes(), nullptr);
}

TEST_F(BlockMergeTest, ANonIdentityTransformIsHonoured) {
  gsl_Matrix shift = gsl_Matrix::Translation(gsl_Vector(2, 0, 0));
  mgt_MeshMerger merger = Merger(atOrigin.get(), shift);
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, true);
  EXPECT_EQ(mesh->NumNodes(), 45);
  EXPECT_DOUBLE_EQ(mesh->ConstGetNodeData().Coords(merger.NodeMap(1)[26])[0], 4.0);
  // Without the transform the second block lies on the first: every
  // boundary node pairs up and the coinciding elements are duplicates.
  mgt_MeshMerger stacked({left.get(), atOrigin.get()}, {3, 4}, cow_List<gsl_Matrix>{gsl_Matrix(), gsl_Matrix()});
  std::unique_ptr<ome_Mesh> onTop = stacked.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, true);
  EXPECT_EQ(onTop->NumNodes(), 27 + 1);
}

TEST_F(BlockMergeTest, OneSourceInAllNodesModeKeepsElementLabelsAndSetsNoNodeLabels) {
  std::unique_ptr<ome_Mesh> one = tst_HexBlock(2, 1, 1);
  bme_ElementData& el = one->GetElementData();
  el.MutableClass(0).SetLabel(0, 101);
  el.MutableClass(0).SetLabel(1, 205);
  mgt_MeshMerger merger(one.get());
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_ALL_NODES, 1e-6, true);
  EXPECT_EQ(mesh->NumNodes(), 12);
  EXPECT_EQ(mesh->ConstGetElementData().Label(0), 101);
  EXPECT_EQ(mesh->ConstGetElementData().Label(1), 205);
  EXPECT_FALSE(mesh->ConstGetNodeData().HasUserNodeLabels());
  EXPECT_TRUE(mgt_ConnectivityValid(*mesh));
}

TEST_F(BlockMergeTest, ABoundaryPreviewThenApplyEqualsTheBoundaryMerge) {
  mgt_MeshMerger direct = Merger(right.get());
  std::unique_ptr<ome_Mesh> expected = direct.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, true);
  mgt_MeshMerger previewed = Merger(right.get());
  previewed.PreviewMergeMeshes(1e-6, true, true);
  EXPECT_TRUE(previewed.IsComputed());
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<ome_Mesh> applied = previewed.MergePreviewedMeshes();
  EXPECT_TRUE(applied->SameContent(*expected));
  EXPECT_EQ(Milestones(), (std::vector<std::string>{"Inserting interior nodes...", "Creating new elements...",
                                                    "Removing duplicate elements..."}));
  EXPECT_EQ(previewed.NodeMap(1), direct.NodeMap(1));
  // Spent once applied: the second apply computes again and gives the same.
  EXPECT_FALSE(previewed.IsComputed());
  std::unique_ptr<ome_Mesh> second = previewed.MergePreviewedMeshes();
  EXPECT_TRUE(second->SameContent(*expected));
  EXPECT_TRUE(applied->SameContent(*expected));
}

TEST_F(BlockMergeTest, APreviewWithNothingMergedRemovesNoDuplicates) {
  std::unique_ptr<ome_Mesh> far = tst_HexBlock(1, 1, 1, 10, 0, 0);
  std::unique_ptr<ome_Mesh> first = tst_HexBlock(1, 1, 1);
  mgt_MeshMerger merger({first.get(), far.get()}, {1, 2}, cow_List<gsl_Matrix>{gsl_Matrix(), gsl_Matrix()});
  merger.PreviewMergeMeshes(1e-6, true, true);
  cmdC_GetWIP()->ClearRecords();
  std::unique_ptr<ome_Mesh> mesh = merger.MergePreviewedMeshes();
  EXPECT_EQ(mesh->NumNodes(), 16);
  EXPECT_EQ(Milestones(), (std::vector<std::string>{"Inserting interior nodes...", "Creating new elements..."}));
  EXPECT_EQ(Displays(), (std::vector<std::string>{"Number of nodes merged out: 0"}));
}

// Two unit cubes on one another: every node pairs up, and the two
// hexahedra become one and its duplicate, which goes.
TEST_F(BlockMergeTest, CoincidentElementsAreRemovedAsDuplicates) {
  std::unique_ptr<ome_Mesh> a = tst_HexBlock(1, 1, 1), b = tst_HexBlock(1, 1, 1);
  mgt_MeshMerger merger({a.get(), b.get()}, {1, 2}, cow_List<gsl_Matrix>{gsl_Matrix(), gsl_Matrix()});
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, true);
  EXPECT_EQ(mesh->NumNodes(), 8);
  EXPECT_EQ(mesh->NumElements(), 1);
  EXPECT_EQ(merger.ElementMap(0)[0], 0);
  EXPECT_EQ(merger.ElementMap(1)[0], 0);
}

// Elements added to two classes in turn are numbered in that order; the
// merged mesh numbers them class by class, and the element maps follow
// each element to its new number.
TEST_F(BlockMergeTest, ElementMapsFollowElementsOfInterleavedClasses) {
  auto nd = std::make_unique<bme_NodeData>();
  for (int i = 0; i < 6; ++i) nd->Append(i, i % 2, 0);
  auto ed = std::make_unique<bme_ElementData>();
  int const lines = ed->AddClass(std::make_unique<bme_ElementClass>("T3D2"));
  int const points = ed->AddClass(std::make_unique<bme_ElementClass>("MASS"));
  int const l0[2] = {0, 1}, l1[2] = {2, 3}, p0[1] = {4}, p1[1] = {5};
  ed->AppendElement(lines, l0);
  ed->AppendElement(points, p0);
  ed->AppendElement(lines, l1);
  ed->AppendElement(points, p1);
  ome_Mesh mixed(1000, std::move(nd), std::move(ed));
  mgt_MeshMerger merger({&mixed, left.get()}, {1, 2}, cow_List<gsl_Matrix>{gsl_Matrix(), gsl_Matrix()});
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_NO_NODES, 1e-6, false);
  for (int e = 0; e < mixed.NumElements(); ++e) {
    int const n = merger.ElementMap(0)[std::size_t(e)];
    ASSERT_EQ(mesh->ConstGetElementData().Topology(n).Name(), mixed.ConstGetElementData().Topology(e).Name());
    EXPECT_EQ(mesh->ConstGetElementData().Connectivity(n)[0], mixed.ConstGetElementData().Connectivity(e)[0]);
  }
  EXPECT_EQ(merger.ElementMap(0), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(merger.ElementMap(1)[0], 4);
}

// A shell strip's rim: only the nodes on the rim edges of quadrilaterals
// are boundary nodes, so a node inside a strip never joins.
TEST_F(BlockMergeTest, ShellBoundaryNodesAreThoseOfTheRimEdges) {
  std::unique_ptr<ome_Mesh> a = tst_QuadBlock(2, 2), b = tst_QuadBlock(2, 2);
  mgt_MeshMerger merger({a.get(), b.get()}, {1, 2}, cow_List<gsl_Matrix>{gsl_Matrix(), gsl_Matrix()});
  std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(gme_MERGE_BOUNDARY_NODES, 1e-6, false);
  // Eight rim nodes pair up; the middle nodes stay apart.
  EXPECT_EQ(mesh->NumNodes(), 18 - 8);
}

// Copies of one mesh stacked on each other, every node of copy c moved by
// its own small offset (well within the tolerance): k coincident copies of
// each node, long rows of hexahedra and slabs along the axes (few, crowded
// bins).
struct StackCase {
  char const* name;
  int nx, ny, nz;
};

class StackedCopiesTest : public MeshMergerTest, public ::testing::WithParamInterface<StackCase> {
protected:
  static constexpr double kTolerance = 0.05;

  static std::unique_ptr<ome_Mesh> Copy(StackCase const& s, int c) {
    std::unique_ptr<ome_Mesh> copy = tst_HexBlock(s.nx, s.ny, s.nz);
    bme_NodeData& nd = copy->GetNodeData();
    for (int n = 0; n < nd.NumNodes(); ++n) {
      double const* p = nd.Coords(n);
      double const d = kTolerance * 0.2 * std::sin(1.7 * c + 0.37 * n);
      nd.SetCoords(n, p[0] + d, p[1] - 0.5 * d, p[2] + 0.25 * d);
    }
    return copy;
  }

  static std::unique_ptr<ome_Mesh> Stack(StackCase const& s, int copies) {
    std::unique_ptr<ome_Mesh> mesh = Copy(s, 0);
    for (int c = 1; c < copies; ++c) mesh->AppendMesh(*Copy(s, c));
    return mesh;
  }

  // Groups of a plain tolerance search over every pair (union of joined
  // pairs): group[n] is the lowest node of n's group.
  static std::vector<int> BruteGroups(bme_Mesh const& mesh) {
    int const count = mesh.NumNodes();
    std::vector<int> root(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) root[std::size_t(n)] = n;
    auto find = [&](int n) {
      while (root[std::size_t(n)] != n) n = root[std::size_t(n)];
      return n;
    };
    bme_NodeData const& nd = mesh.ConstGetNodeData();
    for (int a = 0; a < count; ++a)
      for (int b = a + 1; b < count; ++b) {
        double const *p = nd.Coords(a), *q = nd.Coords(b);
        double const d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
        if (d2 > kTolerance * kTolerance) continue;
        int const ra = find(a), rb = find(b);
        root[std::size_t(std::max(ra, rb))] = std::min(ra, rb);
      }
    for (int n = 0; n < count; ++n) root[std::size_t(n)] = find(n);
    return root;
  }
};

// Every count of copies from 2 to 12: the merge joins exactly the groups of
// the plain search, each at its mean, the elements follow their nodes, and
// the reported count is what went.
TEST_P(StackedCopiesTest, MergingEveryNodeJoinsTheGroupsOfAPlainSearch) {
  StackCase const& s = GetParam();
  for (int copies = 2; copies <= 12; ++copies) {
    SCOPED_TRACE(copies);
    std::unique_ptr<ome_Mesh> mesh = Stack(s, copies);
    std::unique_ptr<ome_Mesh> const original = Stack(s, copies);
    std::vector<int> const group = BruteGroups(*original);
    int const count = original->NumNodes(), perCopy = count / copies;
    std::vector<int> members(std::size_t(count), 0);
    std::vector<std::array<double, 3>> mean(std::size_t(count), {0, 0, 0});
    for (int n = 0; n < count; ++n) {
      double const* p = original->ConstGetNodeData().Coords(n);
      int const g = group[std::size_t(n)];
      ++members[std::size_t(g)];
      for (int a = 0; a < 3; ++a) mean[std::size_t(g)][std::size_t(a)] += p[a];
    }
    int groups = 0;
    for (int n = 0; n < count; ++n) {
      if (group[std::size_t(n)] != n) continue;
      ++groups;
      ASSERT_EQ(members[std::size_t(n)], copies);  // the plain search sees the stack
      for (double& v : mean[std::size_t(n)]) v /= copies;
    }
    ASSERT_EQ(groups, perCopy);

    mgt_MeshMerger merger(mesh.get());
    merger.MergeNodes(mesh.get(), mgt_AllNodes(*mesh), kTolerance, false, nullptr);
    ASSERT_EQ(mesh->NumNodes(), groups);
    EXPECT_EQ(Displays().back(), "Number of nodes merged out: " + std::to_string(count - groups));
    std::vector<int> const& map = merger.NodeMap(0);
    // One new node per group, and one group per new node.
    std::vector<int> groupOf(std::size_t(groups), -1);
    for (int n = 0; n < count; ++n) {
      int const m = map[std::size_t(n)];
      ASSERT_GE(m, 0);
      ASSERT_LT(m, groups);
      int& g = groupOf[std::size_t(m)];
      if (g == -1) g = group[std::size_t(n)];
      ASSERT_EQ(g, group[std::size_t(n)]) << "node " << n;
      double const* p = mesh->ConstGetNodeData().Coords(m);
      for (int a = 0; a < 3; ++a) EXPECT_NEAR(p[a], mean[std::size_t(g)][std::size_t(a)], 1e-12);
    }
    bme_ElementData const& el = mesh->ConstGetElementData();
    bme_ElementData const& was = original->ConstGetElementData();
    ASSERT_EQ(el.NumElements(), was.NumElements());
    for (int e = 0; e < el.NumElements(); ++e)
      for (int i = 0; i < 8; ++i)
        ASSERT_EQ(el.Connectivity(e)[i], map[std::size_t(was.Connectivity(e)[i])]);

    // With duplicates removed one copy's elements stay; as instances the
    // copies make one mesh of one copy's nodes.
    std::unique_ptr<ome_Mesh> again = Stack(s, copies);
    EXPECT_EQ(MergeAll(*again, kTolerance), count - groups);
    EXPECT_EQ(again->NumElements(), was.NumElements() / copies);
    EXPECT_TRUE(mgt_ConnectivityValid(*again));
    std::vector<std::unique_ptr<ome_Mesh>> parts;
    std::vector<bme_Mesh const*> sources;
    std::vector<int> ids;
    cow_List<gsl_Matrix> placements;
    for (int c = 0; c < copies; ++c) {
      parts.push_back(Copy(s, c));
      sources.push_back(parts.back().get());
      ids.push_back(c + 1);
      placements.Append(gsl_Matrix());
    }
    mgt_MeshMerger instances(sources, ids, placements);
    std::unique_ptr<ome_Mesh> merged = instances.MergeMeshes(gme_MERGE_ALL_NODES, kTolerance, true);
    EXPECT_EQ(merged->NumNodes(), perCopy);
    EXPECT_EQ(merged->NumElements(), was.NumElements() / copies);
    for (int c = 0; c < copies; ++c)
      for (int n = 0; n < perCopy; ++n)
        ASSERT_EQ(instances.NodeMap(c)[std::size_t(n)], instances.NodeMap(0)[std::size_t(n)]);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StackedCopiesTest,
                         ::testing::Values(StackCase{"LongRow", 60, 1, 1}, StackCase{"RowAlongZ", 1, 1, 60},
                                           StackCase{"Slab", 12, 12, 1}, StackCase{"SlabAcrossX", 1, 12, 12}),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
