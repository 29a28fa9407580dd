#include "mgr_MeshabilityGraph.h"

#include <algorithm>

#include "atr_Translate.h"
#include "gml_GeometricModel.h"
#include "mgr_RegionKinds.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mut_MesException.h"

namespace {

char const* const kSource = "module/mgr/impl/mgr_MeshabilityGraph";

// Clears a node's scratch byte when a propagation step returns.
struct ScratchGuard {
  unsigned char& byte;
  ~ScratchGuard() { byte = 0; }
};

bool TetAgainstHex(mgr_MGNode const* a, mgr_MGNode const* b) {
  int const ta = mms_GetMeshTopology(a->Cell());
  int const tb = mms_GetMeshTopology(b->Cell());
  return (ta == 5 && (tb == 7 || tb == 8)) || (tb == 5 && (ta == 7 || ta == 8));
}

}  // namespace

mgr_MeshabilityGraph::mgr_MeshabilityGraph(unsigned char kind, int capacity)
    : kind_(kind), capacity_(std::max(capacity, 0)) {
  nodes_.reserve(std::size_t(std::max(capacity, 0)));
  edges_.reserve(16);
}

mgr_MeshabilityGraph::~mgr_MeshabilityGraph() = default;

std::size_t mgr_MeshabilityGraph::IndexOf(gml_CellGI const* cell) const { return std::size_t(cell->GetGCIndex()); }

mgr_MGNode* mgr_MeshabilityGraph::NodeOf(gml_CellGI const* cell) const {
  if (!cell) return nullptr;
  std::size_t const i = IndexOf(cell);
  mgr_MGNode* n = i < byCell_.size() ? byCell_[i] : nullptr;
  return n && n->Cell() == cell ? n : nullptr;  // a cell of another model has no node
}

mgr_MGNode* mgr_MeshabilityGraph::NeighbourAcross(mgr_MGNode const* node, gml_FaceGI const* face) const {
  gml_CellGI const* cell = face->PtrFrontCell();
  if (cell == node->Cell()) cell = face->PtrBackCell();
  if (!cell || cell == node->Cell()) return nullptr;
  return NodeOf(cell);
}

unsigned char& mgr_MeshabilityGraph::Scratch(mgr_MGNode const* node) { return scratch_[IndexOf(node->Cell())]; }

void mgr_MeshabilityGraph::Touch(mgr_MGNode* node) {
  std::size_t const i = IndexOf(node->Cell());
  if (touchedFlag_[i]) return;
  touchedFlag_[i] = 1;
  touched_.push_back(node);
}

mgr_MeshTechBucket* mgr_MeshabilityGraph::First(mgr_MGNode* node) {
  Touch(node);
  return node->FirstCandidate(UserMode());
}

mgr_MeshTechBucket* mgr_MeshabilityGraph::Next(mgr_MGNode* node, mgr_MeshTechBucket const* candidate) {
  Touch(node);
  return node->NextCandidate(candidate, UserMode());
}

void mgr_MeshabilityGraph::ResetMarks(mgr_MGNode* node) {
  for (mgr_MGNode* n : marked_) n->SetMark(0);
  marked_.clear();
  node->SetMark(1);
  marked_.push_back(node);
}

// ---- staging

void mgr_MeshabilityGraph::Stage(mgr_MGEdge* edge, mgr_MGNode const* neighbour, mgr_Judgement const& j) {
  if (!edge || (edge->node0 != neighbour && edge->node1 != neighbour)) return;
  bool const confirmed = edge->node1 == neighbour ? j.direction : !j.direction;
  edge->Stage(j.state, j.twoWay, j.baseState, confirmed);
  if (!edge->onStagedList) {
    edge->onStagedList = true;
    staged_.push_back(edge);
  }
}

void mgr_MeshabilityGraph::CommitEdges() {
  for (mgr_MGEdge* e : staged_) {
    if (committedConflicts_ >= 0) committedConflicts_ -= e->state == mgr_CONFLICT ? 1 : 0;
    e->Commit();
    if (committedConflicts_ >= 0) committedConflicts_ += e->state == mgr_CONFLICT ? 1 : 0;
    e->onStagedList = false;
  }
  staged_.clear();
}

void mgr_MeshabilityGraph::RollbackEdges() {
  for (mgr_MGEdge* e : staged_) {
    e->Rollback();
    e->onStagedList = false;
  }
  staged_.clear();
}

void mgr_MeshabilityGraph::SaveChoices() {
  for (mgr_MGNode* n : touched_) {
    n->SaveChoice();
    touchedFlag_[IndexOf(n->Cell())] = 0;
  }
  touched_.clear();
}

void mgr_MeshabilityGraph::RestoreChoices(mgr_MGNode const* except) {
  // Nodes not touched since the last save still hold their saved choice.
  for (mgr_MGNode* n : touched_)
    if (n != except) n->RestoreChoice();
}

int mgr_MeshabilityGraph::StagedConflicts() {
  if (committedConflicts_ < 0) {
    committedConflicts_ = 0;
    for (auto const& e : edges_) committedConflicts_ += e->state == mgr_CONFLICT ? 1 : 0;
  }
  int n = committedConflicts_;
  for (mgr_MGEdge const* e : staged_) n += (e->stagedState == mgr_CONFLICT) - (e->state == mgr_CONFLICT);
  return n;
}

void mgr_MeshabilityGraph::SetEdgeState(mgr_MGEdge* edge, int state) {
  edge->state = edge->stagedState = state;
  committedConflicts_ = -1;
}

// ---- building

void mgr_MeshabilityGraph::AddNode(gml_CellGI const* cell) {
  if (!cell || NodeOf(cell)) return;
  if (!model_) model_ = cell->Model();
  auto node = std::make_unique<mgr_MGNode>(cell, NumNodes());
  node->BuildCandidates();
  mgr_MGNode* n = node.get();
  nodes_.push_back(std::move(node));
  std::size_t const i = IndexOf(cell);
  // Sized here, never during a search: searches hold references into them.
  if (i >= byCell_.size()) {
    std::size_t const size = std::max(i + 1, std::size_t(model_->NumberOfCells()) + 1);
    byCell_.resize(size, nullptr);
    scratch_.resize(size, 0);
    touchedFlag_.resize(size, 0);
  }
  byCell_[i] = n;
  // Only staged edges can hold an unconfirmed orientation.
  for (mgr_MGEdge* e : staged_) e->orientationConfirmed = true;
  ChooseCandidate(n);
}

void mgr_MeshabilityGraph::RemoveCellNodes(gml_CellGI const* cell) { RemoveCellNodes(&cell, 1); }

void mgr_MeshabilityGraph::RemoveCellNodes(gml_CellGI const* const* cells, int count) {
  RollbackEdges();
  SaveChoices();
  bool any = false;
  for (int k = 0; k < count; ++k) {
    mgr_MGNode* n = NodeOf(cells[k]);
    if (!n) continue;
    for (mgr_MGEdge* e : n->Edges()) {
      if (mgr_MGNode* o = e->Other(n)) o->RemoveEdge(e);
      e->face = nullptr;  // marks it for removal below
    }
    for (mgr_MGNode* m : marked_) m->SetMark(0);
    marked_.clear();
    byCell_[IndexOf(cells[k])] = nullptr;
    any = true;
  }
  if (!any) return;
  // One pass over each list, however many cells go.
  edges_.erase(std::remove_if(edges_.begin(), edges_.end(), [](auto const& e) { return e->face == nullptr; }),
               edges_.end());
  committedConflicts_ = -1;
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                              [&](auto const& p) { return p->Cell() && !NodeOf(p->Cell()); }),
               nodes_.end());
}

bool mgr_MeshabilityGraph::Acceptable(mgr_MGNode* node, mgr_MeshTechBucket const* candidate) const {
  for (gml_FaceGI const* f : node->InterfaceFaces()) {
    mgr_MGNode const* b = NeighbourAcross(node, f);
    mgr_MeshTechBucket const* cb = b ? b->CurrentCandidate() : nullptr;
    if (!cb) continue;
    mgr_Judgement const j = JudgeInterface(node, b, candidate, cb, f);
    if (j.state == mgr_CONFLICT && !(j.shape && TetAgainstHex(node, b))) return false;
  }
  return true;
}

void mgr_MeshabilityGraph::ChooseCandidate(mgr_MGNode* node) {
  mgr_MeshTechBucket* c = First(node);
  node->SaveChoice();
  if (!c) {
    node->MarkNonMeshable();
    return;
  }
  for (mgr_MeshTechBucket* x = c; x; x = Next(node, x))
    if (Acceptable(node, x)) return CreateEdges(node, x);
  First(node);
  node->SaveChoice();
  if (SearchCandidate(node, false, false)) return;
  auto reset = [&] {
    First(node);
    node->SaveChoice();
    RestoreChoices();
    RollbackEdges();
  };
  reset();
  if (SearchCandidate(node, false, true)) return;
  reset();
  if (SearchCandidate(node, true, true)) return;
  reset();
  CreateEdges(node, node->CurrentCandidate());  // its conflicts stay
}

void mgr_MeshabilityGraph::CreateEdges(mgr_MGNode* node, mgr_MeshTechBucket const* candidate) {
  if (!candidate) return;
  for (gml_FaceGI const* f : node->InterfaceFaces()) {
    mgr_MGNode* b = NeighbourAcross(node, f);
    mgr_MeshTechBucket const* cb = b ? b->CurrentCandidate() : nullptr;
    if (!cb) continue;
    mgr_Judgement const j = JudgeInterface(node, b, candidate, cb, f);
    bool const fromB = j.state == mgr_DEPENDENT && !j.direction;
    edges_.push_back(std::make_unique<mgr_MGEdge>(fromB ? b : node, fromB ? node : b, f, j.state, j.shape, j.target,
                                                  j.twoWay, j.baseState));
    mgr_MGEdge* e = edges_.back().get();
    node->AddEdge(e);
    b->AddEdge(e);
    if (committedConflicts_ >= 0 && j.state == mgr_CONFLICT) ++committedConflicts_;
  }
}

bool mgr_MeshabilityGraph::SearchCandidate(mgr_MGNode* node, bool tolerate, bool changeMeshed) {
  node->RestoreChoice();
  mgr_MeshTechBucket const* best = nullptr;
  int bestCount = 0;
  mgr_MeshTechBucket* c = nullptr;
  for (bool first = true;; first = false) {
    ResetMarks(node);
    SaveChoices();
    c = first ? First(node) : Next(node, c);
    if (!c) break;
    int counter = 0;
    if (!PropagateChoice(node, c, tolerate, true, changeMeshed, -1, counter)) {
      RestoreChoices(node);
      RollbackEdges();
      continue;
    }
    if (tolerate) {
      int n = StagedConflicts();
      for (gml_FaceGI const* f : node->InterfaceFaces()) {
        mgr_MGNode const* s = NeighbourAcross(node, f);
        mgr_MeshTechBucket const* cs = s ? s->CurrentCandidate() : nullptr;
        if (cs && JudgeInterface(node, s, c, cs, f).state == mgr_CONFLICT) ++n;
      }
      if (n > 0) {
        RestoreChoices(node);
        RollbackEdges();
        if (!best || n < bestCount) {
          best = c;
          bestCount = n;
        }
        continue;
      }
    }
    CommitEdges();
    CreateEdges(node, c);
    return true;
  }
  if (!best) return false;
  ResetMarks(node);
  SaveChoices();
  Touch(node);
  node->SetCurrentIndex(node->IndexOf(best));
  int counter = 0;
  if (!PropagateChoice(node, best, tolerate, true, changeMeshed, -1, counter)) return false;
  CommitEdges();
  CreateEdges(node, best);
  return true;
}

bool mgr_MeshabilityGraph::PropagateChoice(mgr_MGNode* q, mgr_MeshTechBucket const* c, bool tolerate,
                                           bool acceptAny, bool changeMeshed, int depthLimit, int& counter) {
  ++propagations_;
  if (depthLimit >= 0 && counter > depthLimit) return false;
  ++counter;
  unsigned char& mine = Scratch(q);
  if (mine) return true;
  mine = 1;
  ScratchGuard guard{mine};
  for (gml_FaceGI const* f : q->InterfaceFaces()) {
    mgr_MGNode* s = NeighbourAcross(q, f);
    mgr_MeshTechBucket const* cs = s ? s->CurrentCandidate() : nullptr;
    if (!cs) continue;
    mgr_Judgement const j = JudgeInterface(q, s, c, cs, f);
    if (j.state != mgr_CONFLICT && (acceptAny || j.clean)) {
      Stage(q->EdgeOnFace(f), s, j);
      continue;
    }
    bool old = false;
    if (j.state == mgr_CONFLICT && tolerate) {
      mgr_MeshTechBucket const* qs = q->SavedCandidate();
      mgr_MeshTechBucket const* ss = s->SavedCandidate();
      old = qs && ss && JudgeInterface(q, s, qs, ss, f).state == mgr_CONFLICT;
    }
    if (s->IsMeshed() && !changeMeshed) return false;
    int const start = s->CurrentIndex();
    bool any = false;
    bool done = false;
    for (mgr_MeshTechBucket* x = First(s); x && !done; x = Next(s, x)) {
      if (x == cs) continue;
      any = true;
      mgr_Judgement const jx = JudgeInterface(q, s, c, x, f);
      if (jx.state == mgr_CONFLICT || s->CurrentIndex() == s->SavedIndex() || !(acceptAny || jx.clean)) continue;
      Stage(q->EdgeOnFace(f), s, jx);
      done = PropagateChoice(s, x, tolerate, acceptAny, changeMeshed, depthLimit, counter);
      if (done) break;
    }
    if (done) continue;
    if (!any) {
      if (tolerate && old) {
        Stage(q->EdgeOnFace(f), s, j);
        continue;
      }
      return false;
    }
    s->SetCurrentIndex(start);
    return false;
  }
  return true;
}

// ---- after meshing and activation

void mgr_MeshabilityGraph::SetIsMeshed(gml_CellGI const* const* cells, int count, bool flag) {
  for (int i = 0; i < count; ++i)
    if (mgr_MGNode* n = NodeOf(cells[i])) n->SetMeshed(flag);
}

void mgr_MeshabilityGraph::SetIsMeshed(bool flag) {
  for (auto const& n : nodes_) n->SetMeshed(flag);
}

std::vector<gml_CellGI const*> mgr_MeshabilityGraph::GetMeshedCells() const {
  std::vector<gml_CellGI const*> cells;
  for (auto const& n : nodes_)
    if (n->IsMeshed()) cells.push_back(n->Cell());
  return cells;
}

bool mgr_MeshabilityGraph::AllMeshed() const {
  return std::all_of(nodes_.begin(), nodes_.end(), [](auto const& n) { return n->IsMeshed(); });
}

bool mgr_MeshabilityGraph::AnyMeshed() const {
  return std::any_of(nodes_.begin(), nodes_.end(), [](auto const& n) { return n->IsMeshed(); });
}

std::vector<mgr_MeshTechBucket*> mgr_MeshabilityGraph::GetCurrentCandidates(gml_CellGI const* const* cells,
                                                                           int count) const {
  std::vector<mgr_MeshTechBucket*> out(std::size_t(std::max(count, 0)), nullptr);
  for (int i = 0; i < count; ++i)
    if (mgr_MGNode const* n = NodeOf(cells[i])) out[std::size_t(i)] = n->CurrentCandidate();
  return out;
}

void mgr_MeshabilityGraph::UpdateAfterMeshing(gml_CellGI const* const* cells,
                                              mgr_MeshTechBucket const* const* candidates, int count) {
  for (int i = 0; i < count; ++i) {
    mgr_MGNode* n = candidates[i] ? NodeOf(cells[i]) : nullptr;
    if (!n || !n->IsStructured()) continue;
    n->SetMeshed(true);
    ResetMarks(n);
    RollbackEdges();
    SaveChoices();
    if (FollowMeshedCell(n, candidates[i])) {
      CommitEdges();
    } else {
      RestoreChoices();
      RollbackEdges();
    }
  }
}

bool mgr_MeshabilityGraph::FollowMeshedCell(mgr_MGNode* node, mgr_MeshTechBucket const* m) {
  unsigned char& mine = Scratch(node);
  if (mine) return true;
  mine = 1;
  ScratchGuard guard{mine};
  auto follows = [](mgr_Judgement const& j) {
    return j.state == mgr_INDEPENDENT || (j.state == mgr_DEPENDENT && j.direction);
  };
  for (gml_FaceGI const* f : node->InterfaceFaces()) {
    mgr_MGNode* s = NeighbourAcross(node, f);
    mgr_MGEdge* e = node->EdgeOnFace(f);
    if (!s || s->IsMeshed() || !e) continue;
    mgr_MeshTechBucket const* cs = s->CurrentCandidate();
    if (e->state != mgr_DEPENDENT || e->node1 != node || !cs) continue;
    mgr_Judgement const j = JudgeInterface(node, s, m, cs, f);
    if (follows(j)) {
      Stage(e, s, j);
      continue;
    }
    int const start = s->CurrentIndex();
    bool any = false;
    bool attempted = false;
    bool ok = false;
    for (mgr_MeshTechBucket* x = First(s); x; x = Next(s, x)) {
      if (x == cs) continue;
      any = true;
      mgr_Judgement const jx = JudgeInterface(node, s, m, x, f);
      if (!follows(jx) || s->CurrentIndex() == s->SavedIndex()) continue;
      Stage(e, s, jx);
      attempted = true;
      int counter = 0;
      ok = PropagateChoice(s, x, true, true, false, -1, counter);
      if (ok) break;
    }
    if (!any) return false;
    if (attempted && !ok) return false;
    if (!attempted) s->SetCurrentIndex(start);  // the face stays as it was
  }
  return true;
}

void mgr_MeshabilityGraph::ActivateChoice(gml_CellGI const* cell, bool& regionChanged, bool& familyChanged) {
  mgr_MGNode* n = NodeOf(cell);
  if (!n) {
    mut_MesException(atr_Translate("mgr_MeshabilityGraph: Failed to locate faces to auto-partition"), false)
        .Throw(kSource, __LINE__);
  }
  n->ActivateChoice(regionChanged, familyChanged);
}

void mgr_MeshabilityGraph::ActivateAllChoices(std::vector<gml_CellGI const*>& changed) {
  for (auto const& n : nodes_) {
    bool regionChanged = false;
    bool familyChanged = false;
    n->ActivateChoice(regionChanged, familyChanged);
    if (regionChanged) changed.push_back(n->Cell());
  }
}

void mgr_MeshabilityGraph::ReassessInterfaces(gml_CellGI const* cell) {
  mgr_MGNode* n = NodeOf(cell);
  if (!n) return;
  Touch(n);
  if (!n->SyncWithActiveRegion()) return;
  mgr_MeshTechBucket const* c = n->CurrentCandidate();
  if (!c) return;
  for (gml_FaceGI const* f : n->InterfaceFaces()) {
    mgr_MGNode* s = NeighbourAcross(n, f);
    mgr_MGEdge* e = n->EdgeOnFace(f);
    mgr_MeshTechBucket const* cs = s ? s->CurrentCandidate() : nullptr;
    if (!e || !cs) continue;
    mgr_Judgement const j = JudgeInterface(n, s, c, cs, f);
    if (j.direction != (e->node0 == n)) e->Flip();
    SetEdgeState(e, j.state);
  }
  SaveChoices();
}

void mgr_MeshabilityGraph::ClearSweepAuxData() {
  for (auto const& n : nodes_)
    for (int i = 0; i < n->NumCandidates(); ++i)
      if (mms_MRBasicSweep2D* s = mgr_SweptRegion(n->Candidate(i)->region)) s->ClearAuxData();
}
