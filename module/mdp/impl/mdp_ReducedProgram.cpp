#include "mdp_ReducedProgram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// A column's bounds as the solver sees them (integer bounds rounded in).
void ColumnBounds(mdp_LpProblem const& p, int c, double& lo, double& up) {
  lo = p.LowerBound(c);
  up = p.UpperBound(c);
  if (p.IsInt(c)) {
    if (lo > -Infinity) lo = std::ceil(lo - Eps);
    if (up < Infinity) up = std::floor(up + Eps);
  }
}

// A hash of a value: its bits, the two zeros alike (they compare equal),
// mixed so that sign and exponent reach the low bits.
std::uint64_t ValueHash(double v) {
  if (v == 0.0) v = 0.0;
  std::uint64_t x;
  std::memcpy(&x, &v, sizeof x);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

// Groups of columns with equal entries in every row and equal objective
// weights, by a hash of their entries checked entry by entry. Columns in no
// row are left alone. Answers, for each column, the lowest column of its
// group.
std::vector<int> SummedColumns(mdp_LpProblem const& p) {
  int n = p.Columns(), m = p.Rows();
  std::vector<int> start(std::size_t(n) + 2, 0);
  for (int k = 0; k < p.RowStart(m); ++k) ++start[std::size_t(p.EntryColumn(k)) + 1];
  for (int c = 1; c <= n + 1; ++c) start[std::size_t(c)] += start[std::size_t(c) - 1];
  std::vector<int> fill(start.begin(), start.end() - 1);
  std::vector<int> row(std::size_t(start.back()));
  std::vector<double> value(row.size());
  for (int r = 0; r < m; ++r)
    for (int k = p.RowStart(r); k < p.RowStart(r + 1); ++k) {
      int at = fill[std::size_t(p.EntryColumn(k))]++;
      row[std::size_t(at)] = r;
      value[std::size_t(at)] = p.EntryValue(k);
    }
  auto same = [&](int a, int b) {
    if (p.ObjectiveCoefficient(a) != p.ObjectiveCoefficient(b)) return false;
    int ka = start[std::size_t(a)], kb = start[std::size_t(b)];
    int len = start[std::size_t(a) + 1] - ka;
    if (len != start[std::size_t(b) + 1] - kb) return false;
    for (int i = 0; i < len; ++i)
      if (row[std::size_t(ka + i)] != row[std::size_t(kb + i)] || value[std::size_t(ka + i)] != value[std::size_t(kb + i)])
        return false;
    return true;
  };
  std::vector<int> leader(std::size_t(n) + 1);
  std::iota(leader.begin(), leader.end(), 0);
  // The leaders of one hash chained from the last one found; leaders are
  // pairwise unlike, so at most one of a chain matches, and hashes folded to
  // 32 bits only lengthen chains. The heads sit in an open-addressed table
  // filled to three quarters at most by the columns in rows (no node a column).
  std::size_t inRows = 0;
  for (int c = 1; c <= n; ++c)
    if (start[std::size_t(c)] != start[std::size_t(c) + 1]) ++inRows;
  std::size_t slots = 16;
  while (3 * slots < 4 * inRows) slots *= 2;
  std::vector<std::uint32_t> hashes(slots);
  std::vector<int> heads(slots, 0);  // 0: an empty slot (columns count from 1)
  auto headOf = [&](std::uint64_t h, int c) -> std::pair<int*, bool> {
    std::uint32_t folded = std::uint32_t(h ^ (h >> 32));
    std::size_t i = std::size_t(h ^ (h >> 29)) & (slots - 1);
    while (heads[i] != 0 && hashes[i] != folded) i = (i + 1) & (slots - 1);
    if (heads[i] != 0) return {&heads[i], false};
    hashes[i] = folded;
    heads[i] = c;
    return {&heads[i], true};
  };
  std::vector<int> nextLeader(std::size_t(n) + 1, -1);
  for (int c = 1; c <= n; ++c) {
    int k0 = start[std::size_t(c)], k1 = start[std::size_t(c) + 1];
    if (k0 == k1) continue;
    std::uint64_t h = ValueHash(p.ObjectiveCoefficient(c));
    for (int k = k0; k < k1; ++k) {
      h = h * 1000003u ^ std::uint64_t(row[std::size_t(k)]);
      h = h * 1000003u ^ ValueHash(value[std::size_t(k)]);
    }
    auto [head, fresh] = headOf(h, c);
    if (fresh) continue;
    int l = *head;
    while (l >= 0 && !same(l, c)) l = nextLeader[std::size_t(l)];
    if (l >= 0) {
      leader[std::size_t(c)] = l;
    } else {
      nextLeader[std::size_t(c)] = *head;
      *head = c;
    }
  }
  return leader;
}

// One row with its columns replaced by their representatives: entries on
// one representative add up, zeros drop out. A summed group's entry is
// taken once, from its leader.
class SubstitutedRow {
public:
  SubstitutedRow(int n, std::vector<int> const& leader)
      : dense_(std::size_t(n) + 1, 0.0), used_(std::size_t(n) + 1, 0), leader_(leader) {}
  void Build(mdp_LpProblem const& p, int r, std::vector<int>& parent) {
    for (int c : touched_) {
      dense_[std::size_t(c)] = 0.0;
      used_[std::size_t(c)] = 0;
    }
    touched_.clear();
    columns.clear();
    values.clear();
    for (int k = p.RowStart(r); k < p.RowStart(r + 1); ++k) {
      if (leader_[std::size_t(p.EntryColumn(k))] != p.EntryColumn(k)) continue;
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
  std::vector<int> const& leader_;
};
}  // namespace

mdp_ReducedProgram::mdp_ReducedProgram(mdp_LpProblem const& p, bool sums) {
  int n = p.Columns();
  int m = p.Rows();
  std::vector<int> parent(std::size_t(n) + 1);
  std::iota(parent.begin(), parent.end(), 0);
  if (sums) {
    leader_ = SummedColumns(p);
  } else {
    leader_.resize(std::size_t(n) + 1);
    std::iota(leader_.begin(), leader_.end(), 0);
  }
  // Sums in order of their second column, each its leader and then its
  // other columns ascending.
  sumOf_.assign(std::size_t(n) + 1, -1);
  for (int c = 1; c <= n; ++c) {
    int l = leader_[std::size_t(c)];
    if (l == c) continue;
    int& s = sumOf_[std::size_t(l)];
    if (s < 0) {
      s = int(sumStart_.size()) - 1;
      sumStart_.push_back(1);
    }
    ++sumStart_[std::size_t(s) + 1];
  }
  for (std::size_t s = 1; s < sumStart_.size(); ++s) sumStart_[s] += sumStart_[s - 1];
  sumColumns_.resize(std::size_t(sumStart_.back()));
  {
    std::vector<int> at(sumStart_.begin(), sumStart_.end() - 1);
    for (int c = 1; c <= n; ++c) {
      int s = sumOf_[std::size_t(leader_[std::size_t(c)])];
      if (s >= 0) sumColumns_[std::size_t(at[std::size_t(s)]++)] = c;
    }
  }
  SubstitutedRow row(n, leader_);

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
    if (leader_[std::size_t(c)] != c) continue;  // counted in its leader's sum
    weight_[std::size_t(rep_[std::size_t(c)])] += p.ObjectiveCoefficient(c);
    if (rep_[std::size_t(c)] == c) ++representatives_;
  }

  // Rows on the representatives: constants checked, single entries made
  // bounds, the rest kept (flat, row after row) and joined into parts.
  std::vector<int> keptStart{0}, keptColumn, keptRow;
  std::vector<double> keptValue;
  keptColumn.reserve(std::size_t(p.RowStart(m)));
  keptValue.reserve(std::size_t(p.RowStart(m)));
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
      keptColumn.insert(keptColumn.end(), row.columns.begin(), row.columns.end());
      keptValue.insert(keptValue.end(), row.values.begin(), row.values.end());
      keptStart.push_back(int(keptColumn.size()));
      keptRow.push_back(r);
    }
  }
  keptRows_ = int(keptRow.size());
  auto keptBegin = [&](std::size_t i) { return std::size_t(keptStart[i]); };
  auto keptEnd = [&](std::size_t i) { return std::size_t(keptStart[i + 1]); };

  // Parts by the root of their rows' columns, in order of first appearance;
  // each part's columns ascending and its rows listed flat, by part.
  partOf_.assign(std::size_t(n) + 1, -1);
  std::vector<int> partOfRoot(std::size_t(n) + 1, -1);
  std::vector<int> rowPart(keptRow.size());
  int partCount = 0;
  for (std::size_t i = 0; i < keptRow.size(); ++i) {
    int root = Find(joined, keptColumn[keptBegin(i)]);
    int& part = partOfRoot[std::size_t(root)];
    if (part < 0) part = partCount++;
    rowPart[i] = part;
    for (std::size_t e = keptBegin(i); e < keptEnd(i); ++e) partOf_[std::size_t(keptColumn[e])] = part;
  }
  parts_.resize(std::size_t(partCount));
  std::vector<int> partColumnStart(std::size_t(partCount) + 1, 0);
  for (int c = 1; c <= n; ++c)
    if (partOf_[std::size_t(c)] >= 0) ++partColumnStart[std::size_t(partOf_[std::size_t(c)]) + 1];
  for (int q = 0; q < partCount; ++q) partColumnStart[std::size_t(q) + 1] += partColumnStart[std::size_t(q)];
  partColumns_.resize(std::size_t(partColumnStart.back()));
  {
    std::vector<int> at(partColumnStart.begin(), partColumnStart.end() - 1);
    for (int c = 1; c <= n; ++c)
      if (partOf_[std::size_t(c)] >= 0) partColumns_[std::size_t(at[std::size_t(partOf_[std::size_t(c)])]++)] = c;
  }
  std::vector<int> partRowStart(std::size_t(partCount) + 1, 0);
  for (int q : rowPart) ++partRowStart[std::size_t(q) + 1];
  for (int q = 0; q < partCount; ++q) partRowStart[std::size_t(q) + 1] += partRowStart[std::size_t(q)];
  std::vector<int> partRows(keptRow.size());
  {
    std::vector<int> at(partRowStart.begin(), partRowStart.end() - 1);
    for (std::size_t i = 0; i < keptRow.size(); ++i) partRows[std::size_t(at[std::size_t(rowPart[i])]++)] = int(i);
  }
  rowTypes_.resize(keptRow.size());
  rowRhs_.resize(keptRow.size());
  columnStart_.assign(partColumns_.size() + std::size_t(partCount), 0);
  // A part's entries are made in these and kept only when it is no star
  // (a star's are made again from its rows if lp_solve is needed).
  std::vector<int> localOf(std::size_t(n) + 1, 0);
  std::vector<int> fill, partEntryRow;
  std::vector<double> partEntryValue;
  for (int q = 0; q < partCount; ++q) {
    Part& part = parts_[std::size_t(q)];
    part.columnBegin = partColumnStart[std::size_t(q)];
    part.columnEnd = partColumnStart[std::size_t(q) + 1];
    part.rowBegin = partRowStart[std::size_t(q)];
    part.rowEnd = partRowStart[std::size_t(q) + 1];
    part.startBegin = part.columnBegin + q;
    int const* columnsOf = partColumns_.data() + part.columnBegin;
    int columns = part.columnEnd - part.columnBegin;
    int* start = columnStart_.data() + part.startBegin;
    for (int j = 0; j < columns; ++j) {
      localOf[std::size_t(columnsOf[j])] = j;
      start[j + 1] = weight_[std::size_t(columnsOf[j])] != 0.0 ? 1 : 0;
    }
    for (int k = part.rowBegin; k < part.rowEnd; ++k) {
      std::size_t i = std::size_t(partRows[std::size_t(k)]);
      rowTypes_[std::size_t(k)] = p.RowSense(keptRow[i]) == mdp_LpProblem::AtLeast ? 1 : 0;
      rowRhs_[std::size_t(k)] = p.RowRhs(keptRow[i]);
      for (std::size_t e = keptBegin(i); e < keptEnd(i); ++e) ++start[localOf[std::size_t(keptColumn[e])] + 1];
    }
    for (int j = 0; j < columns; ++j) start[j + 1] += start[j];
    fill.assign(start, start + columns);
    partEntryRow.resize(std::size_t(start[columns]));
    partEntryValue.resize(std::size_t(start[columns]));
    int* rows = partEntryRow.data();
    double* values = partEntryValue.data();
    for (int j = 0; j < columns; ++j) {
      double w = weight_[std::size_t(columnsOf[j])];
      if (w == 0.0) continue;
      int at = fill[std::size_t(j)]++;
      rows[at] = 0;
      values[at] = w;
    }
    for (int k = part.rowBegin; k < part.rowEnd; ++k) {
      std::size_t i = std::size_t(partRows[std::size_t(k)]);
      for (std::size_t e = keptBegin(i); e < keptEnd(i); ++e) {
        int j = localOf[std::size_t(keptColumn[e])];
        int at = fill[std::size_t(j)]++;
        rows[at] = k - part.rowBegin + 1;
        values[at] = keptValue[e];
      }
    }
    FindStar(part, fill, rows, values);
    if (part.core >= 0) continue;
    part.entryBegin = int(entryRow_.size());
    entryRow_.insert(entryRow_.end(), partEntryRow.begin(), partEntryRow.end());
    entryValue_.insert(entryValue_.end(), partEntryValue.begin(), partEntryValue.end());
  }
}

mdp_ReducedProgram::~mdp_ReducedProgram() = default;

void mdp_ReducedProgram::FindStar(Part& part, std::vector<int>& inRows, int const* rows, double const* values) {
  // Rows of three entries; x is the column in every row, each other column
  // in one row only, with entries +1 and -1 and no more.
  int m = part.rowEnd - part.rowBegin;
  int columns = part.columnEnd - part.columnBegin;
  if (m < 2) return;
  int const* start = columnStart_.data() + part.startBegin;
  inRows.assign(std::size_t(columns), 0);
  for (int j = 0; j < columns; ++j)
    for (int k = start[j]; k < start[j + 1]; ++k)
      if (rows[k] > 0) ++inRows[std::size_t(j)];
  int core = -1;
  for (int j = 0; j < columns; ++j) {
    if (inRows[std::size_t(j)] == m && core < 0) core = j;
    else if (inRows[std::size_t(j)] != 1) return;
  }
  if (core < 0 || columns != 2 * m + 1) return;
  for (int k = part.rowBegin; k < part.rowEnd; ++k)
    if (rowTypes_[std::size_t(k)]) return;
  std::size_t starBegin = star_.size();
  star_.resize(starBegin + std::size_t(m), StarRow{0.0, 0.0, -1, -1});
  StarRow* star = star_.data() + starBegin;
  auto drop = [&] { star_.resize(starBegin); };
  for (int r = 0; r < m; ++r) star[r].b = rowRhs_[std::size_t(part.rowBegin + r)];
  for (int j = 0; j < columns; ++j)
    for (int k = start[j]; k < start[j + 1]; ++k) {
      int r = rows[k];
      if (r == 0) continue;
      StarRow& row = star[r - 1];
      double v = values[k];
      if (j == core) row.a = v;
      else if (v == 1.0 && row.plus < 0) row.plus = j;
      else if (v == -1.0 && row.minus < 0) row.minus = j;
      else return drop();
    }
  for (int r = 0; r < m; ++r)
    if (star[r].plus < 0 || star[r].minus < 0 || star[r].a == 0.0) return drop();
  part.core = core;
  part.starBegin = int(starBegin);
}

bool mdp_ReducedProgram::SolveStar(Part const& part, std::vector<double> const& lower,
                                   std::vector<double> const& upper, std::vector<unsigned char> const& isInt,
                                   std::vector<double>& x, double& objective,
                                   std::vector<std::pair<double, double>>& rises) const {
  if (part.core < 0) return false;
  auto rep = [&](int j) { return std::size_t(partColumns_[std::size_t(part.columnBegin + j)]); };
  StarRow const* starBegin = star_.data() + part.starBegin;
  StarRow const* starEnd = starBegin + (part.rowEnd - part.rowBegin);
  struct Rows {
    StarRow const *b, *e;
    StarRow const* begin() const { return b; }
    StarRow const* end() const { return e; }
  } const star{starBegin, starEnd};
  std::size_t core = rep(part.core);
  bool integer = isInt[core] != 0;
  // Deviations free of other bounds and weighed not below zero; integer
  // deviations only where x and the rows keep them integer.
  for (StarRow const& row : star)
    for (int j : {row.plus, row.minus}) {
      std::size_t r = rep(j);
      if (lower[r] != 0.0 || upper[r] < Infinity || weight_[r] < 0.0) return false;
      if (isInt[r] && (!integer || row.a != std::round(row.a) || row.b != std::round(row.b))) return false;
    }
  double lo = lower[core], up = upper[core];
  if (integer) {
    if (lo > -Infinity) lo = std::ceil(lo - Eps);
    if (up < Infinity) up = std::floor(up + Eps);
  }
  if (lo > up) return false;
  // The slope of the cost left of every breakpoint, and its rise at each.
  rises.clear();
  double slope = weight_[core];
  for (StarRow const& row : star) {
    double wp = weight_[rep(row.plus)], wq = weight_[rep(row.minus)];
    slope += row.a > 0.0 ? -row.a * wp : row.a * wq;
    rises.emplace_back(row.b / row.a, std::fabs(row.a) * (wp + wq));
  }
  std::sort(rises.begin(), rises.end());
  // Of equal costs the greatest x is taken, as the simplex ends there.
  double best = lo;
  if (slope <= Eps) {
    best = up;
    for (auto const& [t, rise] : rises) {
      slope += rise;
      if (slope > Eps) {
        best = t;
        break;
      }
    }
  }
  best = std::max(lo, std::min(up, best));
  if (std::fabs(best) >= Infinity) return false;
  auto cost = [&](double v) {
    double z = weight_[core] * v;
    for (StarRow const& row : star) {
      double d = row.b - row.a * v;
      z += d > 0.0 ? weight_[rep(row.plus)] * d : -weight_[rep(row.minus)] * d;
    }
    return z;
  };
  if (integer) {
    double f = std::max(lo, std::floor(best + Eps)), c = std::min(up, std::ceil(best - Eps));
    best = cost(c) <= cost(f) + Eps ? c : f;
  }
  x.assign(std::size_t(part.columnEnd - part.columnBegin), 0.0);
  x[std::size_t(part.core)] = best;
  for (StarRow const& row : star) {
    double d = row.b - row.a * best;
    x[std::size_t(row.plus)] = d > 0.0 ? d : 0.0;
    x[std::size_t(row.minus)] = d < 0.0 ? -d : 0.0;
  }
  objective = cost(best);
  return true;
}

void mdp_ReducedProgram::StarEntries(Part const& part, std::vector<int>& rows, std::vector<double>& values) const {
  // By columns as the part's entries were made: the objective weight, then
  // the rows ascending.
  int m = part.rowEnd - part.rowBegin;
  int columns = part.columnEnd - part.columnBegin;
  StarRow const* star = star_.data() + part.starBegin;
  rows.clear();
  values.clear();
  for (int j = 0; j < columns; ++j) {
    double w = weight_[std::size_t(partColumns_[std::size_t(part.columnBegin + j)])];
    if (w != 0.0) {
      rows.push_back(0);
      values.push_back(w);
    }
    for (int r = 0; r < m; ++r) {
      double v = j == part.core ? star[r].a : j == star[r].plus ? 1.0 : j == star[r].minus ? -1.0 : 0.0;
      if (v == 0.0) continue;
      rows.push_back(r + 1);
      values.push_back(v);
    }
  }
}

bool mdp_ReducedProgram::Fits(mdp_LpProblem const& p) const {
  for (std::size_t s = 0; s + 1 < sumStart_.size(); ++s)
    for (int k = sumStart_[s]; k < sumStart_[s + 1]; ++k)
      if (p.IsInt(sumColumns_[std::size_t(k)]) != p.IsInt(sumColumns_[std::size_t(sumStart_[s])])) return false;
  return true;
}

void mdp_ReducedProgram::ShareOut(int sum, double total, mdp_LpProblem const& p,
                                  std::vector<double>& solution) const {
  int const* columns = sumColumns_.data() + sumStart_[std::size_t(sum)];
  // Evenly, each share kept where the columns after it can still take the
  // rest; integer sums give integer shares.
  bool integer = p.IsInt(columns[0]);
  if (integer) total = std::round(total);
  // The bounds are read again in the second pass rather than kept: no
  // allocation a sum.
  std::size_t k = std::size_t(sumStart_[std::size_t(sum) + 1] - sumStart_[std::size_t(sum)]);
  double restLo = 0.0, restUp = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    double lo, up;
    ColumnBounds(p, columns[i], lo, up);
    restLo += lo;
    restUp += up;
  }
  for (std::size_t i = 0; i < k; ++i) {
    double lo, up;
    ColumnBounds(p, columns[i], lo, up);
    restLo -= lo;
    restUp -= up;
    double x = total;
    if (i + 1 < k) {
      x = total / double(k - i);
      if (integer) x = std::floor(x + Eps);
      x = std::max(x, total - restUp);
      x = std::min(x, total - restLo);
      x = std::max(std::min(x, up), lo);
    }
    solution[std::size_t(columns[i])] = x;
    total -= x;
  }
}

int mdp_ReducedProgram::Solve(mdp_LpProblem const& p, std::vector<double>& solution) {
  int n = p.Columns();
  solution.assign(std::size_t(n) + 1, 0.0);
  if (alwaysInfeasible_) return INFEASIBLE;

  // Bounds and integrality of the representatives; a sum's bounds are the
  // sums of its columns' bounds.
  std::vector<double> lower(std::size_t(n) + 1, -Infinity), upper(std::size_t(n) + 1, Infinity);
  std::vector<unsigned char> isInt(std::size_t(n) + 1, 0);
  for (int c = 1; c <= n; ++c) {
    if (leader_[std::size_t(c)] != c) continue;
    std::size_t r = std::size_t(rep_[std::size_t(c)]);
    double lo = p.LowerBound(c), up = p.UpperBound(c);
    if (sumOf_[std::size_t(c)] >= 0) {
      lo = up = 0.0;
      int s = sumOf_[std::size_t(c)];
      for (int k = sumStart_[std::size_t(s)]; k < sumStart_[std::size_t(s) + 1]; ++k) {
        double l, u;
        ColumnBounds(p, sumColumns_[std::size_t(k)], l, u);
        lo = lo <= -Infinity || l <= -Infinity ? -Infinity : lo + l;
        up = up >= Infinity || u >= Infinity ? Infinity : up + u;
      }
    }
    lower[r] = std::max(lower[r], lo);
    upper[r] = std::min(upper[r], up);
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
  std::vector<double> x;  // reused from part to part
  std::vector<std::pair<double, double>> rises;
  std::vector<int> starRows;
  std::vector<double> starValues;
  for (Part& part : parts_) {
    int columns = part.columnEnd - part.columnBegin;
    int const* columnsOf = partColumns_.data() + part.columnBegin;
    double z = 0.0;
    if (SolveStar(part, lower, upper, isInt, x, z, rises)) {
      for (int j = 0; j < columns; ++j) value[std::size_t(columnsOf[j])] = x[std::size_t(j)];
      objective += z;
      continue;
    }
    if (!part.lp) {
      int const* start = columnStart_.data() + part.startBegin;
      int const* rows = entryRow_.data() + part.entryBegin;
      double const* values = entryValue_.data() + part.entryBegin;
      if (part.core >= 0) {
        StarEntries(part, starRows, starValues);
        rows = starRows.data();
        values = starValues.data();
      }
      part.lp = mdp_MakeSolverProblem(part.rowEnd - part.rowBegin, rowTypes_.data() + part.rowBegin,
                                      rowRhs_.data() + part.rowBegin, columns, start, rows, values);
      part.solvedOnce = false;
      if (partLower_.empty()) {
        partLower_.assign(partColumns_.size(), 0.0);
        partUpper_.assign(partColumns_.size(), Infinity);
        partIsInt_.assign(partColumns_.size(), 0);
      }
    }
    lprec* lp = part.lp.get();
    for (int j = 0; j < columns; ++j) {
      std::size_t r = std::size_t(columnsOf[j]);
      std::size_t l = std::size_t(part.columnBegin + j);
      if (!part.solvedOnce || lower[r] != partLower_[l] || upper[r] != partUpper_[l]) {
        set_bounds(lp, j + 1, lower[r], upper[r]);
        partLower_[l] = lower[r];
        partUpper_[l] = upper[r];
      }
      if (!part.solvedOnce || isInt[r] != partIsInt_[l]) {
        set_int(lp, j + 1, isInt[r] ? TRUE : FALSE);
        partIsInt_[l] = isInt[r];
      }
    }
    part.solvedOnce = true;
    int code = mdp_SolveSolverProblem(lp);
    if (code == SUBOPTIMAL) suboptimal = true;
    else if (code != OPTIMAL) return code;
    x.assign(std::size_t(columns), 0.0);
    if (columns > 0) get_variables(lp, x.data());
    for (int j = 0; j < columns; ++j) value[std::size_t(columnsOf[j])] = x[std::size_t(j)];
    objective += get_objective(lp);
  }
  for (int c = 1; c <= n; ++c) {
    if (leader_[std::size_t(c)] != c) continue;
    double v = value[std::size_t(rep_[std::size_t(c)])];
    if (sumOf_[std::size_t(c)] >= 0) ShareOut(sumOf_[std::size_t(c)], v, p, solution);
    else solution[std::size_t(c)] = v;
  }
  solution[0] = objective;
  return suboptimal ? SUBOPTIMAL : OPTIMAL;
}
