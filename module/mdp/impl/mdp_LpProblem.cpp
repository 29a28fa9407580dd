#include "mdp_LpProblem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <lp_lib.h>

#include "mdp_Messages.h"
#include "mdp_Progress.h"
#include "mdp_ReducedProgram.h"

namespace {
int live = 0;

int __WINAPI AbortWhenInterrupted(lprec*, void*) { return mdp_GetProgress().Interrupted() ? TRUE : FALSE; }

// The abort hook of a search under a node budget: it notes when the budget
// ended the search.
struct NodeBudget {
  long long nodes;
  bool spent = false;
};
int __WINAPI AbortPastBudget(lprec* lp, void* handle) {
  if (mdp_GetProgress().Interrupted()) return TRUE;
  auto* budget = static_cast<NodeBudget*>(handle);
  if (get_total_nodes(lp) <= budget->nodes) return FALSE;
  budget->spent = true;
  return TRUE;
}
}  // namespace

int mdp_SolveSolverProblem(lprec* lp) {
  if (get_bb_rule(lp) == NODE_PSEUDONONINTSELECT) return solve(lp);
  NodeBudget budget{mdp_BranchNodeBudget};
  put_abortfunc(lp, AbortPastBudget, &budget);
  int code = solve(lp);
  put_abortfunc(lp, AbortWhenInterrupted, nullptr);
  if (!budget.spent) return code;
  // Past the budget the search may have stopped on a worse integer point
  // (lp_solve then answers SUBOPTIMAL): the other rule searches again.
  set_bb_rule(lp, NODE_PSEUDONONINTSELECT);
  return solve(lp);
}

void mdp_PrepareSolverProblem(lprec* lp) {
  set_verbose(lp, CRITICAL);
  put_abortfunc(lp, AbortWhenInterrupted, nullptr);
}

void mdp_SolverProblemDelete::operator()(lprec* lp) const {
  if (!lp) return;
  delete_lp(lp);
  --live;
}

mdp_SolverProblem mdp_MakeSolverProblem(int rows, unsigned char const* types, double const* rhs, int columns,
                                        int const* columnStart, int const* entryRow, double const* entryValue) {
  mdp_SolverProblem owned(make_lp(rows, 0));
  lprec* lp = owned.get();
  if (!lp) NEX_THROW(nex_OutOfMemoryException(0));
  ++live;
  mdp_PrepareSolverProblem(lp);
  if (!resize_lp(lp, rows, columns)) NEX_THROW(nex_OutOfMemoryException(0));
  for (int r = 1; r <= rows; ++r) {
    set_constr_type(lp, r, types[r - 1] ? GE : EQ);
    set_rh(lp, r, rhs[r - 1]);
  }
  // Whole columns keep the build linear in the nonzeros (lp_solve's row
  // mode copies its matrix on every row).
  for (int c = 0; c < columns; ++c) {
    int k0 = columnStart[c], k1 = columnStart[c + 1];
    if (!add_columnex(lp, k1 - k0, const_cast<double*>(entryValue) + k0, const_cast<int*>(entryRow) + k0))
      MDP_THROW("Error encountered during seed propagation.");
  }
  return owned;
}

int mdp_LpProblem::LiveSolverProblems() { return live; }

mdp_LpProblem::mdp_LpProblem() = default;

mdp_LpProblem::mdp_LpProblem(int columns) : columns_(columns < 0 ? 0 : columns) {
  std::size_t n = std::size_t(columns_) + 1;
  objective_.assign(n, 0.0);
  lower_.assign(n, 0.0);
  upper_.assign(n, 1e30);
  isInt_.assign(n, 0);
}

mdp_LpProblem::~mdp_LpProblem() { Free(); }

mdp_LpProblem::mdp_LpProblem(mdp_LpProblem&& o) noexcept { *this = std::move(o); }

mdp_LpProblem& mdp_LpProblem::operator=(mdp_LpProblem&& o) noexcept {
  if (this == &o) return *this;
  Free();
  columns_ = o.columns_;
  collecting_ = o.collecting_;
  reduced_ = o.reduced_;
  types_ = std::move(o.types_);
  rhs_ = std::move(o.rhs_);
  rowStart_ = std::move(o.rowStart_);
  entryColumn_ = std::move(o.entryColumn_);
  entryValue_ = std::move(o.entryValue_);
  objective_ = std::move(o.objective_);
  lower_ = std::move(o.lower_);
  upper_ = std::move(o.upper_);
  isInt_ = std::move(o.isInt_);
  solution_ = std::move(o.solution_);
  whole_ = std::move(o.whole_);
  reducedProgram_ = std::move(o.reducedProgram_);
  o.columns_ = -1;
  o.rowStart_.assign(1, 0);
  return *this;
}

void mdp_LpProblem::Free() {
  whole_.reset();
  reducedProgram_.reset();
}

void mdp_LpProblem::Reset() {
  Free();
  columns_ = -1;
  types_.clear();
  rhs_.clear();
  rowStart_.assign(1, 0);
  entryColumn_.clear();
  entryValue_.clear();
  objective_.clear();
  lower_.clear();
  upper_.clear();
  isInt_.clear();
  solution_.clear();
}

void mdp_LpProblem::BeginRows() { collecting_ = true; }

void mdp_LpProblem::Reserve(int rows, long entries) {
  std::size_t const r = types_.size() + std::size_t(std::max(rows, 0));
  std::size_t const e = entryColumn_.size() + std::size_t(std::max(entries, 0L));
  types_.reserve(r);
  rhs_.reserve(r);
  rowStart_.reserve(r + 1);
  entryColumn_.reserve(e);
  entryValue_.reserve(e);
}

void mdp_LpProblem::EndRows() { collecting_ = false; }

void mdp_LpProblem::SetObjective(std::vector<double>& values, std::vector<int>& columns) {
  for (std::size_t k = 0; k < values.size(); ++k) objective_[std::size_t(columns[k])] = values[k];
  Free();
}

void mdp_LpProblem::AddRow(std::vector<double>& values, std::vector<int>& columns, Sense sense, double rhs) {
  types_.push_back(sense == AtLeast ? 1 : 0);
  rhs_.push_back(rhs);
  for (std::size_t k = 0; k < values.size(); ++k) {
    entryColumn_.push_back(columns[k]);
    entryValue_.push_back(values[k]);
  }
  rowStart_.push_back(int(entryColumn_.size()));
  Free();
}

long mdp_LpProblem::NonZeros() const {
  long n = long(entryColumn_.size());
  for (std::size_t c = 1; c < objective_.size(); ++c)
    if (objective_[c] != 0.0) ++n;
  return n;
}

void mdp_LpProblem::SetInt(int column, bool isInt) { isInt_[std::size_t(column)] = isInt ? 1 : 0; }

void mdp_LpProblem::SetAllInt(bool isInt) {
  for (int c = 1; c <= Columns(); ++c) SetInt(c, isInt);
}

mdp_SolverProblem mdp_LpProblem::MakeWhole() const {
  // Entries by column (counting sort), the objective first in each.
  int n = Columns();
  std::vector<int> start(std::size_t(n) + 2, 0);
  for (std::size_t c = 1; c <= std::size_t(n); ++c)
    if (objective_[c] != 0.0) ++start[c];
  for (int col : entryColumn_) ++start[std::size_t(col)];
  std::vector<int> columnStart(std::size_t(n) + 1, 0);
  for (int c = 1; c <= n; ++c) columnStart[std::size_t(c)] = columnStart[std::size_t(c) - 1] + start[std::size_t(c)];
  std::vector<int> fill(columnStart.begin(), columnStart.end() - 1);
  std::vector<int> rows(std::size_t(columnStart.back()));
  std::vector<double> values(rows.size());
  for (int c = 1; c <= n; ++c)
    if (objective_[std::size_t(c)] != 0.0) {
      int at = fill[std::size_t(c) - 1]++;
      rows[std::size_t(at)] = 0;
      values[std::size_t(at)] = objective_[std::size_t(c)];
    }
  for (int r = 0; r < Rows(); ++r)
    for (int k = rowStart_[std::size_t(r)]; k < rowStart_[std::size_t(r) + 1]; ++k) {
      int at = fill[std::size_t(entryColumn_[std::size_t(k)]) - 1]++;
      rows[std::size_t(at)] = r + 1;
      values[std::size_t(at)] = entryValue_[std::size_t(k)];
    }
  return mdp_MakeSolverProblem(int(types_.size()), types_.data(), rhs_.data(), int(columnStart.size()) - 1,
                               columnStart.data(), rows.data(), values.data());
}

lprec* mdp_LpProblem::Get() const {
  if (columns_ < 0) return nullptr;
  if (!whole_) whole_ = MakeWhole();
  for (int c = 1; c <= Columns(); ++c) {
    set_bounds(whole_.get(), c, lower_[std::size_t(c)], upper_[std::size_t(c)]);
    set_int(whole_.get(), c, isInt_[std::size_t(c)] ? TRUE : FALSE);
  }
  return whole_.get();
}

int mdp_LpProblem::Solve() {
  int n = Columns();
  solution_.assign(std::size_t(n) + 1, 0.0);
  if (reduced_) {
    whole_.reset();
    if (!reducedProgram_) reducedProgram_ = std::make_unique<mdp_ReducedProgram>(*this);
    // Columns solved as their sum must agree on integrality.
    if (!reducedProgram_->Fits(*this)) reducedProgram_ = std::make_unique<mdp_ReducedProgram>(*this, false);
    return reducedProgram_->Solve(*this, solution_);
  }
  reducedProgram_.reset();
  lprec* lp = Get();
  int code = mdp_SolveSolverProblem(lp);
  solution_[0] = get_objective(lp);
  if (n > 0) get_variables(lp, solution_.data() + 1);
  return code;
}

bool mdp_LpProblem::WriteLP(void* file) const {
  lprec* lp = Get();
  return lp && write_LP(lp, static_cast<FILE*>(file)) != FALSE;
}

bool mdp_LpProblem::Found(int code) { return code == OPTIMAL || code == SUBOPTIMAL; }

bool mdp_LpProblem::IsInfeasible(int code) { return code == INFEASIBLE; }

bool mdp_LpProblem::IsUnbounded(int code) { return code == UNBOUNDED; }

bool mdp_LpProblem::IsUserAbort(int code) { return code == USERABORT; }
