// Node data made to size, and the seeds of edges taken back from a mesh.
#include <algorithm>
#include <unordered_set>

#include "dns_Density.h"
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"

msh_NodeData::msh_NodeData(int count, double growth) {
  Reserve(int(count * (growth > 1.0 ? growth : 1.0)));
  for (int i = 0; i < count; ++i) bme_NodeData::Append(0.0, 0.0, 0.0, 0, 0);
}

int msh_DCoedge::NumSegments(bme_ElementData const& elements) const {
  if (elements_.empty()) return nodes_.size() > 1 ? int(nodes_.size()) - 1 : 0;
  if (edgeCodes_.size() != elements_.size()) return int(elements_.size());
  std::unordered_set<unsigned long long> pairs;
  for (std::size_t k = 0; k < elements_.size(); ++k) {
    int const e = elements_[k], code = edgeCodes_[k] < 0 ? -edgeCodes_[k] : edgeCodes_[k];
    if (e < 0 || e >= elements.NumElements() || code == 0) return int(elements_.size());
    shp_Topology const& t = elements.Topology(e);
    if (code > t.NumEdges()) return int(elements_.size());
    int const* c = elements.Connectivity(e);
    unsigned char const* local = t.EdgeNodes(code - 1);
    unsigned a = unsigned(c[local[0]]), b = unsigned(c[local[1]]);
    if (a > b) std::swap(a, b);
    pairs.insert((static_cast<unsigned long long>(a) << 32) | b);
  }
  return int(pairs.size());
}

void msh_Mesh::DeriveIntProSeedsFromMesh() const {
  msh_DCoedgeArray const* coedges = Dcel();
  if (!coedges) return;
  bme_NodeData const& nodes = ConstGetNodeData();
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge const& dc = coedges->Get(i);
    if (!dc.GCoedge() || dc.Nodes().size() < 2) continue;
    dns_EdgeDensity* density = dns_GetDensity(dc.GCoedge());
    if (!density) continue;
    std::vector<gsl_Point> positions;
    positions.reserve(dc.Nodes().size());
    for (int node : dc.Nodes()) {
      double const* p = nodes.Coords(node);
      positions.emplace_back(p[0], p[1], p[2]);
    }
    density->SetIntproSeedPosns(positions, int(positions.size()) - 1);
  }
}

int msh_DCoedge::BuildNodeParamArrayFirstOrder(bme_Mesh const& mesh, std::vector<double>& params) const {
  params.clear();
  gml_EdgeGI const* edge = coedge_ ? coedge_->Edge() : nullptr;
  if (!edge || nodes_.size() < 2) return 0;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  std::size_t step = 1;
  if (!elements_.empty() && elements_.front() >= 0 && elements_.front() < ed.NumElements() &&
      ed.GetClass(elements_.front())->Order() == 2 && nodes_.size() % 2 == 1 && nodes_.size() >= 3)
    step = 2;
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  int const numNodes = mesh.NumNodes();
  for (std::size_t i = 0; i < nodes_.size(); i += step) {
    int const node = nodes_[i];
    if (node < 0 || node >= numNodes) {
      params.clear();
      return 0;
    }
    double const* p = nodes.Coords(node);
    double t = 0.0;
    edge->ClosestPoint(gsl_Point(p[0], p[1], p[2]), &t);
    params.push_back(t);
  }
  int const k = int(params.size()) - 1;
  gml_Range const r = edge->ParamRange();
  if (edge->IsClosed()) {
    // The seam node projects onto either end: the nodes run along the
    // coedge, so they leave from the end its sense gives.
    bool const increasing = coedge_->Sense();
    params.front() = increasing ? r.low : r.high;
    params.back() = increasing ? r.high : r.low;
  }
  return k;
}
