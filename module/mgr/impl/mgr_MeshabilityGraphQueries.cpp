// What the meshing driver asks of a built graph: compatibility of cells
// with their neighbours, the interfaces in the way, the meshing order, the
// sweep sources that take a neighbour's face mesh, and the active choices.
#include <unordered_set>

#include "atr_Translate.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_MeshabilityAttribs.h"
#include "mut_MesException.h"

namespace {

char const* const kSource = "module/mgr/impl/mgr_MeshabilityGraph";

[[noreturn]] void Fail(char const* text, int line) {
  mut_MesException(atr_Translate(text), false).Throw(kSource, line);
}

char const* const kGlobal = "mgr_MeshabilityGraph: Failed to test for global meshability";
char const* const kOrder = "mgr_MeshabilityGraph: Failed to order regions for meshing";
char const* const kAutoPartition = "mgr_MeshabilityGraph: Failed to locate faces to auto-partition";

// Appends faces that the list does not hold yet.
class FaceAppender {
public:
  explicit FaceAppender(std::vector<gml_FaceGI const*>& faces) : faces_(faces), seen_(faces.begin(), faces.end()) {}
  void Add(gml_FaceGI const* f) {
    if (f && seen_.insert(f).second) faces_.push_back(f);
  }

private:
  std::vector<gml_FaceGI const*>& faces_;
  std::unordered_set<gml_FaceGI const*> seen_;
};

bool IsConflict(mgr_MGEdge const* e, bool ignoreShape) {
  return e->state == mgr_CONFLICT && !(ignoreShape && e->shape);
}

bool IsShapeConflict(mgr_MGEdge const* e) { return e->state == mgr_CONFLICT && e->shape; }

// A free cell beside the target face of a sweep meshed from triangles.
bool IsTargetAgainstUnfree(mgr_MGEdge const* e, mgr_MGNode const* n) {
  return e->state == mgr_INDEPENDENT && e->target && n->CurrentTechnique() != mgr_TechFree;
}

using Flags = std::vector<unsigned char>;

bool OtherListed(mgr_MGEdge const* e, mgr_MGNode const* n, Flags const& listed) {
  mgr_MGNode const* o = e->Other(n);
  return o && listed[std::size_t(o->Cell()->GetGCIndex())];
}

// The edge of a listed node stands in the way of meshing it beside the
// listed and the meshed cells.
bool Obstructs(mgr_MGEdge const* e, mgr_MGNode const* n, Flags const& listed, bool ignoreShape) {
  mgr_MGNode const* o = e->Other(n);
  if (!o) return false;
  bool const other = OtherListed(e, n, listed);
  return (IsTargetAgainstUnfree(e, n) && o->IsMeshed() && !other) ||
         (IsConflict(e, ignoreShape) && (o->IsMeshed() || other));
}

bool ShapeObstructs(mgr_MGEdge const* e, mgr_MGNode const* n, Flags const& listed) {
  mgr_MGNode const* o = e->Other(n);
  return o && IsShapeConflict(e) && (o->IsMeshed() || OtherListed(e, n, listed));
}

mms_MRBasicSweep2D* CurrentSweep(mgr_MGNode const* n) {
  mgr_MeshTechBucket const* c = n->CurrentCandidate();
  return c && c->IsSwept() ? mgr_SweptRegion(c->region) : nullptr;
}

}  // namespace

// ---- compatibility and conflicts

bool mgr_MeshabilityGraph::IsCompatible(bool ignoreShape) const {
  for (auto const& n : nodes_) {
    if (!n->Cell()) Fail(kGlobal, __LINE__);
    for (mgr_MGEdge const* e : n->Edges())
      if (IsConflict(e, ignoreShape)) return false;
  }
  return true;
}

bool mgr_MeshabilityGraph::IsCompatible(gml_CellGI const* const* cells, int count, bool ignoreShape) const {
  if (count == NumNodes()) return IsCompatible(ignoreShape);
  std::vector<mgr_MGNode*> listed;
  Flags const inList = ListedFlags(cells, count, &listed, kGlobal);
  for (mgr_MGNode const* n : listed)
    for (mgr_MGEdge const* e : n->Edges())
      if (Obstructs(e, n, inList, ignoreShape)) return false;
  return true;
}

void mgr_MeshabilityGraph::GetIncompatibleInterfaces(std::vector<gml_FaceGI const*>& faces, bool ignoreShape) const {
  FaceAppender out(faces);
  for (auto const& n : nodes_)
    for (mgr_MGEdge const* e : n->Edges())
      if (IsConflict(e, ignoreShape)) out.Add(e->face);
}

void mgr_MeshabilityGraph::GetIncompatibleInterfaces(gml_CellGI const* const* cells, int count,
                                                     std::vector<gml_FaceGI const*>& faces, bool ignoreShape) const {
  if (count == NumNodes()) return GetIncompatibleInterfaces(faces, ignoreShape);
  std::vector<mgr_MGNode*> listed;
  Flags const inList = ListedFlags(cells, count, &listed);
  FaceAppender out(faces);
  for (mgr_MGNode const* n : listed)
    for (mgr_MGEdge const* e : n->Edges())
      if (Obstructs(e, n, inList, ignoreShape)) out.Add(e->face);
}

bool mgr_MeshabilityGraph::HasShapeConflict() const {
  for (auto const& n : nodes_) {
    if (!n->Cell()) Fail(kGlobal, __LINE__);
    for (mgr_MGEdge const* e : n->Edges())
      if (IsShapeConflict(e)) return true;
  }
  return false;
}

bool mgr_MeshabilityGraph::HasShapeConflict(gml_CellGI const* const* cells, int count) const {
  if (count == NumNodes()) return HasShapeConflict();
  std::vector<mgr_MGNode*> listed;
  Flags const inList = ListedFlags(cells, count, &listed, kGlobal);
  for (mgr_MGNode const* n : listed)
    for (mgr_MGEdge const* e : n->Edges())
      if (ShapeObstructs(e, n, inList)) return true;
  return false;
}

void mgr_MeshabilityGraph::GetShapeConflictInterfaces(std::vector<gml_FaceGI const*>& faces) const {
  FaceAppender out(faces);
  for (auto const& n : nodes_)
    for (mgr_MGEdge const* e : n->Edges())
      if (IsShapeConflict(e)) out.Add(e->face);
}

void mgr_MeshabilityGraph::GetShapeConflictInterfaces(gml_CellGI const* const* cells, int count,
                                                      std::vector<gml_FaceGI const*>& faces) const {
  if (count == NumNodes()) return GetShapeConflictInterfaces(faces);
  std::vector<mgr_MGNode*> listed;
  Flags const inList = ListedFlags(cells, count, &listed);
  FaceAppender out(faces);
  for (mgr_MGNode const* n : listed)
    for (mgr_MGEdge const* e : n->Edges())
      if (ShapeObstructs(e, n, inList)) {
        out.Add(e->face);
        break;  // one face per cell
      }
}

bool mgr_MeshabilityGraph::CompatibleWithNgbrs(gml_CellGI const* const* cells, int count,
                                               gml_CellGI const* const* ngbrs, int ngbrCount,
                                               bool ignoreShape) const {
  Flags const isNgbr = ListedFlags(ngbrs, ngbrCount, nullptr);
  std::vector<int> part, partSize;  // computed on first need
  auto onCycle = [&](mgr_MGNode const* n) {
    if (part.empty()) LinkParts(part, partSize);
    int const p = part[IndexOf(n->Cell())];
    return p >= 0 && partSize[std::size_t(p)] >= 2;
  };
  for (int i = 0; i < count; ++i) {
    mgr_MGNode const* n = NodeOf(cells[i]);
    if (!n) continue;
    for (mgr_MGEdge const* e : n->Edges()) {
      mgr_MGNode const* o = e->Other(n);
      if (!OtherListed(e, n, isNgbr)) continue;
      if (IsConflict(e, ignoreShape)) return false;
      if (e->state == mgr_DEPENDENT && e->node0 == n && !onCycle(n)) return false;
      if (IsTargetAgainstUnfree(e, n) && o->IsMeshed()) return false;
    }
  }
  return true;
}

// ---- meshing order

void mgr_MeshabilityGraph::OrderRegionsForMeshing(gml_CellGI const* const* cells, gml_CellGI const** out,
                                                  int count) const {
  std::vector<unsigned char> marked(byCell_.size(), 1);
  auto mark = [&](mgr_MGNode const* n) -> unsigned char& { return marked[IndexOf(n->Cell())]; };
  std::vector<mgr_MGNode*> list;
  list.reserve(std::size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    mgr_MGNode* n = NodeOf(cells[i]);
    if (!n || !mark(n)) Fail(kOrder, __LINE__);
    mark(n) = 0;
    list.push_back(n);
  }
  Flags const inList = ListedFlags(cells, count, nullptr);

  auto sourcesMarked = [&](mgr_MGNode const* n) {
    for (mgr_MGEdge const* e : n->Edges())
      if (e->state == mgr_DEPENDENT && e->node1 == n && e->node0 && !mark(e->node0)) return false;
    return true;
  };
  // Appends, depth first, the unmarked cells that take a face mesh from the
  // node and whose every source is marked.
  struct Frame {
    mgr_MGNode const* node;
    std::size_t edge;
  };
  std::vector<Frame> frames;
  auto appendDependants = [&](mgr_MGNode const* root, std::vector<mgr_MGNode const*>& into) {
    frames.assign(1, Frame{root, 0});
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.edge == f.node->Edges().size()) {
        frames.pop_back();
        continue;
      }
      mgr_MGEdge const* e = f.node->Edges()[f.edge++];
      mgr_MGNode const* d = e->node1;
      if (e->state != mgr_DEPENDENT || e->node0 != f.node || !d || mark(d) || !sourcesMarked(d)) continue;
      mark(d) = 1;
      into.push_back(d);
      frames.push_back(Frame{d, 0});
    }
  };
  auto closeOver = [&](std::vector<mgr_MGNode const*>& seq, std::size_t from) {
    for (std::size_t i = from; i < seq.size(); ++i) appendDependants(seq[i], seq);
  };

  std::vector<mgr_MGNode const*> order;
  order.reserve(list.size());
  for (mgr_MGNode const* n : list) {
    mgr_MeshTechBucket const* c = n->CurrentCandidate();
    if (!mark(n) && c && c->IsMapped()) {
      mark(n) = 1;
      order.push_back(n);
    }
  }
  closeOver(order, 0);

  // Chains of structured cells, those whose sources are not being meshed
  // now first. Both lists are walked once: marks only ever get set.
  std::vector<mgr_MGNode const*> unsourced, any;
  for (mgr_MGNode const* n : list) {
    if (!n->IsStructured()) continue;
    any.push_back(n);
    bool sourced = false;
    for (mgr_MGEdge const* e : n->Edges())
      if (e->state == mgr_DEPENDENT && e->node1 == n && e->node0 && inList[IndexOf(e->node0->Cell())]) sourced = true;
    if (!sourced) unsourced.push_back(n);
  }
  std::size_t const structured = any.size();
  std::size_t nextUnsourced = 0, nextAny = 0;
  std::vector<mgr_MGNode const*> chain;
  while (order.size() < structured) {
    while (nextUnsourced < unsourced.size() && mark(unsourced[nextUnsourced])) ++nextUnsourced;
    while (nextAny < any.size() && mark(any[nextAny])) ++nextAny;
    mgr_MGNode const* start = nextUnsourced < unsourced.size() ? unsourced[nextUnsourced]
                              : nextAny < any.size()           ? any[nextAny]
                                                               : nullptr;
    if (!start) Fail(kOrder, __LINE__);
    mark(start) = 1;
    chain.assign(1, start);
    closeOver(chain, 0);
    // A chain that ends on a meshed cell and starts on none is meshed from
    // its end.
    bool reverse = chain.size() >= 2;
    for (std::size_t i = 0; reverse && i < chain.size(); ++i) {
      mms_MRBasicSweep2D const* r = CurrentSweep(chain[i]);
      reverse = r && mgr_NumSourceFaces(r) == 1;
    }
    if (reverse) {
      mgr_MGNode const* before = NeighbourAcross(chain.front(), CurrentSweep(chain.front())->SourceFaces()->Face(0));
      gml_FaceGI const* end = mgr_FirstTargetFace(CurrentSweep(chain.back()));
      mgr_MGNode const* after = end ? NeighbourAcross(chain.back(), end) : nullptr;
      reverse = !(before && before->IsMeshed()) && after && after->IsMeshed();
    }
    if (reverse)
      order.insert(order.end(), chain.rbegin(), chain.rend());
    else
      order.insert(order.end(), chain.begin(), chain.end());
  }

  for (mgr_MGNode const* n : list)
    if (!mark(n) && mms_GetAllowStructAlg(n->Cell()) == 1) {
      mark(n) = 1;
      order.push_back(n);
    }
  for (mgr_MGNode const* n : list)
    if (!mark(n)) {
      mark(n) = 1;
      order.push_back(n);
    }
  if (order.size() != list.size()) Fail(kOrder, __LINE__);
  for (std::size_t i = 0; i < order.size(); ++i) out[i] = order[i]->Cell();
}

void mgr_MeshabilityGraph::GetFacesToAutoPartition(gml_CellGI const* cell,
                                                   gml_GeometricComponent const* const* components, int count,
                                                   std::vector<gml_FaceGI const*>& faces) const {
  mgr_MGNode const* n = NodeOf(cell);
  if (!n) Fail(kAutoPartition, __LINE__);
  if (!n->IsStructured()) return;
  mgr_MeshTechBucket const* c = n->CurrentCandidate();
  if (!c || c->IsMapped()) return;
  mms_MRBasicSweep2D const* r = CurrentSweep(n);
  if (!r || !r->SourceFaces()) return;
  bool const restricted = count != NumNodes();
  auto among = [&](gml_CellGI const* x) {
    for (int i = 0; i < count; ++i)
      if (components[i] == x) return true;
    return false;
  };
  for (gml_FaceGI const* g : r->SourceFaces()->Faces()) {
    mgr_MGEdge const* e = nullptr;
    for (mgr_MGEdge const* x : n->Edges())
      if (x->face == g && x->state == mgr_DEPENDENT) {
        e = x;
        break;
      }
    if (!e || e->node1 != n || !e->node0) continue;
    mgr_MeshTechBucket const* c0 = e->node0->CurrentCandidate();
    if (c0 && c0->IsMapped()) continue;
    if (restricted && !among(e->node0->Cell())) continue;
    faces.push_back(g);
  }
}

// ---- active choices

int mgr_MeshabilityGraph::GetActiveTechnique(gml_CellGI const* cell) const {
  mgr_MGNode const* n = NodeOf(cell);
  return n ? n->CurrentTechnique() : 0;
}

bool mgr_MeshabilityGraph::KeepsAuxiliaryGeometry(gml_GeometricComponent const* const* components, int count) const {
  for (int i = 0; i < count; ++i) {
    gml_GeometricComponent const* gc = components[i];
    if (!gc || gc->Kind() != gml_CellKind) continue;
    mgr_MGNode const* n = NodeOf(static_cast<gml_CellGI const*>(gc));
    if (n && !n->KeepsAuxiliaryGeometry(*this)) return false;
  }
  return true;
}

bool mgr_MeshabilityGraph::IsValidSweepPath(gml_CellGI const* cell, gml_CoedgeGI const* coedge) {
  mgr_MGNode* n = NodeOf(cell);
  return n && n->HasValidSweepPath(coedge);
}

// ---- helpers

std::vector<unsigned char> mgr_MeshabilityGraph::ListedFlags(gml_CellGI const* const* cells, int count,
                                                              std::vector<mgr_MGNode*>* nodes,
                                                              char const* missing) const {
  for (int i = 0; missing && i < count; ++i)
    if (!NodeOf(cells[i])) Fail(missing, __LINE__);
  std::vector<unsigned char> flags(byCell_.size(), 0);
  for (int i = 0; i < count; ++i) {
    mgr_MGNode* n = NodeOf(cells[i]);
    if (!n) continue;
    unsigned char& f = flags[IndexOf(n->Cell())];
    if (nodes && !f) nodes->push_back(n);
    f = 1;
  }
  return flags;
}
