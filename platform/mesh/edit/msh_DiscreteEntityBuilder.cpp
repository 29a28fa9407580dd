#include "msh_DiscreteEntityBuilder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "gml_GeometricComponent.h"

namespace {
double Distance2(double const* a, gsl_Point const& p) {
  double dx = a[0] - p.x(), dy = a[1] - p.y(), dz = a[2] - p.z();
  return dx * dx + dy * dy + dz * dz;
}

// One element edge of a chain: its end nodes in the element edge's own
// direction, the mid node (or -1), the element and the 0-based element edge.
struct Segment {
  int a, b, mid, element, edge;
};
}  // namespace

bool msh_DiscreteEntityBuilder::BuildDiscreteFace(gml_FaceGI const* face, gml_CellGI const* cell,
                                                  bme_FEMFaceList const& faces,
                                                  std::vector<gml_GeometricComponent const*>& changed, bool setKinds) {
  if (!mesh_ || !face) return false;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<int> elements;
  std::vector<unsigned char> codes;
  omi_BlkBitVect const& bits = faces.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int element = int(b / 8), f = int(b % 8);
    if (element >= data.NumElements()) break;
    shp_Topology const& t = data.Topology(element);
    if (t.Family() == shp_Shell && t.Dimension() == 2) {
      if (f != 0) continue;
      elements.push_back(element);
      codes.push_back(0);
    } else {
      if (f >= t.NumFaces()) continue;
      elements.push_back(element);
      codes.push_back((unsigned char)(f + 1));
    }
  }
  if (elements.empty()) return false;
  if (!mesh_->Dfl()) mesh_->SetDfl(std::make_unique<msh_DFaceArray>());
  // Merged cell meshes keep one discrete face a face, filed under the first
  // cell and listing both sides: there only the cell's side is replaced.
  msh_DCell const* dcell = cell ? mesh_->FindDCell(cell) : nullptr;
  std::unordered_set<int> ofCell;
  if (dcell) ofCell.insert(dcell->Elements().begin(), dcell->Elements().end());
  auto solid = [&](int e) { return e >= 0 && e < data.NumElements() && data.Topology(e).Dimension() == 3; };
  msh_DFace* d = mesh_->FindDFace(face, cell);
  for (int i = 0; !d && dcell && i < mesh_->Dfl()->NumDEntities(); ++i) {
    msh_DFace& m = mesh_->Dfl()->Get(i);
    if (m.GFace() != face) continue;
    for (int e : m.Elements())
      if (solid(e) && ofCell.count(e)) {
        d = &m;
        break;
      }
  }
  if (d && dcell) {
    // The other cells' element faces stay, in their place before or after
    // the cell's own.
    std::unordered_set<long long> picked;
    for (std::size_t k = 0; k < elements.size(); ++k) picked.insert((long long)elements[k] * 8 + codes[k]);
    std::vector<int> keptElements;
    std::vector<unsigned char> keptCodes;
    for (std::size_t k = 0; k < d->Elements().size(); ++k) {
      int const e = d->Elements()[k];
      unsigned char const code = k < d->FaceCodes().size() ? d->FaceCodes()[k] : 0;
      if (!solid(e) || ofCell.count(e) || picked.count((long long)e * 8 + code)) continue;
      keptElements.push_back(e);
      keptCodes.push_back(code);
    }
    bool const first = d->GCell() == cell;
    elements.insert(first ? elements.end() : elements.begin(), keptElements.begin(), keptElements.end());
    codes.insert(first ? codes.end() : codes.begin(), keptCodes.begin(), keptCodes.end());
  }
  std::vector<int> nodes;
  for (std::size_t k = 0; k < elements.size(); ++k) {
    shp_Topology const& t = data.Topology(elements[k]);
    int const* conn = data.Connectivity(elements[k]);
    if (codes[k] == 0) {
      nodes.insert(nodes.end(), conn, conn + t.NumNodes());
    } else if (codes[k] <= t.NumFaces()) {
      unsigned char const* local = t.FaceNodes(codes[k] - 1);
      for (int j = 0; j < t.NumFaceNodes(codes[k] - 1); ++j) nodes.push_back(conn[local[j]]);
    }
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  if (d && d->Elements() == elements && d->FaceCodes() == codes && d->Nodes() == nodes) return true;
  gml_CellGI const* filed = d ? d->GCell() : cell;
  if (!d) d = mesh_->Dfl()->Append(std::make_unique<msh_DFace>(face));
  d->SetDataMembers(filed, nodes, elements, codes);
  if (setKinds) {
    bme_NodeData& nd = mesh_->GetNodeData();
    for (int n : nodes)
      if (nd.Kind(n) == 0) nd.SetKind(n, 1);
  }
  changed.push_back(face);
  return true;
}

bool msh_DiscreteEntityBuilder::BuildDiscreteCoedge(gml_CoedgeGI const* coedge, bme_FEMEdgeList const& edges,
                                                    std::vector<gml_GeometricComponent const*>& changed,
                                                    bool setKinds) {
  if (!mesh_ || !coedge) return false;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  // The element edges, each pair of end nodes once.
  std::vector<Segment> segments;
  std::unordered_map<long long, int> seen;
  omi_BlkBitVect const& bits = edges.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) {
    int element = int(b / 32), f = int((b / 4) % 8), e = int(b % 4);
    if (element >= data.NumElements()) break;
    shp_Topology const& t = data.Topology(element);
    int const* conn = data.Connectivity(element);
    int edge = -1;
    if (t.Family() == shp_LineFamily && t.NumNodes() >= 2) edge = 0;
    else if (f < t.NumFaces() && e < t.NumFaceEdges(f)) edge = t.FaceEdgeToElementEdge(f, e);
    if (edge < 0 || edge >= t.NumEdges()) continue;
    unsigned char const* local = t.EdgeNodes(edge);
    Segment s{conn[local[0]], conn[local[1]], t.NumEdgeNodes() == 3 ? conn[local[2]] : -1, element, edge};
    long long key = (long long)std::min(s.a, s.b) << 32 | (unsigned)std::max(s.a, s.b);
    if (seen.emplace(key, int(segments.size())).second) segments.push_back(s);
  }
  if (segments.empty()) return false;
  std::unordered_map<int, std::vector<int>> at;
  for (int i = 0; i < int(segments.size()); ++i) {
    at[segments[std::size_t(i)].a].push_back(i);
    at[segments[std::size_t(i)].b].push_back(i);
  }
  std::vector<int> ends;
  for (auto const& n : at) {
    if (n.second.size() > 2) return false;
    if (n.second.size() == 1) ends.push_back(n.first);
  }
  if (ends.size() != 0 && ends.size() != 2) return false;
  bme_NodeData const& nd = mesh_->ConstGetNodeData();
  gml_VertexGI const* startVertex = coedge->StartVertex();
  gsl_Point const origin = startVertex ? startVertex->Point() : gsl_Point();
  int start = -1;
  if (ends.size() == 2) {
    start = Distance2(nd.Coords(ends[0]), origin) <= Distance2(nd.Coords(ends[1]), origin) ? ends[0] : ends[1];
  } else {
    double best = 1e300;
    for (auto const& n : at) {
      double d = Distance2(nd.Coords(n.first), origin);
      if (d < best || (d == best && n.first < start)) best = d, start = n.first;
    }
  }
  // The first segment: the only one at an end; on a closed chain the one
  // that leaves the start along the coedge's sense.
  int first = at[start][0];
  if (ends.empty() && coedge->Edge()) {
    auto param = [&](int s) {
      Segment const& g = segments[std::size_t(s)];
      double const* c = nd.Coords(g.a == start ? g.b : g.a);
      double t = 0;
      coedge->Edge()->ClosestPoint(gsl_Point(c[0], c[1], c[2]), &t);
      return t;
    };
    int other = at[start][1];
    bool firstIsLower = param(first) < param(other);
    if (firstIsLower != coedge->Sense()) first = other;
  }
  std::vector<int> nodes{start}, elements, mids;
  std::vector<signed char> codes;
  std::vector<char> used(segments.size(), 0);
  int node = start;
  for (int s = first; s >= 0;) {
    used[std::size_t(s)] = 1;
    Segment const& g = segments[std::size_t(s)];
    bool forward = g.a == node;
    node = forward ? g.b : g.a;
    elements.push_back(g.element);
    codes.push_back((signed char)(forward ? g.edge + 1 : -(g.edge + 1)));
    mids.push_back(g.mid);
    int next = -1;
    for (int c : at[node])
      if (!used[std::size_t(c)]) next = c;
    if (node != start) nodes.push_back(node);
    s = next;
  }
  // Every segment in the one chain.
  if (std::count(used.begin(), used.end(), 1) != std::ptrdiff_t(segments.size())) return false;
  if (std::find(mids.begin(), mids.end(), -1) == mids.end()) nodes.insert(nodes.end(), mids.begin(), mids.end());
  if (!mesh_->Dcel()) mesh_->SetDcel(std::make_unique<msh_DCoedgeArray>());
  msh_DCoedge* d = mesh_->GetDiscreteCoedge(coedge);
  if (d && d->Nodes() == nodes && d->Elements() == elements && d->EdgeCodes() == codes) return true;
  if (!d) d = mesh_->Dcel()->Append(std::make_unique<msh_DCoedge>(coedge));
  d->SetDataMembers(coedge, int(nodes.size()), int(elements.size()), nodes.data(), elements.data(), codes.data());
  d->InitIsOrdered();
  if (setKinds) {
    bme_NodeData& w = mesh_->GetNodeData();
    for (int n : nodes)
      if (w.Kind(n) < 2) w.SetKind(n, 2);
  }
  changed.push_back(coedge);
  return true;
}

bool msh_EditDiscreteEntity(gml_VertexGI const* vertex, msh_Mesh* mesh, unsigned node) {
  if (!vertex || !mesh || node >= unsigned(mesh->NumNodes())) return false;
  if (!mesh->Dvl()) mesh->SetDvl(std::make_unique<msh_DVertexArray>());
  if (msh_DVertex* v = mesh->GetDiscreteVertex(vertex)) v->SetNodeIndex(int(node));
  else mesh->Dvl()->Append(std::make_unique<msh_DVertex>(int(node), vertex));
  mesh->GetNodeData().SetKind(int(node), 3);
  return true;
}
