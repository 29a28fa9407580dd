#include "gme_GenSweepMesh.h"

#include <Eigen/Dense>
#include <cmath>

#include "gme_Sweep2D.h"

namespace {

using Vec = Eigen::Vector3d;
using Mat = Eigen::Matrix3d;

Vec At(bme_NodeData const& nodes, int node) {
  double const* p = nodes.Coords(node);
  return Vec(p[0], p[1], p[2]);
}

void Put(bme_NodeData& nodes, int node, Vec const& p) { nodes.SetCoords(node, p.x(), p.y(), p.z()); }

// A flat point set has a normal spread below this share of its largest.
constexpr double kFlat = 1e-4;

// x' = q + A (x - p), the map that best carries the points P onto Q.
struct Affine {
  Mat a = Mat::Identity();
  Vec p = Vec::Zero(), q = Vec::Zero();
  Vec Apply(Vec const& x) const { return q + a * (x - p); }
};

// Least squares over the pairs; false when the points cannot fix a map.
bool Fit(std::vector<Vec> const& from, std::vector<Vec> const& to, bool similarity, Affine& out) {
  std::size_t const m = from.size();
  if (m == 0) return false;
  Vec p = Vec::Zero(), q = Vec::Zero();
  for (std::size_t i = 0; i < m; ++i) {
    p += from[i];
    q += to[i];
  }
  p /= double(m);
  q /= double(m);
  Mat cpp = Mat::Zero(), cqp = Mat::Zero();
  for (std::size_t i = 0; i < m; ++i) {
    Vec dp = from[i] - p, dq = to[i] - q;
    cpp += dp * dp.transpose();
    cqp += dq * dp.transpose();
  }
  out.p = p;
  out.q = q;
  out.a = Mat::Identity();
  Eigen::SelfAdjointEigenSolver<Mat> eig(cpp);
  Vec lambda = eig.eigenvalues();
  Mat v = eig.eigenvectors();
  if (!(lambda(2) > 0.0)) return true;  // one point: a translation
  if (similarity) {
    Eigen::JacobiSVD<Mat> svd(cqp, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Mat s = Mat::Identity();
    if ((svd.matrixU() * svd.matrixV().transpose()).determinant() < 0.0) s(2, 2) = -1.0;
    double variance = cpp.trace();
    double scale = variance > 0.0 ? (svd.singularValues().asDiagonal() * s).trace() / variance : 1.0;
    out.a = scale * svd.matrixU() * s * svd.matrixV().transpose();
    return std::isfinite(out.a.sum());
  }
  if (lambda(0) > kFlat * lambda(2)) {
    out.a = cqp * cpp.inverse();
    return std::isfinite(out.a.sum());
  }
  // Flat (or straight) below: the in-plane part by the pseudo-inverse, the
  // normal carried onto the normal of the image at the map's mean scale.
  Mat a = Mat::Zero();
  for (int i = 1; i < 3; ++i)
    if (lambda(i) > kFlat * lambda(2)) a += (cqp * v.col(i) / lambda(i)) * v.col(i).transpose();
  Vec e1 = v.col(1), e2 = v.col(2), n = v.col(0);
  Vec image = (a * e1).cross(a * e2);
  double area = image.norm();
  if (!(area > 0.0)) {
    // A straight boundary: keep the plane's other directions as they are.
    Vec d = a * e2;
    double len = d.norm();
    if (!(len > 0.0)) return false;
    out.a = a + (Mat::Identity() - e2 * e2.transpose()) * len;
    return std::isfinite(out.a.sum());
  }
  double sign = e1.cross(e2).dot(n) >= 0.0 ? 1.0 : -1.0;
  a += std::sqrt(area) * sign * (image / area) * n.transpose();
  out.a = a;
  return std::isfinite(out.a.sum());
}

}  // namespace

gme_GenSweepMesh::gme_GenSweepMesh(msh_Mesh2D const* source, msh_Mesh2D const* side,
                                   std::vector<int> const* sideToSource, std::vector<cow_List<unsigned>> const* rows,
                                   int numRows, unsigned char const* rowFlags, bool similarityOnly,
                                   bool requireAllRows)
    : source_(source), side_(side), rows_(rows), similarityOnly_(similarityOnly) {
  if (!source || !side || !sideToSource || !rows || numRows <= 0 || std::size_t(numRows) > rows->size()) return;
  n_ = source->NumNodes();
  int const sideNodes = side->NumNodes();
  if (int(sideToSource->size()) != sideNodes) return;
  rowOfSource_.assign(std::size_t(n_), -1);
  nodeIdMap_.assign(std::size_t(sideNodes), -1);
  int length = (*rows)[0].Length();
  if (length < 2) return;
  layers_ = length - 1;
  std::vector<char> fixedRow(std::size_t(n_), 0);
  for (int r = 0; r < numRows; ++r) {
    cow_List<unsigned> const& row = (*rows)[std::size_t(r)];
    if (row.Length() != length) return;
    unsigned start = row[0];
    if (int(start) >= sideNodes) return;
    int s = (*sideToSource)[start];
    if (s < 0 || s >= n_ || rowOfSource_[std::size_t(s)] >= 0) return;
    rowOfSource_[std::size_t(s)] = r;
    for (int k = 0; k < length; ++k) {
      unsigned node = row[k];
      if (int(node) >= sideNodes) return;
      nodeIdMap_[node] = k * n_ + s;
    }
    if (!rowFlags || rowFlags[r]) {
      fitRows_.push_back(r);
      fixedRow[std::size_t(s)] = 1;
    }
  }
  if (requireAllRows)
    for (int s : *sideToSource)
      if (s >= 0 && s < n_ && rowOfSource_[std::size_t(s)] < 0) return;
  for (int s = 0; s < n_; ++s)
    if (!fixedRow[std::size_t(s)]) mapped_.push_back(s);
  usable_ = !fitRows_.empty();
}

void gme_GenSweepMesh::PlaceRowNodes(bme_NodeData& nodes, int layer) const {
  bme_NodeData const& side = side_->ConstGetNodeData();
  for (int r : fitRows_) {
    cow_List<unsigned> const& row = (*rows_)[std::size_t(r)];
    int s = nodeIdMap_[row[0]];
    Put(nodes, layer * n_ + s, At(side, int(row[layer])));
  }
}

bool gme_GenSweepMesh::StepLayer(bme_NodeData& nodes, int from, int to) const {
  std::vector<Vec> p, q;
  p.reserve(fitRows_.size());
  q.reserve(fitRows_.size());
  for (int r : fitRows_) {
    int s = nodeIdMap_[(*rows_)[std::size_t(r)][0]];
    p.push_back(At(nodes, from * n_ + s));
    q.push_back(At(nodes, to * n_ + s));
  }
  Affine map;
  if (!Fit(p, q, similarityOnly_, map)) return false;
  for (int s : mapped_) Put(nodes, to * n_ + s, map.Apply(At(nodes, from * n_ + s)));
  return true;
}

bool gme_GenSweepMesh::GenerateNodesIncrementalLeastSqr(bme_NodeData& nodes) {
  if (!usable_) return false;
  gme_Sweep2D::SizeNodeData(nodes, n_ * (layers_ + 1));
  bme_NodeData const& src = source_->ConstGetNodeData();
  for (int s = 0; s < n_; ++s) {
    double const* c = src.Coords(s);
    nodes.SetCoords(s, c[0], c[1], c[2]);
  }
  for (int k = 1; k <= layers_; ++k) {
    PlaceRowNodes(nodes, k);
    if (!StepLayer(nodes, k - 1, k)) return false;
  }
  return true;
}

bool gme_GenSweepMesh::GenerateNodesIncrementalLeastSqrFromTarget(bme_NodeData const& target, bme_NodeData& nodes) {
  if (!usable_ || target.NumNodes() != n_) return false;
  gme_Sweep2D::SizeNodeData(nodes, n_ * (layers_ + 1));
  for (int s = 0; s < n_; ++s) {
    double const* c = target.Coords(s);
    nodes.SetCoords(layers_ * n_ + s, c[0], c[1], c[2]);
  }
  for (int k = layers_ - 1; k >= 0; --k) {
    PlaceRowNodes(nodes, k);
    if (!StepLayer(nodes, k + 1, k)) return false;
  }
  return true;
}

void gme_GenSweepMesh::BlendSrcTgtNodes(bme_NodeData& nodes, bme_NodeData const& fromTarget) const {
  if (layers_ <= 0 || nodes.NumNodes() < n_ * (layers_ + 1) || fromTarget.NumNodes() < n_ * (layers_ + 1)) return;
  for (int k = 1; k <= layers_; ++k) {
    double w = double(k) / double(layers_);
    for (int s : mapped_) {
      int node = k * n_ + s;
      Put(nodes, node, (1.0 - w) * At(nodes, node) + w * At(fromTarget, node));
    }
  }
}

std::unique_ptr<bme_ElementData> gme_GenSweepMesh::GenerateElements(
    std::vector<unsigned char> const& orientation) const {
  if (!source_ || layers_ <= 0) return nullptr;
  gme_Sweep2D sweep(layers_);
  sweep.SetSrcElemSense(orientation);
  return sweep.GenerateElements(*source_);
}
