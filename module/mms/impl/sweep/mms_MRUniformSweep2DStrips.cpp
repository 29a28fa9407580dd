// Side strips and swept discrete vertices of a uniform sweep: the source
// and last-layer nodes and elements along the end curves of every side
// face, and the nodes of the swept mesh that lie on the cell's vertices.
#include <algorithm>
#include <unordered_set>

#include "dns_Density.h"
#include "mms_MRUniformSweep2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void ThrowVertexError() {
  NEX_THROW(mut_MesException(atr_String("mms_MRUniformSweep2D:Error: failed to set discrete vertices"), false));
}

}  // namespace

int mms_MRUniformSweep2D::LayerNodeImage(int s, int layer, int a, unsigned const* offsets, char const* shared) {
  if (shared && shared[s]) return s;
  return s + int(offsets[s]) + a * (layer - 1);
}

// Strip curves.

void mms_MRUniformSweep2D::BuildSideStrips() {
  if (!sideStrips_.empty() || !sideFaces_) return;
  sideStrips_.resize(std::size_t(sideFaces_->NumFaces()));
  for (std::size_t i = 0; i < sideStrips_.size(); ++i) SetSideStripCurves(sideStrips_[i], int(i));
}

void mms_MRUniformSweep2D::SetSideStripCurves(mms_SideFaceStrip& strip, int index) {
  strip._sideIndex = index;
  gml_FaceGI const* face = sideFaces_->Face(index);
  if (face->Loops().size() == 1)
    SetOneLoopStripCurves(face, strip);
  else
    SetRingStripCurves(face, strip);
}

void mms_MRUniformSweep2D::SetOneLoopStripCurves(gml_FaceGI const* face, mms_SideFaceStrip& strip) {
  auto const& loop = face->Loops()[0]->Coedges();
  int const n = int(loop.size());
  if (n == 0) return;
  auto at = [&](int i) { return loop[std::size_t(((i % n) + n) % n)]; };
  auto onSource = [&](int i) { return sourceFaces_ && sourceFaces_->IsBoundaryEdge(at(i)); };
  auto onTarget = [&](int i) { return targetFaces_ && targetFaces_->IsBoundaryEdge(at(i)); };
  // The anchor: a coedge off the source, reached backwards from the first.
  int anchor = 0;
  if (onSource(0)) {
    int steps = 0;
    while (steps < n && onSource(anchor)) {
      --anchor;
      ++steps;
    }
    if (steps == n) NEX_THROW(mut_MesException(atr_String("mms_MRUniformSweep2D:Error: failed to set discrete coedge"), false));
  }
  strip._sourceCurve = msh_PolyCurve();
  strip._targetCurve = msh_PolyCurve();
  int first = anchor + 1;
  while (first < anchor + n && !onSource(first)) ++first;
  if (first == anchor + n) return;
  int next = first;
  while (next < first + n && onSource(next)) strip._sourceCurve.Append(at(next++), true);
  // The target chain, between the end of the source chain and its start.
  int const stop = first + n;
  int k = next;
  while (k < stop && !onTarget(k)) ++k;
  while (k < stop && onTarget(k)) strip._targetCurve.Append(at(k++), true);
}

void mms_MRUniformSweep2D::SetRingStripCurves(gml_FaceGI const* face, mms_SideFaceStrip& strip) {
  auto whole = [](gml_LoopGI const* loop) {
    msh_PolyCurve curve;
    for (gml_CoedgeGI const* c : loop->Coedges()) curve.Append(c, true);
    return curve;
  };
  msh_PolyCurve first = whole(face->Loops()[0]), second = whole(face->Loops()[1]);
  bool const firstOnSource =
      !first.IsEmpty() && sourceFaces_ && sourceFaces_->IsBoundaryEdge(first.GetCoedge(0));
  strip._sourceCurve = firstOnSource ? first : second;
  strip._targetCurve = firstOnSource ? second : first;
}

// Strips.

void mms_MRUniformSweep2D::BuildSideFaceStrips(msh_Mesh* source, msh_Mesh* swept, int a, unsigned const* offsets,
                                               char const* shared) {
  if (sideStrips_.empty()) BuildSideStrips();
  for (mms_SideFaceStrip& strip : sideStrips_) BuildSideFaceStrip(source, swept, a, offsets, shared, strip);
}

msh_DCoedge* mms_MRUniformSweep2D::FindDiscreteCoedge(msh_Mesh const* mesh, gml_CoedgeGI const* coedge) {
  if (msh_DCoedge* d = mesh->GetDiscreteCoedge(coedge)) return d;
  for (gml_CoedgeGI const* c : coedge->Edge()->Coedges())
    if (msh_DCoedge* d = mesh->GetDiscreteCoedge(c)) return d;
  return nullptr;
}

void mms_MRUniformSweep2D::BuildSideFaceStrip(msh_Mesh* source, msh_Mesh* swept, int a, unsigned const* offsets,
                                              char const* shared, mms_SideFaceStrip& strip) {
  msh_PolyCurve const& curve = strip._sourceCurve;
  if (curve.IsEmpty()) return;
  strip._sourceNodes.clear();
  strip._sourceElements.clear();
  strip._sourceEdgeNumbers.clear();
  std::vector<msh_DCoedge*> discrete;
  discrete.reserve(std::size_t(curve.NumCoedges()));
  std::size_t elements = 0;
  for (int k = 0; k < curve.NumCoedges(); ++k) {
    msh_DCoedge* d = FindDiscreteCoedge(source, curve.GetCoedge(k));
    if (!d || d->Nodes().size() != d->Elements().size() + 1)
      NEX_THROW(mut_MesException(atr_String("mms_MRUniformSweep2D:Error: failed to set discrete coedge"), false));
    if (d->EdgeCodes().size() != d->Elements().size()) d->ResetEdgeCodes(source->ConstGetElementData());
    elements += d->Elements().size();
    discrete.push_back(d);
  }
  strip._sourceNodes.reserve(elements + 1);
  strip._sourceElements.reserve(elements);
  strip._sourceEdgeNumbers.reserve(elements);
  int last = 0;
  for (int k = 0; k < curve.NumCoedges(); ++k) {
    gml_CoedgeGI const* c = curve.GetCoedge(k);
    msh_DCoedge const* d = discrete[std::size_t(k)];
    bool const sameStart = d->GCoedge()->StartVertex() == c->StartVertex();
    bool const forwards = curve.Orientation(k) == sameStart;
    int const m = int(d->Elements().size());
    auto edgeNumber = [&](int i) {
      int code = d->EdgeCodes()[std::size_t(i)];
      return static_cast<unsigned char>(code < 0 ? -code : code);
    };
    if (forwards) {
      for (int i = 0; i < m; ++i) {
        strip._sourceNodes.push_back(d->Nodes()[std::size_t(i)]);
        strip._sourceElements.push_back(d->Elements()[std::size_t(i)]);
        strip._sourceEdgeNumbers.push_back(edgeNumber(i));
      }
      last = d->Nodes().back();
    } else {
      for (int i = m - 1; i >= 0; --i) {
        strip._sourceNodes.push_back(d->Nodes()[std::size_t(i) + 1]);
        strip._sourceElements.push_back(d->Elements()[std::size_t(i)]);
        strip._sourceEdgeNumbers.push_back(edgeNumber(i));
      }
      last = d->Nodes().front();
    }
  }
  strip._sourceNodes.push_back(last);
  strip._numElements = int(elements);
  strip._numNodes = int(elements) + 1;
  SetTargetStrip(strip, source, a, offsets, shared);
  gml_VertexGI const* t = FindTargetOfSource(curve.StartVertex());
  if (!t || strip._targetCurve.IsEmpty() || t != strip._targetCurve.StartVertex()) RotateClosedTargetStrip(strip, swept);
}

void mms_MRUniformSweep2D::SetTargetStrip(mms_SideFaceStrip& strip, msh_Mesh* source, int a, unsigned const* offsets,
                                          char const* shared) {
  int const n = pathDensity_;
  int const m = strip._numElements;
  int const numElements = source->NumElements();
  bme_ElementData const& elements = source->ConstGetElementData();
  std::size_t const count = static_cast<std::size_t>(m);
  std::vector<int> nodes(count + 1), elems(count);
  std::vector<unsigned char> edges(count);
  for (int i = 0; i <= m; ++i)
    nodes[std::size_t(i)] = LayerNodeImage(strip._sourceNodes[std::size_t(m - i)], n, a, offsets, shared);
  for (int i = 0; i < m; ++i) {
    int const e = strip._sourceElements[std::size_t(m - 1 - i)];
    elems[std::size_t(i)] = LayerElementImage(e, n - 1, numElements);
    edges[std::size_t(i)] =
        static_cast<unsigned char>(strip._sourceEdgeNumbers[std::size_t(m - 1 - i)] + elements.Topology(e).NumCorners());
  }
  msh_PolyCurve const& curve = strip._sourceCurve;
  if (curve.NumCoedges() == 1 && curve.GetCoedge(0)->StartVertex() == curve.GetCoedge(0)->EndVertex() &&
      !curve.GetCoedge(0)->Sense()) {
    std::reverse(nodes.begin(), nodes.end());
    std::reverse(elems.begin(), elems.end());
    std::reverse(edges.begin(), edges.end());
  }
  strip._targetNodes = std::move(nodes);
  strip._targetElements = std::move(elems);
  strip._targetEdgeNumbers = std::move(edges);
}

void mms_MRUniformSweep2D::RotateClosedTargetStrip(mms_SideFaceStrip& strip, msh_Mesh* swept) {
  msh_PolyCurve const& curve = strip._targetCurve;
  if (curve.IsEmpty() || curve.StartVertex() != curve.EndVertex()) return;
  int const m = strip._numElements;
  if (m < 1 || int(strip._targetNodes.size()) != m + 1) return;
  gsl_Point const v = curve.StartVertex()->Point();
  bme_NodeData const& nodes = swept->ConstGetNodeData();
  auto squared = [&](int node) {
    double const* p = nodes.Coords(node);
    double dx = p[0] - v.X(), dy = p[1] - v.Y(), dz = p[2] - v.Z();
    return dx * dx + dy * dy + dz * dz;
  };
  int r = 0;
  double best = squared(strip._targetNodes[0]);
  for (int i = 1; i <= m; ++i) {
    double d = squared(strip._targetNodes[std::size_t(i)]);
    if (d < best) {
      best = d;
      r = i;
    }
  }
  if (r == 0) return;
  std::vector<int> rotatedNodes;
  rotatedNodes.reserve(std::size_t(m) + 1);
  for (int i = r; i <= m; ++i) rotatedNodes.push_back(strip._targetNodes[std::size_t(i)]);
  for (int i = 1; i < r; ++i) rotatedNodes.push_back(strip._targetNodes[std::size_t(i)]);
  rotatedNodes.push_back(rotatedNodes.front());
  std::rotate(strip._targetElements.begin(), strip._targetElements.begin() + r, strip._targetElements.end());
  std::rotate(strip._targetEdgeNumbers.begin(), strip._targetEdgeNumbers.begin() + r, strip._targetEdgeNumbers.end());
  strip._targetNodes = std::move(rotatedNodes);
}

// Swept discrete vertices.

std::unique_ptr<msh_DVertexArray> mms_MRUniformSweep2D::BuildSweptDiscreteVertices(msh_Mesh* swept, msh_Mesh* source,
                                                                                   int a, unsigned const* offsets,
                                                                                   char const* shared) {
  auto array = std::make_unique<msh_DVertexArray>();
  std::unordered_set<gml_VertexGI const*> placed;
  if (msh_DVertexArray const* dvl = source->Dvl())
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex const& d = dvl->Get(i);
      array->Append(std::make_unique<msh_DVertex>(d.NodeIndex(), d.GVertex()));
      placed.insert(d.GVertex());
    }
  int const n = pathDensity_;
  auto isChainEnd = [this](int side, gml_VertexGI const* v) {
    for (std::size_t slot : {2 * std::size_t(side), 2 * std::size_t(side) + 1}) {
      msh_PolyCurve const* chain = slot < pathChains_.size() ? pathChains_[slot].get() : nullptr;
      if (chain && !chain->IsEmpty() && (chain->StartVertex() == v || chain->EndVertex() == v)) return true;
    }
    return false;
  };
  for (std::size_t entry = 0; entry < vertexMap_.size(); ++entry) {
    mms_SweepVertexPair const& pair = vertexMap_[entry];
    if (pair._target == pair._source) continue;
    if (pair._source && isChainEnd(pair._sideIndex, pair._target)) {
      msh_DVertex const* d = source->GetDiscreteVertex(pair._source);
      if (!d) ThrowVertexError();
      int const s = d->NodeIndex();
      if (shared && shared[s]) continue;
      array->Append(std::make_unique<msh_DVertex>(LayerNodeImage(s, n, a, offsets, shared), pair._target));
    } else {
      array->Append(PlaceNodeOnSideVertex(source, swept, int(entry), a, offsets));
    }
    placed.insert(pair._target);
  }
  // Inner vertices of the path chains, layer by layer from the source end.
  for (auto const& chain : pathChains_) {
    if (!chain || chain->NumCoedges() < 2) continue;
    bool const fromStart = IsSourceVertex(chain->StartVertex());
    gml_VertexGI const* end = fromStart ? chain->StartVertex() : chain->EndVertex();
    msh_DVertex const* d = source->GetDiscreteVertex(end);
    if (!d) ThrowVertexError();
    int const s = d->NodeIndex();
    int const count = chain->NumCoedges();
    int sum = 0;
    for (int step = 0; step < count; ++step) {
      int const k = fromStart ? step : count - 1 - step;
      gml_CoedgeGI const* c = chain->GetCoedge(k);
      dns_EdgeDensity const* density = dns_GetDensity(c);
      if (!density) ThrowVertexError();
      sum += density->IntproNumElem();
      bool const alongCoedge = chain->Orientation(k) == fromStart;
      gml_VertexGI const* far = alongCoedge ? c->EndVertex() : c->StartVertex();
      if (placed.count(far)) continue;
      array->Append(std::make_unique<msh_DVertex>(LayerNodeImage(s, sum, a, offsets, shared), far));
      placed.insert(far);
    }
  }
  // Vertices inside side faces must have nodes of their own.
  std::unordered_set<int> sideNodes;
  for (mms_SweepVertexPair const& pair : vertexMap_)
    if (!pair._source && !sideNodes.insert(pair._node).second) ThrowVertexError();
  return array;
}

std::unique_ptr<msh_DVertex> mms_MRUniformSweep2D::PlaceNodeOnSideVertex(msh_Mesh* /*source*/, msh_Mesh* swept,
                                                                         int entry, int /*a*/,
                                                                         unsigned const* /*offsets*/) {
  mms_SweepVertexPair& pair = vertexMap_[std::size_t(entry)];
  if (pair._sideIndex < 0 || std::size_t(pair._sideIndex) >= sideStrips_.size()) ThrowVertexError();
  mms_SideFaceStrip const& strip = sideStrips_[std::size_t(pair._sideIndex)];
  msh_PolyCurve const& curve = strip._targetCurve;
  int k = -1, sum = 0;
  for (int i = 0; i < curve.NumCoedges(); ++i) {
    gml_CoedgeGI const* c = curve.GetCoedge(i);
    dns_EdgeDensity const* density = dns_GetDensity(c);
    if (!density) ThrowVertexError();
    sum += density->IntproNumElem();
    if ((curve.Orientation(i) ? c->EndVertex() : c->StartVertex()) == pair._target) {
      k = sum;
      break;
    }
  }
  int const last = int(strip._targetNodes.size()) - 1;
  if (k < 0 || k > last) ThrowVertexError();
  int const c = strip._targetNodes[std::size_t(k)];
  bme_NodeData& nodes = swept->GetNodeData();
  double const* p = nodes.Coords(c);
  gsl_Point const former(p[0], p[1], p[2]);
  gsl_Point const t = pair._target->Point();
  double const move = former.SquareDistance(t);
  nodes.SetCoords(c, t.X(), t.Y(), t.Z());
  pair._node = c;
  auto squared = [&](int i) {
    double const* q = nodes.Coords(strip._targetNodes[std::size_t(i)]);
    return former.SquareDistance(gsl_Point(q[0], q[1], q[2]));
  };
  double nearest = -1.0;
  if (k > 0) nearest = squared(k - 1);
  int const after = k < last ? k + 1 : (last >= 1 ? 1 : -1);
  if (after >= 0) {
    double d = squared(after);
    if (nearest < 0.0 || d < nearest) nearest = d;
  }
  if (nearest >= 0.0) {
    if (move > 0.5 * nearest) pair._movedFar = true;
    if (move > nearest) needsSmoothing_ = true;
  }
  return std::make_unique<msh_DVertex>(c, pair._target);
}
