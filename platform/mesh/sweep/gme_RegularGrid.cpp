#include "gme_RegularGrid.h"

#include "gme_RegularGrid2D.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "bme_ElementData.h"
#include "bme_FEMConnect.h"
#include "bme_Mesh.h"
#include "shp_Topology.h"

namespace {

std::vector<unsigned> BitsOf(bme_FEMList const& list) {
  std::vector<unsigned> out;
  omi_BlkBitVect const& bits = list.Bits();
  for (int64_t b = bits.NextSet(0); b >= 0; b = bits.NextSet(uint64_t(b) + 1)) out.push_back(unsigned(b));
  return out;
}

// The nodes of an element, or of an element face (element * 8 + face).
template <class Visit>
void ForEachNode(bme_ElementData const& data, gme_RegularGrid::EntityKind kind, unsigned entity, Visit&& visit) {
  if (kind == gme_RegularGrid::Elements) {
    int const* row = data.Connectivity(int(entity));
    int const count = data.GetClass(int(entity))->NumNodesPerElement();
    for (int i = 0; i < count; ++i) visit(row[i]);
    return;
  }
  int const e = int(entity / 8), f = int(entity % 8);
  shp_Topology const& t = data.Topology(e);
  if (f >= t.NumFaces()) return;
  int const* row = data.Connectivity(e);
  unsigned char const* local = t.FaceNodes(f);
  for (int i = 0; i < t.NumFaceNodes(f); ++i) visit(row[local[i]]);
}

}  // namespace

std::vector<int> gme_RegularGrid::NodesOfEdges(bme_FEMEdgeList const& edges) const {
  bme_FEMNodeList nodes(edges.Mesh());
  nodes.SetFromEdgeList(edges);
  std::vector<unsigned> const bits = BitsOf(nodes);
  return std::vector<int>(bits.begin(), bits.end());
}

bool gme_RegularGrid::Fill(EntityKind kind, std::vector<unsigned> const& domain, std::vector<int> const& tip,
                           int maxRings) {
  rings_.clear();
  tip_.clear();
  kind_ = kind;
  if (!mesh_ || domain.empty() || tip.empty()) return false;
  bme_ElementData const& data = mesh_->ConstGetElementData();
  int const numElements = mesh_->NumElements(), numNodes = mesh_->NumNodes();
  for (unsigned code : domain)
    if (int(kind == Elements ? code : code / 8) >= numElements) return false;
  // The domain's entities at a node: elements through the mesh's inverse
  // connectivity, faces through (node, face) pairs grouped by a sort.
  bme_FEMConnect const* connect = kind == Elements ? &mesh_->CreateInverseConnectivity() : nullptr;
  omi_BlkBitVect inDomain, reached, nodeSeen;
  std::vector<std::pair<int, unsigned>> at;
  if (kind == Elements) {
    for (unsigned e : domain) inDomain.SetBit(e);
  } else {
    for (unsigned f : domain) ForEachNode(data, kind, f, [&](int node) { at.emplace_back(node, f); });
    std::sort(at.begin(), at.end());
  }
  auto atNode = [&](int node, auto&& visit) {
    if (connect) {
      if (node < 0 || node >= numNodes) return;
      int const* around = connect->ElementsOfNode(node);
      for (int k = 0; k < connect->NumElementsOfNode(node); ++k)
        if (inDomain.Test(uint32_t(around[k]))) visit(unsigned(around[k]));
      return;
    }
    auto it = std::lower_bound(at.begin(), at.end(), std::make_pair(node, 0u));
    for (; it != at.end() && it->first == node; ++it) visit(it->second);
  };
  std::vector<int> frontier;
  for (int node : tip) {
    bool any = false;
    atNode(node, [&](unsigned) { any = true; });
    if (!any) return false;
    if (!nodeSeen.Test(uint32_t(node))) frontier.push_back(node);
    nodeSeen.SetBit(uint32_t(node));
  }
  std::size_t count = 0;
  std::vector<std::vector<unsigned>> rings;
  while (!frontier.empty() && (maxRings <= 0 || int(rings.size()) < maxRings)) {
    std::vector<unsigned> ring;
    for (int node : frontier)
      atNode(node, [&](unsigned code) {
        if (reached.Test(code)) return;
        reached.SetBit(code);
        ring.push_back(code);
      });
    if (ring.empty()) break;
    frontier.clear();
    for (unsigned code : ring)
      ForEachNode(data, kind, code, [&](int node) {
        if (!nodeSeen.Test(uint32_t(node))) {
          nodeSeen.SetBit(uint32_t(node));
          frontier.push_back(node);
        }
      });
    std::sort(ring.begin(), ring.end());
    count += ring.size();
    rings.push_back(std::move(ring));
  }
  if (maxRings <= 0 && count != domain.size()) return false;
  rings_ = std::move(rings);
  tip_ = tip;
  std::sort(tip_.begin(), tip_.end());
  tip_.erase(std::unique(tip_.begin(), tip_.end()), tip_.end());
  return true;
}

bool gme_RegularGrid::SetFromNodes(bme_FEMNodeList const& nodes, int tipNode) {
  rings_.clear();
  if (!mesh_ || tipNode < 0 || !nodes.HasNode(unsigned(tipNode))) return false;
  bme_FEMElemList touching(mesh_);
  touching.SetFromNodeList(nodes);
  bme_ElementData const& data = mesh_->ConstGetElementData();
  std::vector<unsigned> domain;
  for (unsigned e : BitsOf(touching)) {
    bool all = true;
    ForEachNode(data, Elements, e, [&](int n) { all = all && nodes.HasNode(unsigned(n)); });
    if (all) domain.push_back(e);
  }
  if (!domain.empty()) return Fill(Elements, domain, {tipNode});
  // A point: every node of the set is the tip.
  std::vector<unsigned> const bits = BitsOf(nodes);
  return FillNear(std::vector<int>(bits.begin(), bits.end()), kLineRings);
}

bool gme_RegularGrid::SetFromElemEdges(bme_FEMEdgeList const& edges, int rings) {
  rings_.clear();
  if (!mesh_) return false;
  return FillNear(NodesOfEdges(edges), rings);
}

bool gme_RegularGrid::FillNear(std::vector<int> const& tip, int rings) {
  if (rings <= 0) return false;
  // The elements within `rings` rings of the tip, by the inverse
  // connectivity; Fill then orders them.
  bme_FEMConnect const& connect = mesh_->CreateInverseConnectivity();
  bme_ElementData const& data = mesh_->ConstGetElementData();
  omi_BlkBitVect nodeSeen, elementSeen;
  std::vector<int> frontier;
  for (int n : tip)
    if (n < mesh_->NumNodes() && !nodeSeen.Test(uint32_t(n))) {
      nodeSeen.SetBit(uint32_t(n));
      frontier.push_back(n);
    }
  std::vector<unsigned> domain;
  for (int r = 0; r < rings && !frontier.empty(); ++r) {
    std::vector<int> next;
    for (int n : frontier) {
      int const* around = connect.ElementsOfNode(n);
      for (int k = 0; k < connect.NumElementsOfNode(n); ++k) {
        int const e = around[k];
        if (elementSeen.Test(uint32_t(e))) continue;
        elementSeen.SetBit(uint32_t(e));
        domain.push_back(unsigned(e));
        ForEachNode(data, Elements, unsigned(e), [&](int m) {
          if (!nodeSeen.Test(uint32_t(m))) {
            nodeSeen.SetBit(uint32_t(m));
            next.push_back(m);
          }
        });
      }
    }
    frontier.swap(next);
  }
  return Fill(Elements, domain, tip, rings);
}

bool gme_RegularSweptGrid::SetFrom3DElements(bme_FEMElemList const& elements, bme_FEMEdgeList const& tipEdges) {
  ClearRings();
  if (!Mesh()) return false;
  return Fill(Elements, BitsOf(elements), NodesOfEdges(tipEdges));
}

bool gme_RegularGrid2D::SetFromElemFaces(bme_FEMFaceList const& faces, bme_FEMEdgeList const& tipEdges) {
  ClearRings();
  if (!Mesh()) return false;
  return Fill(ElementFaces, BitsOf(faces), NodesOfEdges(tipEdges));
}
