// Variables and constraint records made from the topology of the cells and
// faces and from their mesh regions.
#include <algorithm>

#include "mdp_IntPro.h"
#include "mdp_Messages.h"

// --- Components ---

void mdp_IntPro::CollectComponents(mdp_CellList const& cells, mdp_FaceList const& faces) {
  cells_.clear();
  faces_.clear();
  if (!model_) {
    if (!cells.empty()) model_ = cells.front()->Model();
    else if (!faces.empty()) model_ = faces.front()->Model();
  }
  for (mdp_Cell const* cell : cells) {
    mdp_CellRegion const* r = cell->Region();
    if (r && r->Kind() == mdp_CRK_AutoTet) {
      mdp_FaceList mapped = r->MappedFaces();
      if (mapped.size() != cell->Faces().size()) wholeModel_ = false;
      faces_.insert(faces_.end(), mapped.begin(), mapped.end());
      continue;
    }
    cells_.push_back(cell);
  }
  for (mdp_Face const* face : faces) {
    mdp_FaceRegion const* r = face->Region();
    if (r && r->Type() == mdp_FRT_AutoTri && !r->HasMappedPattern()) continue;
    bool quadLike = r && (r->IsTopRect() || (r->Type() == mdp_FRT_QuadMorph && !r->HasMappedPattern()));
    if (quadLike && face->TransitionType() == 3) {
      mdp_Meshability const* m = face->Meshability();
      if (!m || !m->SystemPreventsQuadTriTrans()) continue;
    }
    faces_.push_back(face);
  }
  if (model_) {
    faceFlags_.assign(std::size_t(std::max(model_->FaceRange(), 0)), 0);
    for (mdp_Face const* f : faces_)
      if (f->Model() == model_ && f->GCIndex() >= 1 && f->GCIndex() <= int(faceFlags_.size()))
        faceFlags_[std::size_t(f->GCIndex() - 1)] = 1;
  }
  if (!cells_.empty() && model_) {
    cellFlags_.assign(std::size_t(std::max(model_->CellRange(), 0)), 0);
    for (mdp_Cell const* c : cells_)
      if (c->Model() == model_ && c->GCIndex() >= 1 && c->GCIndex() <= int(cellFlags_.size()))
        cellFlags_[std::size_t(c->GCIndex() - 1)] = 1;
  }
}

void mdp_IntPro::SetFaceClasses(mdp_FaceList const& mapped, mdp_FaceList const& free, mdp_FaceList const& auxMapped) {
  mappedFaces_ = mapped;
  freeFaces_ = free;
  auxMappedFaces_ = auxMapped;
}

void mdp_IntPro::SetIncompatibleFaces(mdp_FaceList const& faces) {
  incompatibleFaceCount_ = int(faces.size());
  incompatibleFaces_.assign(std::size_t(model_ ? model_->FaceRange() : 0), 0);
  for (mdp_Face const* f : faces) {
    if (f->GCIndex() > int(incompatibleFaces_.size())) incompatibleFaces_.resize(std::size_t(f->GCIndex()), 0);
    incompatibleFaces_[std::size_t(f->GCIndex() - 1)] = 1;
  }
}

// --- Density objects ---

mdp_RadialDensity* mdp_IntPro::EnsureCoedgeRadialDensity(mdp_Coedge const* c) const {
  mdp_RadialDensity* rd = c->RadialDensity();
  return rd ? rd : c->EnsureRadialDensity(allowZeroRadial_ ? 0 : 1);
}

mdp_RadialDensity* mdp_IntPro::EnsureFaceRadialDensity(mdp_Face const* face, mdp_Cell const* cell) const {
  mdp_RadialDensity* rd = face->RadialDensity(cell);
  return rd ? rd : face->EnsureRadialDensity(cell, allowZeroRadial_ ? 0 : 1);
}

void mdp_IntPro::DeleteFaceRadialDensities(mdp_CellList const& cells) {
  for (mdp_Cell const* cell : cells)
    for (mdp_Face const* f : cell->Faces())
      if (f->RadialDensity(cell)) f->DeleteRadialDensity(cell);
}

void mdp_IntPro::DeleteCoedgeRadialDensities(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces)
    for (mdp_Coedge const* c : f->Coedges())
      if (c->RadialDensity()) c->DeleteRadialDensity();
}

void mdp_IntPro::InitIntproSeedsOfFaces(mdp_FaceList const& faces) {
  for (mdp_Face const* f : faces)
    for (mdp_Coedge const* c : f->Coedges())
      if (c->Density()) c->Density()->InitIntproSeeds();
}

void mdp_IntPro::PropagateFirstDensities() {
  mdp_DensityPropagator* p = model_ ? model_->DensityPropagator() : nullptr;
  if (!p) return;
  if (!cells_.empty() && !p->AllDensitiesSet(cells_)) p->Propagate(cells_);
  for (mdp_FaceList const* group : {&auxMappedFaces_, &mappedFaces_, &freeFaces_})
    if (!group->empty() && !p->AllDensitiesSet(*group)) p->Propagate(*group);
}

// --- Variables ---

void mdp_IntPro::MarkJunctionEdges() {
  // Whether a face has a problem cell on one side only, read once a face
  // of the model (0 not yet read, 1 yes, 2 no).
  std::vector<unsigned char> known(std::size_t(std::max(model_ ? model_->FaceRange() : 0, 0)), 0);
  auto boundsProblem = [&](mdp_Face const* f) {
    unsigned char* k = PassFlag(known, f);
    if (k && *k) return *k == 1;
    bool const bounds = IsProblemCell(f->FrontCell()) != IsProblemCell(f->BackCell());
    if (k) *k = bounds ? 1 : 2;
    return bounds;
  };
  for (mdp_Cell const* cell : cells_)
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeSpan loop : f->Loops())
        for (mdp_Coedge const* c : loop) {
          if (junctionEdges_.Contains(c)) continue;
          int count = 0;
          mdp_ForEachInRing(c, [&](mdp_Coedge const* p) {
            mdp_Face const* pf = p->Face();
            if (pf && boundsProblem(pf)) ++count;
          });
          if (count > 2) junctionEdges_.Add(c);
        }
}

void mdp_IntPro::AddExactFaceEdges(mdp_FaceList const& faces, bool skipSeams) {
  for (mdp_Face const* f : faces)
    for (mdp_Coedge const* c : f->Coedges()) {
      if (!IsExactSeed(c)) continue;
      if (skipSeams && IsSeam(c)) continue;
      AddEdge(c);
    }
}

void mdp_IntPro::AddJunctionEdges() {
  for (mdp_Coedge const* c : junctionEdges_.List()) AddEdge(c);
}

void mdp_IntPro::AddMedialAxisEdges() {
  for (mdp_Coedge const* c : medialAxisEdges_.List()) AddEdge(c);
}

void mdp_IntPro::AddFreeFaceEdges() {
  for (mdp_Face const* f : freeFaces_) AddFreeFaceEdges(f->Loops());
}

void mdp_IntPro::AddLoopParity() {
  for (mdp_Face const* f : freeFaces_) AddLoopParity(f->Loops());
}

void mdp_IntPro::AddMasterRadials(mdp_CellList const& cells) {
  for (mdp_Cell const* cell : cells) {
    if (IsCombinedHexCell(cell)) continue;
    for (mdp_Face const* f : cell->Faces()) {
      mdp_RadialDensity* rd = f->RadialDensity(cell);
      if (rd && rd->IsMaster()) rdArray_->Add(rd, *globalVarArray_);
    }
  }
}

// --- Type1 and Type3 ---

void mdp_IntPro::AddLoopType1(mdp_Coedge const* c, bool zeroAllowed) {
  mdp_RadialDensity* a = c->Next() ? c->Next()->RadialDensity() : nullptr;
  mdp_RadialDensity* b = c->Previous() ? c->Previous()->RadialDensity() : nullptr;
  mdp_EdgeDensity* d = c->Density();
  if (!a || !b || !d) MDP_THROW("Error encountered during seed propagation.");
  type1ConsArray_->Add(mdp_Type1Cons(d, a, b), false);
  if (zeroAllowed) {
    a->SetRDType(0);
    b->SetRDType(0);
  }
}

void mdp_IntPro::AddCellType1(mdp_Coedge const* c, mdp_Cell const* cell) {
  mdp_Face const* fa = c->Previous() ? FaceAcross(c->Previous(), cell) : nullptr;
  mdp_Face const* fb = c->Next() ? FaceAcross(c->Next(), cell) : nullptr;
  mdp_RadialDensity* a = fa ? fa->RadialDensity(cell) : nullptr;
  mdp_RadialDensity* b = fb ? fb->RadialDensity(cell) : nullptr;
  mdp_EdgeDensity* d = c->Density();
  if (!a || !b || !d) MDP_THROW("Error encountered during seed propagation.");
  if (type1ConsArray_->Add(d, a, b, true) && IsHexCell(cell)) {
    a->SetRDType(0);
    b->SetRDType(0);
  }
}

void mdp_IntPro::AddRingFaceType3(mdp_Face const* face) {
  mdp_Cell const* front = face->FrontCell();
  mdp_Cell const* back = face->BackCell();
  auto const& loops = face->Loops();
  if (!front || !back || loops.size() < 2 || loops.front().empty() || loops.back().empty()) return;
  mdp_Coedge const* x = loops.front().front();
  mdp_Coedge const* y = loops.back().front();
  auto radial = [](mdp_Coedge const* c, mdp_Cell const* cell) -> mdp_RadialDensity* {
    mdp_Face const* f = FaceAcross(c, cell);
    return f ? f->RadialDensity(cell) : nullptr;
  };
  mdp_RadialDensity* a1 = radial(x, front);
  mdp_RadialDensity* a2 = radial(y, front);
  mdp_RadialDensity* b1 = radial(x, back);
  mdp_RadialDensity* b2 = radial(y, back);
  if (!a1 || !a2 || !b1 || !b2) return;
  if ((a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1)) return;
  type3ConsArray_->Add(std::make_unique<mdp_Type3Cons>(mdp_RDPair(a1, a2), mdp_RDPair(b1, b2)));
}

std::unique_ptr<mdp_Type3Cons> mdp_IntPro::MakeCoedgePairType3(mdp_Coedge const* c1, mdp_Coedge const* c2) {
  auto rd = [](mdp_Coedge const* c) { return c ? c->RadialDensity() : nullptr; };
  mdp_RadialDensity* a1 = rd(c1->Next());
  mdp_RadialDensity* a2 = rd(c1->Previous());
  mdp_RadialDensity* b1 = rd(c2->Next());
  mdp_RadialDensity* b2 = rd(c2->Previous());
  if (!a1 || !a2 || !b1 || !b2) return nullptr;
  if ((a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1)) return nullptr;
  return std::make_unique<mdp_Type3Cons>(mdp_RDPair(a1, a2), mdp_RDPair(b1, b2));
}

// --- Edge-density constraints ---

void mdp_IntPro::AddCellLineConstraint(mdp_Coedge const* c, mdp_Cell const* cell) {
  mdp_Face const* f = c->Face();
  mdp_Face const* g = FaceAcross(c, cell);
  mdp_CoedgeList run{c};
  mdp_Face const* ends[2] = {nullptr, nullptr};
  for (int dir = 0; dir < 2; ++dir) {
    mdp_Coedge const* p = c;
    for (int steps = 1;; ++steps) {
      if (steps > 100) MDP_THROW("ERROR*** inconsistency detected, poss. inf. loop");
      p = dir == 0 ? p->Previous() : p->Next();
      if (!p || p == c) return;
      mdp_Face const* across = FaceAcross(p, cell);
      if (across == f || across == g) {
        if (!mdp_EdgeInList(run, p)) dir == 0 ? (void)run.insert(run.begin(), p) : run.push_back(p);
        continue;
      }
      ends[dir] = across;
      break;
    }
  }
  mdp_RadialDensity* a = ends[0] ? ends[0]->RadialDensity(cell) : nullptr;
  mdp_RadialDensity* b = ends[1] ? ends[1]->RadialDensity(cell) : nullptr;
  if (!a || !b || a->Master() == b->Master()) return;
  if (b->VariableIndex() < a->VariableIndex()) std::swap(a, b);
  auto record = std::make_unique<mdp_EDCons>(a, b, run);
  if (edConsArray_->Add(record, true) && IsHexCell(cell)) {
    a->SetRDType(0);
    b->SetRDType(0);
  }
}

void mdp_IntPro::AddSweepChainPairs(mdp_Cell const* cell) {
  if (!IsSweptCell(cell) || IsClosedRevolveCell(cell)) return;
  mdp_CellRegion const* r = cell->Region();
  std::vector<mdp_CoedgeList> chains = r->SweptChains();
  for (int s = 0; s < r->NumSides(); ++s) {
    std::size_t i = std::size_t(2 * s);
    if (i + 1 >= chains.size() || chains[i].empty() || chains[i + 1].empty()) continue;
    edArray_->AddAll(chains[i], *globalVarArray_);
    edArray_->AddAll(chains[i + 1], *globalVarArray_);
    auto record = std::make_unique<mdp_EDCons>(chains[i], chains[i + 1], false);
    edConsArray_->Add(record, true);
  }
}

std::vector<mdp_CoedgeList> mdp_IntPro::GetUncoveredSideChains(mdp_CellRegion const* region) {
  std::vector<mdp_CoedgeList> out;
  if (!region || !region->HasSweptChains()) return out;
  mdp_GCFlagArray covered;
  for (mdp_CoedgeList const& chain : region->SweptChains()) {
    bool all = !chain.empty() &&
               std::all_of(chain.begin(), chain.end(), [&](mdp_Coedge const* c) { return covered.IsRingMarked(c); });
    if (all) continue;
    covered.MarkAllRings(chain);
    out.push_back(chain);
  }
  return out;
}

void mdp_IntPro::AddClosedRevolveChains(mdp_Cell const* cell) {
  if (!IsClosedRevolveCell(cell)) MDP_THROW("ERROR*** cannot retrieve sweep related data for non swept cell");
  std::vector<mdp_CoedgeList> chains = GetUncoveredSideChains(cell->Region());
  if (chains.size() < 2) return;
  std::size_t first = 0;
  while (first < chains.size() && chains[first].empty()) ++first;
  if (first >= chains.size()) return;
  edArray_->AddAll(chains[first], *globalVarArray_);
  for (std::size_t i = first + 1; i < chains.size(); ++i) {
    if (chains[i].empty()) continue;
    edArray_->AddAll(chains[i], *globalVarArray_);
    auto record = std::make_unique<mdp_EDCons>(chains[i], chains[first], false);
    edConsArray_->Add(record, true);
  }
}

void mdp_IntPro::AddChildLinks(mdp_CoedgeList const& coedges, mdp_FaceList const& auxFaces) {
  // Without auxiliary faces there are no children; the marks made here are
  // taken back one by one, so a face costs its own coedges only.
  if (auxFaces.empty() || coedges.empty()) return;
  auto byFace = ChildCoedgesByFace(auxFaces);
  mdp_CoedgeList marked;
  struct Unmark {
    mdp_GCFlagArray& flags;
    mdp_CoedgeList& marked;
    ~Unmark() {
      for (mdp_Coedge const* c : marked) flags.Unmark(c);
    }
  } unmark{visitedEdges_, marked};
  for (mdp_Coedge const* c : coedges) {
    if (visitedEdges_.IsRingMarked(c)) continue;
    visitedEdges_.Mark(c);
    marked.push_back(c);
    auto found = byFace.find(c->Density());
    if (found == byFace.end()) continue;
    std::vector<mdp_CoedgeList> const& groups = found->second;
    mdp_CoedgeList const& children = groups.front();
    if (children.empty() || (children.size() == 1 && mdp_EdgeInList({c}, children.front()))) continue;
    AddEdge(c);
    AddPieceGroups(c, groups, false);
  }
}

void mdp_IntPro::AddPieceGroups(mdp_Coedge const* c, std::vector<mdp_CoedgeList> const& groups, bool checkDuplicates) {
  // An edge between two faces that are cut apart is cut by each: the
  // pieces of every face add up to the edge, and pieces lying in one
  // place take one count, so that both faces' meshes meet on it.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    mdp_CoedgeList const& group = groups[g];
    if (group.empty()) continue;
    edArray_->AddAll(group, *globalVarArray_);
    auto record = std::make_unique<mdp_EDCons>(mdp_CoedgeList{c}, group, true);
    edConsArray_->Add(record, checkDuplicates);
    if (g == 0) continue;
    for (mdp_Coedge const* piece : group)
      for (mdp_Coedge const* first : groups.front())
        if (piece->Density() != first->Density() && piece->Overlays(first)) {
          auto same = std::make_unique<mdp_EDCons>(mdp_CoedgeList{first}, mdp_CoedgeList{piece}, false);
          edConsArray_->Add(same, true);
          break;
        }
  }
}

void mdp_IntPro::AddMedialAxisChildLinks() { AddChildLinks(medialAxisEdges_.List(), auxMappedFaces_); }

void mdp_IntPro::AddFaceChildLinks(mdp_Face const* face) {
  AddChildLinks(FilteredFaceCoedges(face), GetAuxMappableFaces(face));
}

// --- Soft targets and minimums ---

std::unique_ptr<mdp_CompVarCons> mdp_IntPro::MakeCellEdgeTarget(mdp_Coedge const* c, mdp_Cell const* cell) {
  if (InEdgeArray(c)) return std::make_unique<mdp_CompVarCons>(c);
  mdp_Face const* fa = c->Previous() ? FaceAcross(c->Previous(), cell) : nullptr;
  mdp_Face const* fb = c->Next() ? FaceAcross(c->Next(), cell) : nullptr;
  mdp_RadialDensity* a = fa ? fa->RadialDensity(cell) : nullptr;
  mdp_RadialDensity* b = fb ? fb->RadialDensity(cell) : nullptr;
  if (!a || !b) MDP_THROW("Error encountered during seed propagation.");
  if (IsHexCell(cell)) {
    a->SetRDType(0);
    b->SetRDType(0);
  }
  return std::make_unique<mdp_CompVarCons>(c, a, b);
}

void mdp_IntPro::SetMidPointSideMinimum() {
  for (mdp_Cell const* cell : cells_) {
    if (!IsMidPointCell(cell)) continue;
    for (mdp_Face const* f : cell->Faces())
      for (mdp_CoedgeList const& side : cell->Region()->RegionSides(f)) SetSideMinimum(side, 2);
  }
}

// --- After the solve ---

void mdp_IntPro::AppendConflict(mdp_Coedge const* c) {
  if (!conflictCoedges_) conflictCoedges_ = std::make_unique<mdp_CoedgeList>();
  if (!mdp_EdgeInList(*conflictCoedges_, c)) conflictCoedges_->push_back(c);
  hasSeedConflicts_ = true;
  hasExactCounts_ = true;
}

void mdp_IntPro::FindChildEdgeConflicts() {
  for (mdp_Face const* f : faces_) {
    if (!HasMedialAxis(f)) continue;
    auto byEdge = ChildCoedgesByEdge(GetAuxMappableFaces(f));
    for (mdp_Coedge const* c : f->Coedges()) {
      mdp_EdgeDensity const* d = c->Density();
      if (!d || d->EDStatus() != 3 || d->InConflict()) continue;
      auto found = byEdge.find(d);
      int total = found == byEdge.end() ? 0 : mdp_NumIntproElemsInSide(found->second);
      if (total != d->NumElem()) AppendConflict(c);
    }
  }
  for (mdp_Cell const* cell : sweptCells_) {
    mdp_CellRegion const* r = cell->Region();
    if (!r) continue;
    for (auto const& entry : r->TopEdgeChildMap()) {
      mdp_EdgeDensity const* d = entry.first->Density();
      if (!d || d->EDStatus() != 3 || d->InConflict() || mdp_NumIntproElemsInSide(entry.second) == d->NumElem())
        continue;
      int pair = 0;
      if (!r->IsCoedgeOnSweptEnt(entry.first, pair)) MDP_THROW("Error - sanity check failed");
      std::vector<mdp_CoedgeList> chains = r->SweptChains();
      for (int k = pair; k < pair + 2 && k < int(chains.size()); ++k)
        for (mdp_Coedge const* c : chains[std::size_t(k)])
          if (c->Density() && c->Density()->EDStatus() == 3) AppendConflict(c);
    }
  }
}

void mdp_IntPro::MatchOppositeSweepSides() {
  for (mdp_Cell const* cell : sweptCells_) {
    mdp_CellRegion const* r = cell->Region();
    if (!r || IsClosedRevolveCell(cell) || r->HasSweptChains()) continue;
    std::vector<mdp_CoedgeList> sides = r->OppositeSides();
    for (std::size_t p = 0; p + 1 < sides.size(); p += 2) {
      mdp_CoedgeList const& a = sides[p];
      mdp_CoedgeList const& b = sides[p + 1];
      if (a.empty() || b.empty() || a.size() != b.size() || a.size() == 1) continue;
      if (!RunsOffFace(a, b)) continue;
      bool same = SameSense(a, b);
      if (!SameLengths(a, b, !same)) continue;
      bool bMayChange = IsFreeLine(b, cell), aMayChange = IsFreeLine(a, cell);
      std::size_t n = a.size();
      for (std::size_t k = 0; k < n; ++k) {
        mdp_EdgeDensity* da = a[k]->Density();
        mdp_EdgeDensity* db = (same ? b[k] : b[n - 1 - k])->Density();
        if (da->IntproNumElem() == db->IntproNumElem()) continue;
        if (r->VertexOnSourceFaces(a[k]->StartVertex()) && bMayChange) db->WriteBackNumElem(da->IntproNumElem());
        else if (aMayChange) da->WriteBackNumElem(db->IntproNumElem());
      }
    }
  }
}

bool mdp_IntPro::SweptCellHasIncompatibleFace(mdp_Cell const* cell) const {
  if (incompatibleFaceCount_ <= 0 || !IsSweptCell(cell)) return false;
  mdp_CellRegion const* r = cell->Region();
  for (mdp_FaceList const& l : {r->SourceFaces(), r->TargetFaces()})
    for (mdp_Face const* f : l)
      if (IsIncompatibleFace(f)) return true;
  return false;
}

void mdp_IntPro::MarkSweptCellsPreventUniform() {
  preventUniformSaved_.clear();
  for (mdp_Cell const* cell : sweptCells_) {
    mdp_Meshability* m = cell->Meshability();
    if (!m || !SweptCellHasIncompatibleFace(cell)) continue;
    // Setting the mark clears the prevents-transition flag: both are kept.
    preventUniformSaved_.push_back({m, m->SystemPreventsUniform(), m->SystemPreventsTrans()});
    m->SetSystemPreventsUniform(true);
  }
}

void mdp_IntPro::UnmarkSweptCellsPreventUniform() {
  // Each mark goes back to what it was before the run.
  for (SavedMeshability const& saved : preventUniformSaved_) {
    saved.meshability->SetSystemPreventsUniform(saved.preventsUniform);
    saved.meshability->SetSystemPreventsTrans(saved.preventsTrans);
  }
  preventUniformSaved_.clear();
}
