// The seed program: its formulation, bounds, solve, outcome and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <lp_lib.h>

#include "cmdC_WIP.h"
#include "mdp_IntPro.h"
#include "mdp_LpProblem.h"
#include "mut_MesException.h"
#include "nex_Exception.h"
#include "mdp_Progress.h"
#include "mdp_TableTopology.h"
#include "tst_SeedGrid.h"
#include "tst_SeedShapes.h"
#include "tst_Support.h"
#include "typ_DebugFlags.h"
#include "uti_InterruptedException.h"

namespace fs = std::filesystem;

namespace {

// A problem over a table model, run in a private working directory (the
// dump files of debug flag 809 land there).
class mdpSolve : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("mdp_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    ip_.SetModel(&m_);
    ip_.CreateArrays(20);
  }
  void TearDown() override {
    typ_DebugFlags::SetDebugFlags(809, 0);
    mdp_SetProgress(nullptr);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // A new edge on one face with its variable.
  mdp_Coedge const* Edge(int status, int n) {
    m_.AddEdge(status, n, {1});
    mdp_Coedge const* c = m_.EdgeCoedge(m_.EdgeCount() - 1);
    ip_.AddEdge(c);
    return c;
  }
  static std::string Read(char const* name) {
    std::ifstream f(name);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  mdp_TableModel m_;
  mdp_IntPro ip_{false};
  fs::path dir_, old_;
};

TEST_F(mdpSolve, ObjectiveWeighsDeviations) {
  mdp_Coedge const* exact = Edge(3, 6);
  mdp_Coedge const* a = Edge(1, 2);
  mdp_Coedge const* b = Edge(1, 3);
  ip_.AddEdgeTargets();
  ip_.AddListBalanceTarget({a}, {b});
  mdp_LpProblem lp = ip_.BuildProblem();
  std::vector<double> weights;
  for (int i = 0; i < ip_.CompVars().Count(); ++i) {
    mdp_CompVarCons const* r = ip_.CompVars().Get(i);
    weights.push_back(get_mat(lp.Get(), 0, r->PositiveIndex() + 1));
    // A shortfall weighs a ten-thousandth more than an excess: of two
    // equally distant counts the finer wins.
    EXPECT_DOUBLE_EQ(get_mat(lp.Get(), 0, r->NegativeIndex() + 1), weights.back() * 1.0001);
  }
  EXPECT_EQ(weights, (std::vector<double>{10000.0, 1.0, 1.0, 0.6}));
  EXPECT_EQ(get_mat(lp.Get(), 0, ip_.EDs().GetGlobalIndex(0) + 1), 0.0);
  EXPECT_TRUE(ip_.HasExactCounts());
  (void)exact;
}

TEST_F(mdpSolve, LoopParityForcesAnEvenTotal) {
  mdp_CoedgeList loop{Edge(1, 1), Edge(1, 1), Edge(1, 1)};
  ip_.AddLoopParity({loop});
  ip_.AddEdgeTargets();
  ip_.SolveAndReport();
  ASSERT_TRUE(ip_.IsSolved());
  ASSERT_FALSE(ip_.HasFailed());
  int total = mdp_NumIntproElemsInSide(loop);
  EXPECT_EQ(total % 2, 0);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(ip_.GlobalVars().Kind(3), 3);
}

TEST_F(mdpSolve, SeamOnlyLoopHasNoParity) {
  m_.AddEdge(1, 2, {1, 1});
  mdp_CoedgeList seams{m_.Coedge(0), m_.Coedge(1)};
  ip_.AddFreeFaceEdges({seams});
  ip_.AddLoopParity({seams});
  EXPECT_EQ(ip_.EDs().Count(), 0);
  EXPECT_EQ(ip_.EDCons().Count(), 0);
  EXPECT_EQ(ip_.GlobalVars().Count(), 0);
}

TEST_F(mdpSolve, RowsAccumulateCoefficients) {
  m_.AddEdge(1, 2, {1, 1});  // a seam: both coedges on one face
  mdp_Coedge const* s1 = m_.EdgeCoedge(0);
  mdp_Coedge const* s2 = m_.Coedge(1);
  ip_.AddEdge(s1);
  mdp_Coedge const* e = Edge(1, 2);
  int aux = ip_.NewAuxVariable();
  auto quad = std::make_unique<mdp_EDCons>(std::array<mdp_CoedgeList, 4>{{{s1}, {e}, {s2}, {e}}}, -1, aux);
  ip_.EDCons().Add(quad, false);
  auto pair = std::make_unique<mdp_EDCons>(mdp_CoedgeList{s1, e}, mdp_CoedgeList{s2}, false);
  ip_.EDCons().Add(pair, false);
  mdp_LpProblem lp = ip_.BuildProblem();
  int cs = ip_.EDs().GlobalIndexOf(s1) + 1, ce = ip_.EDs().GlobalIndexOf(e) + 1;
  EXPECT_EQ(get_mat(lp.Get(), 1, cs), 2.0);
  EXPECT_EQ(get_mat(lp.Get(), 1, ce), 2.0);
  EXPECT_EQ(get_mat(lp.Get(), 1, aux + 1), -2.0);
  EXPECT_EQ(get_mat(lp.Get(), 2, cs), 0.0);
  EXPECT_EQ(get_mat(lp.Get(), 2, ce), 1.0);
  EXPECT_EQ(get_constr_type(lp.Get(), 1), EQ);
}

TEST_F(mdpSolve, CoedgeWithoutVariableIsRefused) {
  mdp_Coedge const* e = Edge(1, 2);
  m_.AddEdge(1, 2, {1});
  auto pair = std::make_unique<mdp_EDCons>(mdp_CoedgeList{e}, mdp_CoedgeList{m_.EdgeCoedge(1)}, false);
  ip_.EDCons().Add(pair, false);
  EXPECT_THROW_TEXT(ip_.BuildProblem(), mut_MesException, "ERROR*** - coedge not listed");
}

TEST_F(mdpSolve, Type1RowsBySeedStatus) {
  mdp_RadialDensity* a = m_.AddRadialDensity(1);
  mdp_RadialDensity* b = m_.AddRadialDensity(0);
  ip_.RDs().Add(a, ip_.GlobalVars());
  ip_.RDs().Add(b, ip_.GlobalVars());
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(1, 7, {1}), a, b), false);
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(2, 7, {1}), a, b), false);
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(3, 5, {1}), a, b), false);
  mdp_LpProblem lp = ip_.BuildProblem();
  EXPECT_EQ(get_constr_type(lp.Get(), 1), GE);
  EXPECT_EQ(get_rh(lp.Get(), 1), 1.0);
  EXPECT_EQ(get_constr_type(lp.Get(), 2), GE);
  EXPECT_EQ(get_rh(lp.Get(), 2), 7.0);
  // An exact count is held exactly.
  EXPECT_EQ(get_constr_type(lp.Get(), 3), EQ);
  EXPECT_EQ(get_rh(lp.Get(), 3), 5.0);
  EXPECT_EQ(get_lowbo(lp.Get(), 1), 1.0);
  EXPECT_EQ(get_lowbo(lp.Get(), 2), 0.0);
  EXPECT_TRUE(ip_.HasExactCounts());
}

TEST_F(mdpSolve, BoundsByLevel) {
  mdp_CoedgeList loop{Edge(1, 3), Edge(1, 4)};
  mdp_Coedge const* minimum = Edge(2, 5);
  mdp_Coedge const* free5 = Edge(1, 5);
  ip_.AddLoopParity({loop});
  mdp_LpProblem lp = ip_.BuildProblem();
  int aux = ip_.EDCons().Get(0)->AuxIndex() + 1;
  struct Case {
    int level;
    double auxLow, auxHigh, minLow, freeLow;
  };
  for (Case c : {Case{0, 4, 5, 5, 5}, Case{2, 2, 7, 5, 3}, Case{3, 1, 8, 5, 2}}) {
    ip_.SetVariableBounds(lp, c.level);
    EXPECT_EQ(lp.LowerBound(aux), c.auxLow) << c.level;
    EXPECT_EQ(lp.UpperBound(aux), c.auxHigh) << c.level;
    EXPECT_EQ(lp.LowerBound(ip_.EDs().GlobalIndexOf(minimum) + 1), c.minLow) << c.level;
    EXPECT_EQ(lp.LowerBound(ip_.EDs().GlobalIndexOf(free5) + 1), c.freeLow) << c.level;
    EXPECT_EQ(lp.UpperBound(ip_.EDs().GlobalIndexOf(free5) + 1), 5 + c.level + 1) << c.level;
  }
  // Widening from a relaxed solution, and capping a side of one coedge.
  int col = ip_.EDs().GlobalIndexOf(free5) + 1;
  int minCol = ip_.EDs().GlobalIndexOf(minimum) + 1;
  lp.SetUpperBound(col, 5);
  std::vector<double> x(std::size_t(lp.Columns()) + 1, 0.0);
  for (int i = 1; i <= lp.Columns(); ++i) x[std::size_t(i)] = lp.LowerBound(i);
  x[std::size_t(col)] = 4.5;
  x[std::size_t(minCol)] = 2.0;
  ip_.WidenBoundsFromRelaxation(lp, x, lp.Columns());
  EXPECT_EQ(lp.UpperBound(col), 6.0);
  EXPECT_EQ(lp.LowerBound(minCol), 1.0);
  ip_.CapSideCounts(3, lp, {free5}, 0);
  EXPECT_EQ(lp.UpperBound(col), 6.0);
  ip_.RelaxBounds(lp);
  EXPECT_EQ(lp.LowerBound(minCol), 1.0);
  EXPECT_EQ(lp.UpperBound(col), 7.0);
}

// Bounds of the soft targets, the parity of a four-sided face and the
// Type1 divisions at one level, then one relaxation step.
TEST_F(mdpSolve, TargetAndConstraintBoundsRelax) {
  mdp_Coedge const* f1 = Edge(1, 3);
  mdp_Coedge const* m2 = Edge(2, 4);
  Edge(3, 5);
  std::array<mdp_CoedgeList, 4> sides{{{Edge(1, 1)}, {Edge(1, 1)}, {Edge(1, 1)}, {Edge(1, 1)}}};
  ip_.AddEdgeTargets();
  ip_.AddListBalanceTarget({f1}, {m2});
  int aux = ip_.NewAuxVariable();
  auto quad = std::make_unique<mdp_EDCons>(sides, -1, aux);
  ip_.EDCons().Add(quad, false);
  mdp_RadialDensity* a = m_.AddRadialDensity(1);
  mdp_RadialDensity* b = m_.AddRadialDensity(1);
  ip_.RDs().Add(a, ip_.GlobalVars());
  ip_.RDs().Add(b, ip_.GlobalVars());
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(1, 7, {1}), a, b), false);
  mdp_LpProblem lp = ip_.BuildProblem();
  auto pos = [&](int i) { return ip_.CompVars().Get(i)->PositiveIndex() + 1; };
  auto neg = [&](int i) { return ip_.CompVars().Get(i)->NegativeIndex() + 1; };
  struct Expect {
    int column;
    double low, high;
  };
  auto check = [&](std::vector<Expect> const& table, char const* when) {
    for (Expect const& e : table) {
      EXPECT_EQ(lp.LowerBound(e.column), e.low) << when << " column " << e.column;
      EXPECT_EQ(lp.UpperBound(e.column), e.high) << when << " column " << e.column;
    }
  };
  ip_.SetVariableBounds(lp, 2);
  check({{pos(0), 0, 3}, {neg(0), 0, 3},   // free target
         {pos(1), 0, 3}, {neg(1), 0, 0},   // minimum: only upwards
         {pos(7), 0, 7}, {neg(7), 0, 7},   // balance: larger side 4, plus level + 1
         {aux + 1, 2, 8},                  // S 4, g 4: lower bound kept at 2
         // Type1 of a free edge of 7: around the edge's 7, not the row's 1.
         {a->VariableIndex() + 1, 1, 10}, {b->VariableIndex() + 1, 1, 10}},
        "level 2");
  EXPECT_GE(lp.UpperBound(pos(2)), 1e30);  // an exact target is not bounded
  ip_.RelaxBounds(lp);
  check({{pos(0), 0, 4}, {neg(0), 0, 4}, {pos(1), 0, 4}, {neg(1), 0, 0}, {pos(7), 0, 8}, {neg(7), 0, 8},
         {aux + 1, 2, 9}, {a->VariableIndex() + 1, 1, 11}, {b->VariableIndex() + 1, 1, 11}},
        "relaxed");
  EXPECT_GE(lp.UpperBound(pos(2)), 1e30);
}

TEST_F(mdpSolve, SolutionCheckAndRounding) {
  mdp_Coedge const* exact = Edge(3, 8);
  mdp_Coedge const* free = Edge(1, 3);
  int n = ip_.GlobalVars().Count();
  std::vector<double> x{0.0, 8.0, 3.0};
  EXPECT_TRUE(ip_.CheckSolution(x, n));
  x[1] = 7.96;
  EXPECT_TRUE(ip_.CheckSolution(x, n));
  x[1] = 7.9;
  EXPECT_FALSE(ip_.CheckSolution(x, n));
  x[1] = 8.0;
  x[2] = 1e11;
  EXPECT_FALSE(ip_.CheckSolution(x, n));

  ip_.ApplySolution({0.0, 3.96, 3.95});
  EXPECT_TRUE(ip_.IsSolved());
  EXPECT_EQ(ip_.EDs().GetValue(ip_.EDs().IndexOf(exact)), 4);
  EXPECT_EQ(ip_.EDs().GetValue(ip_.EDs().IndexOf(free)), 3);
}

TEST_F(mdpSolve, OutOfRangeValueAppliesNothing) {
  mdp_RadialDensity* rd = m_.AddRadialDensity(1);
  rd->SetDivNo(9);
  ip_.RDs().Add(rd, ip_.GlobalVars());
  Edge(1, 3);
  EXPECT_THROW_TEXT(ip_.ApplySolution({0.0, 4.0, 2e10}), mut_MesException,
                    "ERROR*** FAILED TO RESOLVE SEEDING CONSTRAINTS");
  EXPECT_TRUE(ip_.HasFailed());
  EXPECT_FALSE(ip_.IsSolved());
  EXPECT_EQ(rd->GetDivNo(), 9);
  EXPECT_EQ(ip_.EDs().GetValue(0), 0);
}

TEST_F(mdpSolve, InfeasibleProblemRelaxesThenFails) {
  mdp_RadialDensity* a = m_.AddRadialDensity(1);
  mdp_RadialDensity* b = m_.AddRadialDensity(1);
  ip_.RDs().Add(a, ip_.GlobalVars());
  ip_.RDs().Add(b, ip_.GlobalVars());
  // Two exact counts on one pair of divisions cannot both hold.
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(3, 4, {1}), a, b), true);
  ip_.Type1s().Add(std::make_unique<mdp_Type1Cons>(m_.AddEdge(3, 6, {1}), a, b), true);
  ASSERT_EQ(ip_.Type1s().MergedCount(), 1);
  mdp_Coedge const* e = Edge(1, 3);
  ip_.AddEdgeTargets();
  typ_DebugFlags::SetDebugFlags(809, 4);
  ip_.Solve();
  EXPECT_EQ(ip_.LinearSolves(), 21);
  EXPECT_EQ(ip_.IntegerSolves(), 22);
  EXPECT_TRUE(ip_.HasFailed());
  EXPECT_FALSE(ip_.IsSolved());
  EXPECT_EQ(a->GetDivNo(), 0);
  EXPECT_EQ(e->Density()->IntproNumElem(), 3);
  std::string perf = Read("IntPro_PerfTest.txt");
  EXPECT_NE(perf.find("Number of LP relaxations to convergence: 21\n"), std::string::npos) << perf;
  EXPECT_NE(perf.find("Number of IP relaxations to convergence: 25\n"), std::string::npos) << perf;
}

TEST_F(mdpSolve, ExactSeedsInConflictAreReported) {
  m_.AddEdge(3, 2, {1, 2});
  mdp_Coedge const* x = m_.EdgeCoedge(0);
  mdp_Coedge const* y = Edge(3, 3);
  ip_.AddEdge(x);
  auto pair = std::make_unique<mdp_EDCons>(mdp_CoedgeList{x}, mdp_CoedgeList{y}, false);
  ip_.EDCons().Add(pair, true);
  ip_.AddEdgeTargets();
  ip_.SolveAndReport();
  ASSERT_TRUE(ip_.IsSolved());
  EXPECT_EQ(x->Density()->IntproNumElem(), y->Density()->IntproNumElem());
  EXPECT_TRUE(ip_.HasSeedConflicts());
  mdp_CoedgeList conflicts;
  ASSERT_TRUE(ip_.GetConflictCoedges(conflicts));
  EXPECT_EQ(conflicts.size(), 1u);
  ip_.ClearConflictCoedges();
  EXPECT_FALSE(ip_.HasSeedConflicts());
  EXPECT_FALSE(ip_.GetConflictCoedges(conflicts));
  EXPECT_TRUE(ip_.HasFailed());
}

TEST_F(mdpSolve, NothingToSolve) {
  mdp_IntPro empty(false);
  empty.Solve();
  EXPECT_TRUE(empty.IsSolved());
  EXPECT_FALSE(empty.HasFailed());
  EXPECT_FALSE(empty.HasArrays());
}

TEST_F(mdpSolve, WrittenProblemReadsBackToTheSameObjective) {
  mdp_CoedgeList loop{Edge(1, 1), Edge(1, 2), Edge(1, 2)};
  mdp_Coedge const* m5 = Edge(2, 5);
  mdp_Coedge const* f2 = Edge(1, 2);
  auto pair = std::make_unique<mdp_EDCons>(mdp_CoedgeList{m5}, mdp_CoedgeList{f2}, false);
  ip_.EDCons().Add(pair, true);
  ip_.AddLoopParity({loop});
  ip_.AddEdgeTargets();
  mdp_LpProblem lp = ip_.BuildProblem();
  ip_.SetVariableBounds(lp, 2);
  ASSERT_EQ(lp.Solve(), OPTIMAL);
  double objective = lp.Objective();
  // One step for parity, three to reach the minimum, none of them a
  // shortfall (which would weigh a ten-thousandth more).
  EXPECT_NEAR(objective, 4.0, 1e-9);
  typ_DebugFlags::SetDebugFlags(809, 2);
  ip_.WriteProblemFile(lp);
  std::FILE* f = std::fopen("solve_me2.lp", "r");
  ASSERT_TRUE(f);
  lprec* again = read_lp(f, CRITICAL, nullptr);
  std::fclose(f);
  ASSERT_TRUE(again);
  EXPECT_EQ(solve(again), OPTIMAL);
  EXPECT_DOUBLE_EQ(get_objective(again), objective);
  delete_lp(again);
}

TEST_F(mdpSolve, ProblemFileOnlyAtLevelTwo) {
  Edge(1, 2);
  ip_.AddEdgeTargets();
  for (int level : {0, 1, 3, 4}) {
    typ_DebugFlags::SetDebugFlags(809, level);
    mdp_LpProblem lp = ip_.BuildProblem();
    ip_.WriteProblemFile(lp);
    EXPECT_FALSE(fs::exists("solve_me2.lp")) << level;
  }
  typ_DebugFlags::SetDebugFlags(809, 2);
  ip_.SolveAndReport();
  EXPECT_TRUE(fs::exists("solve_me2.lp"));
  EXPECT_TRUE(ip_.IsSolved());
}

TEST_F(mdpSolve, PerformanceReportEndsTheRunAsFailed) {
  Edge(1, 2);
  Edge(1, 5);
  ip_.AddEdgeTargets();
  typ_DebugFlags::SetDebugFlags(809, 4);
  ip_.SolveAndReport();
  EXPECT_TRUE(ip_.HasFailed());
  EXPECT_FALSE(ip_.IsSolved());
  std::string perf = Read("IntPro_PerfTest.txt");
  EXPECT_NE(perf.find("Time taken to solve IntPro: "), std::string::npos);
  EXPECT_NE(perf.find("Maximum seed deviation: 0\nTarget w/ max deviation: 0\n"), std::string::npos) << perf;
  EXPECT_NE(perf.find("Number of IntPro variables: 6\n"), std::string::npos) << perf;
}

// Records milestones and interrupts after a number of polls.
class mdpTestProgress : public mdp_Progress {
public:
  explicit mdpTestProgress(int after) : after_(after) {}
  void Milestone(atr_String const& text) override { milestones += text.Text(); }
  int Interrupted() override { return ++polls > after_; }
  std::string milestones;
  int polls = 0;
private:
  int after_;
};

TEST_F(mdpSolve, InterruptionStopsTheSolve) {
  mdp_Coedge const* e = Edge(1, 2);
  ip_.AddEdgeTargets();
  for (int after : {0, 3, 6}) {
    mdpTestProgress progress(after);
    mdp_SetProgress(&progress);
    EXPECT_THROW(ip_.SolveAndReport(), uti_InterruptedException) << after;
    EXPECT_EQ(progress.milestones.substr(0, 26), "Propagating mesh seeds...");
    EXPECT_FALSE(ip_.IsSolved());
    EXPECT_EQ(e->Density()->IntproNumElem(), 2);
  }
}

TEST_F(mdpSolve, WorkInProgressSingletonByDefault) {
  mdp_Coedge const* e = Edge(1, 2);
  ip_.AddEdgeTargets();
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->ClearRecords();
  wip->ScheduleInterrupt(2);
  EXPECT_THROW(ip_.SolveAndReport(), uti_InterruptedException);
  wip->ClearInterrupt();
  std::vector<cow_String> milestones = wip->Texts(wip_Record::MILESTONE);
  ASSERT_FALSE(milestones.empty());
  EXPECT_STREQ(milestones.front().Text(), "Propagating mesh seeds...");
  EXPECT_FALSE(ip_.IsSolved());
  EXPECT_EQ(e->Density()->IntproNumElem(), 2);
  wip->ClearRecords();
  ip_.SolveAndReport();
  EXPECT_TRUE(ip_.IsSolved());
}

// Only a hard radial target that the divisions miss is an interface
// conflict; a soft one may deviate.
TEST_F(mdpSolve, OnlyHardRadialTargetsConflict) {
  for (bool hard : {false, true}) {
    mdp_TableModel m;
    mdp_IntPro ip(false);
    ip.SetModel(&m);
    ip.CreateArrays(20);
    mdp_RadialDensity* a = m.AddRadialDensity(1);
    mdp_RadialDensity* b = m.AddRadialDensity(1);
    ip.RDs().Add(a, ip.GlobalVars());
    ip.RDs().Add(b, ip.GlobalVars());
    ip.CompVars().Add(std::make_unique<mdp_CompVarCons>(a, b, 5, hard), ip.GlobalVars());
    a->SetDivNo(2);
    b->SetDivNo(2);
    ip.CollectSeedConflicts();
    EXPECT_EQ(ip.HasInterfaceSeedConflict(), hard) << hard;
    EXPECT_EQ(ip.HasSeedConflicts(), hard) << hard;
  }
}

// Conflicting coedges of an auxiliary model are handed back as the part's
// coedges they were copied from, each edge once; coedges copied from
// nothing are dropped without failing the run.
TEST_F(mdpSolve, ConflictsMapToTheCopiedCoedges) {
  for (bool copied : {true, false}) {
    mdp_TableModel part, aux;
    mdp_IntPro ip(false);
    ip.SetModel(&part);
    ip.CreateArrays(20);
    part.AddEdge(3, 2, {1, 2});
    aux.AddEdge(3, 2, {1, 2});
    aux.AddEdge(3, 3, {1});
    mdp_TableCoedge* x = aux.EdgeCoedge(0);
    mdp_TableCoedge* y = aux.EdgeCoedge(1);
    if (copied) x->SetOriginal(part.EdgeCoedge(0));
    ip.AddEdge(x);
    ip.AddEdge(y);
    auto pair = std::make_unique<mdp_EDCons>(mdp_CoedgeList{x}, mdp_CoedgeList{y}, false);
    ip.EDCons().Add(pair, true);
    ip.AddEdgeTargets();
    ip.SolveAndReport();
    ASSERT_TRUE(ip.IsSolved()) << copied;
    ASSERT_TRUE(ip.HasSeedConflicts()) << copied;
    mdp_CoedgeList conflicts;
    EXPECT_TRUE(ip.GetConflictCoedges(conflicts)) << copied;
    EXPECT_FALSE(ip.HasFailed()) << copied;
    if (copied) {
      ASSERT_EQ(conflicts.size(), 1u);
      EXPECT_EQ(conflicts[0], part.EdgeCoedge(0));
    } else {
      EXPECT_TRUE(conflicts.empty());
    }
  }
}

// lp_solve's result codes by meaning: only an optimal or a sub-optimal
// (stopped early with a feasible point) solve carries a solution.
struct mdpCodeCase {
  int code;
  bool found, infeasible, unbounded, userAbort;
};
class mdpSolveCodes : public ::testing::TestWithParam<mdpCodeCase> {};

TEST_P(mdpSolveCodes, AreJudgedByMeaning) {
  mdpCodeCase c = GetParam();
  EXPECT_EQ(mdp_LpProblem::Found(c.code), c.found);
  EXPECT_EQ(mdp_LpProblem::IsInfeasible(c.code), c.infeasible);
  EXPECT_EQ(mdp_LpProblem::IsUnbounded(c.code), c.unbounded);
  EXPECT_EQ(mdp_LpProblem::IsUserAbort(c.code), c.userAbort);
}

INSTANTIATE_TEST_SUITE_P(Codes, mdpSolveCodes,
                         ::testing::Values(mdpCodeCase{OPTIMAL, true, false, false, false},
                                           mdpCodeCase{SUBOPTIMAL, true, false, false, false},
                                           mdpCodeCase{INFEASIBLE, false, true, false, false},
                                           mdpCodeCase{UNBOUNDED, false, false, true, false},
                                           mdpCodeCase{USERABORT, false, false, false, true},
                                           mdpCodeCase{DEGENERATE, false, false, false, false},
                                           mdpCodeCase{NUMFAILURE, false, false, false, false},
                                           mdpCodeCase{TIMEOUT, false, false, false, false},
                                           mdpCodeCase{NOMEMORY, false, false, false, false},
                                           mdpCodeCase{PRESOLVED, false, false, false, false}),
    [](auto const& i) { return tst_RowName("code", i.param.code); });

}  // namespace

namespace {

// A program built row by row on mdp_LpProblem, solved reduced and whole.
struct mdpProgram {
  explicit mdpProgram(int n) : lp(n) { lp.BeginRows(); }
  void Row(std::vector<int> columns, std::vector<double> values, mdp_LpProblem::Sense sense, double rhs) {
    lp.AddRow(values, columns, sense, rhs);
  }
  void Objective(std::vector<int> columns, std::vector<double> values) { lp.SetObjective(values, columns); }
  int Solve(bool reduced, std::vector<double>& x) {
    lp.SetReduced(reduced);
    int code = lp.Solve();
    x = lp.Solution();
    return code;
  }
  mdp_LpProblem lp;
};

TEST(mdpReducedProgram, SameOptimumAsTheProgramAsFormulated) {
  struct Row {
    char const* name;
    std::function<void(mdpProgram&)> build;
    int code;
  };
  using S = mdp_LpProblem;
  std::vector<Row> rows = {
      {"a chain of equal counts with a target at its end",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, -1}, S::Equal, 0);
         p.Row({2, 3}, {1, -1}, S::Equal, 0);
         p.Row({4, 5, 3}, {1, -1, -1}, S::Equal, -6);  // deviations of x3 from 6
         p.Objective({4, 5}, {1, 1});
         p.lp.SetUpperBound(1, 4);
       },
       OPTIMAL},
      {"a row left with one variable bounds it",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, -1}, S::Equal, 0);
         p.Row({1, 2, 3}, {1, 1, -1}, S::Equal, 0);  // 2 x1 = x3
         p.Row({3}, {1}, S::AtLeast, 7);
         p.Objective({3}, {1});
       },
       OPTIMAL},
      {"merged bounds that cannot meet",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, -1}, S::Equal, 0);
         p.lp.SetUpperBound(1, 2);
         p.lp.SetLowerBound(2, 3);
       },
       INFEASIBLE},
      {"a row that cancels to a false constant",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, -1}, S::Equal, 0);
         p.Row({1, 2}, {1, -1}, S::Equal, 1);
       },
       INFEASIBLE},
      {"an even total of two independent parts",
       [](mdpProgram& p) {
         p.Row({1, 2, 5}, {1, 1, -2}, S::Equal, 0);
         p.Row({3, 4, 6}, {1, 1, -2}, S::Equal, 0);
         p.lp.SetLowerBound(1, 3);
         p.lp.SetLowerBound(3, 2);
         p.Objective({1, 2, 3, 4}, {1, 1, 1, 1});
       },
       OPTIMAL},
      {"two columns always summed, with targets on their sum",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, 1}, S::AtLeast, 1);
         p.Row({1, 2, 3, 4}, {1, 1, 1, -1}, S::Equal, 7);     // the sum's deviations from 7
         p.Row({1, 2, 5, 6}, {-1, -1, 1, -1}, S::Equal, -4);  // and from 4
         p.Objective({3, 4, 5, 6}, {1, 2, 1, 3});
         p.lp.SetUpperBound(1, 2);
         p.lp.SetUpperBound(2, 3);
       },
       OPTIMAL},
      {"a weighed centre with targets on its double and its triple",
       [](mdpProgram& p) {
         p.Row({1, 2, 3}, {2, 1, -1}, S::Equal, 9);
         p.Row({1, 4, 5}, {3, 1, -1}, S::Equal, 10);
         p.Objective({1, 2, 3, 4, 5}, {0.5, 1, 1, 2, 2});
         p.lp.SetLowerBound(1, 1);
       },
       OPTIMAL},
      {"a centre whose bounded deviation leaves the direct solve",
       [](mdpProgram& p) {
         p.Row({1, 2, 3}, {2, 1, -1}, S::Equal, 9);
         p.Row({1, 4, 5}, {3, 1, -1}, S::Equal, 10);
         p.Objective({1, 2, 3, 4, 5}, {0.5, 1, 1, 2, 2});
         p.lp.SetLowerBound(1, 1);
         p.lp.SetUpperBound(2, 1);
       },
       OPTIMAL},
      {"a centre whose bounds keep it off every target",
       [](mdpProgram& p) {
         p.Row({1, 2, 3}, {1, 1, -1}, S::Equal, 2);
         p.Row({1, 4, 5}, {1, 1, -1}, S::Equal, 3);
         p.Row({1, 6}, {1, -1}, S::Equal, 0);  // x6 = x1
         p.Objective({2, 3, 4, 5}, {1, 1, 1, 1});
         p.lp.SetLowerBound(6, 5);
       },
       OPTIMAL},
      {"a column in no row at its best bound",
       [](mdpProgram& p) {
         p.Row({1, 2}, {1, 1}, S::AtLeast, 3);
         p.Objective({1, 2, 3}, {1, 2, -1});
         p.lp.SetUpperBound(3, 5);
       },
       OPTIMAL},
  };
  for (Row const& row : rows)
    for (bool integer : {false, true}) {
      mdpProgram a(6), b(6);
      row.build(a);
      row.build(b);
      a.lp.EndRows();
      b.lp.EndRows();
      a.lp.SetAllInt(integer);
      b.lp.SetAllInt(integer);
      std::vector<double> xa, xb;
      int ca = a.Solve(true, xa), cb = b.Solve(false, xb);
      EXPECT_EQ(ca, row.code) << row.name << (integer ? ", integer" : "");
      EXPECT_EQ(cb, row.code) << row.name << (integer ? ", integer" : "");
      if (ca == OPTIMAL) EXPECT_NEAR(xa[0], xb[0], 1e-9) << row.name << (integer ? ", integer" : "");
      if (ca != OPTIMAL) continue;
      // The reduced solution itself satisfies the program as formulated.
      mdp_LpProblem const& lp = a.lp;
      double z = 0.0;
      for (int c = 1; c <= lp.Columns(); ++c) {
        z += lp.ObjectiveCoefficient(c) * xa[std::size_t(c)];
        EXPECT_GE(xa[std::size_t(c)], lp.LowerBound(c) - 1e-9) << row.name << ", column " << c;
        EXPECT_LE(xa[std::size_t(c)], lp.UpperBound(c) + 1e-9) << row.name << ", column " << c;
        if (integer) EXPECT_NEAR(xa[std::size_t(c)], std::round(xa[std::size_t(c)]), 1e-9) << row.name;
      }
      EXPECT_NEAR(z, xa[0], 1e-9) << row.name << (integer ? ", integer" : "");
      for (int r = 0; r < lp.Rows(); ++r) {
        double sum = 0.0;
        for (int k = lp.RowStart(r); k < lp.RowStart(r + 1); ++k) sum += lp.EntryValue(k) * xa[std::size_t(lp.EntryColumn(k))];
        if (lp.RowSense(r) == S::Equal) EXPECT_NEAR(sum, lp.RowRhs(r), 1e-9) << row.name << ", row " << r;
        else EXPECT_GE(sum, lp.RowRhs(r) - 1e-9) << row.name << ", row " << r;
      }
    }
}

TEST(mdpReducedProgram, KeepsItsPartsBetweenSolvesAndFreesThem) {
  int before = mdp_LpProblem::LiveSolverProblems();
  {
    mdpProgram p(4);
    p.Row({1, 2, 3}, {1, 1, -1}, mdp_LpProblem::Equal, 0);
    p.Row({4, 1}, {1, -1}, mdp_LpProblem::AtLeast, 2);
    p.Objective({3, 4}, {1, 1});
    p.lp.EndRows();
    std::vector<double> x;
    ASSERT_EQ(p.Solve(true, x), OPTIMAL);
    EXPECT_EQ(mdp_LpProblem::LiveSolverProblems(), before + 1);
    EXPECT_NEAR(x[0], 2, 1e-9);  // x1 = x2 = x3 = 0, x4 = 2
    p.lp.SetLowerBound(1, 1);
    ASSERT_EQ(p.Solve(true, x), OPTIMAL);
    EXPECT_EQ(mdp_LpProblem::LiveSolverProblems(), before + 1);  // the same part, new bounds
    EXPECT_NEAR(x[0], 1 + 3, 1e-9);  // x3 = 1, x4 = 3
  }
  EXPECT_EQ(mdp_LpProblem::LiveSolverProblems(), before);
}

// A grid of n x n mapped faces with a few exact seeds: the whole run, with
// every solve reduced and with every solve whole, ends in the same counts.
TEST(mdpReducedProgram, GridRunsEndInTheSameCounts) {
  for (int n = 2; n <= 12; ++n) {
    std::vector<int> counts[2];
    double objective[2];
    for (int reduce = 0; reduce < 2; ++reduce) {
      tst_SeedGrid grid(n, 7);
      mdp_TableModel& model = grid.model;
      mdp_IntPro& ip = grid.ip;
      ip.SetReduceProgram(reduce == 1);
      ip.SolveAndReport();
      ASSERT_TRUE(ip.IsSolved()) << n << "x" << n;
      objective[reduce] = ip.LastObjective();
      for (int e = 0; e < model.EdgeCount(); ++e) counts[reduce].push_back(model.EdgeDensity(e)->IntproNumElem());
    }
    EXPECT_NEAR(objective[0], objective[1], 1e-7 * (1.0 + std::fabs(objective[0]))) << n << "x" << n;
    EXPECT_EQ(counts[0], counts[1]) << n << "x" << n;
  }
}

// Stacks of 2 to 12 structured cells whose edges want 1 to 7 elements: the
// whole propagation, reduced and whole, ends in the same objective, with
// equal counts on the opposite edges of every cell.
TEST(mdpReducedProgram, StackRunsEndInTheSameObjective) {
  for (int n = 2; n <= 12; ++n) {
    double objective[2];
    for (int reduce = 0; reduce < 2; ++reduce) {
      tst_SeedHexRow stack(n);
      for (int e = 0; e < stack.m.EdgeCount(); ++e) stack.m.EdgeDensity(e)->SetNumElem(1 + (e * 5 + n) % 7);
      mdp_IntPro ip(false);
      ip.SetReduceProgram(reduce == 1);
      ip.Propagate(stack.Cells(), {}, {}, false);
      ASSERT_TRUE(ip.IsSolved()) << n << " cells";
      objective[reduce] = ip.LastObjective();
      for (int k = 0; k < n; ++k)
        for (int corner = 1; corner < 4; ++corner)
          EXPECT_EQ(stack.m.EdgeDensity(stack.xEdge[corner][std::size_t(k)])->IntproNumElem(),
                    stack.m.EdgeDensity(stack.xEdge[0][std::size_t(k)])->IntproNumElem())
              << n << " cells, cell " << k;
      for (int k = 0; k <= n; ++k)
        for (int j = 0; j < 4; ++j)
          EXPECT_EQ(stack.m.EdgeDensity(stack.X(k, j))->IntproNumElem(), stack.m.EdgeDensity(stack.X(0, j % 2))->IntproNumElem())
              << n << " cells, face " << k;
    }
    EXPECT_NEAR(objective[0], objective[1], 1e-7 * (1.0 + std::fabs(objective[0]))) << n << " cells";
  }
}

// The solver polls the interruption while it works: an interruption that
// is already there stops the first solve inside lp_solve.
TEST(mdpReducedProgram, SolverPollsTheInterruption) {
  class Always : public mdp_Progress {
  public:
    void Milestone(atr_String const&) override {}
    int Interrupted() override { return ++polls; }
    int polls = 0;
  } always;
  for (bool reduced : {true, false}) {
    mdpProgram p(3);
    p.Row({1, 2, 3}, {1, 1, -2}, mdp_LpProblem::Equal, 0);
    p.Row({1, 2}, {1, -1}, mdp_LpProblem::AtLeast, 1);
    p.Objective({1, 2}, {1, 1});
    p.lp.EndRows();
    p.lp.SetAllInt(true);
    mdp_SetProgress(&always);
    std::vector<double> x;
    int code = p.Solve(reduced, x);
    mdp_SetProgress(nullptr);
    EXPECT_EQ(code, USERABORT) << (reduced ? "reduced" : "whole");
    EXPECT_GT(always.polls, 0);
  }
}

}  // namespace

namespace {

// The seed program of a flange cut in two, its disc drilled by four bolt
// holes, at a fifth of its diagonal (600 integer columns, every face's
// loop even, deviation costs of 1 and 1.0001 tying widely): branching on
// the first fractional variable searched 80,000 nodes for its optimum. The
// solve ends in the same optimum, its last search within the node budget.
TEST(mdpSolverSearch, AWidelyTiedSeedProgramEndsInItsOptimumWithinTheBudget) {
  std::string const path = tst_DataPath("mdp_BoltedFlangeSeeds.lp");
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr) << path;
  lprec* lp = read_lp(f, CRITICAL, nullptr);
  std::fclose(f);
  ASSERT_NE(lp, nullptr);
  mdp_PrepareSolverProblem(lp);
  EXPECT_EQ(mdp_SolveSolverProblem(lp), OPTIMAL);
  // The optimum of the first rule's whole search.
  EXPECT_NEAR(get_objective(lp), 37.6011, 1e-4);
  EXPECT_LE(get_total_nodes(lp), mdp_BranchNodeBudget);
  std::vector<double> x(std::size_t(get_Ncolumns(lp)));
  get_variables(lp, x.data());
  for (double v : x) EXPECT_NEAR(v, std::round(v), 1e-6);
  delete_lp(lp);
}

}  // namespace
