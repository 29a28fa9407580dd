// The integer program built from the problem's arrays.
#include <cstdio>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"
#include "mdp_Progress.h"
#include "typ_DebugFlags.h"

namespace {
// One row at a time: coefficients accumulate per column (a ring met twice
// adds up; equal and opposite entries cancel), and only the touched columns
// are handed to the solver and reset, so building stays linear in the
// nonzeros.
class mdp_RowBuilder {
public:
  explicit mdp_RowBuilder(int n) : dense_(std::size_t(n) + 1, 0.0), used_(std::size_t(n) + 1, 0) {}
  void Add(int column, double v) {
    if (!used_[std::size_t(column)]) {
      used_[std::size_t(column)] = 1;
      touched_.push_back(column);
    }
    dense_[std::size_t(column)] += v;
  }
  // Moves the nonzero entries out and clears the row.
  void Take(std::vector<double>& values, std::vector<int>& columns) {
    values.clear();
    columns.clear();
    for (int c : touched_) {
      if (dense_[std::size_t(c)] != 0.0) {
        values.push_back(dense_[std::size_t(c)]);
        columns.push_back(c);
      }
      dense_[std::size_t(c)] = 0.0;
      used_[std::size_t(c)] = 0;
    }
    touched_.clear();
  }
private:
  std::vector<double> dense_;
  std::vector<char> used_;
  std::vector<int> touched_;
};

double Weight(int kind) { return kind == 1 ? 10000.0 : kind == 2 ? 0.6 : 1.0; }

// Falling short of a target costs a little more than exceeding it, so that
// of two counts equally far from the targets the finer one wins (too few
// elements lose the shape; too many only cost time). The share is small
// enough to change no choice whose costs differ.
double ShortfallWeight(int kind) { return Weight(kind) * (1.0 + 1e-4); }

void Poll(int i) {
  if (i % 1024 == 0) MDP_CHECK_INTERRUPT();
}

// The rows the constraint arrays give and a bound on their entries (every
// list a row may read, its radials and its auxiliary column).
void ReserveRows(mdp_LpProblem& lp, mdp_Type1ConsArray const& type1, mdp_Type3ConsArray const& type3,
                 mdp_EDConsArray const& ed, mdp_CompVarConsArray const& comp) {
  long entries = 2L * type1.Count() + 4L * type3.Count();
  for (int i = 0; i < ed.Count(); ++i) {
    mdp_EDCons const* r = ed.Get(i);
    entries += 3 + long(r->FirstList().size() + r->SecondList().size());
    for (int s = 0; s < 4; ++s) entries += long(r->Side(s).size());
  }
  for (int i = 0; i < comp.Count(); ++i) {
    mdp_CompVarCons const* r = comp.Get(i);
    entries += 4 + long(r->FirstList().size() + r->SecondList().size());
  }
  lp.Reserve(type1.Count() + type3.Count() + ed.Count() + comp.Count(), entries);
}
}  // namespace

mdp_LpProblem mdp_IntPro::BuildProblem() {
  int n = globalVarArray_->Count();
  mdp_LpProblem lp(n);
  mdp_RowBuilder row(n);
  std::vector<double> values;
  std::vector<int> columns;

  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    row.Add(r->PositiveIndex() + 1, Weight(r->Kind()));
    row.Add(r->NegativeIndex() + 1, ShortfallWeight(r->Kind()));
  }
  row.Take(values, columns);
  ReserveRows(lp, *type1ConsArray_, *type3ConsArray_, *edConsArray_, *compVarConsArray_);
  lp.BeginRows();
  lp.SetObjective(values, columns);
  MDP_CHECK_INTERRUPT();

  for (int i = 0; i < type1ConsArray_->Count(); ++i) {
    Poll(i);
    mdp_Type1Cons const* r = type1ConsArray_->Get(i);
    row.Add(RadialColumn(r->Radial1()), 1.0);
    row.Add(RadialColumn(r->Radial2()), 1.0);
    row.Take(values, columns);
    if (r->IsExact()) {
      // An exact count is a requirement, not a floor.
      hasExactCounts_ = true;
      lp.AddRow(values, columns, mdp_LpProblem::Equal, r->RightHandSide());
    } else {
      lp.AddRow(values, columns, mdp_LpProblem::AtLeast, r->IsMinimum() ? r->RightHandSide() : 1.0);
    }
  }
  MDP_CHECK_INTERRUPT();

  for (int i = 0; i < type3ConsArray_->Count(); ++i) {
    Poll(i);
    mdp_Type3Cons const* r = type3ConsArray_->Get(i);
    for (int s = 0; s < 2; ++s) {
      double sign = s == 0 ? 1.0 : -1.0;
      row.Add(RadialColumn(r->Side(s).First()), sign);
      if (r->Side(s).Second()) row.Add(RadialColumn(r->Side(s).Second()), sign);
    }
    row.Take(values, columns);
    lp.AddRow(values, columns, mdp_LpProblem::Equal, 0.0);
  }
  MDP_CHECK_INTERRUPT();

  for (int i = 0; i < edConsArray_->Count(); ++i) {
    Poll(i);
    mdp_EDCons const* r = edConsArray_->Get(i);
    switch (r->Kind()) {
      case 1:
        row.Add(RadialColumn(r->Radial1()), 1.0);
        row.Add(RadialColumn(r->Radial2()), 1.0);
        for (mdp_Coedge const* c : r->SecondList()) row.Add(EdgeColumn(c), -1.0);
        break;
      case 2:
        for (mdp_Coedge const* c : r->FirstList()) row.Add(EdgeColumn(c), 1.0);
        for (mdp_Coedge const* c : r->SecondList()) row.Add(EdgeColumn(c), -1.0);
        break;
      case 4:
        for (int s = 0; s < 4; ++s)
          for (mdp_Coedge const* c : r->Side(s)) row.Add(EdgeColumn(c), 1.0);
        row.Add(r->AuxIndex() + 1, -2.0);
        break;
      case 5:
        for (mdp_Coedge const* c : r->List()) row.Add(EdgeColumn(c), 1.0);
        row.Add(r->AuxIndex() + 1, -2.0);
        break;
      default:
        continue;
    }
    row.Take(values, columns);
    lp.AddRow(values, columns, mdp_LpProblem::Equal, 0.0);
  }
  MDP_CHECK_INTERRUPT();

  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    Poll(i);
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    row.Add(r->PositiveIndex() + 1, 1.0);
    row.Add(r->NegativeIndex() + 1, -1.0);
    double rhs = 0.0;
    if (r->IsListPair()) {
      for (mdp_Coedge const* c : r->FirstList()) row.Add(EdgeColumn(c), -1.0);
      for (mdp_Coedge const* c : r->SecondList()) row.Add(EdgeColumn(c), 1.0);
    } else if (r->Radial1() && r->Radial2()) {
      row.Add(RadialColumn(r->Radial1()), -1.0);
      row.Add(RadialColumn(r->Radial2()), -1.0);
      rhs = r->RightHandSide();
    } else if (r->Coedge()) {
      row.Add(EdgeColumn(r->Coedge()), -1.0);
      rhs = r->RightHandSide();
    } else {
      row.Take(values, columns);
      continue;
    }
    row.Take(values, columns);
    lp.AddRow(values, columns, mdp_LpProblem::Equal, rhs);
  }
  lp.EndRows();
  MDP_CHECK_INTERRUPT();

  for (int i = 0; i < rdArray_->Count(); ++i) {
    mdp_RadialDensity const* rd = rdArray_->Get(i);
    lp.SetLowerBound(RadialColumn(rd), rd->RDType() != 0 ? 1.0 : 0.0);
  }
  for (int i = 0; i < edArray_->Count(); ++i) {
    mdp_EdgeDensity const* d = edArray_->GetCoedge(i)->Density();
    if (d->EDStatus() == 3) hasExactCounts_ = true;
    lp.SetLowerBound(edArray_->GetGlobalIndex(i) + 1, d->EDStatus() == 2 ? double(d->IntproNumElem()) : 1.0);
  }
  lp.SetAllInt(true);
  return lp;
}

double mdp_IntPro::SumUpperBounds(mdp_LpProblem const& lp, mdp_CoedgeList const& list) const {
  double s = 0.0;
  for (mdp_Coedge const* c : list) s += lp.UpperBound(EdgeColumn(c));
  return s;
}

void mdp_IntPro::WriteProblemFile(mdp_LpProblem const& lp) const {
  if (typ_DebugFlags::GetDebugFlags(809) != 2) return;
  std::FILE* f = std::fopen("solve_me2.lp", "w");
  if (!f) return;
  lp.WriteLP(f);
  std::fclose(f);
}
