// The edge region: nodes at the seeds of the edge's density, line
// elements between them, and the discrete vertices and coedge.
#include "mms_MREdge.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "bme_ElementData.h"
#include "dns_Density.h"
#include "msh_MakeMesh.h"
#include "msh_Mesh1D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
// The seed parameters in the edge's parameter direction: the density
// counts its seeds from its first element vertex, which may be the edge's
// end.
std::vector<double> AscendingSeeds(dns_EdgeDensity const& d, gml_EdgeGI const* edge) {
  std::vector<double> p = d.GetIntproSeedParams();
  if (!edge->IsClosed() && d.FirstElemVertex() != edge->StartVertex()) std::reverse(p.begin(), p.end());
  return p;
}
}  // namespace

mms_MREdge::mms_MREdge(gml_GeometricComponent const* coedge) : mms_MeshRegion(coedge, true, true, true) {
  SetRegionType(mms_MRT_Edge);
  coedge_ = gml_Cast<gml_CoedgeGI>(coedge);
  edge_ = coedge_ ? coedge_->Edge() : gml_Cast<gml_EdgeGI>(coedge);
}

void mms_MREdge::CopyToComponent(gml_GeometricComponent const* component) {
  if (component && (component->Kind() == gml_EdgeKind || component->Kind() == gml_CoedgeKind)) {
    auto* copy = att_MakeOnChain<mms_MREdge>(component);  // the component's chain owns it
    if (copy->IsValid()) return;
  }
  NEX_THROW(mut_MesException(atr_Translate("mms_MREdge:Data inconsistency detected"), false));
}

dns_EdgeDensity const* mms_MREdge::Density() const {
  dns_EdgeDensity const* d = edge_ ? dns_GetDensity(edge_) : nullptr;
  return d && d->IntproNumElem() > 0 && int(d->GetIntproSeedParams().size()) == d->IntproNumElem() + 1 ? d
                                                                                                        : nullptr;
}

bool mms_MREdge::Closed() const { return edge_->StartVertex() == edge_->EndVertex(); }

bool mms_MREdge::AlongEdge() const { return !coedge_ || coedge_->Sense(); }

std::unique_ptr<msh_Mesh> mms_MREdge::GenerateMesh() {
  std::unique_ptr<msh_NodeData> nodes = BuildNodes();
  if (!nodes) return nullptr;
  std::unique_ptr<bme_ElementData> elements = BuildElements();
  if (!elements) return nullptr;
  std::unique_ptr<msh_Mesh1D> mesh = msh_MakeMesh<msh_Mesh1D>(std::move(nodes), std::move(elements), nullptr, 3);
  BuildDiscreteTopology(mesh.get());
  return mesh;
}

std::unique_ptr<msh_NodeData> mms_MREdge::BuildNodes() const {
  dns_EdgeDensity const* d = Density();
  if (!d) return nullptr;
  int const n = d->IntproNumElem();
  std::vector<double> const seeds = AscendingSeeds(*d, edge_);
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(n + 1);
  int const count = Closed() ? n : n + 1;
  for (int i = 0; i < count; ++i) {
    gsl_Point const p = edge_->PointAt(seeds[std::size_t(i)]);
    nodes->Append(float(p.x()), float(p.y()), float(p.z()), 0);
  }
  return nodes;
}

std::unique_ptr<bme_ElementData> mms_MREdge::BuildElements() const {
  dns_EdgeDensity const* d = Density();
  if (!d) return nullptr;
  int const n = d->IntproNumElem();
  std::vector<int> rows(std::size_t(n) * 2);
  for (int i = 0; i < n; ++i) {
    rows[std::size_t(i) * 2] = i;
    rows[std::size_t(i) * 2 + 1] = i == n - 1 && Closed() ? 0 : i + 1;
  }
  return std::make_unique<bme_ElementData>(bme_ElementClass::ConstructObject(n, "B21", std::move(rows)));
}

void mms_MREdge::BuildDiscreteTopology(msh_Mesh* mesh) const {
  BuildDiscreteVertices(mesh);
  BuildDiscreteCoedge(mesh);
}

void mms_MREdge::BuildDiscreteVertices(msh_Mesh* mesh) const {
  dns_EdgeDensity const* d = Density();
  if (!d || !mesh) return;
  int const n = d->IntproNumElem();
  gml_VertexGI const* vs = coedge_ ? coedge_->StartVertex() : edge_->StartVertex();
  gml_VertexGI const* ve = coedge_ ? coedge_->EndVertex() : edge_->EndVertex();
  bool const forward = Closed() || AlongEdge();
  auto dvl = std::make_unique<msh_DVertexArray>();
  // A closed edge's last seed is node 0.
  int const last = Closed() ? 0 : n;
  dvl->Append(std::make_unique<msh_DVertex>(forward ? 0 : last, vs));
  if (ve != vs) dvl->Append(std::make_unique<msh_DVertex>(forward ? last : 0, ve));
  for (int i = 0; i < dvl->NumDEntities(); ++i) mesh->GetNodeData().SetKind(dvl->Get(i).NodeIndex(), 3);
  mesh->SetDvl(std::move(dvl));
}

void mms_MREdge::BuildDiscreteCoedge(msh_Mesh* mesh) const {
  dns_EdgeDensity const* d = Density();
  if (!d || !mesh || !coedge_) return;
  int const n = d->IntproNumElem();
  bool const closed = Closed();
  std::vector<int> nodes(static_cast<std::size_t>(n) + 1), elements(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) elements[std::size_t(i)] = AlongEdge() ? i : n - 1 - i;
  if (AlongEdge()) {
    for (int i = 0; i < n; ++i) nodes[std::size_t(i)] = i;
    nodes[std::size_t(n)] = closed ? 0 : n;
  } else if (!closed) {
    for (int i = 0; i <= n; ++i) nodes[std::size_t(i)] = n - i;
  } else {
    nodes[0] = 0;
    for (int i = 1; i < n; ++i) nodes[std::size_t(i)] = n - i;
    nodes[std::size_t(n)] = 0;
  }
  auto dc = std::make_unique<msh_DCoedge>(coedge_);
  dc->Nodes() = std::move(nodes);
  dc->Elements() = std::move(elements);
  dc->ResetEdgeCodes(mesh->ConstGetElementData());
  auto dcel = std::make_unique<msh_DCoedgeArray>();
  dcel->Append(std::move(dc));
  mesh->SetDcel(std::move(dcel));
}
