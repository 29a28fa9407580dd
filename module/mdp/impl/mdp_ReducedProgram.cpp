#include "mdp_ReducedProgram.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <lp_lib.h>

#include "mdp_LpProblem.h"

namespace {
constexpr double Infinity = 1e30;
constexpr double Eps = 1e-9;

int Find(std::vector<int>& parent, int x) {
  while (parent[std::size_t(x)] != x) {
    parent[std::size_t(x)] = parent[std::size_t(parent[std::size_t(x)])];
    x = parent[std::size_t(x)];
  }
  return x;
}

// The lower index becomes the root, so representatives are stable.
bool Union(std::vector<int>& parent, int a, int b) {
  a = Find(parent, a);
  b = Find(parent, b);
  if (a == b) return false;
  if (b < a) std::swap(a, b);
  parent[std::size_t(b)] = a;
  return true;
}

// One row with its columns replaced by their representatives: entries on
// one representative add up, zeros drop out.
class SubstitutedRow {
public:
  explicit SubstitutedRow(int n) : dense_(std::size_t(n) + 1, 0.0), used_(std::size_t(n) + 1, 0) {}
  void Build(mdp_LpProblem const& p, int r, std::vector<int>& parent) {
    for (int c : touched_) {
      dense_[std::size_t(c)] = 0.0;
      used_[std::size_t(c)] = 0;
    }
    touched_.clear();
    columns.clear();
    values.clear();
    for (int k = p.RowStart(r); k < p.RowStart(r + 1); ++k) {
      int c = Find(parent, p.EntryColumn(k));
      if (!used_[std::size_t(c)]) {
        used_[std::size_t(c)] = 1;
        touched_.push_back(c);
      }
      dense_[std::size_t(c)] += p.EntryValue(k);
    }
    for (int c : touched_)
      if (dense_[std::size_t(c)] != 0.0) {
        columns.push_back(c);
        values.push_back(dense_[std::size_t(c)]);
      }
  }
  std::vector<int> columns;
  std::vector<double> values;
private:
  std::vector<double> dense_;
  std::vector<unsigned char> used_;
  std::vector<int> touched_;
};
}  // namespace

mdp_ReducedProgram::mdp_ReducedProgram(mdp_LpProblem const& p) {
  int n = p.Columns();
  int m = p.Rows();
  std::vector<int> parent(std::size_t(n) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  SubstitutedRow row(n);

  // Merge the variables of two-entry equality rows until no row ties two
  // more together.
  std::vector<unsigned char> tie(std::size_t(m), 0);
  for (int r = 0; r < m; ++r) tie[std::size_t(r)] = p.RowSense(r) == mdp_LpProblem::Equal && p.RowRhs(r) == 0.0;
  for (bool merged = true; merged;) {
    merged = false;
    for (int r = 0; r < m; ++r) {
      if (!tie[std::size_t(r)]) continue;
      row.Build(p, r, parent);
      if (row.columns.size() < 2) {
        tie[std::size_t(r)] = 0;
      } else if (row.columns.size() == 2 && row.values[0] == -row.values[1]) {
        merged = Union(parent, row.columns[0], row.columns[1]) || merged;
        tie[std::size_t(r)] = 0;
      }
    }
  }
  rep_.assign(std::size_t(n) + 1, 0);
  weight_.assign(std::size_t(n) + 1, 0.0);
  for (int c = 1; c <= n; ++c) {
    rep_[std::size_t(c)] = Find(parent, c);
    weight_[std::size_t(rep_[std::size_t(c)])] += p.ObjectiveCoefficient(c);
    if (rep_[std::size_t(c)] == c) ++representatives_;
  }

  // Rows on the representatives: constants checked, single entries made
  // bounds, the rest kept and joined into parts.
  std::vector<std::vector<int>> keptColumns;
  std::vector<std::vector<double>> keptValues;
  std::vector<int> keptRow;
  std::vector<int> joined(std::size_t(n) + 1);
  std::iota(joined.begin(), joined.end(), 0);
  for (int r = 0; r < m; ++r) {
    row.Build(p, r, parent);
    bool equal = p.RowSense(r) == mdp_LpProblem::Equal;
    double rhs = p.RowRhs(r);
    if (row.columns.empty()) {
      if (equal ? std::fabs(rhs) > Eps : rhs > Eps) alwaysInfeasible_ = true;
    } else if (row.columns.size() == 1) {
      double a = row.values[0];
      boundRows_.push_back({row.columns[0], equal, a < 0.0, rhs / a});
    } else {
      for (std::size_t k = 1; k < row.columns.size(); ++k) Union(joined, row.columns[0], row.columns[k]);
      keptColumns.push_back(row.columns);
      keptValues.push_back(row.values);
      keptRow.push_back(r);
    }
  }
  keptRows_ = int(keptRow.size());

  // Parts by the root of their rows' columns, in order of first appearance.
  partOf_.assign(std::size_t(n) + 1, -1);
  std::vector<int> partOfRoot(std::size_t(n) + 1, -1);
  std::vector<std::vector<int>> partRows;
  for (std::size_t i = 0; i < keptRow.size(); ++i) {
    int root = Find(joined, keptColumns[i][0]);
    int& part = partOfRoot[std::size_t(root)];
    if (part < 0) {
      part = int(parts_.size());
      parts_.emplace_back();
      partRows.emplace_back();
    }
    partRows[std::size_t(part)].push_back(int(i));
    for (int c : keptColumns[i])
      if (partOf_[std::size_t(c)] < 0) {
        partOf_[std::size_t(c)] = part;
        parts_[std::size_t(part)].columns.push_back(c);
      }
  }
  std::vector<int> localOf(std::size_t(n) + 1, 0);
  try {
    for (std::size_t q = 0; q < parts_.size(); ++q) {
      Part& part = parts_[q];
      std::sort(part.columns.begin(), part.columns.end());
      int columns = int(part.columns.size());
      for (int j = 0; j < columns; ++j) localOf[std::size_t(part.columns[std::size_t(j)])] = j;
      std::vector<unsigned char> types;
      std::vector<double> rhs;
      std::vector<int> count(std::size_t(columns), 0);
      for (int j = 0; j < columns; ++j)
        if (weight_[std::size_t(part.columns[std::size_t(j)])] != 0.0) ++count[std::size_t(j)];
      for (int i : partRows[q]) {
        types.push_back(p.RowSense(keptRow[std::size_t(i)]) == mdp_LpProblem::AtLeast ? 1 : 0);
        rhs.push_back(p.RowRhs(keptRow[std::size_t(i)]));
        for (int c : keptColumns[std::size_t(i)]) ++count[std::size_t(localOf[std::size_t(c)])];
      }
      std::vector<int> start(std::size_t(columns) + 1, 0);
      for (int j = 0; j < columns; ++j) start[std::size_t(j) + 1] = start[std::size_t(j)] + count[std::size_t(j)];
      std::vector<int> fill(start.begin(), start.end() - 1);
      std::vector<int> rows(std::size_t(start.back()));
      std::vector<double> values(rows.size());
      for (int j = 0; j < columns; ++j) {
        double w = weight_[std::size_t(part.columns[std::size_t(j)])];
        if (w == 0.0) continue;
        int at = fill[std::size_t(j)]++;
        rows[std::size_t(at)] = 0;
        values[std::size_t(at)] = w;
      }
      for (std::size_t k = 0; k < partRows[q].size(); ++k) {
        int i = partRows[q][k];
        for (std::size_t e = 0; e < keptColumns[std::size_t(i)].size(); ++e) {
          int j = localOf[std::size_t(keptColumns[std::size_t(i)][e])];
          int at = fill[std::size_t(j)]++;
          rows[std::size_t(at)] = int(k) + 1;
          values[std::size_t(at)] = keptValues[std::size_t(i)][e];
        }
      }
      part.lp = mdp_MakeSolverProblem(types, rhs, start, rows, values);
      part.lower.assign(std::size_t(columns), 0.0);
      part.upper.assign(std::size_t(columns), Infinity);
      part.isInt.assign(std::size_t(columns), 0);
    }
  } catch (...) {
    for (Part& part : parts_) mdp_DeleteSolverProblem(part.lp);
    throw;
  }
}

mdp_ReducedProgram::~mdp_ReducedProgram() {
  for (Part& part : parts_) mdp_DeleteSolverProblem(part.lp);
}

int mdp_ReducedProgram::Solve(mdp_LpProblem const& p, std::vector<double>& solution) {
  int n = p.Columns();
  solution.assign(std::size_t(n) + 1, 0.0);
  if (alwaysInfeasible_) return INFEASIBLE;

  // Bounds and integrality of the representatives.
  std::vector<double> lower(std::size_t(n) + 1, -Infinity), upper(std::size_t(n) + 1, Infinity);
  std::vector<unsigned char> isInt(std::size_t(n) + 1, 0);
  for (int c = 1; c <= n; ++c) {
    std::size_t r = std::size_t(rep_[std::size_t(c)]);
    lower[r] = std::max(lower[r], p.LowerBound(c));
    upper[r] = std::min(upper[r], p.UpperBound(c));
    isInt[r] = isInt[r] || p.IsInt(c);
  }
  for (BoundRow const& b : boundRows_) {
    std::size_t r = std::size_t(b.column);
    if (b.equal || !b.upper) lower[r] = std::max(lower[r], b.value);
    if (b.equal || b.upper) upper[r] = std::min(upper[r], b.value);
  }
  std::vector<double> value(std::size_t(n) + 1, 0.0);
  double objective = 0.0;
  for (int c = 1; c <= n; ++c) {
    if (rep_[std::size_t(c)] != c) continue;
    std::size_t r = std::size_t(c);
    double lo = lower[r], up = upper[r];
    if (isInt[r]) {
      lo = std::ceil(lo - Eps);
      up = std::floor(up + Eps);
    }
    if (lo > up + Eps) return INFEASIBLE;
    if (partOf_[r] >= 0) continue;
    // In no row: its best bound.
    double w = weight_[r], v;
    if (w > 0.0) v = lo;
    else if (w < 0.0) v = up;
    else v = lo > -Infinity ? lo : std::min(0.0, up);
    if (std::fabs(v) >= Infinity) return UNBOUNDED;
    value[r] = v;
    objective += w * v;
  }

  bool suboptimal = false;
  for (Part& part : parts_) {
    int columns = int(part.columns.size());
    for (int j = 0; j < columns; ++j) {
      std::size_t r = std::size_t(part.columns[std::size_t(j)]);
      std::size_t l = std::size_t(j);
      if (!part.solvedOnce || lower[r] != part.lower[l] || upper[r] != part.upper[l]) {
        set_bounds(part.lp, j + 1, lower[r], upper[r]);
        part.lower[l] = lower[r];
        part.upper[l] = upper[r];
      }
      if (!part.solvedOnce || isInt[r] != part.isInt[l]) {
        set_int(part.lp, j + 1, isInt[r] ? TRUE : FALSE);
        part.isInt[l] = isInt[r];
      }
    }
    part.solvedOnce = true;
    int code = solve(part.lp);
    if (code == SUBOPTIMAL) suboptimal = true;
    else if (code != OPTIMAL) return code;
    std::vector<double> x(std::size_t(columns), 0.0);
    if (columns > 0) get_variables(part.lp, x.data());
    for (int j = 0; j < columns; ++j) value[std::size_t(part.columns[std::size_t(j)])] = x[std::size_t(j)];
    objective += get_objective(part.lp);
  }
  for (int c = 1; c <= n; ++c) solution[std::size_t(c)] = value[std::size_t(rep_[std::size_t(c)])];
  solution[0] = objective;
  return suboptimal ? SUBOPTIMAL : OPTIMAL;
}
