// The solid elements of a uniform sweep and the discrete coedges and faces
// that tie the swept mesh to the cell: along the sweep paths, along the
// target edges, on the target faces and on the side faces. Everything is
// found through look-ups built once for the source mesh of a generation.
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "dns_Density.h"
#include "gsl_Util.h"
#include "mms_MRUniformSweep2D.h"
#include "msh_NodeProjection.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void Throw(char const* what) {
  NEX_THROW(mut_MesException(atr_String((std::string("mms_MRUniformSweep2D:Error: ") + what).c_str()), false));
}

gsl_Point NodePoint(bme_NodeData const& nodes, int node) {
  double const* p = nodes.Coords(node);
  return {p[0], p[1], p[2]};
}

bool SamePoint(gsl_Point const& a, gsl_Point const& b, double tolerance) {
  return gsl_RealEqual(a.X(), b.X(), tolerance) && gsl_RealEqual(a.Y(), b.Y(), tolerance) &&
         gsl_RealEqual(a.Z(), b.Z(), tolerance);
}

// Equal within the tolerance relative to the larger magnitude (at least 1).
bool RelEqual(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool SamePointRelative(gsl_Point const& a, gsl_Point const& b, double tolerance) {
  return RelEqual(a.X(), b.X(), tolerance) && RelEqual(a.Y(), b.Y(), tolerance) && RelEqual(a.Z(), b.Z(), tolerance);
}

void MoveNode(bme_NodeData& nodes, int node, gsl_Point const& p) { nodes.SetCoords(node, p.X(), p.Y(), p.Z()); }

void RaiseKind(bme_NodeData& nodes, int node, unsigned char kind) {
  if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, kind);
}

// The coedge's element count from its propagated seeds.
int ElementCount(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* density = dns_GetDensity(coedge);
  if (!density) Throw("failed to set discrete coedge");
  return density->IntproNumElem();
}

std::unique_ptr<msh_DCoedge> MakeCoedge(gml_CoedgeGI const* coedge, std::vector<int> const& nodes,
                                        std::vector<int> const& elements, std::vector<signed char> const& codes) {
  auto dc = std::make_unique<msh_DCoedge>(coedge);
  dc->SetDataMembers(coedge, int(nodes.size()), int(elements.size()), nodes.data(), elements.data(), codes.data());
  return dc;
}

}  // namespace

void mms_MRUniformSweep2D::InvertDiscreteCoedge(msh_DCoedge& dc) {
  std::reverse(dc.Nodes().begin(), dc.Nodes().end());
  std::reverse(dc.Elements().begin(), dc.Elements().end());
  std::reverse(dc.EdgeCodes().begin(), dc.EdgeCodes().end());
  for (signed char& c : dc.EdgeCodes()) c = static_cast<signed char>(-c);
}

bool mms_MRUniformSweep2D::NodesInIncreasingParam(bme_NodeData const& nodes, gml_CoedgeGI const* coedge,
                                                  std::vector<int> const& list) {
  if (list.size() < 4) return true;
  gml_EdgeGI const* edge = coedge->Edge();
  double t1 = 0.0, t2 = 0.0;
  edge->ClosestPoint(NodePoint(nodes, list[1]), &t1);
  edge->ClosestPoint(NodePoint(nodes, list[list.size() - 2]), &t2);
  return (t1 < t2) == coedge->Sense();
}

// Swept elements.

namespace {

// The corners of a source element in the lower and the upper layer.
void StackLayers(int* out, int const* corners, int count, int layerOffset, int perLayer, bool lowerFirst) {
  int const lower = lowerFirst ? 0 : count, upper = lowerFirst ? count : 0;
  for (int i = 0; i < count; ++i) {
    out[lower + i] = layerOffset + corners[i];
    out[upper + i] = layerOffset + perLayer + corners[i];
  }
}

}  // namespace

void mms_MRUniformSweep2D::MakeHexConnectivity(int out[8], int const quad[4], int layerOffset, int perLayer,
                                               bool lowerFirst) {
  StackLayers(out, quad, 4, layerOffset, perLayer, lowerFirst);
}

void mms_MRUniformSweep2D::MakeWedgeConnectivity(int out[6], int const tri[3], int layerOffset, int perLayer,
                                                 bool lowerFirst) {
  StackLayers(out, tri, 3, layerOffset, perLayer, lowerFirst);
}

int mms_MRUniformSweep2D::VerticalEdgeNumber(int corners, int position) {
  static constexpr int kHex[4] = {12, 9, 10, 11};
  if (corners == 4 && position >= 0 && position < 4) return kHex[position];
  if (corners == 3 && position >= 0 && position < 3) return 7 + position;
  return 0;
}

// Look-ups.

void mms_MRUniformSweep2D::IndexSourceMesh(msh_Mesh* source) {
  if (meshIndex_.source == source && meshIndex_.coedgesIndexed) return;
  bool const strips = meshIndex_.source == source && meshIndex_.stripsIndexed;
  mms_SweptMeshIndex fresh;
  if (strips) {
    fresh.stripsIndexed = true;
    fresh.stripPositions = std::move(meshIndex_.stripPositions);
    fresh.stripOfEdge = std::move(meshIndex_.stripOfEdge);
  }
  meshIndex_ = std::move(fresh);
  meshIndex_.source = source;
  meshIndex_.coedgesIndexed = true;
  if (msh_DCoedgeArray* dcel = source->Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& d = dcel->Get(i);
      gml_CoedgeGI const* c = d.GCoedge();
      if (!c) continue;
      meshIndex_.sourceCoedgesByVertex.emplace(c->StartVertex(), &d);
      if (c->EndVertex() != c->StartVertex()) meshIndex_.sourceCoedgesByVertex.emplace(c->EndVertex(), &d);
      meshIndex_.sourceCoedgesByEdge.emplace(c->Edge(), &d);
    }
  int const n = source->NumNodes();
  meshIndex_.elementAtNode.assign(std::size_t(n), -1);
  meshIndex_.positionAtNode.assign(std::size_t(n), 0);
  bme_ElementData const& elements = source->ConstGetElementData();
  for (int e = 0; e < elements.NumElements(); ++e) {
    int const* c = elements.Connectivity(e);
    int const corners = elements.Topology(e).NumCorners();
    for (int k = 0; k < corners; ++k) {
      int const node = c[k];
      if (node < 0 || node >= n || meshIndex_.elementAtNode[std::size_t(node)] >= 0) continue;
      meshIndex_.elementAtNode[std::size_t(node)] = e;
      meshIndex_.positionAtNode[std::size_t(node)] = static_cast<unsigned char>(k);
    }
  }
}

void mms_MRUniformSweep2D::IndexStrips() {
  if (meshIndex_.stripsIndexed) return;
  meshIndex_.stripsIndexed = true;
  meshIndex_.stripPositions.assign(sideStrips_.size(), {});
  for (std::size_t i = 0; i < sideStrips_.size(); ++i) {
    mms_SideFaceStrip const& strip = sideStrips_[i];
    auto& positions = meshIndex_.stripPositions[i];
    positions.reserve(strip._targetNodes.size());
    for (std::size_t k = 0; k < strip._targetNodes.size(); ++k) positions.emplace(strip._targetNodes[k], int(k));
    for (int k = 0; k < strip._targetCurve.NumCoedges(); ++k)
      meshIndex_.stripOfEdge.emplace(strip._targetCurve.GetCoedge(k)->Edge(), int(i));
  }
}

msh_DCoedge* mms_MRUniformSweep2D::MadeCoedgeOnEdge(msh_DCoedgeArray* coedges, gml_CoedgeGI const* coedge) {
  if (meshIndex_.madeArray != coedges) {
    meshIndex_.madeArray = coedges;
    meshIndex_.madeIndexed = 0;
    meshIndex_.madeByEdge.clear();
  }
  for (; meshIndex_.madeIndexed < coedges->NumDEntities(); ++meshIndex_.madeIndexed) {
    msh_DCoedge& d = coedges->Get(meshIndex_.madeIndexed);
    if (d.GCoedge()) meshIndex_.madeByEdge.emplace(d.GCoedge()->Edge(), &d);
  }
  auto it = meshIndex_.madeByEdge.find(coedge->Edge());
  return it == meshIndex_.madeByEdge.end() ? nullptr : it->second;
}

msh_DCoedge* mms_MRUniformSweep2D::SourceCoedgeOnEdge(msh_Mesh* source, gml_CoedgeGI const* coedge) {
  IndexSourceMesh(source);
  auto it = meshIndex_.sourceCoedgesByEdge.find(coedge->Edge());
  return it == meshIndex_.sourceCoedgesByEdge.end() ? nullptr : it->second;
}

// Path coedges.

int mms_MRUniformSweep2D::FindElementAtPathStart(gml_CoedgeGI const* coedge, msh_DVertex const* vertex,
                                                 msh_Mesh* source, unsigned& position) {
  IndexSourceMesh(source);
  int const node = vertex->NodeIndex();
  gml_FaceGI const* face = coedge->Face();
  auto onFace = [face](gml_CoedgeGI const* c) {
    if (c->Face() == face) return true;
    std::size_t steps = c->Edge()->Coedges().size();
    for (gml_CoedgeGI const* o = c->Partner(); o && o != c && steps > 0; o = o->Partner(), --steps)
      if (o->Face() == face) return true;
    return false;
  };
  msh_DCoedge const* beside = nullptr;
  auto range = meshIndex_.sourceCoedgesByVertex.equal_range(vertex->GVertex());
  for (auto it = range.first; it != range.second && !beside; ++it)
    if (onFace(it->second->GCoedge())) beside = it->second;
  bme_ElementData const& elements = source->ConstGetElementData();
  if (!beside) {
    if (node < 0 || std::size_t(node) >= meshIndex_.elementAtNode.size() ||
        meshIndex_.elementAtNode[std::size_t(node)] < 0)
      Throw("failed to locate discrete coedge");
    position = meshIndex_.positionAtNode[std::size_t(node)];
    return meshIndex_.elementAtNode[std::size_t(node)];
  }
  auto find = [&](int element, unsigned& at) {
    if (element < 0 || element >= elements.NumElements()) return false;
    int const* c = elements.Connectivity(element);
    for (int k = 0; k < elements.Topology(element).NumCorners(); ++k)
      if (c[k] == node) {
        at = unsigned(k);
        return true;
      }
    return false;
  };
  std::vector<int> const& list = beside->Elements();
  if (!list.empty() && find(list.front(), position)) return list.front();
  if (!list.empty() && find(list.back(), position)) return list.back();
  Throw("failed to locate discrete coedge");
}

void mms_MRUniformSweep2D::BuildPathDiscreteCoedges(int a, unsigned const* offsets, msh_DCoedgeArray* coedges,
                                                    msh_Mesh* source, msh_Mesh* swept) {
  if (!PathDensitiesAgree()) Throw("inconsistent seeds on sweep paths.");
  IndexSourceMesh(source);
  int longChains = 0;
  for (auto const& chain : pathChains_)
    if (chain && chain->NumCoedges() > 1) ++longChains;
  bool const snapping = longChains > 1;
  int const E = source->NumElements();
  bme_ElementData const& sourceElements = source->ConstGetElementData();
  for (auto const& chain : pathChains_) {
    if (!chain || chain->IsEmpty()) continue;
    bool checkSnap = true;
    bool const fromStart = IsSourceVertex(chain->StartVertex());
    gml_VertexGI const* end = fromStart ? chain->StartVertex() : chain->EndVertex();
    msh_DVertex const* dv = source->GetDiscreteVertex(end);
    if (!dv) Throw("failed to locate discrete cell");
    int const count = chain->NumCoedges();
    gml_CoedgeGI const* first = chain->GetCoedge(fromStart ? 0 : count - 1);
    unsigned position = 0;
    int const element = FindElementAtPathStart(first, dv, source, position);
    int const edge = VerticalEdgeNumber(sourceElements.Topology(element).NumCorners(), int(position));
    if (edge == 0) Throw("failed to locate discrete cell");
    int const s = dv->NodeIndex();
    int node = s, current = element;
    gml_VertexGI const* at = end;
    for (int step = 0; step < count; ++step) {
      gml_CoedgeGI const* c = chain->GetCoedge(fromStart ? step : count - 1 - step);
      int const k = ElementCount(c);
      int const rise = step == 0 ? int(offsets[s]) : a;
      std::vector<int> nodes(static_cast<std::size_t>(k) + 1), elements(static_cast<std::size_t>(k));
      std::vector<signed char> codes(static_cast<std::size_t>(k), static_cast<signed char>(edge));
      if (c->StartVertex() == at) {
        nodes[0] = node;
        for (int i = 1; i <= k; ++i) nodes[std::size_t(i)] = nodes[std::size_t(i) - 1] + (i == 1 ? rise : a);
        for (int i = 0; i < k; ++i) elements[std::size_t(i)] = current + i * E;
        node = nodes.back();
        current = k > 0 ? elements.back() + E : current;
        at = c->EndVertex();
      } else {
        nodes[std::size_t(k)] = node;
        for (int i = k - 1; i >= 0; --i) nodes[std::size_t(i)] = nodes[std::size_t(i) + 1] + (i == k - 1 ? rise : a);
        for (int i = k - 1; i >= 0; --i) elements[std::size_t(i)] = current + (k - 1 - i) * E;
        node = nodes.front();
        current = k > 0 ? elements.front() + E : current;
        at = c->StartVertex();
      }
      if (MadeCoedgeOnEdge(coedges, c)) continue;
      RenumberSourceIds(elements, source, swept);
      std::unique_ptr<msh_DCoedge> dc = MakeCoedge(c, nodes, elements, codes);
      if (snapping && count > 1 && SnapDiscreteCoedgeNodes(swept, dc.get(), checkSnap)) checkSnap = false;
      coedges->Append(std::move(dc));
    }
  }
}

bool mms_MRUniformSweep2D::SnapDiscreteCoedgeNodes(msh_Mesh* swept, msh_DCoedge* coedge, bool checkFirst) {
  std::vector<int> const& list = coedge->Nodes();
  gml_CoedgeGI const* c = coedge->GCoedge();
  if (list.empty() || !c) return false;
  bme_NodeData& nodes = swept->GetNodeData();
  gsl_Point const start = c->StartVertex()->Point(), end = c->EndVertex()->Point();
  if (checkFirst && SamePointRelative(NodePoint(nodes, list.front()), start, 0.0001) &&
      SamePointRelative(NodePoint(nodes, list.back()), end, 0.0001))
    return false;
  needsSmoothing_ = true;
  MoveNode(nodes, list.front(), start);
  MoveNode(nodes, list.back(), end);
  dns_EdgeDensity const* density = dns_GetDensity(c);
  if (!density) return false;
  std::vector<gsl_Point> const seeds = density->GetIntproSeedPosns();
  std::size_t const k = list.size() - 1;
  if (seeds.size() != k + 1) return false;
  bool forwards = true;
  if (SamePoint(seeds.front(), start, 0.0001))
    forwards = true;
  else if (SamePoint(seeds.front(), end, 0.0001))
    forwards = false;
  else
    return false;
  for (std::size_t i = 1; i < k; ++i) MoveNode(nodes, list[i], seeds[forwards ? i : k - i]);
  return true;
}

// Target-edge coedges.

bool mms_MRUniformSweep2D::FindStripOfCoedge(gml_CoedgeGI const* coedge, int& stripIndex) {
  IndexStrips();
  auto it = meshIndex_.stripOfEdge.find(coedge->Edge());
  if (it == meshIndex_.stripOfEdge.end()) return false;
  stripIndex = it->second;
  return true;
}

int mms_MRUniformSweep2D::FindLayerNodeOfVertex(msh_Mesh* source, gml_VertexGI const* vertex,
                                                unsigned const* offsets, int a, int& entry) {
  auto it = vertexMapIndex_.find(vertex);
  if (it == vertexMapIndex_.end()) Throw("failed to set discrete coedge");
  entry = it->second;
  mms_SweepVertexPair const& pair = vertexMap_[std::size_t(entry)];
  if (pair._source) {
    msh_DVertex const* d = source->GetDiscreteVertex(pair._source);
    if (!d) Throw("failed to set discrete coedge");
    return d->NodeIndex();
  }
  IndexSourceMesh(source);
  if (meshIndex_.sourceOfLastImage.empty()) {
    int const n = source->NumNodes();
    meshIndex_.sourceOfLastImage.reserve(std::size_t(n));
    for (int j = 0; j < n; ++j) meshIndex_.sourceOfLastImage.emplace(LayerNodeImage(j, pathDensity_, a, offsets, nullptr), j);
  }
  auto found = meshIndex_.sourceOfLastImage.find(pair._node);
  if (found == meshIndex_.sourceOfLastImage.end()) Throw("failed to set discrete coedge");
  return found->second;
}

void mms_MRUniformSweep2D::BuildTargetEdgeCoedge(TargetEdgeArgs const& args) {
  int index = -1;
  if (!FindStripOfCoedge(args.coedge, index)) return;
  mms_SideFaceStrip const& strip = sideStrips_[std::size_t(index)];
  if (args.shared && strip._sourceNodes.size() >= 2 && args.shared[strip._sourceNodes[0]] &&
      args.shared[strip._sourceNodes[1]])
    return;
  BuildTargetDiscreteCoedge(args.coedge, args.coedges, args.source, args.swept, strip, args.shared, args.offsets,
                            args.a);
}

void mms_MRUniformSweep2D::BuildTargetDiscreteCoedge(gml_CoedgeGI const* coedge, msh_DCoedgeArray* coedges,
                                                     msh_Mesh* source, msh_Mesh* swept,
                                                     mms_SideFaceStrip const& strip, char const* shared,
                                                     unsigned const* offsets, int a) {
  if (MadeCoedgeOnEdge(coedges, coedge)) return;
  int entry0 = -1, entry1 = -1;
  int const s0 = FindLayerNodeOfVertex(source, coedge->StartVertex(), offsets, a, entry0);
  int const s1 = FindLayerNodeOfVertex(source, coedge->EndVertex(), offsets, a, entry1);
  bool const replace = vertexMap_[std::size_t(entry0)]._movedFar || vertexMap_[std::size_t(entry1)]._movedFar;
  std::vector<int> const& tn = strip._targetNodes;
  std::vector<int> const& te = strip._targetElements;
  int const m = int(te.size());
  if (m < 1 || int(tn.size()) != m + 1) Throw("failed to set discrete coedge");
  msh_PolyCurve const& curve = strip._targetCurve;
  int from = -1, to = -1;
  bool invert = false;
  if (curve.IsClosed() && curve.NumCoedges() == 1 && curve.GetCoedge(0)->Edge() == coedge->Edge()) {
    // The coedge is the whole closed curve (a circle): the whole strip,
    // whatever count its own seeds still hold.
    from = 0;
    to = m;
  } else if (curve.IsClosed()) {
    int sum = 0;
    for (int i = 0; i < curve.NumCoedges(); ++i) {
      gml_CoedgeGI const* c = curve.GetCoedge(i);
      int const k = ElementCount(c);
      if (c->Edge() == coedge->Edge()) {
        from = sum;
        to = sum + k;
        gml_VertexGI const* start = curve.Orientation(i) ? c->StartVertex() : c->EndVertex();
        invert = coedge->StartVertex() != start;
        break;
      }
      sum += k;
    }
    if (from < 0 || to > m) Throw("failed to set discrete coedge");
  } else {
    IndexStrips();
    std::unordered_map<int, int> own;
    std::unordered_map<int, int> const* positions = &own;
    std::ptrdiff_t const index = &strip - sideStrips_.data();
    if (index >= 0 && std::size_t(index) < meshIndex_.stripPositions.size() &&
        meshIndex_.stripPositions[std::size_t(index)].size() <= tn.size())
      positions = &meshIndex_.stripPositions[std::size_t(index)];
    else
      for (std::size_t k = 0; k < tn.size(); ++k) own.emplace(tn[k], int(k));
    auto position = [&](int s) {
      int const image = LayerNodeImage(s, pathDensity_, a, offsets, shared);
      auto it = positions->find(image);
      if (it == positions->end()) Throw("failed to set discrete coedge");
      return it->second;
    };
    from = position(s0);
    to = position(s1);
  }
  std::vector<int> nodes, elements;
  if (from == to) {
    nodes.reserve(std::size_t(m) + 1);
    elements.reserve(std::size_t(m));
    for (int i = 0; i <= m; ++i) nodes.push_back(tn[std::size_t((from + i) % m)]);
    for (int i = 0; i < m; ++i) elements.push_back(te[std::size_t((from + i) % m)]);
  } else if (from < to) {
    for (int i = from; i <= to; ++i) nodes.push_back(tn[std::size_t(i)]);
    for (int i = from; i < to; ++i) elements.push_back(te[std::size_t(i)]);
  } else {
    for (int i = from; i >= to; --i) nodes.push_back(tn[std::size_t(i)]);
    for (int i = from - 1; i >= to; --i) elements.push_back(te[std::size_t(i)]);
  }
  RenumberSourceIds(elements, source, swept);
  std::unique_ptr<msh_DCoedge> dc = MakeCoedge(coedge, nodes, elements, std::vector<signed char>(elements.size()));
  dc->ResetEdgeCodes(swept->ConstGetElementData());
  bool const closed = nodes.front() == nodes.back();
  if (closed && !NodesInIncreasingParam(swept->ConstGetNodeData(), coedge, nodes)) invert = !invert;
  if (invert) InvertDiscreteCoedge(*dc);
  msh_DCoedge const* made = coedges->Append(std::move(dc));
  if (replace) {
    if (!closed) PlaceOpenCoedgeNodesOnSeeds(swept, coedge, made);
  } else if (nodePlacement_ == 0) {
    ProjectNodesOntoCoedge(swept, made);
  }
}

// Node placement on coedges.

void mms_MRUniformSweep2D::PlaceNodesOnSeeds(msh_Mesh* swept, msh_DCoedge const* coedge) {
  if (!coedge || !coedge->GCoedge()) Throw("invalid discrete coedge found");
  PlaceOpenCoedgeNodesOnSeeds(swept, coedge->GCoedge(), coedge);
}

void mms_MRUniformSweep2D::PlaceOpenCoedgeNodesOnSeeds(msh_Mesh* swept, gml_CoedgeGI const* coedge,
                                                       msh_DCoedge const* dc) {
  if (!coedge) Throw("invalid discrete coedge found");
  dns_EdgeDensity const* density = dns_GetDensity(coedge);
  if (!density) NEX_THROW(mut_MesException(atr_String("mms_MRUniformSweep2D:Error: invalid discret"), false));
  std::vector<int> const& list = dc->Nodes();
  std::vector<gsl_Point> const seeds = density->GetIntproSeedPosns();
  std::size_t const k = dc->Elements().size();
  if (list.size() != k + 1 || seeds.size() != k + 1 || k < 2) return;
  bme_NodeData& nodes = swept->GetNodeData();
  gsl_Point const first = NodePoint(nodes, list.front()), last = NodePoint(nodes, list.back());
  bool forwards = false;
  if (!SamePoint(first, last, 0.0001)) {
    forwards = SamePointRelative(first, seeds.front(), 0.0001);
  } else {
    gsl_Point const second = NodePoint(nodes, list[1]);
    forwards = second.SquareDistance(seeds[1]) < second.SquareDistance(seeds[k - 1]);
  }
  for (std::size_t i = 1; i < k; ++i) MoveNode(nodes, list[i], seeds[forwards ? i : k - i]);
}

void mms_MRUniformSweep2D::ProjectNodesOntoCoedge(msh_Mesh* swept, msh_DCoedge const* coedge) {
  if (!coedge || !coedge->GCoedge()) return;
  TopoDS_Shape const shape = coedge->GCoedge()->Edge()->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_EDGE) return;
  TopoDS_Edge const& edge = TopoDS::Edge(shape);
  bme_NodeData& nodes = swept->GetNodeData();
  std::vector<int> const& list = coedge->Nodes();
  for (std::size_t i = 1; i + 1 < list.size(); ++i) msh_ProjectNodeOntoCurve(nodes, list[i], edge);
}

// Faces.

namespace {

void ProjectOntoFace(bme_NodeData& nodes, std::vector<int> const& list, gml_FaceGI const* face) {
  TopoDS_Shape const shape = face->Shape();
  if (shape.IsNull() || shape.ShapeType() != TopAbs_FACE) return;
  msh_ProjectNodesOntoSurface(nodes, list, TopoDS::Face(shape));
}

}  // namespace

void mms_MRUniformSweep2D::BuildTargetDiscreteFaces(bme_NodeData* nodes, char const* shared, int a,
                                                    unsigned const* offsets, msh_DFaceArray* faces, msh_Mesh* source,
                                                    msh_Mesh* swept) {
  if (!targetFaces_ || targetFaces_->NumFaces() == 0) return;
  int const n = pathDensity_;
  int const E = source->NumElements();
  auto code = [this](int e) {
    return (unsigned char)(std::size_t(e) < elementOrientation_.size() && elementOrientation_[std::size_t(e)] == 1 ? 2
                                                                                                                 : 1);
  };
  auto append = [&](gml_FaceGI const* face, std::vector<int> list, std::vector<int> elements,
                    std::vector<unsigned char> codes) {
    for (int k : list) RaiseKind(*nodes, k, 1);
    if (needsSmoothing_) ProjectOntoFace(*nodes, list, face);
    RenumberSourceIds(elements, source, swept);
    auto df = std::make_unique<msh_DFace>(face);
    df->SetDataMembers(cell_, std::move(list), std::move(elements), std::move(codes));
    df->SetBoundary(true);
    faces->Append(std::move(df));
  };
  if (targetFaces_->NumFaces() == 1) {
    int const N = source->NumNodes();
    std::vector<int> list(static_cast<std::size_t>(N)), elements(static_cast<std::size_t>(E));
    std::vector<unsigned char> codes(static_cast<std::size_t>(E));
    for (int s = 0; s < N; ++s) list[std::size_t(s)] = LayerNodeImage(s, n, a, offsets, shared);
    for (int e = 0; e < E; ++e) {
      elements[std::size_t(e)] = LayerElementImage(e, n - 1, E);
      codes[std::size_t(e)] = code(e);
    }
    append(targetFaces_->Face(0), std::move(list), std::move(elements), std::move(codes));
    return;
  }
  for (mms_FacePair const& pair : PairTargetWithSourceFaces()) {
    msh_DFace const* from = pair.source ? source->FindDFace(pair.source) : nullptr;
    if (!from) Throw("failed to create Discrete Face");
    std::vector<int> list, elements;
    std::vector<unsigned char> codes;
    elements.reserve(from->Elements().size());
    codes.reserve(from->Elements().size());
    for (int e : from->Elements()) {
      elements.push_back(LayerElementImage(e, n - 1, E));
      codes.push_back(code(e));
    }
    list.reserve(from->Nodes().size());
    for (int s : from->Nodes()) list.push_back(LayerNodeImage(s, n, a, offsets, shared));
    append(pair.target, std::move(list), std::move(elements), std::move(codes));
  }
}

void mms_MRUniformSweep2D::BuildSideDiscreteFaces(bme_NodeData* nodes, msh_DFaceArray* faces, msh_Mesh* source,
                                                  msh_Mesh* swept, char const* shared, int a,
                                                  unsigned const* offsets) {
  if (!sideFaces_) return;
  int const n = pathDensity_;
  int const E = source->NumElements();
  bme_ElementData const& sourceElements = source->ConstGetElementData();
  if (sideStrips_.size() != std::size_t(sideFaces_->NumFaces()))
    BuildSideFaceStrips(source, swept, a, offsets, shared);
  for (int i = 0; i < sideFaces_->NumFaces(); ++i) {
    mms_SideFaceStrip& strip = sideStrips_[std::size_t(i)];
    if (strip._sourceCurve.IsEmpty()) continue;
    // A strip whose lists were freed after the last association.
    if (strip._sourceElements.empty()) BuildSideFaceStrip(source, swept, a, offsets, shared, strip);
    std::size_t const m = strip._sourceElements.size();
    if (m == 0 || strip._sourceNodes.size() != m + 1 || strip._sourceEdgeNumbers.size() != m)
      Throw("failed to create Discrete Face");
    std::vector<int> base(strip._sourceNodes.begin(), strip._sourceNodes.end());
    if (base.front() == base.back()) base.pop_back();
    std::vector<unsigned char> layerCodes(m);
    for (std::size_t k = 0; k < m; ++k) {
      int const e = strip._sourceElements[k];
      int const corners = sourceElements.Topology(e).NumCorners();
      int const edge = strip._sourceEdgeNumbers[k];
      if ((corners != 3 && corners != 4) || edge < 1 || edge > corners) Throw("failed to create Discrete Face");
      layerCodes[k] = static_cast<unsigned char>(edge + 2);
    }
    std::vector<int> list, elements;
    std::vector<unsigned char> codes;
    list.reserve(base.size() * std::size_t(n + 1));
    list = base;
    for (int layer = 1; layer <= n; ++layer)
      for (int s : base)
        if (!shared || !shared[s]) list.push_back(LayerNodeImage(s, layer, a, offsets, shared));
    elements.reserve(m * std::size_t(n));
    codes.reserve(m * std::size_t(n));
    for (int layer = 0; layer < n; ++layer)
      for (std::size_t k = 0; k < m; ++k) {
        elements.push_back(LayerElementImage(strip._sourceElements[k], layer, E));
        codes.push_back(layerCodes[k]);
      }
    for (int k : list) RaiseKind(*nodes, k, 1);
    gml_FaceGI const* face = sideFaces_->Face(i);
    if (needsSmoothing_ || projectSideNodes_) ProjectOntoFace(*nodes, list, face);
    RenumberSourceIds(elements, source, swept);
    auto df = std::make_unique<msh_DFace>(face);
    df->SetDataMembers(cell_, std::move(list), std::move(elements), std::move(codes));
    df->SetBoundary(true);
    faces->Append(std::move(df));
  }
}
