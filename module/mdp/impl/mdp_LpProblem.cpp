#include "mdp_LpProblem.h"

#include <cstdio>

#include <lp_lib.h>

#include "mdp_Messages.h"

mdp_LpProblem::mdp_LpProblem(int columns) : columns_(columns) {
  lp_ = make_lp(0, columns);
  if (!lp_) NEX_THROW(nex_OutOfMemoryException(0));
  set_verbose(lp_, CRITICAL);
}

mdp_LpProblem::~mdp_LpProblem() { Reset(); }

mdp_LpProblem& mdp_LpProblem::operator=(mdp_LpProblem&& o) noexcept {
  if (this != &o) {
    Reset();
    lp_ = o.lp_;
    o.lp_ = nullptr;
    columns_ = o.columns_;
  }
  return *this;
}

void mdp_LpProblem::Reset() {
  if (lp_) delete_lp(lp_);
  lp_ = nullptr;
}

void mdp_LpProblem::BeginRows() {
  collecting_ = true;
  types_.clear();
  rhs_.clear();
  entryRow_.clear();
  entryColumn_.clear();
  entryValue_.clear();
  objective_.assign(std::size_t(columns_) + 1, 0.0);
}

void mdp_LpProblem::EndRows() {
  if (!collecting_) return;
  collecting_ = false;
  int rows = int(types_.size());
  // Entries by column (counting sort), the objective first in each.
  std::vector<int> start(std::size_t(columns_) + 2, 0);
  for (int c : entryColumn_) ++start[std::size_t(c) + 1];
  for (int c = 1; c <= columns_ + 1; ++c) start[std::size_t(c)] += start[std::size_t(c) - 1];
  std::vector<int> fill(start.begin(), start.end());
  std::vector<int> byRow(entryRow_.size());
  std::vector<double> byValue(entryValue_.size());
  for (std::size_t k = 0; k < entryColumn_.size(); ++k) {
    int at = fill[std::size_t(entryColumn_[k])]++;
    byRow[std::size_t(at)] = entryRow_[k];
    byValue[std::size_t(at)] = entryValue_[k];
  }
  Reset();
  lp_ = make_lp(rows, 0);
  if (!lp_) NEX_THROW(nex_OutOfMemoryException(0));
  set_verbose(lp_, CRITICAL);
  resize_lp(lp_, rows, columns_);
  for (int r = 1; r <= rows; ++r) {
    set_constr_type(lp_, r, types_[std::size_t(r) - 1]);
    set_rh(lp_, r, rhs_[std::size_t(r) - 1]);
  }
  std::vector<double> values;
  std::vector<int> rowNumbers;
  for (int c = 1; c <= columns_; ++c) {
    values.clear();
    rowNumbers.clear();
    if (objective_[std::size_t(c)] != 0.0) {
      values.push_back(objective_[std::size_t(c)]);
      rowNumbers.push_back(0);
    }
    for (int k = start[std::size_t(c)]; k < start[std::size_t(c) + 1]; ++k) {
      values.push_back(byValue[std::size_t(k)]);
      rowNumbers.push_back(byRow[std::size_t(k)]);
    }
    if (!add_columnex(lp_, int(values.size()), values.data(), rowNumbers.data()))
      MDP_THROW("Error encountered during seed propagation.");
  }
  std::vector<int>().swap(entryRow_);
  std::vector<int>().swap(entryColumn_);
  std::vector<double>().swap(entryValue_);
}

void mdp_LpProblem::SetObjective(std::vector<double>& values, std::vector<int>& columns) {
  if (values.empty()) return;
  if (collecting_) {
    for (std::size_t k = 0; k < values.size(); ++k) objective_[std::size_t(columns[k])] = values[k];
    return;
  }
  if (!set_obj_fnex(lp_, int(values.size()), values.data(), columns.data()))
    MDP_THROW("Error encountered during seed propagation.");
}

void mdp_LpProblem::AddRow(std::vector<double>& values, std::vector<int>& columns, Sense sense, double rhs) {
  int type = sense == Equal ? EQ : GE;
  if (!collecting_) {
    if (!add_constraintex(lp_, int(values.size()), values.data(), columns.data(), type, rhs))
      MDP_THROW("Error encountered during seed propagation.");
    return;
  }
  types_.push_back(type);
  rhs_.push_back(rhs);
  int row = int(types_.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    entryRow_.push_back(row);
    entryColumn_.push_back(columns[k]);
    entryValue_.push_back(values[k]);
  }
}

int mdp_LpProblem::Columns() const { return get_Ncolumns(lp_); }

int mdp_LpProblem::Rows() const { return get_Nrows(lp_); }

long mdp_LpProblem::NonZeros() const { return long(get_nonzeros(lp_)); }

void mdp_LpProblem::SetInt(int column, bool isInt) { set_int(lp_, column, isInt ? TRUE : FALSE); }

void mdp_LpProblem::SetAllInt(bool isInt) {
  int n = Columns();
  for (int c = 1; c <= n; ++c) SetInt(c, isInt);
}

void mdp_LpProblem::SetUpperBound(int column, double v) { set_upbo(lp_, column, v); }

void mdp_LpProblem::SetLowerBound(int column, double v) { set_lowbo(lp_, column, v); }

double mdp_LpProblem::UpperBound(int column) const { return get_upbo(lp_, column); }

double mdp_LpProblem::LowerBound(int column) const { return get_lowbo(lp_, column); }

int mdp_LpProblem::Solve() { return solve(lp_); }

std::vector<double> mdp_LpProblem::Solution() const {
  int n = Columns();
  std::vector<double> out(std::size_t(n) + 1, 0.0);
  out[0] = get_objective(lp_);
  if (n > 0) get_variables(lp_, out.data() + 1);
  return out;
}

double mdp_LpProblem::Objective() const { return get_objective(lp_); }

bool mdp_LpProblem::WriteLP(void* file) const { return write_LP(lp_, static_cast<FILE*>(file)) != FALSE; }

bool mdp_LpProblem::Found(int code) { return code == OPTIMAL || code == SUBOPTIMAL; }

bool mdp_LpProblem::IsInfeasible(int code) { return code == INFEASIBLE; }

bool mdp_LpProblem::IsUnbounded(int code) { return code == UNBOUNDED; }

bool mdp_LpProblem::IsUserAbort(int code) { return code == USERABORT; }
