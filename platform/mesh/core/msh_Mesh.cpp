#include "msh_Mesh.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include <TopoDS_Face.hxx>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "gml_GeometricModel.h"
#include "msh_DiscreteRewire.h"
#include "msh_NodeProjection.h"
#include "utl_Threads.h"

namespace {
void MapList(std::vector<int>& v, std::vector<int> const& map) {
  std::size_t w = 0;
  for (int x : v) {
    int y = (x >= 0 && std::size_t(x) < map.size()) ? map[std::size_t(x)] : -1;
    if (y >= 0) v[w++] = y;
  }
  v.resize(w);
}

// The discrete topology follows a node map.
void RewireDiscreteNodes(msh_Mesh& mesh, std::vector<int> const& map) {
  if (msh_DVertexArray* dvl = mesh.Dvl()) {
    auto fresh = std::make_unique<msh_DVertexArray>();
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex const& v = dvl->Get(i);
      int n = v.NodeIndex();
      int m = (n >= 0 && std::size_t(n) < map.size()) ? map[std::size_t(n)] : -1;
      if (m >= 0) fresh->Append(std::make_unique<msh_DVertex>(m, v.GVertex()));
    }
    mesh.SetDvl(std::move(fresh));
  }
  // Each entity's list apart, those of a large mesh on the threads.
  auto lists = [&](auto* array) {
    if (!array) return;
    std::size_t entries = 0;
    for (int i = 0; i < array->NumDEntities(); ++i) entries += array->Get(i).Nodes().size();
    utl_ParallelFor(array->NumDEntities(), utl_ThreadsFor(entries),
                    [&](int i) { MapList(array->Get(i).Nodes(), map); });
  };
  lists(mesh.Dcel());
  lists(mesh.Dfl());
  lists(mesh.Dcl());
}

// Maps the ids and keeps the code of each id that stays beside it.
template <class Code>
void MapWithCodes(std::vector<int>& ids, std::vector<Code>& codes, std::vector<int> const& map) {
  std::size_t w = 0;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    int e = ids[k];
    int m = (e >= 0 && std::size_t(e) < map.size()) ? map[std::size_t(e)] : -1;
    if (m < 0) continue;
    ids[w] = m;
    codes[w] = codes[k];
    ++w;
  }
  ids.resize(w);
  codes.resize(w);
}

// The discrete topology follows an element map.
void RewireDiscreteElements(msh_Mesh& mesh, std::vector<int> const& map) {
  if (msh_DCoedgeArray* dcel = mesh.Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) {
      msh_DCoedge& c = dcel->Get(i);
      if (c.EdgeCodes().size() == c.Elements().size()) {
        MapWithCodes(c.Elements(), c.EdgeCodes(), map);
      } else {
        MapList(c.Elements(), map);
        c.EdgeCodes().clear();
      }
    }
  if (msh_DCellArray* dcl = mesh.Dcl())
    for (int i = 0; i < dcl->NumDEntities(); ++i) MapList(dcl->Get(i).Elements(), map);
  if (msh_DFaceArray* dfl = mesh.Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i) MapWithCodes(dfl->Get(i).Elements(), dfl->Get(i).FaceCodes(), map);
}
}  // namespace

msh_Mesh::msh_Mesh(int id, std::unique_ptr<bme_NodeData> nodes, std::unique_ptr<bme_ElementData> elements,
                   gsl_Matrix const* placement, int spaceDimension)
    : gme_Mesh(std::move(nodes), std::move(elements),
               Native), id_(id), spaceDimension_(spaceDimension), placement_(placement) {}

msh_Mesh::msh_Mesh(msh_Mesh const& o)
    : gme_Mesh(o),
      id_(o.id_),
      spaceDimension_(o.spaceDimension_),
      placement_(o.placement_),
      dvl_(o.dvl_ ? std::make_unique<msh_DVertexArray>(*o.dvl_) : nullptr),
      dcel_(o.dcel_ ? std::make_unique<msh_DCoedgeArray>(*o.dcel_) : nullptr),
      dfl_(o.dfl_ ? std::make_unique<msh_DFaceArray>(*o.dfl_) : nullptr),
      dcl_(o.dcl_ ? std::make_unique<msh_DCellArray>(*o.dcl_) : nullptr) {}

msh_Mesh::~msh_Mesh() = default;

bool msh_DCoedge::IsOrdered(bme_Mesh const& mesh) {
  if (orderKnown_) return ordered_;
  orderKnown_ = true;
  ordered_ = true;
  int const n = mesh.NumNodes();
  for (std::size_t i = 0; i + 1 < nodes_.size() && ordered_; ++i) {
    int a = nodes_[i], b = nodes_[i + 1];
    if (a < 0 || a >= n || b < 0 || b >= n) {
      ordered_ = false;
      break;
    }
    bme_FEMConnect const& connect = mesh.CreateInverseConnectivity();
    bme_ElementData const& ed = mesh.ConstGetElementData();
    bool joined = false;
    for (int k = 0; k < connect.NumElementsOfNode(a) && !joined; ++k) {
      int e = connect.ElementsOfNode(a)[k];
      int const* row = ed.Connectivity(e);
      for (int c = 0; c < ed.GetClass(e)->NumNodesPerElement() && !joined; ++c) joined = row[c] == b;
    }
    ordered_ = joined;
  }
  return ordered_;
}

bool msh_Mesh::ContainsPreviewElems() const {
  if (!dfl_) return false;
  for (int i = 0; i < dfl_->NumDEntities(); ++i)
    if (dfl_->Get(i).IsPreview() && !dfl_->Get(i).Elements().empty()) return true;
  return false;
}

bool msh_Mesh::IsPreviewClass(int cls) const {
  if (!dfl_ || cls < 0 || cls >= NumElementClasses()) return false;
  bme_ElementData const& ed = ConstGetElementData();
  for (int i = 0; i < dfl_->NumDEntities(); ++i) {
    msh_DFace const& f = dfl_->Get(i);
    if (!f.IsPreview()) continue;
    for (int e : f.Elements()) {
      if (e < 0 || e >= ed.NumElements()) continue;
      int c, index;
      ed.GetClassAndElemIndex(e, c, index);
      if (c == cls) return true;
    }
  }
  return false;
}

int msh_Mesh::GetNumMeshedRegions(bool withPreview) const {
  bme_ElementData const& ed = ConstGetElementData();
  // Some element of the list is of that dimension.
  auto holds = [&ed](std::vector<int> const& elements, int dimension) {
    for (int e : elements)
      if (e >= 0 && e < ed.NumElements() && ed.Topology(e).Dimension() == dimension) return true;
    return false;
  };
  int n = 0;
  if (dcl_)
    for (int i = 0; i < dcl_->NumDEntities(); ++i) n += dcl_->Get(i).Elements().empty() ? 0 : 1;
  if (dfl_)
    for (int i = 0; i < dfl_->NumDEntities(); ++i) {
      msh_DFace const& f = dfl_->Get(i);
      if (f.IsPreview() && !withPreview) continue;
      n += holds(f.Elements(), 2) ? 1 : 0;
    }
  if (dcel_)
    for (int i = 0; i < dcel_->NumDEntities(); ++i) n += holds(dcel_->Get(i).Elements(), 1) ? 1 : 0;
  return n;
}

void msh_RewireDiscreteNodes(msh_Mesh& mesh, std::vector<int> const& map) { RewireDiscreteNodes(mesh, map); }

void msh_RewireDiscreteElements(msh_Mesh& mesh, std::vector<int> const& map) { RewireDiscreteElements(mesh, map); }

void msh_Mesh::RenumberDiscreteNodes(std::vector<int> const& map) {
  RenumberNodes(map);
  RewireDiscreteNodes(*this, map);
}

void msh_Mesh::RenumberDiscreteElements(std::vector<int> const& map) {
  RenumberElements(map);
  RewireDiscreteElements(*this, map);
}

void msh_DCoedge::SetDataMembers(gml_CoedgeGI const* coedge, int numNodes, int numElements, int const* nodes,
                                 int const* elements, signed char const* edgeCodes) {
  coedge_ = coedge;
  nodes_.assign(nodes, nodes + (numNodes > 0 ? numNodes : 0));
  elements_.assign(elements, elements + (numElements > 0 ? numElements : 0));
  if (edgeCodes)
    edgeCodes_.assign(edgeCodes, edgeCodes + (numElements > 0 ? numElements : 0));
  else
    edgeCodes_.assign(elements_.size(), 0);
}

void msh_DCoedge::ResetEdgeCodes(bme_ElementData const& data) {
  edgeCodes_.assign(elements_.size(), 0);
  for (std::size_t k = 0; k < elements_.size() && k + 1 < nodes_.size(); ++k) {
    int e = elements_[k];
    if (e < 0 || e >= data.NumElements()) continue;
    shp_Topology const& t = data.Topology(e);
    int const* conn = data.Connectivity(e);
    int a = nodes_[k], b = nodes_[k + 1];
    for (int edge = 0; edge < t.NumEdges(); ++edge) {
      unsigned char const* en = t.EdgeNodes(edge);
      int n0 = conn[en[0]], n1 = conn[en[1]];
      if (n0 == a && n1 == b) {
        edgeCodes_[k] = (signed char)(edge + 1);
        break;
      }
      if (n0 == b && n1 == a) {
        edgeCodes_[k] = (signed char)(-(edge + 1));
        break;
      }
    }
  }
}

namespace {
// The signed code (1-based) that edge `code` of the topology has once the
// element's connectivity is reversed: the same two nodes, as numbered after.
signed char ReversedEdgeCode(shp_Topology const& t, signed char code) {
  int const edge = (code < 0 ? -code : code) - 1;
  if (edge < 0 || edge >= t.NumEdges()) return 0;
  // Position i of a reversed row holds the node of position at[i] before.
  int at[32];
  int const n = t.NumNodes();
  if (n > 32) return 0;
  for (int i = 0; i < n; ++i) at[i] = i;
  t.ReverseElemConnectivity(at);
  unsigned char const* was = t.EdgeNodes(edge);
  for (int j = 0; j < t.NumEdges(); ++j) {
    unsigned char const* en = t.EdgeNodes(j);
    int const a = at[en[0]], b = at[en[1]];
    signed char const same = static_cast<signed char>(j + 1);
    if (a == was[0] && b == was[1]) return code < 0 ? static_cast<signed char>(-same) : same;
    if (a == was[1] && b == was[0]) return code < 0 ? same : static_cast<signed char>(-same);
  }
  return 0;
}
}  // namespace

template <>
void msh_DEntityArray<msh_DCoedge>::InvertEdgeCodes(bme_ElementData const& elements) {
  for (auto const& c : items_) {
    std::vector<signed char>& codes = c->EdgeCodes();
    std::vector<int> const& on = c->Elements();
    for (std::size_t k = 0; k < codes.size() && k < on.size(); ++k) {
      int const e = on[k];
      if (codes[k] == 0 || e < 0 || e >= elements.NumElements()) continue;
      codes[k] = ReversedEdgeCode(elements.Topology(e), codes[k]);
    }
  }
}

void msh_DCell::SetFromMesh3D(bme_Mesh const& mesh) {
  elements_.resize(std::size_t(mesh.NumElements()));
  for (std::size_t e = 0; e < elements_.size(); ++e) elements_[e] = int(e);
}

void msh_Mesh::SetNodesTypesFromDGCs() {
  bme_NodeData& nd = GetNodeData();
  int const n = nd.NumNodes();
  std::vector<unsigned char> kind(std::size_t(n), 0);
  auto mark = [&](int node, unsigned char k) {
    if (node >= 0 && node < n && kind[std::size_t(node)] < k) kind[std::size_t(node)] = k;
  };
  if (dfl_)
    for (int i = 0; i < dfl_->NumDEntities(); ++i)
      for (int node : dfl_->Get(i).Nodes()) mark(node, 1);
  if (dcel_)
    for (int i = 0; i < dcel_->NumDEntities(); ++i)
      for (int node : dcel_->Get(i).Nodes()) mark(node, 2);
  if (dvl_)
    for (int i = 0; i < dvl_->NumDEntities(); ++i) mark(dvl_->Get(i).NodeIndex(), 3);
  for (int i = 0; i < n; ++i) nd.SetKind(i, kind[std::size_t(i)]);
}

bool msh_IsFaceFullyAssociated(msh_Mesh const& mesh, gml_FaceGI const* face) {
  msh_DFace const* d = mesh.FindDFace(face);
  return d && !d->Elements().empty() && !d->Nodes().empty();
}

std::vector<int> msh_Mesh::GetEdgesNodes() const {
  std::vector<int> nodes;
  for (int i = 0; dcel_ && i < dcel_->NumDEntities(); ++i) {
    std::vector<int> const& n = dcel_->Get(i).Nodes();
    nodes.insert(nodes.end(), n.begin(), n.end());
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

void msh_Mesh::ProjectNodes(TopoDS_Face const& face, std::vector<int> const& after, std::vector<int> const& before) {
  std::vector<int> left;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(left));
  left.erase(std::remove_if(left.begin(), left.end(), [this](int n) { return n < 0 || n >= NumNodes(); }),
             left.end());
  if (!left.empty() && !face.IsNull()) msh_ProjectNodesOntoSurface(GetNodeData(), left, face);
}

void msh_Mesh2D::InvertOrientation() {
  bme_ElementData& ed = GetElementData();
  for (int c = 0; c < ed.NumClasses(); ++c) ed.MutableClass(c).InvertElementsConnectivities();
  InvalidateMeshData();
}

void msh_Mesh2D::InvertOrientation(std::vector<bool> const& marked) {
  bme_ElementData& ed = GetElementData();
  int const n = std::min(ed.NumElements(), int(marked.size()));
  for (int e = 0; e < n; ++e) {
    if (!marked[std::size_t(e)]) continue;
    int cls = 0, index = 0;
    ed.GetClassAndElemIndex(e, cls, index);
    bme_ElementClass& c = ed.MutableClass(cls);
    c.Topology().ReverseElemConnectivity(c.MutableConnectivity(index));
  }
  InvalidateMeshData();
}

void msh_Mesh2D::AssociateWithFace(gml_FaceGI const* face) {
  auto dfl = std::make_unique<msh_DFaceArray>();
  msh_DFace* d = dfl->Append(std::make_unique<msh_DFace>(face));
  for (int e = 0; e < NumElements(); ++e) d->Append(e, 1);
  for (int k = 0; k < NumNodes(); ++k) d->Nodes().push_back(k);
  SetDfl(std::move(dfl));
}

bool msh_Mesh::IsMeshed(gml_GeometricComponent const* gc, bool onItsOwn) const {
  if (!gc) return false;
  switch (gc->Kind()) {
  case gml_CellKind: {
    msh_DCell const* d = FindDCell(static_cast<gml_CellGI const*>(gc));
    return d && !d->Elements().empty();
  }
  case gml_FaceKind: {
    msh_DFace const* d = FindDFace(static_cast<gml_FaceGI const*>(gc));
    return d && !d->Elements().empty() && (!onItsOwn || !d->IsBoundary() || d->IsPreview());
  }
  case gml_CoedgeKind: {
    msh_DCoedge const* d = GetDiscreteCoedge(static_cast<gml_CoedgeGI const*>(gc));
    return d && !d->Nodes().empty() && (!onItsOwn || !d->IsBoundary());
  }
  case gml_VertexKind:
    return GetDiscreteVertex(static_cast<gml_VertexGI const*>(gc)) != nullptr;
  default:
    return false;
  }
}

msh_Reinforcement const* msh_Mesh::FindReinforcement(gml_GeometricComponent const* component, unsigned scope) const {
  gme_ReinforcementData const* data = GetReinforcements();
  if (!data || !component) return nullptr;
  for (int i = 0; i < data->NumReinforcementRecords(); ++i) {
    auto const* r = dynamic_cast<msh_Reinforcement const*>(&data->GetReinforcement(i));
    if (r && r->Component() == component && r->Scope() == scope) return r;
  }
  return nullptr;
}

msh_DFace* msh_Mesh::FindDFace(gml_FaceGI const* face, gml_CellGI const* cell) const {
  if (!dfl_ || !face) return nullptr;
  for (int i = 0; i < dfl_->NumDEntities(); ++i) {
    msh_DFace& f = dfl_->Get(i);
    if (f.GFace() == face && f.GCell() == cell) return &f;
  }
  return nullptr;
}

std::unique_ptr<msh_DFace> msh_Mesh::FindDFaceSide(gml_FaceGI const* face, gml_CellGI const* cell) const {
  if (!dfl_ || !face) return nullptr;
  bme_ElementData const& ed = ConstGetElementData();
  int const ne = ed.NumElements();
  // With the cell's discrete cell: its elements that the face lists.
  msh_DCell const* dcell = cell ? FindDCell(cell) : nullptr;
  std::unordered_set<int> ofCell;
  if (dcell) {
    std::unordered_set<int> onFace;
    for (int i = 0; i < dfl_->NumDEntities(); ++i)
      if (dfl_->Get(i).GFace() == face) onFace.insert(dfl_->Get(i).Elements().begin(), dfl_->Get(i).Elements().end());
    for (int e : dcell->Elements())
      if (onFace.count(e)) ofCell.insert(e);
  }
  for (int i = 0; i < dfl_->NumDEntities(); ++i) {
    msh_DFace const& d = dfl_->Get(i);
    if (d.GFace() != face) continue;
    bool const own = d.GCell() == cell || !d.GCell();
    std::unique_ptr<msh_DFace> side;
    std::unordered_set<int> nodes;
    for (std::size_t k = 0; k < d.Elements().size(); ++k) {
      int const e = d.Elements()[k];
      bool const known = e >= 0 && e < ne;
      bool const solid = known && ed.Topology(e).Dimension() == 3;
      if (dcell && solid ? ofCell.count(e) == 0 : !own) continue;
      int const code = k < d.FaceCodes().size() ? d.FaceCodes()[k] : 0;
      if (!side) {
        side = std::make_unique<msh_DFace>(d);
        side->SetDataMembers(cell, {}, {}, {});
      }
      side->Append(e, code);
      if (!known) continue;
      shp_Topology const& t = ed.Topology(e);
      int const* c = ed.Connectivity(e);
      int const f = solid && code > 0 ? code - 1 : -1;
      int const count = f >= 0 && f < t.NumFaces() ? t.NumFaceNodes(f) : f < 0 ? t.NumNodes() : 0;
      for (int j = 0; j < count; ++j) {
        int const n = f >= 0 ? c[t.FaceNodes(f)[j]] : c[j];
        if (nodes.insert(n).second) side->Nodes().push_back(n);
      }
    }
    if (side) return side;
  }
  return nullptr;
}

void msh_Mesh::RemoveAndRewireIds(std::vector<int> const& nodeMap, std::vector<int> const& elementMap) {
  RewireDiscreteElements(*this, elementMap);
  RewireDiscreteNodes(*this, nodeMap);
  if (dcel_)
    for (int i = 0; i < dcel_->NumDEntities(); ++i) dcel_->Get(i).InitIsOrdered();
  if (gme_ReinforcementData* data = MutableReinforcements()) data->RewireElements(elementMap);
}

namespace {
// The component of the same kind and index in the model, or null.
template <class T>
T const* Counterpart(gml_GeometricModel const& model, T const* gc) {
  if (!gc) return nullptr;
  auto const* c = static_cast<gml_GeometricComponent const*>(gc);
  return static_cast<T const*>(model.GetComponent(c->Kind(), c->GetGCIndex()));
}
}  // namespace

bool msh_Mesh::AssociateWithGeometry(ftr_FeatureList const* features, unsigned identifier) {
  if (!features) return false;
  gml_GeometricModel const* model = brp_ConstGetGM(features->ConstEvaluatedRep(), int(identifier));
  if (!model) return false;
  if (dvl_) {
    auto fresh = std::make_unique<msh_DVertexArray>();
    for (int i = 0; i < dvl_->NumDEntities(); ++i) {
      msh_DVertex const& v = dvl_->Get(i);
      if (auto const* g = Counterpart(*model, v.GVertex())) fresh->Append(std::make_unique<msh_DVertex>(v.NodeIndex(),
                                                                                                        g));
    }
    dvl_ = std::move(fresh);
  }
  if (dcel_) {
    auto fresh = std::make_unique<msh_DCoedgeArray>();
    for (int i = 0; i < dcel_->NumDEntities(); ++i) {
      msh_DCoedge const& c = dcel_->Get(i);
      auto const* g = Counterpart(*model, c.GCoedge());
      if (!g) continue;
      auto copy = std::make_unique<msh_DCoedge>(c);
      std::vector<signed char> codes = c.EdgeCodes();
      copy->SetDataMembers(g, int(c.Nodes().size()), int(c.Elements().size()), c.Nodes().data(), c.Elements().data(),
                           nullptr);
      copy->EdgeCodes() = std::move(codes);
      fresh->Append(std::move(copy));
    }
    dcel_ = std::move(fresh);
  }
  if (dfl_) {
    auto fresh = std::make_unique<msh_DFaceArray>();
    for (int i = 0; i < dfl_->NumDEntities(); ++i) {
      msh_DFace const& f = dfl_->Get(i);
      auto const* g = Counterpart(*model, f.GFace());
      if (!g) continue;
      auto copy = std::make_unique<msh_DFace>(g);
      copy->SetDataMembers(Counterpart(*model, f.GCell()), f.Nodes(), f.Elements(), f.FaceCodes());
      copy->SetPreview(f.IsPreview());
      copy->SetBoundary(f.IsBoundary());
      copy->SetBndrSeeds(f.GetBndrSeeds());
      copy->SetDFType(f.DFType());
      copy->SetReversed(f.IsReversed());
      fresh->Append(std::move(copy));
    }
    dfl_ = std::move(fresh);
  }
  if (dcl_) {
    auto fresh = std::make_unique<msh_DCellArray>();
    for (int i = 0; i < dcl_->NumDEntities(); ++i) {
      auto const* g = Counterpart(*model, dcl_->Get(i).GCell());
      if (!g) continue;
      auto copy = std::make_unique<msh_DCell>(dcl_->Get(i));
      copy->SetGCell(g);
      fresh->Append(std::move(copy));
    }
    dcl_ = std::move(fresh);
  }
  if (gme_ReinforcementData* data = GetReinforcements() ? MutableReinforcements() : nullptr)
    for (int i = 0; i < data->NumReinforcementRecords(); ++i)
      if (auto* r = dynamic_cast<msh_Reinforcement*>(&data->GetReinforcementNonConst(i)))
        r->SetComponent(Counterpart(*model, r->Component()));
  return true;
}

void msh_Mesh::SetDiscreteCoedgesOnCut(std::vector<gml_CoedgeGI const*> const& coedges) {
  for (gml_CoedgeGI const* c : coedges)
    if (c)
      for (gml_CoedgeGI const* p : c->Edge()->Coedges())
        if (msh_DCoedge* d = GetDiscreteCoedge(p)) d->SetOnCut(true);
}

void msh_Mesh::SetDiscreteFacesOnCut(std::vector<gml_FaceGI const*> const& faces) {
  if (!dfl_) return;
  std::unordered_set<gml_FaceGI const*> const cut(faces.begin(), faces.end());
  for (int i = 0; i < dfl_->NumDEntities(); ++i)
    if (cut.count(dfl_->Get(i).GFace())) dfl_->Get(i).SetOnCut(true);
}
