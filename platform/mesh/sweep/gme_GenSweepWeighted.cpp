// The weighted-distance alternative of the general sweep: no fit, every
// node off the side rows moves in each layer as its nearest row nodes do.
#include <algorithm>
#include <array>

#include "gme_GenSweepMesh.h"

namespace {

constexpr int kNeighbours = 8;

struct Weights {
  std::vector<std::array<int, kNeighbours>> nearest;
  std::vector<std::array<double, kNeighbours>> weight;
};

// For every node off the rows, its nearest row nodes in the reference
// layer and their inverse-square-distance weights (summing to one).
Weights NearestRowNodes(bme_NodeData const& reference, int first, std::vector<int> const& rowOfSource) {
  int const n = int(rowOfSource.size());
  std::vector<int> rowNodes;
  for (int s = 0; s < n; ++s)
    if (rowOfSource[std::size_t(s)] >= 0) rowNodes.push_back(s);
  Weights w;
  w.nearest.assign(std::size_t(n), {});
  w.weight.assign(std::size_t(n), {});
  std::vector<std::pair<double, int>> d;
  for (int s = 0; s < n; ++s) {
    w.nearest[std::size_t(s)].fill(-1);
    w.weight[std::size_t(s)].fill(0.0);
    if (rowOfSource[std::size_t(s)] >= 0) continue;
    d.clear();
    double const* p = reference.Coords(first + s);
    for (int r : rowNodes) {
      double const* q = reference.Coords(first + r);
      d.emplace_back((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]), r);
    }
    std::size_t const k = std::min<std::size_t>(kNeighbours, d.size());
    std::partial_sort(d.begin(), d.begin() + std::ptrdiff_t(k), d.end());
    double total = 0.0;
    for (std::size_t i = 0; i < k; ++i) {
      w.nearest[std::size_t(s)][i] = d[i].second;
      total += w.weight[std::size_t(s)][i] = 1.0 / std::max(d[i].first, 1e-30);
    }
    for (std::size_t i = 0; i < k; ++i) w.weight[std::size_t(s)][i] /= total;
  }
  return w;
}

}  // namespace

bool gme_GenSweepMesh::WeightedDistLayers(bme_NodeData const& reference, int refFirst, int refLayer,
                                          bme_NodeData& nodes) const {
  if (!usable_) return false;
  int const n = n_;
  nodes.Reserve(n * (layers_ + 1));
  while (nodes.NumNodes() < n * (layers_ + 1)) nodes.Append(0.0, 0.0, 0.0);
  Weights const w = NearestRowNodes(reference, refFirst, rowOfSource_);
  bme_NodeData const& side = side_->ConstGetNodeData();
  auto rowAt = [&](int s, int layer) {
    return side.Coords(int((*rows_)[std::size_t(rowOfSource_[std::size_t(s)])][layer]));
  };
  for (int k = 0; k <= layers_; ++k)
    for (int s = 0; s < n; ++s) {
      if (rowOfSource_[std::size_t(s)] >= 0) {
        double const* p = rowAt(s, k);
        nodes.SetCoords(k * n + s, p[0], p[1], p[2]);
        continue;
      }
      double const* p = reference.Coords(refFirst + s);
      double x = p[0], y = p[1], z = p[2];
      for (int i = 0; i < kNeighbours; ++i) {
        int r = w.nearest[std::size_t(s)][std::size_t(i)];
        if (r < 0) break;
        double const weight = w.weight[std::size_t(s)][std::size_t(i)];
        double const* now = rowAt(r, k);
        double const* ref = rowAt(r, refLayer);
        x += weight * (now[0] - ref[0]);
        y += weight * (now[1] - ref[1]);
        z += weight * (now[2] - ref[2]);
      }
      nodes.SetCoords(k * n + s, x, y, z);
    }
  return true;
}

bool gme_GenSweepMesh::GenerateNodesWeightedDist(bme_NodeData& nodes) const {
  return WeightedDistLayers(source_->ConstGetNodeData(), 0, 0, nodes);
}

bool gme_GenSweepMesh::GenerateNodesFromTargetWeightedDist(bme_NodeData const& target, bme_NodeData& nodes) const {
  return target.NumNodes() >= n_ && WeightedDistLayers(target, 0, layers_, nodes);
}
