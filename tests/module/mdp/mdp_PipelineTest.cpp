// The seed-propagation pipeline over table models: what an empty or
// tetrahedral request does, interruption at every poll, the
// performance-test mode, the failure's debug section, the face classes,
// and the swept cells' marks restored on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "gml_NotFoundException.h"
#include "mdp_IntPro.h"
#include "mdp_Progress.h"
#include "mdp_TableTopology.h"
#include "tst_SeedShapes.h"
#include "mut_MesException.h"
#include "pnt_DebugPrint.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace fs = std::filesystem;

namespace {

// Milestones seen, and polls answered yes from the n-th on.
class mdpListener : public mdp_Progress {
public:
  explicit mdpListener(int interruptAt = 1 << 30) : at_(interruptAt) {}
  void Milestone(atr_String const& text) override { milestones.push_back(text.Text()); }
  int Interrupted() override { return ++polls >= at_ ? 1 : 0; }
  std::vector<std::string> milestones;
  int polls = 0;
private:
  int at_;
};

// First densities that fail the way the model's lookups do: kind 0 a
// component not found, kind 1 a meshing failure.
class mdpFailingPropagator : public mdp_DensityPropagator {
public:
  explicit mdpFailingPropagator(int kind) : kind_(kind) {}
  bool AllDensitiesSet(mdp_CellList const&) const override { return false; }
  bool AllDensitiesSet(mdp_FaceList const&) const override { return false; }
  void Propagate(mdp_CellList const&) override { Fail(); }
  void Propagate(mdp_FaceList const&) override { Fail(); }
private:
  void Fail() const {
    if (kind_ == 0) NEX_THROW(gml_NotFoundException(atr_String("edge not found")));
    NEX_THROW(mut_MesException(atr_String("no first densities"), false));
  }
  int kind_;
};

class mdpPipeline : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mdp_pipeline_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    typ_DebugFlags::SetDebugFlags(809, 0);
    mdp_SetProgress(nullptr);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static std::string Read(char const* name) {
    std::ifstream f(name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  fs::path dir_, old_;
};

// A row of three structured hexahedra whose cross edges at x = 0 carry 5
// and at x = 3 carry 7 (free targets).
struct mdpRow {
  mdpRow() : row(3, 2, 1) {
    for (int j = 0; j < 4; ++j) {
      row.m.EdgeDensity(row.X(0, j))->SetNumElem(5);
      row.m.EdgeDensity(row.X(0, j))->SetIntproNumElem(5);
      row.m.EdgeDensity(row.X(3, j))->SetNumElem(7);
      row.m.EdgeDensity(row.X(3, j))->SetIntproNumElem(7);
    }
  }
  int Count(int edge) { return row.m.EdgeDensity(edge)->IntproNumElem(); }
  tst_SeedHexRow row;
  mdp_IntPro ip{false};
};

TEST_F(mdpPipeline, EmptyRequestIssuesTheMilestoneOnly) {
  mdpListener listener;
  mdp_SetProgress(&listener);
  mdp_IntPro ip(false);
  EXPECT_EQ(ip.Propagate({}, {}, {}, false), 0);
  ASSERT_EQ(listener.milestones.size(), 1u);
  EXPECT_EQ(listener.milestones[0], "Propagating mesh seeds...");
  EXPECT_FALSE(ip.IsSolved());
  EXPECT_FALSE(ip.HasFailed());
  EXPECT_FALSE(ip.HasSeedConflicts());
  EXPECT_FALSE(ip.HasInterfaceSeedConflict());
}

TEST_F(mdpPipeline, TetrahedralCellsWithoutMappedFacesAreSolvedAtOnce) {
  tst_SeedCube cube;
  cube.cell->SetRegion(mdp_CRK_AutoTet);
  mdp_IntPro ip(false);
  ip.Propagate({cube.cell}, {}, {}, false);
  EXPECT_TRUE(ip.IsSolved());
  EXPECT_FALSE(ip.HasFailed());
  EXPECT_FALSE(ip.HasArrays());
  for (int e = 0; e < 12; ++e) EXPECT_EQ(cube.m.EdgeDensity(e)->IntproNumElem(), 3 + e % 3);
}

TEST_F(mdpPipeline, HexRowComesOutWithEqualOppositeEdges) {
  mdpRow r;
  r.ip.Propagate(r.row.Cells(), {}, {}, false);
  ASSERT_TRUE(r.ip.IsSolved());
  ASSERT_FALSE(r.ip.HasFailed());
  // Every cross face's four edges and every run of x edges agree.
  int n = r.Count(r.row.X(0, 0));
  for (int k = 0; k <= 3; ++k)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(r.Count(r.row.X(k, j)), n) << "cross " << k << " edge " << j;
  EXPECT_GE(n, 2);
  EXPECT_LE(n, 7);
  for (int k = 0; k < 3; ++k) {
    int x = r.Count(r.row.xEdge[0][std::size_t(k)]);
    for (int corner = 1; corner < 4; ++corner) EXPECT_EQ(r.Count(r.row.xEdge[corner][std::size_t(k)]), x);
  }
}

TEST_F(mdpPipeline, BottomUpTargetOnlyWhenPositive) {
  // The row's x edges of the bottom corner as the virtual paths: a
  // positive count along them adds one exact composite target.
  int counts[3] = {0, 0, 0};
  int const targets[3] = {-1, 0, 9};
  for (int i = 0; i < 3; ++i) {
    mdpRow r;
    std::vector<mdp_CoedgeList> paths;
    for (int k = 0; k < 3; ++k) paths.push_back({r.row.m.EdgeCoedge(r.row.xEdge[0][std::size_t(k)])});
    r.ip.PropagateBottomUp(r.row.Cells(), {}, paths, targets[i]);
    ASSERT_TRUE(r.ip.IsSolved()) << targets[i];
    counts[i] = r.ip.CompVars().Count();
    EXPECT_EQ(r.ip.HasExactCounts(), targets[i] > 0);
  }
  EXPECT_EQ(counts[0], counts[1]);
  EXPECT_EQ(counts[2], counts[1] + 1);
}

TEST_F(mdpPipeline, InterruptionAtAnyPollLeavesTheFlagsClear) {
  int polls = 0;
  {
    mdpRow r;
    mdpListener never;
    mdp_SetProgress(&never);
    r.ip.Propagate(r.row.Cells(), {}, {}, false);
    ASSERT_TRUE(r.ip.IsSolved());
    polls = never.polls;
  }
  ASSERT_GE(polls, 5);
  for (int n = 1; n <= polls; ++n) {
    mdpRow r;
    int before = r.Count(r.row.X(0, 0));
    mdpListener at(n);
    mdp_SetProgress(&at);
    EXPECT_THROW(r.ip.Propagate(r.row.Cells(), {}, {}, false), uti_InterruptedException) << "poll " << n;
    EXPECT_FALSE(r.ip.IsSolved()) << "poll " << n;
    EXPECT_FALSE(r.ip.HasFailed()) << "poll " << n;
    EXPECT_EQ(r.Count(r.row.X(0, 0)), before) << "poll " << n;
  }
}

TEST_F(mdpPipeline, PerformanceTestWritesBackAndReportsFailure) {
  typ_DebugFlags::SetDebugFlags(809, 4);
  mdpRow r;
  r.ip.Propagate(r.row.Cells(), {}, {}, false);
  EXPECT_FALSE(r.ip.IsSolved());
  EXPECT_TRUE(r.ip.HasFailed());
  std::string perf = Read("IntPro_PerfTest.txt");
  for (char const* label : {"Time taken to improve target density: ", "Time taken to assemble constraints: ",
                            "Time taken to solve IntPro: ", "Maximum seed deviation: "})
    EXPECT_NE(perf.find(label), std::string::npos) << label;
  // The solution was written back before the run was failed.
  int n = r.Count(r.row.X(0, 0));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(r.Count(r.row.X(3, j)), n);
}

TEST_F(mdpPipeline, ArraysMadeAlreadyFailTheRun) {
  mdpRow r;
  r.ip.SetModel(&r.row.m);
  r.ip.CreateArrays(20);
  r.ip.Propagate(r.row.Cells(), {}, {}, false);
  EXPECT_TRUE(r.ip.HasFailed());
  EXPECT_FALSE(r.ip.IsSolved());
  EXPECT_EQ(r.Count(r.row.X(0, 0)), 5);
}

TEST_F(mdpPipeline, LookupAndMeshingFailuresFailTheRun) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    mdpFailingPropagator failing(kind);
    mdpRow r;
    r.row.m.SetDensityPropagator(&failing);
    EXPECT_NO_THROW(r.ip.Propagate(r.row.Cells(), {}, {}, false));
    EXPECT_TRUE(r.ip.HasFailed());
    EXPECT_FALSE(r.ip.IsSolved());
    EXPECT_EQ(r.Count(r.row.X(0, 0)), 5);
    EXPECT_EQ(r.Count(r.row.X(3, 0)), 7);
  }
}

// Above level 1 of flag 809 a failed run leaves one debug section with the
// failure's text; a run that succeeds leaves none.
TEST_F(mdpPipeline, FailureDebugSectionAboveLevelOne) {
  for (int level = 0; level <= 5; ++level) {
    for (int kind : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "level " << level << " kind " << kind);
      typ_DebugFlags::SetDebugFlags(809, level);
      mdpFailingPropagator failing(kind);
      mdpRow r;
      r.row.m.SetDensityPropagator(&failing);
      pnt_DebugCapture capture;
      r.ip.Propagate(r.row.Cells(), {}, {}, false);
      EXPECT_TRUE(r.ip.HasFailed());
      std::string const& text = capture.Text();
      if (level <= 1) {
        EXPECT_EQ(text, "");
        continue;
      }
      std::string const why = kind == 0 ? "edge not found" : "no first densities";
      EXPECT_EQ(text.rfind("StartDebug\nSeed propagation failed: " + why + "\n", 0), 0u) << text;
      EXPECT_NE(text.find("mdp_PipelineTest.cpp:"), std::string::npos) << text;
      EXPECT_EQ(text.find("StartDebug", 1), std::string::npos) << text;
      ASSERT_GE(text.size(), 9u);
      EXPECT_EQ(text.substr(text.size() - 9), "EndDebug\n");
    }
  }
  typ_DebugFlags::SetDebugFlags(809, 3);
  mdpRow r;
  pnt_DebugCapture capture;
  r.ip.Propagate(r.row.Cells(), {}, {}, false);
  EXPECT_TRUE(r.ip.IsSolved());
  EXPECT_EQ(capture.Text().find("StartDebug"), std::string::npos);
}

TEST_F(mdpPipeline, QuadMorphFacesByTheirMappedFlag) {
  for (bool mapped : {true, false}) {
    SCOPED_TRACE(mapped);
    tst_SeedPlate plate(2, 1, false, 2);
    mdp_TableFaceRegion* r = plate.Face(1, 0)->SetRegion(mdp_FRT_QuadMorph);
    r->topRect = false;
    r->mappedPattern = mapped;
    for (mdp_Coedge const* c : plate.Face(1, 0)->Loops().front()) r->sides.push_back({c});
    mdp_IntPro ip(false);
    ip.Propagate({}, plate.AllFaces(), {}, false);
    ASSERT_TRUE(ip.IsSolved());
    auto has = [](mdp_FaceList const& l, mdp_Face const* f) { return std::find(l.begin(), l.end(), f) != l.end(); };
    EXPECT_EQ(has(ip.MappedFaces(), plate.Face(1, 0)), mapped);
    EXPECT_EQ(has(ip.FreeFaces(), plate.Face(1, 0)), !mapped);
    EXPECT_TRUE(has(ip.MappedFaces(), plate.Face(0, 0)));
  }
}

// A swept cube: source face 1 (bottom), target face 2 (top), the four
// walls its sides, path chains the verticals and end curves the bottom and
// top rings.
struct mdpSweptCube {
  mdpSweptCube() {
    mdp_TableCellRegion* r = cube.cell->SetRegion(mdp_CRK_Sweep2D);
    r->sourceFaces = {cube.F(1)};
    r->targetFaces = {cube.F(2)};
    r->sideFaces = {cube.F(3), cube.F(4), cube.F(5), cube.F(6)};
    r->numSides = 4;
    r->hasSweptChains = true;
    static int const walls[4][3] = {{3, 8, 9}, {4, 9, 10}, {5, 10, 11}, {6, 11, 8}};
    for (auto const& w : walls) {
      r->sweptChains.push_back({cube.On(w[1], w[0])});
      r->sweptChains.push_back({cube.On(w[2], w[0])});
      r->oppositeSides.push_back({cube.On(w[0] - 3, w[0])});
      r->oppositeSides.push_back({cube.On(w[0] + 1, w[0])});
    }
    r->pathDensity = 4;
    for (int f = 1; f <= 6; ++f) cube.m.Face(f)->SetRegion(mdp_FRT_TopRect)->sides = SidesOf(f);
    mesh = cube.cell->AddMeshability();
    mesh->preventsTrans = true;
  }
  std::vector<mdp_CoedgeList> SidesOf(int f) {
    std::vector<mdp_CoedgeList> out;
    for (mdp_Coedge const* c : cube.m.Face(f)->Loops().front()) out.push_back({c});
    return out;
  }
  tst_SeedCube cube;
  mdp_TableMeshability* mesh = nullptr;
};

TEST_F(mdpPipeline, SweptCellMarksComeBackOnEveryWayOut) {
  // Solved, failed and interrupted: the prevents-uniform mark set for the
  // incompatible source face goes, and prevents-transition, which the mark
  // cleared, comes back.
  // A lookup that finds nothing fails the run as well (way 3).
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(way);
    mdpSweptCube s;
    mdp_IntPro ip(false);
    mdpListener listener(way == 2 ? 1 : 1 << 30);
    mdp_SetProgress(&listener);
    mdpFailingPropagator notFound(0);
    if (way == 1) {
      ip.SetModel(&s.cube.m);
      ip.CreateArrays(20);
    }
    if (way == 3) s.cube.m.SetDensityPropagator(&notFound);
    auto run = [&] { ip.Propagate({s.cube.cell}, {}, {s.cube.F(1)}, false); };
    if (way == 2) EXPECT_THROW(run(), uti_InterruptedException);
    else run();
    mdp_SetProgress(nullptr);
    EXPECT_EQ(ip.IsSolved(), way == 0);
    EXPECT_EQ(ip.HasFailed(), way == 1 || way == 3);
    EXPECT_FALSE(s.mesh->preventsUniform);
    EXPECT_TRUE(s.mesh->preventsTrans);
  }
}

TEST_F(mdpPipeline, SourceFaceOfATransitionCellIsNeverFree) {
  // The cube's source face has no region of its own: free for a plain
  // swept cell, left out for a transition cell (kinds 3 and 5), and
  // structured once the system has made it mappable.
  struct Case {
    int transType;
    bool mappable, free, structured;
  } const cases[] = {{0, false, true, false}, {3, false, false, false}, {5, false, false, false}, {0, true, false, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.transType << (c.mappable ? " mappable" : ""));
    mdpSweptCube s;
    s.cube.m.Face(1)->SetRegion(mdp_FRT_AutoTri)->topRect = false;
    s.cube.m.Face(1)->systemMappable = c.mappable;
    s.cube.cell->transType = c.transType;
    mdp_IntPro ip(false);
    ip.Propagate({s.cube.cell}, {}, {}, false);
    auto has = [](mdp_FaceList const& l, mdp_Face const* f) { return std::find(l.begin(), l.end(), f) != l.end(); };
    EXPECT_EQ(has(ip.FreeFaces(), s.cube.F(1)), c.free);
    EXPECT_EQ(has(ip.MappedFaces(), s.cube.F(1)), c.structured);
  }
}

TEST_F(mdpPipeline, SweptCubeSourceAndTargetAgree) {
  mdpSweptCube s;
  for (int e = 0; e < 4; ++e) {
    s.cube.m.EdgeDensity(e)->SetNumElem(3);
    s.cube.m.EdgeDensity(e)->SetIntproNumElem(3);
    s.cube.m.EdgeDensity(e + 4)->SetNumElem(6);
    s.cube.m.EdgeDensity(e + 4)->SetIntproNumElem(6);
  }
  mdp_IntPro ip(false);
  mdp_FaceList faces;
  for (int f = 1; f <= 6; ++f) faces.push_back(s.cube.F(f));
  ip.Propagate({s.cube.cell}, faces, {}, false);
  ASSERT_TRUE(ip.IsSolved());
  for (int e = 0; e < 4; ++e)
    EXPECT_EQ(s.cube.m.EdgeDensity(e)->IntproNumElem(), s.cube.m.EdgeDensity(e + 4)->IntproNumElem()) << e;
  int path = s.cube.m.EdgeDensity(8)->IntproNumElem();
  for (int e = 9; e < 12; ++e) EXPECT_EQ(s.cube.m.EdgeDensity(e)->IntproNumElem(), path);
}

}  // namespace
