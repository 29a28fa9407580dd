// The passes that run after every build of the meshability graph (unclean
// interfaces resolved, one-way conflicts between sweeps made dependencies,
// dependency cycles broken, sweeps that meet target to target at the ends
// of chains of sweeps from one source accepted) and the dump.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>

#include "gml_GeometricModel.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mms_MRAutoQuadMA.h"
#include "mms_MRBasicSweep2D.h"
#include "typ_DebugFlags.h"

namespace {

mms_MRBasicSweep2D* CurrentSweep(mgr_MGNode const* node) {
  mgr_MeshTechBucket const* c = node ? node->CurrentCandidate() : nullptr;
  return c && c->IsSwept() ? mgr_SweptRegion(c->region) : nullptr;
}

// Whether a face of the group shares an edge with a shell face meshed by
// the medial-axis quadrilateral region.
bool TouchesMedialShell(msh_PolyFace const* faces) {
  if (!faces) return false;
  for (gml_FaceGI const* f : faces->Faces())
    for (gml_CoedgeGI const* c : f->Coedges())
      for (gml_CoedgeGI const* p = c->Partner(); p && p != c; p = p->Partner()) {
        gml_FaceGI const* g = p->Face();
        if (g && g != f && !g->PtrFrontCell() && !g->PtrBackCell() &&
            mgr_IsRegion(mms_GetMeshRegion(g), mms_MRAutoQuadMA::TypeId()))
          return true;
      }
  return false;
}

}  // namespace

bool mgr_MeshabilityGraph::ScanInterfaces(mgr_MGNode* n, bool save) {
  mgr_MeshTechBucket const* c = n->CurrentCandidate();
  if (!c || c->IsMapped()) return false;
  RollbackEdges();
  for (gml_FaceGI const* f : n->InterfaceFaces()) {
    mgr_MGNode* m = NeighbourAcross(n, f);
    mgr_MeshTechBucket const* cm = m ? m->CurrentCandidate() : nullptr;
    if (!cm || cm->IsMapped()) continue;
    mgr_Judgement const j = JudgeInterface(n, m, c, cm, f);
    if (j.state == mgr_CONFLICT || j.clean) continue;
    ResetMarks(n);
    if (save) SaveChoices();
    save = true;
    int counter = 0;
    if (PropagateChoice(n, c, true, false, true, 10, counter)) {
      CommitEdges();
      return true;
    }
    RestoreChoices();
    RollbackEdges();
  }
  return false;
}

void mgr_MeshabilityGraph::ResolveInterfaces() {
  for (auto const& n : nodes_) ScanInterfaces(n.get(), true);
  if (!model_ || model_->NumberOfShellFaces() == 0) return;
  for (auto const& p : nodes_) {
    mgr_MGNode* n = p.get();
    mms_MRBasicSweep2D const* r = CurrentSweep(n);
    if (!r || !TouchesMedialShell(r->TargetFaces()) || TouchesMedialShell(r->SourceFaces())) continue;
    ResetMarks(n);
    SaveChoices();
    Touch(n);
    if (n->ReverseSweep()) ScanInterfaces(n, false);
    SaveChoices();  // the reversed choice stays
  }
}

void mgr_MeshabilityGraph::MarkSweepDependencies() {
  for (auto const& p : nodes_) {
    mgr_MGNode* n = p.get();
    for (mgr_MGEdge* e : n->Edges()) {
      if (e->state != mgr_CONFLICT || e->baseState != mgr_CONFLICT || e->twoWay || e->node0 != n) continue;
      if (CurrentSweep(n) && e->node1 && CurrentSweep(e->node1)) {
        SetEdgeState(e, mgr_DEPENDENT);
        continue;
      }
      break;
    }
  }
}

bool mgr_MeshabilityGraph::OnDependencyCycle(mgr_MGNode* start, std::vector<int> const& component) {
  // Depth-first over the links within the start's strongly connected part.
  ++stamp_;
  std::size_t const si = IndexOf(start->Cell());
  std::vector<mgr_MGNode*> stack{start};
  visitStamp_[si] = stamp_;
  auto isLink = [](mgr_MGEdge const* e) {
    return e->state == mgr_DEPENDENT || (e->state == mgr_INDEPENDENT && e->cycleBroken);
  };
  while (!stack.empty()) {
    mgr_MGNode* x = stack.back();
    stack.pop_back();
    for (mgr_MGEdge* e : x->Edges()) {
      if (e->node0 != x || !isLink(e) || !e->node1) continue;
      if (e->node1 == start) return true;
      std::size_t const j = IndexOf(e->node1->Cell());
      if (component[j] != component[si] || visitStamp_[j] == stamp_) continue;
      visitStamp_[j] = stamp_;
      stack.push_back(e->node1);
    }
  }
  return false;
}

void mgr_MeshabilityGraph::LinkParts(std::vector<int>& component, std::vector<int>& partSize) const {
  std::size_t const size = byCell_.size();
  auto isLink = [](mgr_MGEdge const* e) {
    return e->state == mgr_DEPENDENT || (e->state == mgr_INDEPENDENT && e->cycleBroken);
  };
  // Iterative Tarjan.
  component.assign(size, -1);
  partSize.clear();
  std::vector<int> index(size, -1), low(size, 0);
  std::vector<char> onStack(size, 0);
  std::vector<mgr_MGNode*> tarjan;
  int counter = 0;
  struct Frame {
    mgr_MGNode* node;
    std::size_t edge;
  };
  for (auto const& p : nodes_) {
    if (index[IndexOf(p->Cell())] >= 0) continue;
    std::vector<Frame> frames{{p.get(), 0}};
    std::size_t const r = IndexOf(p->Cell());
    index[r] = low[r] = counter++;
    tarjan.push_back(p.get());
    onStack[r] = 1;
    while (!frames.empty()) {
      Frame& fr = frames.back();
      std::size_t const v = IndexOf(fr.node->Cell());
      if (fr.edge < fr.node->Edges().size()) {
        mgr_MGEdge const* e = fr.node->Edges()[fr.edge++];
        if (e->node0 != fr.node || !isLink(e) || !e->node1) continue;
        std::size_t const w = IndexOf(e->node1->Cell());
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          tarjan.push_back(e->node1);
          onStack[w] = 1;
          frames.push_back({e->node1, 0});
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      if (low[v] == index[v]) {
        int const id = int(partSize.size());
        partSize.push_back(0);
        for (;;) {
          mgr_MGNode* w = tarjan.back();
          tarjan.pop_back();
          std::size_t const wi = IndexOf(w->Cell());
          onStack[wi] = 0;
          component[wi] = id;
          ++partSize.back();
          if (w == fr.node) break;
        }
      }
      frames.pop_back();
      if (!frames.empty()) {
        std::size_t const u = IndexOf(frames.back().node->Cell());
        low[u] = std::min(low[u], low[v]);
      }
    }
  }
}

void mgr_MeshabilityGraph::BreakDependencyCycles() {
  // Only a node in a strongly connected part of two or more nodes can lie
  // on a cycle.
  std::vector<int> component, partSize;
  LinkParts(component, partSize);
  std::size_t const size = byCell_.size();
  if (visitStamp_.size() < size) visitStamp_.resize(size, 0);
  std::vector<mgr_MGEdge*> collected;
  for (auto const& p : nodes_) {
    mgr_MGNode* n = p.get();
    std::size_t const ni = IndexOf(n->Cell());
    if (component[ni] < 0 || partSize[std::size_t(component[ni])] < 2) continue;
    bool source = false;
    for (mgr_MGEdge const* e : n->Edges()) source = source || (e->state == mgr_DEPENDENT && e->node0 == n);
    if (!source || !OnDependencyCycle(n, component)) continue;
    for (mgr_MGEdge* e : n->Edges())
      if (e->state == mgr_DEPENDENT && e->node1 == n) {
        SetEdgeState(e, mgr_INDEPENDENT);
        collected.push_back(e);
      }
  }
  for (mgr_MGEdge* e : collected) e->cycleBroken = true;
}

mgr_MGEdge* mgr_MeshabilityGraph::ChainEnd(mgr_MGNode* n, gml_FaceGI const* f,
                                           std::vector<unsigned char>& visited) const {
  for (;;) {
    mms_MRBasicSweep2D* r = CurrentSweep(n);
    if (!r || !r->IsFaceTarget(f) || mgr_NumSourceFaces(r) == 0) return nullptr;
    gml_FaceGI const* g = r->SourceFaces()->Face(0);
    mgr_MGEdge* e = n->EdgeOnFace(g);
    mgr_MGNode* m = e ? e->Other(n) : nullptr;
    if (!m || visited[IndexOf(m->Cell())]) return nullptr;
    mms_MRBasicSweep2D* rm = CurrentSweep(m);
    if (!rm) return nullptr;
    if (rm->IsFaceSource(g)) {
      for (gml_FaceGI const* s : r->SourceFaces()->Faces())
        if (!rm->IsFaceSource(s)) return nullptr;
      return e;
    }
    visited[IndexOf(m->Cell())] = 1;
    if (!rm->IsFaceTarget(g) || mgr_NumSourceFaces(r) != 1) return nullptr;
    n = m;
    f = g;
  }
}

void mgr_MeshabilityGraph::ResolvePairedTargets() {
  std::vector<unsigned char> visited(byCell_.size(), 0);
  for (auto const& p : edges_) {
    mgr_MGEdge* e = p.get();
    if (e->state != mgr_CONFLICT || !e->node0 || !e->node1) continue;
    mgr_MGNode* a = e->node0;
    mgr_MGNode* b = e->node1;
    mms_MRBasicSweep2D const* ra = CurrentSweep(a);
    mms_MRBasicSweep2D const* rb = CurrentSweep(b);
    if (ra && rb && ra->IsFaceTarget(e->face) && rb->IsFaceTarget(e->face)) {
      mgr_MGEdge const* ea = ChainEnd(a, e->face, visited);
      mgr_MGEdge const* eb = ChainEnd(b, e->face, visited);
      auto joins = [](mgr_MGEdge const* x, mgr_MGEdge const* y) {
        return (x->node0 == y->node0 && x->node1 == y->node1) || (x->node0 == y->node1 && x->node1 == y->node0);
      };
      if (ea && eb && joins(ea, eb)) {
        SetEdgeState(e, mgr_INDEPENDENT);
        e->cycleBroken = true;
      }
    }
    visited[IndexOf(a->Cell())] = visited[IndexOf(b->Cell())] = 1;
  }
}

void mgr_MeshabilityGraph::FinishBuild() {
  ResolveInterfaces();
  MarkSweepDependencies();
  BreakDependencyCycles();
  ResolvePairedTargets();
  if (typ_DebugFlags::GetDebugFlags(802) > 1) Dump();
}

void mgr_MeshabilityGraph::Dump() const {
  static unsigned counter = 0;
  ++counter;
  std::string const name = "MeshabilityGraph" + std::to_string(counter) + ".dat";
  std::remove(name.c_str());
  std::ofstream out(name);
  std::unordered_map<mgr_MGNode const*, std::size_t> position;
  for (std::size_t i = 0; i < nodes_.size(); ++i) position[nodes_[i].get()] = i;
  auto line = [&](std::string const& text) {
    out << text;
    out.put('\n');
    out.flush();
  };
  line("number of nodes : " + std::to_string(nodes_.size()));
  line("======================");
  line("");
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    mgr_MGNode const* n = nodes_[i].get();
    line("Node number: " + std::to_string(i));
    mgr_MeshTechBucket const* c = n->CurrentCandidate();
    if (!c) {
      line("    Active Technqiue: Non-Meshable");
    } else {
      line(std::string("    Active Technqiue: ") + mgr_TechniqueWord(c->technique));
      line(n->IsMeshed() ? "    Meshed:   True" : "    Meshed:   False");
      line("    Neighboring nodes: ");
      for (mgr_MGEdge const* e : n->Edges()) {
        auto it = position.find(e->Other(n));
        std::size_t const other = it == position.end() ? 0 : it->second;
        line("        Neighbor node: " + std::to_string(other) + "    Interface: " + mgr_InterfaceText(*e, n));
      }
    }
    line("");
  }
}
