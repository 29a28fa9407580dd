#include "msh_DegenerateElemBuilder.h"

#include <algorithm>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "bme_NodeMerger.h"
#include "gme_CoincidentNodes.h"
#include "msh_Mesh.h"

namespace {

constexpr double kTolerance = 1e-6;

// Node references of the discrete entities through the map old -> new.
void RenumberDiscrete(msh_Mesh& mesh, std::vector<int> const& map) {
  auto renumber = [&](std::vector<int>& nodes) {
    for (int& n : nodes)
      if (n >= 0 && std::size_t(n) < map.size()) n = map[std::size_t(n)];
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  };
  if (msh_DVertexArray* dvl = mesh.Dvl())
    for (int i = 0; i < dvl->NumDEntities(); ++i) {
      msh_DVertex& v = dvl->Get(i);
      if (v.NodeIndex() >= 0 && std::size_t(v.NodeIndex()) < map.size()) v.SetNodeIndex(map[std::size_t(v.NodeIndex())]);
    }
  if (msh_DCoedgeArray* dcel = mesh.Dcel())
    for (int i = 0; i < dcel->NumDEntities(); ++i) renumber(dcel->Get(i).Nodes());
  if (msh_DFaceArray* dfl = mesh.Dfl())
    for (int i = 0; i < dfl->NumDEntities(); ++i) renumber(dfl->Get(i).Nodes());
  if (msh_DCellArray* dcl = mesh.Dcl())
    for (int i = 0; i < dcl->NumDEntities(); ++i) renumber(dcl->Get(i).Nodes());
}

}  // namespace

bool msh_DegenerateElemBuilder::BuildDegenerateElems(gml_VertexGI const* vertex) {
  msh_DVertex const* d = mesh_ && vertex ? mesh_->GetDiscreteVertex(vertex) : nullptr;
  return d && Build({d->NodeIndex()});
}

bool msh_DegenerateElemBuilder::BuildDegenerateElems(std::vector<gml_CoedgeGI const*> const& chain) {
  if (!mesh_) return false;
  std::vector<int> tip;
  for (gml_CoedgeGI const* c : chain)
    if (msh_DCoedge const* d = c ? mesh_->GetDiscreteCoedge(c) : nullptr)
      tip.insert(tip.end(), d->Nodes().begin(), d->Nodes().end());
  return Build(tip);
}

bool msh_DegenerateElemBuilder::Build(std::vector<int> const& tip) {
  std::vector<int> nodes;
  for (int n : tip)
    if (n >= 0 && n < mesh_->NumNodes()) nodes.push_back(n);
  if (nodes.empty()) return false;
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return type_ == gme_DEGENERATE_SINGLE_NODE ? Collapse(nodes) : Split(nodes);
}

bool msh_DegenerateElemBuilder::Collapse(std::vector<int> const& tip) {
  bme_FEMNodeList near(mesh_);
  for (int n : tip) near.AddNode(unsigned(n));
  gme_AddCoincidentNodes(*mesh_, near, float(kTolerance));
  if (near.Count() == tip.size()) return false;
  // Each group joins its lowest node; the tip's copies vanish.
  std::vector<int> const representatives =
      bme_NodeMerger(kTolerance).FindCoincident(mesh_->ConstGetNodeData(), &near.Bits());
  int removed = 0;
  std::vector<int> const map = bme_NodeMerger::RenumberingMap(representatives, removed);
  if (removed == 0) return false;
  mesh_->RenumberNodes(map);
  RenumberDiscrete(*mesh_, map);
  return true;
}

bool msh_DegenerateElemBuilder::Split(std::vector<int> const& tip) {
  bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
  // (element, tip node) pairs that get a copy: all but the first element.
  std::vector<std::pair<int, int>> copies;
  for (int t : tip)
    for (int k = 1; k < connect.NumElementsOfNode(t); ++k) copies.emplace_back(connect.ElementsOfNode(t)[k], t);
  if (copies.empty()) return false;
  bme_NodeData& nodes = mesh_->GetNodeData();
  bme_ElementData& elements = mesh_->GetElementData();
  for (auto const& [element, t] : copies) {
    double const* p = nodes.Coords(t);
    double const x = p[0], y = p[1], z = p[2];
    int const copy = nodes.Append(x, y, z);
    int cls = 0, index = 0;
    elements.GetClassAndElemIndex(element, cls, index);
    bme_ElementClass& c = elements.MutableClass(cls);
    int* row = c.MutableConnectivity(index);
    for (int i = 0; i < c.NumNodesPerElement(); ++i)
      if (row[i] == t) row[i] = copy;
  }
  mesh_->InvalidateMeshData();
  return true;
}
