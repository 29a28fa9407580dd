// Side and face count balancing before the program is assembled: the
// propagated counts of sides that must end equal are brought together, and
// edges and sides get the minimum counts their neighbours' techniques need.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mdp_IntPro.h"

namespace {
// Half the sum, rounded down (a fraction counts only above 0.6).
int HalfSum(int lo, int hi) {
  double x = (double(lo) + double(hi)) / 2.0;
  double whole = std::floor(x);
  return int(x - whole > 0.6 ? whole + 1.0 : whole);
}
}  // namespace

// --- Counting queries ---

int mdp_IntPro::SideCounts(mdp_CoedgeList const& side, int& minimum) const {
  int total = 0;
  minimum = 0;
  for (mdp_Coedge const* c : side) {
    mdp_EdgeDensity const* d = c->Density();
    if (!d) {
      minimum = 0;
      return 0;
    }
    mdp_EdgeDensity::Counts const k = d->ReadCounts();
    total += k.intproNumElem;
    minimum += k.status == 1 ? std::max(1, k.turnFloor) : k.numElem;
  }
  int m = 0;
  if (SumSideMinimum(side, m) && m > minimum) minimum = m;
  return total;
}

int mdp_IntPro::CoedgeCounts(mdp_Coedge const* c, int& minimum) const {
  mdp_EdgeDensity::Counts const k = c->Density()->ReadCounts();
  int n = k.intproNumElem;
  minimum = k.status == 1 ? std::max(1, k.turnFloor) : n;
  int m = 0;
  if (GetMinElemCount(c, m) && m > minimum) minimum = m;
  return n;
}

bool mdp_IntPro::CanDecrease(mdp_EdgeDensity const* d) const {
  int n = d->IntproNumElem();
  if (d->EDStatus() == 3 || n <= 1) return false;
  if (d->EDStatus() == 2 && n <= d->NumElem()) return false;
  if (d->EDStatus() == 1 && n <= d->TurnFloor()) return false;
  int m = 0;
  if (d->RefCoedge() && GetMinElemCount(d->RefCoedge(), m) && m >= n) return false;
  return true;
}

// --- Distribution of a wanted total ---

void mdp_IntPro::DistributeSideCount(int total, mdp_CoedgeList const& side) {
  if (side.empty() || total == mdp_NumIntproElemsInSide(side)) return;
  if (side.size() == 1) {
    mdp_Coedge const* c = side.front();
    mdp_EdgeDensity* d = c->Density();
    if (d->EDStatus() == 3) return;
    int m = 0;
    if (GetMinElemCount(c, m) && m > total) total = m;
    if (d->EDStatus() == 1 || (d->EDStatus() == 2 && total > d->NumElem())) d->SetIntproNumElem(total);
    return;
  }
  int user = mdp_NumUserElemsInSide(side);
  for (mdp_Coedge const* c : side) {
    mdp_EdgeDensity* d = c->Density();
    double x = user > 0 ? double(d->NumElem()) / user * total : double(total) / double(side.size());
    double whole = std::floor(x);
    int f = int(whole) + (x - whole >= 0.5 ? 1 : 0);
    int m = 0;
    f = std::max(f, 1);
    if (GetMinElemCount(c, m)) f = std::max(f, m);
    if (d->EDStatus() == 1 || (d->EDStatus() == 2 && f > d->NumElem())) d->SetIntproNumElem(f);
  }
  int now = mdp_NumIntproElemsInSide(side);
  if (now == total) return;
  bool grow = total > now;
  int steps = std::abs(now - total);
  for (int k = 0; k < steps; ++k) {
    mdp_EdgeDensity* best = nullptr;
    if (now == user) {
      for (mdp_Coedge const* c : side) {
        mdp_EdgeDensity* d = c->Density();
        if (d->EDStatus() == 3 || (!grow && !CanDecrease(d))) continue;
        if (!best || d->IntproNumElem() > best->IntproNumElem()) best = d;
      }
    } else {
      double sum = mdp_NumIntproElemsInSide(side);
      double bestValue = -1.0;
      for (mdp_Coedge const* c : side) {
        mdp_EdgeDensity* d = c->Density();
        if (d->EDStatus() != 1 || (!grow && !CanDecrease(d))) continue;
        double userShare = user > 0 ? double(d->NumElem()) / user : 0.0;
        double share = sum > 0 ? d->IntproNumElem() / sum : 0.0;
        double value = grow ? userShare - share : share - userShare;
        if (value > bestValue) {
          bestValue = value;
          best = d;
        }
      }
    }
    if (!best) break;
    if (grow) best->SetIntproNumElem(best->IntproNumElem() + 1);
    else if (best->IntproNumElem() > 1) best->SetIntproNumElem(best->IntproNumElem() - 1);
  }
}

bool mdp_IntPro::MovedBy(int total, mdp_CoedgeList const& side) {
  int before = mdp_NumIntproElemsInSide(side);
  DistributeSideCount(total, side);
  return mdp_NumIntproElemsInSide(side) != before;
}

// --- Pairs of sides ---

bool mdp_IntPro::BalancePair(mdp_CoedgeList const& a, mdp_CoedgeList const& b, bool faceRule) {
  int ma = 0, mb = 0;
  int na = SideCounts(a, ma);
  int nb = SideCounts(b, mb);
  int m = std::max({ma, mb, 0});
  SetSideMinimum(a, m);
  SetSideMinimum(b, m);
  int lo = std::min(na, nb);
  int hi = std::max({na, nb, m});
  if (faceRule ? (lo == hi || hi - lo <= 1.99) : hi - lo < 2) return false;
  int f = std::max({HalfSum(lo, hi), 1, m});
  bool changed = false;
  if (std::abs(na - f) > 1 && !AnyExactSeed(a)) changed = MovedBy(f, a) || changed;
  if (std::abs(nb - f) > 1 && !AnyExactSeed(b)) changed = MovedBy(f, b) || changed;
  return changed;
}

bool mdp_IntPro::BalanceOppositeSweepSides(mdp_Cell const* cell) {
  if (!IsSweptCell(cell) || IsClosedRevolveCell(cell)) return false;
  std::vector<mdp_CoedgeList> sides = cell->Region()->OppositeSides();
  bool changed = false;
  for (std::size_t p = 0; p + 1 < sides.size(); p += 2) {
    if (sides[p].empty() || sides[p + 1].empty()) continue;
    changed = BalancePair(sides[p], sides[p + 1], false) || changed;
  }
  return changed;
}

bool mdp_IntPro::BalanceFourSidedFace(mdp_Face const* /*face*/, std::vector<mdp_CoedgeList> const& sides) {
  if (sides.size() < 4) return false;
  bool changed = BalancePair(sides[0], sides[2], true);
  return BalancePair(sides[1], sides[3], true) || changed;
}

bool mdp_IntPro::BalanceSweptOrRevolvedFace(mdp_Face const* face) {
  mdp_FaceRegion const* r = face->Region();
  if (!r || (r->IsTopRect() && r->NumSides() != 4)) return false;
  if (HasFaceRevolve(face)) {
    if (r->BalanceHold() != 0) return false;
  } else if (!HasFaceSweep(face)) {
    return false;
  }
  mdp_CoedgeList source = r->SourceSide();
  mdp_CoedgeList target = r->TargetSide();
  if (source.empty() || target.empty()) return false;
  bool changed = BalancePair(source, target, true);
  std::vector<mdp_CoedgeList> inter = r->InterSides();
  if (inter.size() >= 2 && !inter[0].empty() && !inter[1].empty()) changed = BalancePair(inter[0], inter[1], true) || changed;
  return changed;
}

bool mdp_IntPro::BalanceCoedgeAndSide(mdp_Coedge const* c, mdp_CoedgeList const& side) {
  if (side.empty() || !c->Density()) return false;
  int mc = 0, ms = 0;
  int a = CoedgeCounts(c, mc);
  int b = SideCounts(side, ms);
  int m = std::max(mc, ms);
  int lo = std::min(a, b);
  int hi = std::max({a, b, m});
  if (hi - lo < 2) return false;
  int f = std::max({HalfSum(lo, hi), 1, m});
  SetMinElemCount(c, m);
  SetSideMinimum(side, m);
  bool changed = false;
  if (std::abs(f - b) >= 2) changed = MovedBy(f, side);
  // An exact seed keeps its count.
  if (std::abs(a - f) >= 2 && c->Density()->EDStatus() != 3) {
    c->Density()->SetIntproNumElem(f);
    changed = true;
  }
  return changed;
}

// The side's floor by turning: the sum of its edges' (0 when one has none).
int mdp_IntPro::SideTurnFloor(mdp_CoedgeList const& side) {
  int total = 0;
  for (mdp_Coedge const* c : side) {
    int const f = c->Density() ? c->Density()->RevolveTurnFloor() : 0;
    if (f <= 0) return 0;
    total += f;
  }
  return total;
}

bool mdp_IntPro::BalanceRevolveCellSides(mdp_Cell const* cell) {
  if (!IsRevolvedCell(cell)) return false;
  std::vector<mdp_CoedgeList> sides = GetUncoveredSideChains(cell->Region());
  // An empty path slot (a side face at the axis has one path) holds no
  // count: as a side of 0 it would pull every path down to the mean.
  sides.erase(std::remove_if(sides.begin(), sides.end(), [](mdp_CoedgeList const& s) { return s.empty(); }),
              sides.end());
  // A section touching the axis at both ends (a double cone's) leaves its
  // one arc the only side: the turning floor below holds that count too.
  // A lone side off the axis (a torus's path) keeps the size's count, its
  // section circle taking a floor of its own.
  if (sides.empty() || (sides.size() < 2 && !cell->Region()->OnAxis())) return false;
  std::vector<int> totals(sides.size());
  // One turn count serves the arcs of every radius: it takes the count of
  // the largest (which bounds the most volume), never that of the middle
  // one, and no fewer than any arc's turning asks, unless a side is seeded
  // exactly.
  int most = 0, largest = 0, exact = 0, turning = 0;
  bool anyAllExact = false, anyExact = false, everyTurns = true;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    int m = 0;
    totals[i] = SideCounts(sides[i], m);
    most = std::max(most, m);
    largest = std::max(largest, totals[i]);
    anyExact = anyExact || AnyExactSeed(sides[i]);
    if (AllExactSeeds(sides[i])) {
      anyAllExact = true;
      exact = totals[i];
    }
    int const floor = SideTurnFloor(sides[i]);
    everyTurns = everyTurns && floor > 0;
    turning = std::max(turning, floor);
  }
  // The turning floor is a minimum of every arc (as the counts the size
  // rule gives turning edges); none where an arc's count is the user's.
  if (!anyExact && everyTurns && turning > most) most = turning;
  int target = anyAllExact && exact >= 1 ? exact : std::max(most, largest);
  bool changed = false;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    SetSideMinimum(sides[i], most);
    if (std::abs(totals[i] - target) > 1 && !AnyExactSeed(sides[i])) changed = MovedBy(target, sides[i]) || changed;
  }
  return changed;
}

bool mdp_IntPro::BalanceThreeOrFiveSidedFace(mdp_Face const* /*face*/, std::vector<mdp_CoedgeList> const& sides,
                                             int kind) {
  if ((kind != 3 && kind != 5) || int(sides.size()) < kind) return false;
  int n[5] = {}, m[5] = {}, p[5] = {};
  for (int i = 0; i < kind; ++i) {
    n[i] = SideCounts(sides[std::size_t(i)], m[i]);
    m[i] = std::max(m[i], 2);
    SetSideMinimum(sides[std::size_t(i)], m[i]);
  }
  bool change = kind == 3 ? CorrectThreeSides(n[0], n[1], n[2], p[0], p[1], p[2])
                          : CorrectFiveSides(n[0], n[1], n[2], n[3], n[4], p[0], p[1], p[2], p[3], p[4]);
  if (!change) return false;
  bool changed = false;
  for (int i = 0; i < kind; ++i) {
    mdp_CoedgeList const& side = sides[std::size_t(i)];
    if (p[i] != n[i] && p[i] >= m[i] && !AnyExactSeed(side)) changed = MovedBy(p[i], side) || changed;
  }
  return changed;
}

// --- First pass of minimum counts ---

void mdp_IntPro::SetInitialMinimumCounts() {
  PassFaceFlags const known(raisesMappedFace_, model_);
  auto fiveCalls = [&](mdp_FaceList const& faces) {
    RaiseMappedFaceMinimums(faces, 2, true);
    RaiseUnmappedFaceMinimums(faces);
    for (int mode = 1; mode <= 3; ++mode) RaiseMappedFaceMinimums(faces, mode, false);
  };
  fiveCalls(SweptCellFaces());
  fiveCalls(auxMappedFaces_);
  RaiseSplitEdgeMinimums();
  RaiseHexCellFaceMinimums(2);
  SetMidPointSideMinimum();
  RaiseHexCellFaceMinimums(1);
  RaiseHexCellFaceMinimums(2);
  fiveCalls(mappedFaces_);
  for (int mode = 1; mode <= 3; ++mode) RaiseSweepSideMinimums(mode);
}

void mdp_IntPro::RaiseMinimumsOfPair(mdp_CoedgeList const& a, mdp_CoedgeList const& b, int mode, bool oneAgainstMany) {
  if (a.empty() || b.empty()) return;
  int sa = 0, sb = 0;
  SumSideMinimum(a, sa);
  SumSideMinimum(b, sb);
  if (oneAgainstMany) {
    if (a.size() == 1 && b.size() > 1) SetSideMinimum(a, int(b.size()));
    else if (b.size() == 1 && a.size() > 1) SetSideMinimum(b, int(a.size()));
    return;
  }
  if (mode == 1 || mode == 3) {
    if (mode == 1 && (a.size() != 1 || b.size() != 1)) return;
    int most = std::max(sa, sb);
    if (most > 1) {
      SetSideMinimum(a, most);
      SetSideMinimum(b, most);
    }
  } else if (mode == 2) {
    if (a.size() == 1 && b.size() > 1 && sb > 1) SetSideMinimum(a, sb);
    else if (b.size() == 1 && a.size() > 1 && sa > 1) SetSideMinimum(b, sa);
  }
}

bool mdp_IntPro::RaisesMappedFace(mdp_Face const* face) {
  unsigned char* known = PassFlag(raisesMappedFace_, face);
  if (known && *known) return *known == 1;
  bool const raises = IsMappedFace(face) && !IsTransitionFace(face);
  if (known) *known = raises ? 1 : 2;
  return raises;
}

void mdp_IntPro::RaiseMappedFaceMinimums(mdp_FaceList const& faces, int mode, bool oneAgainstMany) {
  for (mdp_Face const* face : faces) {
    if (!RaisesMappedFace(face)) continue;
    std::vector<mdp_CoedgeList> sides;
    if (FaceSides(face, sides) != 4) continue;
    RaiseMinimumsOfPair(sides[0], sides[2], mode, oneAgainstMany);
    RaiseMinimumsOfPair(sides[1], sides[3], mode, oneAgainstMany);
  }
}

void mdp_IntPro::RaiseUnmappedFaceMinimums(mdp_FaceList const& faces) {
  for (mdp_Face const* face : faces) {
    if (IsMappedFace(face) || HasFaceSweep(face) || HasFaceRevolve(face) || IsNonQuadStructured(face)) continue;
    std::vector<mdp_CoedgeList> sides;
    FaceSides(face, sides);
    for (mdp_CoedgeList const& side : sides) SetSideMinimum(side, 2);
  }
}

void mdp_IntPro::RaiseSplitEdgeMinimums() {
  for (mdp_Cell const* cell : sweptCells_) {
    if (!cell->Region()->MeshSourceWithMedialAxis()) continue;
    for (auto const& entry : cell->Region()->TopEdgeChildMap())
      if (entry.first && !entry.second.empty()) SetMinElemCount(entry.first, int(entry.second.size()));
  }
  auto raiseFromChildren = [&](mdp_CoedgeList const& coedges, mdp_FaceList const& aux) {
    if (coedges.empty() || aux.empty()) return;
    auto byEdge = ChildCoedgesByEdge(aux);
    for (mdp_Coedge const* c : coedges) {
      if (!c->Density() || c->Density()->EDStatus() == 3) continue;
      auto found = byEdge.find(c->Density());
      if (found != byEdge.end() && !found->second.empty()) SetMinElemCount(c, int(found->second.size()));
    }
  };
  for (mdp_Face const* face : faces_)
    if (HasMedialAxis(face)) raiseFromChildren(FilteredFaceCoedges(face), GetAuxMappableFaces(face));
  raiseFromChildren(medialAxisEdges_.List(), auxMappedFaces_);
}

void mdp_IntPro::RaiseHexCellFaceMinimums(int mode) {
  for (mdp_Cell const* cell : cells_)
    if (IsHexCell(cell)) RaiseMappedFaceMinimums(cell->Faces(), mode, false);
}

void mdp_IntPro::RaiseSweepSideMinimums(int mode) {
  for (mdp_Cell const* cell : sweptCells_) {
    if (IsClosedRevolveCell(cell)) continue;
    std::vector<mdp_CoedgeList> sides = cell->Region()->OppositeSides();
    for (std::size_t p = 0; p + 1 < sides.size(); p += 2) RaiseMinimumsOfPair(sides[p], sides[p + 1], mode, false);
  }
  for (mdp_Cell const* cell : sweptCells_) {
    if (!HasGenSweepSideLists(cell)) continue;
    std::vector<mdp_CoedgeList> lists = cell->Region()->ExtraSideLists();
    if (lists.size() < 2) continue;
    int most = 0;
    for (mdp_CoedgeList const& list : lists) {
      if (list.empty() || (mode == 1 && list.size() != 1)) continue;
      int s = 0;
      SumSideMinimum(list, s);
      most = std::max(most, s);
    }
    for (mdp_CoedgeList const& list : lists) {
      if (list.empty() || AnyExactSeed(list) || (mode != 3 && list.size() != 1)) continue;
      SetSideMinimum(list, most);
    }
  }
}
