// Variable bounds by relaxation level, their widening, the check of a
// solution and its write-back.
#include <algorithm>
#include <cmath>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

namespace {
int Ceil(double x) { return int(std::ceil(x)); }

// A solution value read as an integer: truncated, one up when within 0.05
// below the next integer.
int Rounded(double v) {
  double j = std::trunc(v);
  return int(j) + (std::fabs(v - j) > 0.95 + 1e-9 ? 1 : 0);
}
}  // namespace

void mdp_IntPro::SetVariableBounds(mdp_LpProblem& lp, int a) {
  visitedEdges_.ClearAll();
  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    int pos = r->PositiveIndex() + 1, neg = r->NegativeIndex() + 1;
    if (r->IsListPair()) {
      double b = std::max(mdp_NumIntproElemsInSide(r->FirstList()), mdp_NumIntproElemsInSide(r->SecondList())) + a + 1;
      lp.SetLowerBound(pos, 0.0);
      lp.SetUpperBound(pos, b);
      lp.SetLowerBound(neg, 0.0);
      lp.SetUpperBound(neg, b);
    } else if (r->IsCoedgeOnly()) {
      int status = r->Coedge()->Density()->EDStatus();
      if (status == 1) {
        lp.SetLowerBound(pos, 0.0);
        lp.SetUpperBound(pos, a + 1);
        lp.SetLowerBound(neg, 0.0);
        lp.SetUpperBound(neg, a + 1);
      } else if (status == 2) {
        lp.SetLowerBound(pos, 0.0);
        lp.SetUpperBound(pos, a + 1);
        lp.SetLowerBound(neg, 0.0);
        lp.SetUpperBound(neg, 0.0);
      }
    }
  }

  for (int i = 0; i < edConsArray_->Count(); ++i) {
    mdp_EDCons const* r = edConsArray_->Get(i);
    if (r->Kind() == 5 || r->Kind() == 4) {
      int s = 0, g = 0;
      auto count = [&](mdp_CoedgeList const& l) {
        s += mdp_NumIntproElemsInSide(l);
        g += CountNotExact(l);
      };
      if (r->Kind() == 5) {
        count(r->List());
        if (g == 0) g = 1;
      } else {
        for (int k = 0; k < 4; ++k) count(r->Side(k));
      }
      int column = r->AuxIndex() + 1;
      int half = Ceil(s / 2.0);
      lp.SetUpperBound(column, half + Ceil(g * (a + 1) / 2.0));
      lp.SetLowerBound(column, std::max(r->Kind() == 5 ? 1 : 2, half - Ceil(a * g / 2.0)));
    } else if (r->Kind() == 2 && r->Flag()) {
      if (r->FirstList().empty()) continue;
      double ub = mdp_NumIntproElemsInSide(r->FirstList()) + Ceil(0.15 * double(r->SecondList().size())) + a + 2;
      lp.SetUpperBound(EdgeColumn(r->FirstList().front()), ub);
      MarkVisited(r->FirstList());
    } else if (r->Kind() == 1) {
      double ub = mdp_NumIntproElemsInSide(r->SecondList()) + double(a + 1) * double(r->SecondList().size());
      lp.SetUpperBound(RadialColumn(r->Radial1()), ub);
      lp.SetUpperBound(RadialColumn(r->Radial2()), ub);
    }
  }

  // Chains of equal-sum pairs: a side whose bounds are settled caps its
  // partner side, pass after pass.
  bool pending = true, progress = true;
  while (pending && progress) {
    pending = progress = false;
    for (int i = 0; i < edConsArray_->Count(); ++i) {
      mdp_EDCons const* r = edConsArray_->Get(i);
      if (r->Kind() != 2 || r->Flag()) continue;
      bool v1 = SideVisited(r->FirstList()), v2 = SideVisited(r->SecondList());
      if (!v1 && !v2) {
        pending = true;
      } else if (v1 != v2) {
        mdp_CoedgeList const& done = v1 ? r->FirstList() : r->SecondList();
        mdp_CoedgeList const& other = v1 ? r->SecondList() : r->FirstList();
        CapSideCounts(SumUpperBounds(lp, done), lp, other, a);
        MarkVisited(other);
        progress = true;
      }
    }
  }

  // Around the largest target of the covered edges: a free edge's record
  // only asks for a sum of at least 1, and a bound from that would hold
  // every free edge of a cell at 2 (a + 2) per side.
  for (int i = 0; i < type1ConsArray_->Count(); ++i) {
    mdp_Type1Cons const* r = type1ConsArray_->Get(i);
    double const ub = std::max(r->RightHandSide(), r->MaxIntproNumElem()) + a + 1;
    lp.SetUpperBound(RadialColumn(r->Radial1()), ub);
    lp.SetUpperBound(RadialColumn(r->Radial2()), ub);
  }

  for (int i = 0; i < edArray_->Count(); ++i) {
    mdp_Coedge const* c = edArray_->GetCoedge(i);
    int column = edArray_->GetGlobalIndex(i) + 1;
    int target = c->Density()->IntproNumElem();
    if (!(c->Model() == model_ && visitedEdges_.IsRingMarked(c)))
      lp.SetUpperBound(column, target + a + 1 + (IsSweptCellEdge(c) ? 1 : 0));
    lp.SetLowerBound(column, c->Density()->EDStatus() == 2 ? target
                                                           : std::max({1, target - a, c->Density()->TurnFloor()}));
  }
  visitedEdges_.ClearAll();
}

void mdp_IntPro::WidenBoundsFromRelaxation(mdp_LpProblem& lp, std::vector<double> const& solution, int n) const {
  for (int c = 1; c <= n; ++c) {
    double v = solution[std::size_t(c)];
    double frac = v - std::floor(v);
    double a = frac >= 0.001 && frac <= 0.999 ? std::ceil(v) + 1 : v;
    if (a > lp.UpperBound(c) + 0.001) lp.SetUpperBound(c, a);
    double lb = lp.LowerBound(c);
    if (a < lb && lb > 3) lp.SetLowerBound(c, std::max(0.0, a - 1));
  }
}

void mdp_IntPro::RelaxBounds(mdp_LpProblem& lp) {
  auto up = [&](int column) { lp.SetUpperBound(column, lp.UpperBound(column) + 1); };
  auto down = [&](int column, double floor) { lp.SetLowerBound(column, std::max(floor, lp.LowerBound(column) - 1)); };
  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    int status = r->IsCoedgeOnly() ? r->Coedge()->Density()->EDStatus() : 0;
    if (r->Kind() == 2 || status == 1) {
      up(r->PositiveIndex() + 1);
      up(r->NegativeIndex() + 1);
    } else if (status == 2) {
      up(r->PositiveIndex() + 1);
    }
  }
  for (int i = 0; i < edConsArray_->Count(); ++i) {
    mdp_EDCons const* r = edConsArray_->Get(i);
    if (r->Kind() == 4) {
      up(r->AuxIndex() + 1);
      down(r->AuxIndex() + 1, 2.0);
    } else if (r->Kind() == 1) {
      up(RadialColumn(r->Radial1()));
      up(RadialColumn(r->Radial2()));
    }
  }
  for (int i = 0; i < type1ConsArray_->Count(); ++i) {
    mdp_Type1Cons const* r = type1ConsArray_->Get(i);
    up(RadialColumn(r->Radial1()));
    up(RadialColumn(r->Radial2()));
  }
  for (int i = 0; i < edArray_->Count(); ++i) {
    int column = edArray_->GetGlobalIndex(i) + 1;
    up(column);
    if (!edArray_->IsMinimum(i)) down(column, 1.0);
  }
}

void mdp_IntPro::CapSideCounts(double x, mdp_LpProblem& lp, mdp_CoedgeList const& list, int extra) const {
  if (list.empty()) return;
  int c = int(list.size());
  int a1 = extra + 1;
  x = std::max(x, double(mdp_NumIntproElemsInSide(list) + c * a1));
  if (c == 1) {
    lp.SetUpperBound(EdgeColumn(list.front()), x);
    return;
  }
  int u = mdp_NumUserElemsInSide(list);
  for (mdp_Coedge const* e : list) {
    int share = u > 0 ? Ceil(double(e->Density()->NumElem()) / u * x) : 0;
    int target = e->Density()->IntproNumElem();
    lp.SetUpperBound(EdgeColumn(e), target >= share ? target + a1 : share);
  }
}

bool mdp_IntPro::CheckSolution(std::vector<double> const& solution, int n) const {
  for (int c = 1; c <= n; ++c)
    if (!(std::fabs(solution[std::size_t(c)]) <= 1e10)) return false;
  for (int i = 0; i < edArray_->Count(); ++i) {
    mdp_EdgeDensity const* d = edArray_->GetCoedge(i)->Density();
    if (d->EDStatus() == 3 && Rounded(solution[std::size_t(edArray_->GetGlobalIndex(i) + 1)]) != d->IntproNumElem())
      return false;
  }
  for (int i = 0; i < compVarConsArray_->Count(); ++i) {
    mdp_CompVarCons const* r = compVarConsArray_->Get(i);
    if (!r->IsHardRadialTarget()) continue;
    int sum = Rounded(solution[std::size_t(RadialColumn(r->Radial1()))]) +
              Rounded(solution[std::size_t(RadialColumn(r->Radial2()))]);
    if (sum != r->Target()) return false;
  }
  return true;
}

void mdp_IntPro::ApplyVariableValue(int g, int value) {
  int kind = globalVarArray_->Kind(g);
  int local = globalVarArray_->LocalIndex(g);
  if (kind == 0) {
    mdp_RadialDensity* rd = rdArray_->Get(local);
    rd->SetDivNo(value);
    rd->FreeSlaves();
  } else if (kind == 1) {
    edArray_->SetValue(local, value);
  } else if (kind == 2) {
    compVarConsArray_->UpdateValue(g, value);
  }
}

void mdp_IntPro::WriteBack() {
  if (model_) model_->WriteBackRadialDensities();
  for (int i = 0; i < type1ConsArray_->Count(); ++i) {
    mdp_Type1Cons const* r = type1ConsArray_->Get(i);
    int sum = r->Radial1()->GetDivNo() + r->Radial2()->GetDivNo();
    for (int k = 0; k < r->EdgeCount(); ++k) r->GetEdge(k)->WriteBackNumElem(sum);
  }
  for (int i = 0; i < edArray_->Count(); ++i) edArray_->GetCoedge(i)->Density()->WriteBackNumElem(edArray_->GetValue(i));
  // Swept cells without chains along their path take the path count from
  // their own path density or from the radial densities of their ends.
  for (mdp_Cell const* cell : sweptCells_) {
    mdp_CellRegion* r = cell->Region();
    if (!r || r->HasSweptChains()) continue;
    mdp_FaceList sources = r->HasFaceLists() ? r->SourceFaces() : mdp_FaceList{};
    if (sources.empty()) {
      r->SetIntProPathDensity(r->PathDensity());
      continue;
    }
    mdp_FaceList targets = r->TargetFaces();
    mdp_RadialDensity const* a = sources.front()->RadialDensity(cell);
    mdp_RadialDensity const* b = targets.empty() ? nullptr : targets.front()->RadialDensity(cell);
    r->SetIntProPathDensity((a ? a->GetDivNo() : 0) + (b ? b->GetDivNo() : 0));
  }
}
