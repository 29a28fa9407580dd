// Discrete topology of the revolved mesh: the discrete vertices, coedges,
// faces and cell that tie it to the cell. A revolution with end faces is
// tied as the uniform sweep ties its mesh, the nodes on the axis being the
// shared ones; a full revolution has closed circular paths and meridian
// side faces of its own; at the axis the collapsed edges and faces of the
// wedges are renumbered.
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "atr_Translate.h"
#include "dns_Density.h"
#include "gml_StrLine.h"
#include "mms_DiscreteBuilders.h"
#include "mms_MRRevolve2D.h"
#include "msh_NodeProjection.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void Fail(char const* message) { NEX_THROW(mut_MesException(atr_Translate(message), false)); }

char const* const kNoVertex = "mms_MRRevolve2D:Error: failed to build discrete vertex";
char const* const kBadSeeds = "mms_MRRevolve2D:Error: inconsistent seeds on sweep paths.";
char const* const kNoCell = "mms_MRRevolve2D:Error: failed to locate discrete cell";
char const* const kNoFace = "mms_MRRevolve2D:Error: failed to create Discrete Face";

int ElementCount(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* density = dns_GetDensity(coedge);
  return density ? density->IntproNumElem() : 0;
}

gsl_Point PointOf(bme_NodeData const& nodes, int node) {
  double const* p = nodes.Coords(node);
  return {p[0], p[1], p[2]};
}

void RaiseKind(bme_NodeData& nodes, int node, unsigned char kind) {
  if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, kind);
}

// The model component a component of the auxiliary model was copied from,
// or the component itself.
template <class T>
T const* OriginalOf(T const* gc) {
  if (!gc) return nullptr;
  T const* original = gml_Cast<T>(gc->PtrOriginalGC());
  return original ? original : gc;
}

// One piece of a source coedge: its nodes, elements and edge codes.
struct CoedgePiece {
  std::vector<int> nodes, elements;
  std::vector<signed char> codes;
  void Reverse() {
    std::reverse(nodes.begin(), nodes.end());
    std::reverse(elements.begin(), elements.end());
    std::reverse(codes.begin(), codes.end());
    for (signed char& code : codes) code = static_cast<signed char>(-code);
  }
};

// Joins the piece to either end of the chain where they share an end node,
// turning it over as needed; false when they share none.
bool JoinPiece(CoedgePiece& chain, CoedgePiece& piece) {
  if (piece.nodes.empty()) return true;
  bool const atBack = piece.nodes.front() == chain.nodes.back() || piece.nodes.back() == chain.nodes.back();
  bool const atFront = piece.nodes.front() == chain.nodes.front() || piece.nodes.back() == chain.nodes.front();
  if (atBack) {
    if (piece.nodes.front() != chain.nodes.back()) piece.Reverse();
    chain.nodes.insert(chain.nodes.end(), piece.nodes.begin() + 1, piece.nodes.end());
    chain.elements.insert(chain.elements.end(), piece.elements.begin(), piece.elements.end());
    chain.codes.insert(chain.codes.end(), piece.codes.begin(), piece.codes.end());
    return true;
  }
  if (atFront) {
    if (piece.nodes.back() != chain.nodes.front()) piece.Reverse();
    chain.nodes.insert(chain.nodes.begin(), piece.nodes.begin(), piece.nodes.end() - 1);
    chain.elements.insert(chain.elements.begin(), piece.elements.begin(), piece.elements.end());
    chain.codes.insert(chain.codes.begin(), piece.codes.begin(), piece.codes.end());
    return true;
  }
  return false;
}

// A closed chain turned to start and end at the node on its vertex.
void StartAtVertex(CoedgePiece& chain, bme_NodeData const& nodes, gml_VertexGI const* vertex) {
  if (!vertex) return;
  gsl_Point const at = vertex->Point();
  std::size_t const m = chain.elements.size();
  std::size_t best = 0;
  double nearest = PointOf(nodes, chain.nodes[0]).SquareDistance(at);
  for (std::size_t k = 1; k < m; ++k) {
    double const d = PointOf(nodes, chain.nodes[k]).SquareDistance(at);
    if (d < nearest) nearest = d, best = k;
  }
  if (best == 0) return;
  chain.nodes.pop_back();
  std::rotate(chain.nodes.begin(), chain.nodes.begin() + std::ptrdiff_t(best), chain.nodes.end());
  chain.nodes.push_back(chain.nodes.front());
  std::rotate(chain.elements.begin(), chain.elements.begin() + std::ptrdiff_t(best), chain.elements.end());
  std::rotate(chain.codes.begin(), chain.codes.begin() + std::ptrdiff_t(best), chain.codes.end());
}

// The source's discrete coedges joined into one per edge of the model they
// lie on, at their shared end nodes, whatever order the pieces come in (a
// closed edge cut into pieces closes on its first node); pieces of cuts
// (no original) go.
std::unique_ptr<msh_DCoedgeArray> WholeEdgeCoedges(msh_Mesh const* source) {
  auto whole = std::make_unique<msh_DCoedgeArray>();
  msh_DCoedgeArray const* pieces = source->Dcel();
  if (!pieces) return whole;
  std::vector<gml_CoedgeGI const*> originals;
  std::unordered_map<gml_EdgeGI const*, std::vector<CoedgePiece>> byEdge;
  for (int i = 0; i < pieces->NumDEntities(); ++i) {
    msh_DCoedge const& piece = pieces->Get(i);
    gml_CoedgeGI const* c = piece.GCoedge();
    if (!c || piece.Nodes().size() < 2) continue;
    // A piece of the cut lies on an edge of the model without lying on a
    // coedge of it: it takes the edge's first coedge.
    gml_CoedgeGI const* original = gml_Cast<gml_CoedgeGI>(c->PtrOriginalGC());
    if (!original)
      if (auto const* edge = gml_Cast<gml_EdgeGI>(c->Edge()->PtrOriginalGC()))
        original = edge->Coedges().empty() ? nullptr : edge->Coedges().front();
    if (!original) continue;
    auto& list = byEdge[original->Edge()];
    if (list.empty()) originals.push_back(original);
    CoedgePiece p{piece.Nodes(), piece.Elements(), piece.EdgeCodes()};
    p.codes.resize(p.elements.size(), 0);
    list.push_back(std::move(p));
  }
  for (gml_CoedgeGI const* original : originals) {
    std::vector<CoedgePiece>& list = byEdge[original->Edge()];
    CoedgePiece chain = std::move(list.front());
    std::vector<bool> joined(list.size(), false);
    joined[0] = true;
    // A few pieces an edge: join them in passes until none is left or
    // none touches the chain.
    for (bool progress = true; progress;) {
      progress = false;
      for (std::size_t k = 1; k < list.size(); ++k)
        if (!joined[k] && chain.nodes.front() != chain.nodes.back() && JoinPiece(chain, list[k]))
          joined[k] = progress = true;
    }
    if (chain.nodes.size() > 2 && chain.nodes.front() == chain.nodes.back())
      StartAtVertex(chain, source->ConstGetNodeData(), original->StartVertex());
    msh_DCoedge* made = whole->Append(std::make_unique<msh_DCoedge>(original));
    made->Nodes() = std::move(chain.nodes);
    made->Elements() = std::move(chain.elements);
    made->EdgeCodes() = std::move(chain.codes);
    // A closed circle runs with its coedge, as every closed discrete
    // coedge does.
    if (made->Nodes().front() == made->Nodes().back() &&
        !mms_MRUniformSweep2D::NodesInIncreasingParam(source->ConstGetNodeData(), original, made->Nodes()))
      mms_MRUniformSweep2D::InvertDiscreteCoedge(*made);
  }
  return whole;
}

// Whether the code names an edge of the element joining the two nodes.
bool NamesEdge(bme_ElementData const& data, int element, signed char code, int a, int b) {
  if (element < 0 || element >= data.NumElements()) return false;
  shp_Topology const& topology = data.Topology(element);
  int const edge = std::abs(int(code));
  if (edge < 1 || edge > topology.NumEdges()) return false;
  unsigned char const* ends = topology.EdgeNodes(edge - 1);
  int const* c = data.Connectivity(element);
  return (c[ends[0]] == a && c[ends[1]] == b) || (c[ends[0]] == b && c[ends[1]] == a);
}

// A source coedge copied onto the solids keeps the source elements' edge
// numbers; where an element was turned over (the second layer first) that
// number is another edge of the solid: each code that names no edge
// joining the segment's nodes is replaced by the one that does.
void MatchCodesToSolids(msh_DCoedge& d, bme_ElementData const& data) {
  std::vector<int> const& nodes = d.Nodes();
  std::vector<int> const& elements = d.Elements();
  std::vector<signed char>& codes = d.EdgeCodes();
  codes.resize(elements.size(), 0);
  for (std::size_t k = 0; k < elements.size() && k + 1 < nodes.size(); ++k) {
    int const element = elements[k], a = nodes[k], b = nodes[k + 1];
    if (NamesEdge(data, element, codes[k], a, b) || element < 0 || element >= data.NumElements()) continue;
    shp_Topology const& topology = data.Topology(element);
    int const* c = data.Connectivity(element);
    for (int edge = 0; edge < topology.NumEdges(); ++edge) {
      unsigned char const* ends = topology.EdgeNodes(edge);
      if (c[ends[0]] == a && c[ends[1]] == b) codes[k] = static_cast<signed char>(edge + 1);
      if (c[ends[0]] == b && c[ends[1]] == a) codes[k] = static_cast<signed char>(-(edge + 1));
    }
  }
}

}  // namespace

struct mms_MRRevolve2D::Layers {
  msh_Mesh* mesh;
  msh_Mesh2D* source;
  int t;
  char const* onAxis;
  unsigned const* offsets;
  char const* elementOnAxis;
  int n;  // source nodes
  int E;  // source elements
  // Full revolution: the source's discrete coedges on the whole edges, and
  // the source discrete vertices by the model vertex they lie on.
  std::unique_ptr<msh_DCoedgeArray> whole;
  std::unordered_map<gml_VertexGI const*, msh_DVertex const*> sourceVertices;

  // s(k); the axis nodes and layer 0 are the source nodes.
  int Image(int s, int k) const {
    if (k == 0 || onAxis[s]) return s;
    return int(unsigned(s) + offsets[s] + unsigned(k - 1) * unsigned(t));
  }
  bool OnAxis(int node) const { return node >= 0 && node < n && onAxis[node]; }
  msh_DVertex const* SourceVertex(gml_VertexGI const* v) const {
    auto it = sourceVertices.find(v);
    return it == sourceVertices.end() ? nullptr : it->second;
  }
  std::unordered_map<gml_EdgeGI const*, msh_DCoedge const*> wholeByEdge;
  msh_DCoedge const* WholeCoedge(gml_EdgeGI const* edge) const {
    auto it = wholeByEdge.find(edge);
    return it == wholeByEdge.end() ? nullptr : it->second;
  }
};

void mms_MRRevolve2D::BuildRevolvedDiscreteTopology(msh_Mesh* mesh, msh_Mesh2D* source, unsigned t,
                                                    char const* onAxis, unsigned const* offsets,
                                                    char const* elementOnAxis) {
  Layers layers{mesh, source, int(t), onAxis, offsets, elementOnAxis, source->NumNodes(), source->NumElements(), {}, {}, {}};
  // The source faces may have been turned to face the revolution after
  // their edge codes were set.
  if (msh_DCoedgeArray* coedges = source->Dcel())
    for (int i = 0; i < coedges->NumDEntities(); ++i) coedges->Get(i).ResetEdgeCodes(source->ConstGetElementData());
  ClearSweptMeshIndex();
  if (!fullRevolution_) BuildSideFaceStrips(source, mesh, layers.t, offsets, onAxis);
  for (mms_SweepVertexPair& pair : vertexMap_) pair._movedFar = false;
  if (fullRevolution_) {
    layers.whole = WholeEdgeCoedges(source);
    for (int i = 0; i < layers.whole->NumDEntities(); ++i)
      layers.wholeByEdge.emplace(layers.whole->Get(i).GCoedge()->Edge(), &layers.whole->Get(i));
    if (msh_DVertexArray const* dvl = source->Dvl())
      for (int i = 0; i < dvl->NumDEntities(); ++i)
        layers.sourceVertices.emplace(OriginalOf(dvl->Get(i).GVertex()), &dvl->Get(i));
  }
  BuildRevolvedDiscreteVertices(layers);
  BuildRevolvedDiscreteCoedges(layers);
  BuildRevolvedDiscreteFaces(layers);
  if (mesh->TypeId() == msh_Mesh3D::ClassTypeId) mms_BuildDiscreteCell(cell_, static_cast<msh_Mesh3D*>(mesh));
  ClearSweptMeshIndex();
  for (mms_SideFaceStrip& strip : sideStrips_) {
    strip._sourceNodes.clear();
    strip._sourceElements.clear();
    strip._sourceEdgeNumbers.clear();
  }
}

// ---- vertices

void mms_MRRevolve2D::BuildRevolvedDiscreteVertices(Layers const& layers) {
  std::unique_ptr<msh_DVertexArray> vertices;
  if (fullRevolution_) {
    vertices = std::make_unique<msh_DVertexArray>();
    BuildFullRevolutionDiscreteVertices(layers, vertices.get());
  } else {
    vertices = BuildSweptDiscreteVertices(layers.mesh, layers.source, layers.t, layers.offsets, layers.onAxis);
  }
  bme_NodeData& nodes = layers.mesh->GetNodeData();
  for (int i = 0; i < vertices->NumDEntities(); ++i) nodes.SetKind(vertices->Get(i).NodeIndex(), 3);
  layers.mesh->SetDvl(std::move(vertices));
}

void mms_MRRevolve2D::BuildFullRevolutionDiscreteVertices(Layers const& layers, msh_DVertexArray* vertices) {
  std::unordered_set<gml_VertexGI const*> made;
  for (gml_FaceGI const* f : cell_->Faces())
    for (gml_VertexGI const* v : f->Vertices()) {
      if (made.count(v)) continue;
      if (msh_DVertex const* d = layers.SourceVertex(v)) {
        vertices->Append(std::make_unique<msh_DVertex>(d->NodeIndex(), v));
        made.insert(v);
      }
    }
  for (std::size_t p = 0; p < pathChains_.size(); ++p) {
    msh_PolyCurve const* chain = pathChains_[p].get();
    if (!chain || chain->NumCoedges() < 2) continue;
    msh_DVertex const* start = layers.SourceVertex(chain->StartVertex());
    if (!start) Fail(kNoVertex);
    int const s = start->NodeIndex();
    int const count = chain->NumCoedges();
    bool const forward = p < pathChainSenses_.size() ? bool(pathChainSenses_[p]) : true;
    gml_VertexGI const* at = chain->StartVertex();
    int h = 0;
    // The circle's last vertex is its first: the walk stops a coedge short.
    for (int step = 0; step + 1 < count; ++step) {
      gml_CoedgeGI const* c = chain->GetCoedge(forward ? step : count - 1 - step);
      h += ElementCount(c);
      gml_VertexGI const* far = c->StartVertex() == at ? c->EndVertex() : c->StartVertex();
      at = far;
      if (made.insert(far).second) vertices->Append(std::make_unique<msh_DVertex>(layers.Image(s, h), far));
    }
  }
}

// ---- coedges

void mms_MRRevolve2D::BuildRevolvedDiscreteCoedges(Layers const& layers) {
  auto coedges = std::make_unique<msh_DCoedgeArray>();
  if (fullRevolution_) {
    CopyWholeEdgeSourceCoedges(layers, coedges.get());
    BuildFullRevolutionPathCoedges(layers, coedges.get());
  } else {
    CopySourceDiscreteCoedges(coedges.get(), layers.source, layers.mesh);
    BuildPathDiscreteCoedges(layers.t, layers.offsets, coedges.get(), layers.source, layers.mesh);
    BuildTargetEdgeCoedges(layers, coedges.get());
  }
  if (touchesAxis_) SetAxisEdgeNumbers(layers, coedges.get());
  bme_NodeData& nodes = layers.mesh->GetNodeData();
  for (int i = 0; i < coedges->NumDEntities(); ++i)
    for (int k : coedges->Get(i).Nodes()) RaiseKind(nodes, k, 2);
  layers.mesh->SetDcel(std::move(coedges));
}

void mms_MRRevolve2D::CopyWholeEdgeSourceCoedges(Layers const& layers, msh_DCoedgeArray* coedges) {
  for (int i = 0; layers.whole && i < layers.whole->NumDEntities(); ++i) {
    msh_DCoedge const& d = layers.whole->Get(i);
    if (touchesAxis_ && gml_CoedgeOnStrLine(d.GCoedge(), *axisPoint_, *axisDirection_, 1.0e-4)) continue;
    auto copy = std::make_unique<msh_DCoedge>(d);
    RenumberSourceIds(copy->Elements(), layers.source, layers.mesh);
    MatchCodesToSolids(*copy, layers.mesh->ConstGetElementData());
    coedges->Append(std::move(copy));
  }
}

void mms_MRRevolve2D::BuildFullRevolutionPathCoedges(Layers const& layers, msh_DCoedgeArray* coedges) {
  if (!PathDensitiesAgree()) Fail(kBadSeeds);
  int longChains = 0;
  for (auto const& chain : pathChains_)
    if (chain && chain->NumCoedges() > 1) ++longChains;
  bool const snapping = longChains > 1;
  int const E = layers.E, t = layers.t;
  bme_ElementData const& sourceElements = layers.source->ConstGetElementData();
  for (std::size_t p = 0; p < pathChains_.size(); ++p) {
    msh_PolyCurve const* chain = pathChains_[p].get();
    if (!chain || chain->IsEmpty()) continue;
    bool const forward = p < pathChainSenses_.size() ? bool(pathChainSenses_[p]) : true;
    gml_VertexGI const* q = forward ? chain->StartVertex() : chain->EndVertex();
    msh_DVertex const* dv = layers.SourceVertex(q);
    if (!dv) Fail(kNoVertex);
    int const count = chain->NumCoedges();
    gml_CoedgeGI const* first = chain->GetCoedge(forward ? 0 : count - 1);
    unsigned position = 0;
    int const element = FindElementAtPathStart(first, dv, layers.source, position);
    int const corners = sourceElements.Topology(element).NumCorners();
    int const edge = (corners == 3 || corners == 4) ? VerticalEdgeNumber(corners, int(position)) : 0;
    if (edge == 0) Fail(kNoCell);
    int const start = dv->NodeIndex();
    int node = start, current = element;
    gml_VertexGI const* at = q;
    bool checkSnap = true;
    for (int step = 0; step < count; ++step) {
      gml_CoedgeGI const* c = chain->GetCoedge(forward ? step : count - 1 - step);
      int const m = ElementCount(c);
      bool const last = step + 1 == count;
      std::vector<int> walk(static_cast<std::size_t>(m) + 1), elements(static_cast<std::size_t>(m));
      walk[0] = node;
      for (int i = 1; i <= m; ++i) {
        int const previous = walk[std::size_t(i) - 1];
        walk[std::size_t(i)] = i == 1 && step == 0 ? int(unsigned(previous) + layers.offsets[previous]) : previous + t;
      }
      if (last && m > 0) walk[std::size_t(m)] = start;  // the circle closes on layer 0
      for (int i = 0; i < m; ++i) elements[std::size_t(i)] = current + i * E;
      node = walk.back();
      current = m > 0 ? elements.back() + E : current;
      bool const against = c->StartVertex() != at;
      at = against ? c->StartVertex() : c->EndVertex();
      if (against) {
        std::reverse(walk.begin(), walk.end());
        std::reverse(elements.begin(), elements.end());
      }
      if (MadeCoedgeOnEdge(coedges, c)) continue;
      std::vector<signed char> const codes(elements.size(), static_cast<signed char>(edge));
      auto dc = std::make_unique<msh_DCoedge>(c);
      dc->SetDataMembers(c, int(walk.size()), int(elements.size()), walk.data(), elements.data(), codes.data());
      RenumberSourceIds(dc->Elements(), layers.source, layers.mesh);
      // A closed circle runs with its coedge, as every closed discrete
      // coedge does.
      if (walk.front() == walk.back() && !NodesInIncreasingParam(layers.mesh->ConstGetNodeData(), c, dc->Nodes()))
        InvertDiscreteCoedge(*dc);
      if (snapping && count > 1 && SnapDiscreteCoedgeNodes(layers.mesh, dc.get(), checkSnap)) checkSnap = false;
      coedges->Append(std::move(dc));
    }
  }
}

void mms_MRRevolve2D::BuildTargetEdgeCoedges(Layers const& layers, msh_DCoedgeArray* coedges) {
  if (!targetFaces_) return;
  std::vector<gml_CoedgeGI const*> kept;
  std::unordered_map<gml_EdgeGI const*, gml_CoedgeGI const*> first;
  for (gml_FaceGI const* face : targetFaces_->Faces())
    for (gml_CoedgeGI const* c : face->Coedges()) {
      auto [it, fresh] = first.emplace(c->Edge(), c);
      if (fresh || (touchesAxis_ && gml_CoedgeOnStrLine(it->second, *axisPoint_, *axisDirection_, 1.0e-4)))
        kept.push_back(c);
    }
  TargetEdgeArgs args;
  args.coedges = coedges;
  args.source = layers.source;
  args.swept = layers.mesh;
  args.shared = layers.onAxis;
  args.offsets = layers.offsets;
  args.a = layers.t;
  for (gml_CoedgeGI const* c : kept) {
    args.coedge = c;
    BuildTargetEdgeCoedge(args);
  }
}

void mms_MRRevolve2D::SetAxisEdgeNumbers(Layers const& layers, msh_DCoedgeArray* coedges) const {
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge& d = coedges->Get(i);
    std::vector<int> const& nodes = d.Nodes();
    std::vector<int> const& elements = d.Elements();
    std::vector<signed char>& codes = d.EdgeCodes();
    if (nodes.size() < 2 || elements.empty()) continue;
    codes.resize(elements.size(), 0);
    // A quadrilateral at the axis became a wedge: an edge number taken
    // from the source element, or from the hexahedron it would have been,
    // names no edge of it.
    for (std::size_t k = 0; k < elements.size() && k + 1 < nodes.size(); ++k)
      if (!NamesEdge(layers.mesh->ConstGetElementData(), elements[k], codes[k], nodes[k], nodes[k + 1]))
        codes[k] = mms_GetWedgeEdgeNumber(layers.mesh, elements[k], nodes[k], nodes[k + 1]);
    if (layers.OnAxis(nodes[0]) && layers.OnAxis(nodes[1])) {
      signed char const code = mms_GetWedgeEdgeNumber(layers.mesh, elements.front(), nodes[0], nodes[1]);
      std::fill(codes.begin(), codes.end(), code);
    } else if (layers.OnAxis(nodes[0])) {
      codes.front() = mms_GetWedgeEdgeNumber(layers.mesh, elements.front(), nodes[0], nodes[1]);
    } else if (layers.OnAxis(nodes.back())) {
      codes.back() = mms_GetWedgeEdgeNumber(layers.mesh, elements.back(), nodes[nodes.size() - 2], nodes.back());
    }
  }
}

// ---- faces

void mms_MRRevolve2D::BuildRevolvedDiscreteFaces(Layers const& layers) {
  auto faces = std::make_unique<msh_DFaceArray>();
  bme_NodeData& nodes = layers.mesh->GetNodeData();
  if (!fullRevolution_) {
    CopySourceDiscreteFaces(faces.get(), layers.source, layers.mesh, true);
    BuildTargetDiscreteFaces(&nodes, layers.onAxis, layers.t, layers.offsets, faces.get(), layers.source, layers.mesh);
    BuildSideDiscreteFaces(&nodes, faces.get(), layers.source, layers.mesh, layers.onAxis, layers.t, layers.offsets);
  } else {
    BuildFullRevolutionSideFaces(layers, faces.get());
  }
  if (touchesAxis_) mms_SetWedgeFaceNumbers(layers.mesh, faces.get());
  layers.mesh->SetDfl(std::move(faces));
}

void mms_MRRevolve2D::BuildFullRevolutionSideFaces(Layers const& layers, msh_DFaceArray* faces) {
  if (!sideFaces_) return;
  int const L = pathDensity_, E = layers.E;
  bme_ElementData const& sourceElements = layers.source->ConstGetElementData();
  bme_NodeData& nodes = layers.mesh->GetNodeData();
  for (int i = 0; i < sideFaces_->NumFaces(); ++i) {
    std::size_t const slot = 2 * std::size_t(i);
    msh_PolyCurve const* curve = slot < endCurves_.size() ? endCurves_[slot].get() : nullptr;
    if (!curve || curve->IsEmpty()) continue;
    std::vector<int> meridian, elements;
    std::vector<unsigned char> codes;
    int far = -1;
    for (int k = 0; k < curve->NumCoedges(); ++k) {
      gml_CoedgeGI const* c = curve->GetCoedge(k);
      msh_DCoedge const* d = layers.WholeCoedge(c->Edge());
      if (!d || d->Nodes().size() != d->Elements().size() + 1) Fail(kNoFace);
      // Walked from the end nearer the curve's way in.
      gml_VertexGI const* from = curve->Orientation(k) ? c->StartVertex() : c->EndVertex();
      gsl_Point const at = from->Point();
      bool const forwards = PointOf(nodes, d->Nodes().front()).SquareDistance(at) <=
                            PointOf(nodes, d->Nodes().back()).SquareDistance(at);
      std::size_t const m = d->Elements().size();
      std::vector<signed char> const& edgeCodes = d->EdgeCodes();
      for (std::size_t j = 0; j < m; ++j) {
        std::size_t const at = forwards ? j : m - 1 - j;
        meridian.push_back(d->Nodes()[forwards ? j : m - j]);
        int const e = d->Elements()[at];
        int const corners = sourceElements.Topology(e).NumCorners();
        int const number = at < edgeCodes.size() ? std::abs(int(edgeCodes[at])) : 0;
        if ((corners != 3 && corners != 4) || number < 1 || number > corners) Fail(kNoFace);
        elements.push_back(e);
        codes.push_back(static_cast<unsigned char>(number + 2));
      }
      far = forwards ? d->Nodes().back() : d->Nodes().front();
    }
    if (far >= 0 && (meridian.empty() || far != meridian.front())) meridian.push_back(far);
    std::size_t const m = elements.size();
    elements.reserve(m * std::size_t(L));
    codes.reserve(m * std::size_t(L));
    for (int k = 1; k < L; ++k)
      for (std::size_t j = 0; j < m; ++j) {
        elements.push_back(elements[j] + k * E);
        codes.push_back(codes[j]);
      }
    std::vector<int> list = meridian;
    list.reserve(meridian.size() * std::size_t(L));
    for (int k = 1; k < L; ++k)
      for (int s : meridian)
        if (!layers.OnAxis(s)) list.push_back(layers.Image(s, k));
    for (int k : list) RaiseKind(nodes, k, 1);
    gml_FaceGI const* face = sideFaces_->Face(i);
    TopoDS_Shape const shape = face->Shape();
    if (!shape.IsNull() && shape.ShapeType() == TopAbs_FACE) msh_ProjectNodesOntoSurface(nodes, list, TopoDS::Face(shape));
    RenumberSourceIds(elements, layers.source, layers.mesh);
    auto df = std::make_unique<msh_DFace>(face);
    df->SetDataMembers(cell_, std::move(list), std::move(elements), std::move(codes));
    df->SetBoundary(true);
    faces->Append(std::move(df));
  }
}
