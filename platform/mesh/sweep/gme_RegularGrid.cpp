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
  int const numElements = mesh_->NumElements();
  // (node, entity position) pairs grouped by node.
  std::vector<std::pair<int, int>> at;
  for (std::size_t i = 0; i < domain.size(); ++i) {
    unsigned const element = kind == Elements ? domain[i] : domain[i] / 8;
    if (int(element) >= numElements) return false;
    ForEachNode(data, kind, domain[i], [&](int node) { at.emplace_back(node, int(i)); });
  }
  std::sort(at.begin(), at.end());
  std::vector<int> nodes;  // distinct nodes, in order
  std::vector<std::size_t> start;
  for (std::size_t i = 0; i < at.size(); ++i)
    if (i == 0 || at[i].first != at[i - 1].first) {
      nodes.push_back(at[i].first);
      start.push_back(i);
    }
  start.push_back(at.size());
  auto slot = [&](int node) -> int {
    auto const it = std::lower_bound(nodes.begin(), nodes.end(), node);
    return it != nodes.end() && *it == node ? int(it - nodes.begin()) : -1;
  };
  std::vector<char> nodeSeen(nodes.size(), 0), reached(domain.size(), 0);
  std::vector<int> frontier;
  for (int node : tip) {
    int const s = slot(node);
    if (s < 0) return false;
    if (!nodeSeen[std::size_t(s)]) frontier.push_back(s);
    nodeSeen[std::size_t(s)] = 1;
  }
  std::size_t count = 0;
  std::vector<std::vector<unsigned>> rings;
  while (!frontier.empty() && (maxRings <= 0 || int(rings.size()) < maxRings)) {
    std::vector<int> ring;
    for (int s : frontier)
      for (std::size_t k = start[std::size_t(s)]; k < start[std::size_t(s) + 1]; ++k) {
        int const item = at[k].second;
        if (reached[std::size_t(item)]) continue;
        reached[std::size_t(item)] = 1;
        ring.push_back(item);
      }
    if (ring.empty()) break;
    frontier.clear();
    std::vector<unsigned> codes;
    codes.reserve(ring.size());
    for (int item : ring) {
      codes.push_back(domain[std::size_t(item)]);
      ForEachNode(data, kind, domain[std::size_t(item)], [&](int node) {
        int const s = slot(node);
        if (s >= 0 && !nodeSeen[std::size_t(s)]) {
          nodeSeen[std::size_t(s)] = 1;
          frontier.push_back(s);
        }
      });
    }
    std::sort(codes.begin(), codes.end());
    count += codes.size();
    rings.push_back(std::move(codes));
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
