// Swept and revolved cells in the seed problem: their source, target and
// side coedges, the layer densities of their end faces, the edge variables
// of their swept chains and the constraints and targets of the layers.
#include <algorithm>
#include <functional>
#include <unordered_set>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

namespace {
void RequireSwept(mdp_Cell const* cell) {
  if (!mdp_IntPro::IsSweptCell(cell)) MDP_THROW("ERROR*** cannot retrieve sweep related data for non swept cell");
}

// Appends the coedges of the faces' loops that are not in `seen` yet.
void AppendDistinct(mdp_FaceList const& faces, std::unordered_set<mdp_Coedge const*>& seen, mdp_CoedgeList& out,
                    mdp_CellRegion const* skipDerivedOf = nullptr) {
  for (mdp_Face const* f : faces) {
    if (skipDerivedOf && skipDerivedOf->IsFaceDerived(f)) continue;
    for (mdp_CoedgeSpan loop : f->Loops())
      for (mdp_Coedge const* c : loop)
        if (seen.insert(c).second) out.push_back(c);
  }
}

void AppendDistinctFaces(mdp_FaceList const& faces, std::unordered_set<mdp_Face const*>& seen, mdp_FaceList& out) {
  for (mdp_Face const* f : faces)
    if (seen.insert(f).second) out.push_back(f);
}

bool IsGenSweep(mdp_Cell const* cell) {
  return cell && cell->Region() && cell->Region()->Kind() == mdp_CRK_GenSweep2D;
}

// The chains of a region carried for its side faces, duplicates dropped.
std::vector<mdp_CoedgeList> SweptChainsOf(mdp_CellRegion const* r) { return mdp_IntPro::GetUncoveredSideChains(r); }
}  // namespace

// --- Which cells ---

bool mdp_IntPro::IsSweptWithoutMedialAxis(mdp_Cell const* cell) {
  return IsSweptCell(cell) && !cell->Region()->MeshSourceWithMedialAxis();
}

bool mdp_IntPro::NeedsSourceCopies(mdp_Cell const* cell) {
  return IsSweptWithoutMedialAxis(cell) && (IsClosedRevolveCell(cell) || IsOnAxisRevolveCell(cell));
}

bool mdp_IntPro::HasGenSweepFaces(mdp_Cell const* cell) {
  return IsGenSweep(cell) && !cell->Region()->ExtraFaces().empty();
}

bool mdp_IntPro::HasGenSweepSideLists(mdp_Cell const* cell) {
  return IsGenSweep(cell) && !cell->Region()->ExtraSideLists().empty();
}

int mdp_IntPro::CountSweepSourceFaces(mdp_CellList const& cells) {
  int n = 0;
  for (mdp_Cell const* cell : cells) {
    if (!IsSweptCell(cell)) continue;
    mdp_CellRegion const* r = cell->Region();
    n += int(r->MeshSourceWithMedialAxis() ? r->AuxSourceFaces().size() : r->SourceFaces().size());
  }
  return n;
}

bool mdp_IntPro::HasCombinedEdges(mdp_Cell const* cell) {
  if (!cell || !cell->Region() || IsSweptCell(cell) || IsCombinedHexCell(cell)) return false;
  return (IsHexCell(cell) || IsMidPointCell(cell)) && cell->Region()->CombineEdges();
}

// --- Coedge lists ---

mdp_CoedgeList mdp_IntPro::CellCoedges(mdp_Cell const* cell) {
  // A coedge lies on one face, so the loops rarely repeat one: they are
  // taken whole, and only a repeat found by sorting calls for the set.
  mdp_CoedgeList out;
  for (mdp_Face const* f : cell->Faces())
    for (mdp_CoedgeSpan loop : f->Loops()) out.insert(out.end(), loop.begin(), loop.end());
  mdp_CoedgeList sorted(out);
  std::sort(sorted.begin(), sorted.end(), std::less<mdp_Coedge const*>());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return out;
  std::unordered_set<mdp_Coedge const*> seen;
  out.clear();
  AppendDistinct(cell->Faces(), seen, out);
  return out;
}

mdp_CoedgeList mdp_IntPro::SourceCoedges(mdp_Cell const* cell, bool skipDerived) {
  RequireSwept(cell);
  mdp_CellRegion const* r = cell->Region();
  mdp_CoedgeList out;
  if (IsClosedRevolveWithoutSource(cell)) {
    std::vector<mdp_CoedgeList> sides = r->OppositeSides();
    if (sides.empty()) MDP_THROW("Error - invalid sweep region encountered during seed propagation");
    for (std::size_t p = 0; p < sides.size(); p += 2) {
      if (sides[p].empty()) MDP_THROW("Error - invalid sweep region encountered during seed propagation");
      out.insert(out.end(), sides[p].begin(), sides[p].end());
    }
    return out;
  }
  std::unordered_set<mdp_Coedge const*> seen;
  AppendDistinct(r->SourceFaces(), seen, out, skipDerived ? r : nullptr);
  return out;
}

mdp_CoedgeList mdp_IntPro::TargetCoedges(mdp_Cell const* cell) {
  RequireSwept(cell);
  std::unordered_set<mdp_Coedge const*> seen;
  mdp_CoedgeList out;
  AppendDistinct(cell->Region()->TargetFaces(), seen, out);
  return out;
}

mdp_CoedgeList mdp_IntPro::SweepCoedges(mdp_Cell const* cell) {
  mdp_CoedgeList out = SourceCoedges(cell, false);
  mdp_CoedgeList target = TargetCoedges(cell);
  out.insert(out.end(), target.begin(), target.end());
  return out;
}

std::vector<mdp_CoedgeList> mdp_IntPro::SourceCoedgeCopies(mdp_Cell const* cell, mdp_Coedge const* c,
                                                           mdp_FaceList const& faces) {
  // The copies on the pieces of each face of the edge, face by face.
  bool closedWithoutSource = IsClosedRevolveWithoutSource(cell);
  mdp_EdgeDensity const* edge = c->Density();
  std::unordered_set<mdp_EdgeDensity const*> seen;
  std::vector<mdp_Face const*> from;
  std::vector<mdp_CoedgeList> out;
  for (mdp_Face const* f : faces)
    for (mdp_Coedge const* k : f->Coedges()) {
      // Without a source the copies sit on the side chains' partners.
      mdp_Coedge const* candidate = closedWithoutSource ? k->Partner() : k;
      if (!candidate) continue;
      mdp_Coedge const* original = candidate->OriginalGC();
      if (!original || original->Density() != edge) continue;
      if (!seen.insert(candidate->Density()).second) continue;
      std::size_t g = std::size_t(std::find(from.begin(), from.end(), original->Face()) - from.begin());
      if (g == from.size()) {
        from.push_back(original->Face());
        out.emplace_back();
      }
      out[g].push_back(candidate);
    }
  if (out.empty() && !closedWithoutSource) MDP_THROW("ERROR*** Data corruption detected");
  return out;
}

// --- Faces of swept cells ---

mdp_FaceList mdp_IntPro::SweptCellFaces() const {
  std::unordered_set<mdp_Face const*> seen;
  mdp_FaceList out;
  for (mdp_Cell const* cell : sweptCells_) {
    mdp_CellRegion const* r = cell->Region();
    if (r->MeshSourceWithMedialAxis()) {
      AppendDistinctFaces(r->AuxSourceFaces(), seen, out);
    } else if (IsOnAxisRevolveCell(cell)) {
      for (mdp_Face const* f : r->AuxSourceFaces())
        if (GetStructuredRegion(f, false) && seen.insert(f).second) out.push_back(f);
    }
  }
  return out;
}

mdp_FaceList mdp_IntPro::MapMeshingFaces() const {
  std::unordered_set<mdp_Face const*> seen;
  mdp_FaceList out;
  for (mdp_Cell const* cell : sweptCells_) {
    if (!IsSweptWithoutMedialAxis(cell)) continue;
    for (mdp_Face const* f : cell->Region()->FacesForMapMeshing())
      if (!IsBesideProblemCombinedHex(f) && seen.insert(f).second) out.push_back(f);
  }
  return out;
}

mdp_FaceList mdp_IntPro::GenSweepFaces() const {
  std::unordered_set<mdp_Face const*> seen;
  mdp_FaceList out;
  for (mdp_Cell const* cell : sweptCells_) {
    if (!HasGenSweepFaces(cell)) continue;
    for (mdp_Face const* f : cell->Region()->ExtraFaces())
      if (!IsBesideProblemCombinedHex(f) && !IsSourceMappedFace(f) && seen.insert(f).second) out.push_back(f);
  }
  return out;
}

// --- Edge sets and edge variables ---

void mdp_IntPro::MarkCombinedHexCells(mdp_CellList const& cells) {
  for (mdp_Cell const* cell : cells) {
    if (!IsCombinedHexCell(cell)) continue;
    if (std::find(combinedHexCells_.begin(), combinedHexCells_.end(), cell) == combinedHexCells_.end())
      combinedHexCells_.push_back(cell);
    for (mdp_Coedge const* c : CellCoedges(cell)) junctionEdges_.Add(c);
  }
}

void mdp_IntPro::MarkGenSweepFaceEdges() {
  bool any = std::any_of(cells_.begin(), cells_.end(), [](mdp_Cell const* c) { return HasGenSweepFaces(c); });
  if (!any) return;
  for (mdp_Face const* f : GenSweepFaces())
    for (mdp_Coedge const* c : f->Coedges()) junctionEdges_.Add(c);
}

void mdp_IntPro::InitSweepFaceSeeds() {
  InitIntproSeedsOfFaces(SweptCellFaces());
  InitIntproSeedsOfFaces(auxMappedFaces_);
}

void mdp_IntPro::MarkSweptSideEdges() {
  if (sweptCells_.empty()) return;
  sweptSideEdges_.ClearAll();
  for (mdp_Cell const* cell : sweptCells_)
    for (mdp_CoedgeList const& side : cell->Region()->OppositeSides())
      if (side.size() > 1) sweptSideEdges_.MarkAllRings(side);
}

void mdp_IntPro::AddSweepSideEdgeDensities() {
  for (mdp_Cell const* cell : sweptCells_) {
    bool every = IsClosedRevolveWithoutSource(cell);
    for (mdp_CoedgeList const& chain : cell->Region()->SweptChains())
      if (every || chain.size() > 1) edArray_->AddAll(chain, *globalVarArray_);
    if (HasGenSweepSideLists(cell))
      for (mdp_CoedgeList const& list : cell->Region()->ExtraSideLists())
        if (list.size() > 1) edArray_->AddAll(list, *globalVarArray_);
  }
  AddLayerListEdges();
}

// --- Layer densities ---

void mdp_IntPro::MergeSweptCellRadialDensities(mdp_Cell const* cell) {
  if (!IsSweptCell(cell)) MDP_THROW("ERROR*** Incompatible instruction for swept cell");
  if (IsClosedRevolveWithoutSource(cell)) return;
  mdp_CellRegion const* r = cell->Region();
  bool full = IsClosedRevolveCell(cell);
  for (mdp_FaceList const& group : {r->SourceFaces(), r->TargetFaces()}) {
    if (group.empty()) continue;
    mdp_RadialDensity* first = EnsureFaceRadialDensity(group.front(), cell);
    for (std::size_t i = 1; i < group.size(); ++i) first->Merge(EnsureFaceRadialDensity(group[i], cell));
    if (!full) first->SetRDType(0);
  }
}

void mdp_IntPro::EnsureCellRadialDensities(mdp_CellList const& cells) {
  DeleteFaceRadialDensities(cells);
  for (mdp_Cell const* cell : cells) {
    if (IsSweptCell(cell)) MergeSweptCellRadialDensities(cell);
    else if (!IsCombinedHexCell(cell))
      for (mdp_Face const* f : cell->Faces()) EnsureFaceRadialDensity(f, cell);
  }
}

// --- Constraints and targets of a swept cell ---

bool mdp_IntPro::LayerDensities(mdp_Cell const* cell, mdp_RadialDensity*& rs, mdp_RadialDensity*& rt) const {
  mdp_CellRegion const* r = cell->Region();
  mdp_FaceList sources = r->SourceFaces();
  rs = sources.empty() ? nullptr : sources.front()->RadialDensity(cell);
  if (IsClosedRevolveCell(cell)) {
    rt = rs;
  } else {
    mdp_FaceList targets = r->TargetFaces();
    rt = targets.empty() ? nullptr : targets.front()->RadialDensity(cell);
  }
  return rs && rt;
}

void mdp_IntPro::RequireLayerDensities(mdp_Cell const* cell, mdp_RadialDensity*& rs, mdp_RadialDensity*& rt) const {
  if (!LayerDensities(cell, rs, rt)) MDP_THROW("ERROR*** data corruption detected");
}

void mdp_IntPro::AddSweepPathConstraint(mdp_Cell const* cell) {
  RequireSwept(cell);
  if (IsClosedRevolveWithoutSource(cell)) return;
  mdp_RadialDensity *rs = nullptr, *rt = nullptr;
  RequireLayerDensities(cell, rs, rt);
  mdp_CellRegion* r = cell->Region();
  if (r->HasSweptChains()) return;
  type1ConsArray_->Add(mdp_Type1Cons(rs, rt, r->PathDensity()), false);
  rs->SetRDType(0);
  rt->SetRDType(0);
}

void mdp_IntPro::AddSweepSideConstraints(mdp_Cell const* cell) {
  RequireSwept(cell);
  mdp_RadialDensity *rs = nullptr, *rt = nullptr;
  RequireLayerDensities(cell, rs, rt);
  mdp_CellRegion const* r = cell->Region();
  std::vector<mdp_CoedgeList> lists = SweptChainsOf(r);
  if (HasGenSweepSideLists(cell)) {
    std::vector<mdp_CoedgeList> extra = r->ExtraSideLists();
    lists.insert(lists.end(), extra.begin(), extra.end());
  }
  for (mdp_CoedgeList const& list : lists) {
    if (list.empty() || !AnyInEdgeArray(list)) continue;
    auto record = std::make_unique<mdp_EDCons>(rs, rt, list);
    edConsArray_->Add(record, true);
  }
}

void mdp_IntPro::AddSourceCopyConstraints(mdp_Cell const* cell) {
  if (!IsSweptCell(cell)) return;
  mdp_CellRegion const* r = cell->Region();
  if (!r->MeshSourceWithMedialAxis() && !NeedsSourceCopies(cell)) return;
  mdp_FaceList aux = r->AuxSourceFaces();
  for (mdp_Coedge const* c : SourceCoedges(cell, true)) {
    if (visitedEdges_.IsRingMarked(c)) continue;
    visitedEdges_.Mark(c);
    std::vector<mdp_CoedgeList> copies = SourceCoedgeCopies(cell, c, aux);
    if (copies.empty() || (copies.size() == 1 && copies.front().size() == 1 && copies.front().front() == c)) continue;
    for (mdp_CoedgeList const& group : copies) sourceCopyEdges_.MarkAll(group);
    AddEdge(c);
    AddPieceGroups(c, copies, true);
  }
}

void mdp_IntPro::AddSweepSingleSideConstraints(mdp_Cell const* cell) {
  RequireSwept(cell);
  if (IsClosedRevolveWithoutSource(cell) || HasGenSweepSideLists(cell)) return;
  AddSweepPathConstraint(cell);
  mdp_CellRegion const* r = cell->Region();
  if (!r->HasSweptChains()) return;
  mdp_RadialDensity *rs = nullptr, *rt = nullptr;
  RequireLayerDensities(cell, rs, rt);
  for (mdp_CoedgeList const& chain : SweptChainsOf(r)) {
    if (chain.size() != 1) continue;
    mdp_Coedge const* c = chain.front();
    if (visitedEdges_.IsRingMarked(c) || InEdgeArray(c)) continue;
    visitedEdges_.Mark(c);
    if (type1ConsArray_->Add(c->Density(), rs, rt, true)) {
      rs->SetRDType(0);
      rt->SetRDType(0);
    }
  }
}

void mdp_IntPro::AddSweepNeighbourTargets(mdp_Cell const* cell) {
  RequireSwept(cell);
  if (IsClosedRevolveWithoutSource(cell)) return;
  mdp_RadialDensity *rs = nullptr, *rt = nullptr;
  RequireLayerDensities(cell, rs, rt);
  if (IsClosedRevolveCell(cell)) return;
  mdp_CellRegion const* r = cell->Region();
  mdp_FaceList sides = r->SideFaces();
  bool onlySideOfAxis = IsOnAxisRevolveCell(cell) && sides.size() == 1;
  for (mdp_Face const* f : sides) {
    if (!IsSweptAnnularFace(f) && !onlySideOfAxis) continue;
    mdp_Cell const* n = f->FrontCell() == cell ? f->BackCell() : f->FrontCell();
    std::unique_ptr<mdp_CompVarCons> target;
    if (n && n != cell && !IsProblemCell(n) && IsSweptCell(n) && n->Region()->LayersFixedByMesh()) {
      hasExactCounts_ = true;
      target = std::make_unique<mdp_CompVarCons>(rs, rt, n->Region()->PathDensity(), true);
    } else {
      target = std::make_unique<mdp_CompVarCons>(rs, rt, r->PathDensity(), false);
    }
    compVarConsArray_->Add(std::move(target), *globalVarArray_);
    rs->SetRDType(0);
    rt->SetRDType(0);
  }
}

void mdp_IntPro::AddSweepSingleSideTargets(mdp_Cell const* cell) {
  RequireSwept(cell);
  if (IsClosedRevolveCell(cell)) return;
  AddSweepNeighbourTargets(cell);
  mdp_RadialDensity *rs = nullptr, *rt = nullptr;
  if (!LayerDensities(cell, rs, rt)) return;
  mdp_CellRegion const* r = cell->Region();
  if (!r->HasSweptChains()) return;
  for (mdp_CoedgeList const& chain : SweptChainsOf(r)) {
    if (chain.size() != 1 || IsTargeted(chain.front())) continue;
    MarkTargeted(chain.front());
    compVarConsArray_->Add(std::make_unique<mdp_CompVarCons>(chain.front(), rs, rt), *globalVarArray_);
    rs->SetRDType(0);
    rt->SetRDType(0);
  }
}

// --- Faces shared by two cells ---

void mdp_IntPro::AddSharedFaceConstraints(mdp_Face const* face, mdp_CellRegion const* region) {
  mdp_Cell const* front = face->FrontCell();
  mdp_Cell const* back = face->BackCell();
  if (!front || !back || front == back || IsCombinedHexCell(front) || IsCombinedHexCell(back)) return;
  if (IsSweptAnnularFace(face)) {
    AddRingFaceType3(face);
    return;
  }
  std::vector<mdp_CoedgeList> sides;
  if (region && region->Kind() == mdp_CRK_GenSweep2D) sides = region->FaceSides(face);
  if (sides.size() != 4) sides = face->QuadSides();
  if (sides.size() != 4) return;
  auto radial = [](mdp_CoedgeList const& side, mdp_Cell const* cell) -> mdp_RadialDensity* {
    if (side.empty()) return nullptr;
    mdp_Face const* f = FaceAcross(side.front(), cell);
    return f ? f->RadialDensity(cell) : nullptr;
  };
  for (int k = 0; k < 2; ++k) {
    mdp_CoedgeList const& s1 = sides[std::size_t(k)];
    mdp_CoedgeList const& s2 = sides[std::size_t(k + 2)];
    mdp_RadialDensity* f1 = radial(s1, front);
    mdp_RadialDensity* f2 = radial(s2, front);
    mdp_RadialDensity* b1 = radial(s1, back);
    mdp_RadialDensity* b2 = radial(s2, back);
    if (!f1 || !f2 || !b1 || !b2) continue;
    int F1 = f1->VariableIndex(), F2 = f2->VariableIndex(), B1 = b1->VariableIndex(), B2 = b2->VariableIndex();
    if ((B1 == F1 && B2 == F2) || (F1 == B2 && B1 == F2) || F1 == F2 || B1 == B2) continue;
    type3ConsArray_->Add(std::make_unique<mdp_Type3Cons>(mdp_RDPair(f1, f2), mdp_RDPair(b1, b2)));
  }
}

void mdp_IntPro::AddSweptCellSharedFaceConstraints(mdp_CellList const& cells, bool onlyProblemCells) {
  auto bothInProblem = [&](mdp_Face const* f) {
    return !onlyProblemCells || (IsProblemCell(f->FrontCell()) && IsProblemCell(f->BackCell()));
  };
  std::unordered_set<mdp_Face const*> done;
  for (mdp_Cell const* cell : cells) {
    if (!IsSweptCell(cell) || IsClosedRevolveCell(cell)) continue;
    mdp_CellRegion const* r = cell->Region();
    for (mdp_Face const* f : r->SideFaces()) {
      if (!f->FrontCell() || !f->BackCell() || !done.insert(f).second) continue;
      if (IsOnAxisRevolveCell(cell) && r->IsFaceOnAxis(f)) continue;
      if (bothInProblem(f)) AddSharedFaceConstraints(f, r);
    }
  }
  for (mdp_Face const* f : cellInterfaceFaces_)
    if (bothInProblem(f)) AddSharedFaceConstraints(f, nullptr);
}

void mdp_IntPro::AddSweptCellConstraints() {
  for (mdp_Cell const* cell : sweptCells_) {
    if (IsClosedRevolveWithoutSource(cell)) AddClosedRevolveChains(cell);
    else AddSweepSideConstraints(cell);
  }
  visitedEdges_.ClearAll();
  for (mdp_Cell const* cell : sweptCells_) AddSourceCopyConstraints(cell);
  visitedEdges_.ClearAll();
  for (mdp_Cell const* cell : sweptCells_) AddSweepChainPairs(cell);
}

void mdp_IntPro::AddSweepEndCurvePairs(mdp_Cell const* cell) {
  if (!IsSweptCell(cell) || IsClosedRevolveCell(cell)) return;
  std::vector<mdp_CoedgeList> ends = cell->Region()->OppositeSides();
  for (std::size_t p = 0; p + 1 < ends.size(); p += 2) {
    mdp_CoedgeList const& a = ends[p];
    mdp_CoedgeList const& b = ends[p + 1];
    if (a.empty() || b.empty() ||
        std::any_of(a.begin(), a.end(), [&](mdp_Coedge const* c) { return mdp_EdgeInList(b, c); }))
      continue;
    edArray_->AddAll(a, *globalVarArray_);
    edArray_->AddAll(b, *globalVarArray_);
    auto record = std::make_unique<mdp_EDCons>(a, b, false);
    edConsArray_->Add(record, true);
  }
}

void mdp_IntPro::MarkJunctionCells() {
  if (cells_.empty()) return;
  for (mdp_Coedge const* c : junctionEdges_.List()) {
    mdp_CellList met;
    mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
      mdp_Face const* f = p->Face();
      if (!f) return;
      for (mdp_Cell const* cell : {f->FrontCell(), f->BackCell()}) {
        if (!cell || std::find(met.begin(), met.end(), cell) != met.end()) continue;
        met.push_back(cell);
        if (IsProblemCell(cell) && !IsSweptCell(cell) && !IsCombinedHexCell(cell)) AddCellLineConstraint(p, cell);
      }
    });
  }
}
