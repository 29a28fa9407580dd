// The solve of the seed program, its outcome, the seed conflicts and the
// performance report of debug flag 809.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"
#include "mdp_Progress.h"
#include "mut_MesException.h"
#include "typ_DebugFlags.h"

namespace {
bool PerfTest() { return typ_DebugFlags::GetDebugFlags(809) == 4; }

// One line appended to the performance-test file.
void PerfLine(char const* text, char const* format, double value) {
  std::FILE* f = std::fopen("IntPro_PerfTest.txt", "a");
  if (!f) return;
  std::fputs(text, f);
  std::fprintf(f, format, value);
  std::fputc('\n', f);
  std::fclose(f);
}

// The solver's result as an outcome: a solution, no solution (the run
// fails quietly), or a failure thrown.
void JudgeCode(int code, bool& infeasible) {
  infeasible = false;
  if (mdp_LpProblem::Found(code)) return;
  if (mdp_LpProblem::IsInfeasible(code)) {
    infeasible = true;
    return;
  }
  if (mdp_LpProblem::IsUnbounded(code)) MDP_THROW("ERROR*** THE SEEDING CONSTRAINTS ARE UNBOUNDED");
  if (mdp_LpProblem::IsUserAbort(code)) MDP_INTERRUPTED();
  MDP_THROW("ERROR*** FAILED TO FIND FEASIBLE SOLUTION TO SEEDING CONSTRAINTS");
}
}  // namespace

void mdp_IntPro::Solve() {
  mdp_GetProgress().Milestone(atr_Translate("Propagating mesh seeds..."));
  linearSolves_ = integerSolves_ = 0;
  if (!type1ConsArray_ || !globalVarArray_ || globalVarArray_->Count() == 0) {
    solved_ = true;
    return;
  }
  int n = globalVarArray_->Count();
  mdp_LpProblem lp = BuildProblem();
  lp.SetReduced(reduceProgram_);
  lp.SetAllInt(false);

  // Linear relaxation: widen the bounds level by level until it is feasible.
  int code = 0;
  for (int k = 0;;) {
    SetVariableBounds(lp, k);
    WriteProblemFile(lp);
    if (k > 20) break;
    code = lp.Solve();
    if (mdp_LpProblem::IsUserAbort(code)) MDP_INTERRUPTED();
    if (mdp_LpProblem::Found(code) && hasExactCounts_ && !CheckSolution(lp.Solution(), n)) code = 2;
    k = ++linearSolves_;
    if (mdp_LpProblem::Found(code)) {
      std::vector<double> relaxed = lp.Solution();
      SetVariableBounds(lp, 0);
      WidenBoundsFromRelaxation(lp, relaxed, n);
    }
    MDP_CHECK_INTERRUPT();
    if (mdp_LpProblem::Found(code)) break;
  }
  ReportCount("Number of LP relaxations to convergence: ", linearSolves_);

  // Integer problem: relax one step after each failure; the last attempt is
  // on a rebuilt problem with very wide bounds.
  lp.SetAllInt(true);
  bool last = false, found = false;
  int c = 0;
  do {
    WriteProblemFile(lp);
    if (hasExactCounts_)
      for (int i = 0; i < 3; ++i) RelaxBounds(lp);
    if (c > 20) {
      lp.Reset();
      lp = BuildProblem();
      lp.SetReduced(reduceProgram_);
      lp.SetAllInt(true);
      SetVariableBounds(lp, 1000);
      last = true;
    }
    code = lp.Solve();
    if (mdp_LpProblem::IsUserAbort(code)) MDP_INTERRUPTED();
    found = mdp_LpProblem::Found(code);
    ++c;
    if (!found) RelaxBounds(lp);
    MDP_CHECK_INTERRUPT();
  } while (!last && !found);
  integerSolves_ = c;
  ReportCount("Number of IP relaxations to convergence: ", hasExactCounts_ ? c + 3 : c);

  bool infeasible = false;
  JudgeCode(code, infeasible);
  if (infeasible) {
    failed_ = true;
    return;
  }

  std::vector<double> x = lp.Solution();
  lastObjective_ = x[0];
  ApplySolution(x);
  ReportCount("Number of IntPro constraints: ", lp.Rows());
  ReportCount("Number of IntPro variables: ", lp.Columns());
  ReportCount("Value of the objective function: ", int(x[0]));
}

void mdp_IntPro::ApplySolution(std::vector<double> const& x) {
  // Every value is checked before any is applied: a rejected solution
  // leaves the densities as they were.
  int n = int(x.size()) - 1;
  std::vector<int> values(std::size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    double v = x[std::size_t(i) + 1];
    if (!(v <= 1e10 && v >= -1e10)) {
      failed_ = true;
      MDP_THROW("ERROR*** FAILED TO RESOLVE SEEDING CONSTRAINTS");
    }
    double t = std::trunc(v);
    values[std::size_t(i)] = int(t) + (std::fabs(v - t) > 0.95 + 1e-9 ? 1 : 0);
  }
  for (int i = 0; i < n; ++i) ApplyVariableValue(i, values[std::size_t(i)]);
  solved_ = true;
}

void mdp_IntPro::CollectSeedConflicts() {
  conflictCoedges_ = std::make_unique<mdp_CoedgeList>();
  for (int i = 0; i < edArray_->Count(); ++i) {
    mdp_Coedge const* c = edArray_->GetCoedge(i);
    mdp_EdgeDensity const* d = c->Density();
    if (d->EDStatus() == 3 && d->NumElem() != d->IntproNumElem() && !mdp_EdgeInList(*conflictCoedges_, c))
      conflictCoedges_->push_back(c);
  }
  if (!conflictCoedges_->empty()) hasSeedConflicts_ = true;
  if (!conflictCoedges_->empty()) return;
  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    // Only a hard (exact) radial target is a requirement; a soft one may
    // deviate without a conflict.
    if (r->Kind() != 1 || !r->Radial1() || !r->Radial2()) continue;
    int target = r->Coedge() ? r->Coedge()->Density()->IntproNumElem() : r->Target();
    if (r->Radial1()->GetDivNo() + r->Radial2()->GetDivNo() != target) hasSeedConflicts_ = interfaceSeedConflict_ = true;
  }
}

void mdp_IntPro::SolveAndReport() {
  try {
    RestartTimer();
    Solve();
    ReportTime("Time taken to solve IntPro: ");
    if (solved_ && !failed_) {
      WriteBack();
      CollectSeedConflicts();
    }
    if (PerfTest()) {
      ReportSeedDeviation();
      failed_ = true;
      solved_ = false;
    }
  } catch (mut_MesException const&) {
    failed_ = true;
  }
}

void mdp_IntPro::ReportTime(char const* text) {
  double t = phaseTimer_.TotalCpuTime();
  if (PerfTest()) PerfLine(text, "%g", t);
}

void mdp_IntPro::ReportCount(char const* text, int n) const {
  if (PerfTest()) PerfLine(text, "%.0f", double(n));
}

void mdp_IntPro::ReportSeedDeviation() const {
  int worst = 0, target = 0;
  auto visit = [&](mdp_Coedge const* c) {
    mdp_EdgeDensity const* d = c->Density();
    int dev = std::abs(d->IntproNumElem() - d->NumElem());
    if (dev > worst) {
      worst = dev;
      target = d->NumElem();
    }
  };
  if (!componentCoedges_.empty()) {
    for (mdp_Coedge const* c : componentCoedges_) visit(c);
  } else if (edArray_) {
    for (int i = 0; i < edArray_->Count(); ++i) visit(edArray_->GetCoedge(i));
  }
  PerfLine("Maximum seed deviation: ", "%.0f", worst);
  PerfLine("Target w/ max deviation: ", "%.0f", target);
}
