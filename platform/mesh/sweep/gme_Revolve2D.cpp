#include "gme_Revolve2D.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "gme_ElemFacePlane.h"

namespace {

constexpr double kFullTurn = 360.0;
constexpr double kAngleResolution = 1e-9;  // degrees

// The vector from the point at p to the point at q.
gsl_Vector Between(double const* p, double const* q) { return {q[0] - p[0], q[1] - p[1], q[2] - p[2]}; }

}  // namespace

gme_Revolve2D::gme_Revolve2D(gsl_Vector const& axis, gsl_Point const& point, double angle, int layers)
    : gme_Sweep2D(layers), axis_(axis.Normalized()), point_(point), angle_(angle) {}

bool gme_Revolve2D::IsFullRevolution() const { return std::abs(std::abs(angle_) - kFullTurn) <= kAngleResolution; }

bool gme_Revolve2D::IsPtOnAxis(double x, double y, double z) const {
  if (!(axis_.Length() > 0.0)) return false;
  gsl_Vector const d(x - point_.X(), y - point_.Y(), z - point_.Z());
  double const t = d.Dot(axis_);
  double const r2 = d.Dot(d) - t * t;
  return r2 <= kOnAxisTolerance * kOnAxisTolerance;
}

int gme_Revolve2D::AxisContact(int m, bool const* onAxis, int& start) {
  start = -1;
  int count = 0;
  for (int k = 0; k < m; ++k) count += onAxis[k] ? 1 : 0;
  if (count == 0) return 0;
  if (m != 4 || count != 2) return -1;
  for (int k = 0; k < 4; ++k)
    if (onAxis[k] && onAxis[(k + 1) % 4]) start = k;
  return start >= 0 ? 1 : -1;  // two opposite corners: no edge on the axis
}

bool gme_Revolve2D::IntersectAxis(bme_FEMFaceList const& faces) const {
  bme_Mesh const* mesh = faces.Mesh();
  if (!mesh || !(axis_.Length() > 0.0)) return false;
  gsl_Vector const& a = axis_;
  double const o[3] = {point_.X(), point_.Y(), point_.Z()};
  double const tol = kOnAxisTolerance;
  // Per edge lying on the axis (its two corners' coordinates), the side of
  // the faces met along it: 1 above, 2 below.
  std::map<std::pair<double const*, double const*>, int> axisEdges;
  bme_FEMFaceListTrav trav(faces);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    double const* c[4];
    int const m = gme_ElementFaceCorners(*mesh, f.Element(), f.Face(), c);
    if (m < 3) continue;
    double nc[3], g[3];
    if (!(gme_PolygonPlane(c, m, nc, g) > 0.0)) continue;
    gsl_Vector const n(nc[0], nc[1], nc[2]);
    double const along = n.Dot(a);
    gsl_Vector const go = Between(o, g);
    if (std::abs(along) < 1e-9) {
      // Parallel: crossing only when the axis lies in the face's plane and
      // splits its corners.
      if (std::abs(n.Dot(go)) > tol) continue;
      gsl_Vector const w = n.Cross(a);
      bool above = false, below = false;
      double side[4];
      for (int k = 0; k < m; ++k) {
        side[k] = w.Dot(Between(o, c[k]));
        above = above || side[k] > tol;
        below = below || side[k] < -tol;
      }
      if (above && below) return true;
      // An edge on the axis shared by faces on its two sides.
      for (int k = 0; k < m; ++k) {
        int const l = (k + 1) % m;
        if (std::abs(side[k]) > tol || std::abs(side[l]) > tol) continue;
        auto key = std::make_pair(std::min(c[k], c[l]), std::max(c[k], c[l]));
        int const sign = above ? 1 : 2;
        int& seen = axisEdges[key];
        if (seen != 0 && seen != sign) return true;
        seen = sign;
      }
      continue;
    }
    // Where the axis meets the plane, and whether that lies in the face.
    double const t = n.Dot(go) / along;
    double const x[3] = {o[0] + a.x() * t, o[1] + a.y() * t, o[2] + a.z() * t};
    bool inside = true;
    for (int k = 0; k < m && inside; ++k) {
      double const* p = c[k];
      double const* q = c[(k + 1) % m];
      gsl_Vector const e = Between(p, q);
      inside = e.Cross(Between(p, x)).Dot(n) >= -tol * std::sqrt(e.Dot(e));
    }
    if (inside) return true;
  }
  return false;
}

bool gme_Revolve2D::ValidElementsOnAxis(bme_FEMFaceList const& faces) const {
  bme_Mesh const* mesh = faces.Mesh();
  if (!mesh) return true;
  bme_FEMFaceListTrav trav(faces);
  ElementFaceEdge f;
  for (bool more = trav.First(f); more; more = trav.Next(f)) {
    double const* c[4];
    int const m = gme_ElementFaceCorners(*mesh, f.Element(), f.Face(), c);
    bool on[4] = {false, false, false, false};
    for (int k = 0; k < m; ++k) on[k] = IsPtOnAxis(c[k][0], c[k][1], c[k][2]);
    int start = -1;
    if (AxisContact(m, on, start) < 0) return false;
  }
  return true;
}

bool gme_Revolve2D::GenerateNodes(msh_Mesh2D const& source, bme_NodeData& nodes) {
  generated_ = false;
  degenerate_ = false;
  int const n = source.NumNodes();
  if (layers_ <= 0 || n <= 0 || !(axis_.Length() > 0.0) || !std::isfinite(angle_) || angle_ == 0.0 ||
      std::abs(angle_) > kFullTurn + kAngleResolution)
    return false;
  bme_NodeData const& src = source.ConstGetNodeData();
  onAxis_.assign(std::size_t(n), 0);
  for (int i = 0; i < n; ++i) {
    double const* p = src.Coords(i);
    if (IsPtOnAxis(p[0], p[1], p[2])) {
      onAxis_[std::size_t(i)] = 1;
      degenerate_ = true;
    }
  }
  // Every element's contact with the axis, and its position.
  bme_ElementData const& ed = source.ConstGetElementData();
  int const b = ed.NumElements();
  axisStart_.assign(std::size_t(b), -1);
  positions_.clear();
  quadsOff_ = quadsOn_ = 0;
  std::vector<char> group(std::size_t(b), 2);
  for (int e = 0; e < b; ++e) {
    shp_Topology const& t = ed.Topology(e);
    int const m = t.NumCorners();
    if (t.Dimension() != 2 || (m != 3 && m != 4)) return false;
    int const* c = ed.Connectivity(e);
    bool on[4] = {false, false, false, false};
    for (int k = 0; k < m; ++k) on[k] = onAxis_[std::size_t(c[k])] != 0;
    int start = -1;
    int const contact = AxisContact(m, on, start);
    if (contact < 0) return false;
    axisStart_[std::size_t(e)] = start;
    if (m == 4) {
      group[std::size_t(e)] = char(contact);
      (contact == 0 ? quadsOff_ : quadsOn_) += 1;
    }
  }
  if (degenerate_) {
    positions_.assign(std::size_t(b), 0);
    int next[3] = {0, quadsOff_, quadsOff_ + quadsOn_};
    for (int e = 0; e < b; ++e) positions_[std::size_t(e)] = next[int(group[std::size_t(e)])]++;
  }
  // Layer k: each node turned by k / L of the angle (Rodrigues' formula).
  SizeNodeData(nodes, n * (layers_ + 1));
  gsl_Vector const& a = axis_;
  double const o[3] = {point_.X(), point_.Y(), point_.Z()};
  double const step = angle_ * M_PI / 180.0 / double(layers_);
  for (int k = 0; k <= layers_; ++k) {
    double const cs = std::cos(step * k), sn = std::sin(step * k);
    for (int i = 0; i < n; ++i) {
      double const* p = src.Coords(i);
      if (k == 0 || onAxis_[std::size_t(i)]) {
        nodes.SetCoords(k * n + i, p[0], p[1], p[2]);
        continue;
      }
      gsl_Vector const v = Between(o, p);
      double const av = a.Dot(v);
      gsl_Vector const x = a.Cross(v);
      double r[3];
      for (int d = 0; d < 3; ++d) r[d] = o[d] + v[d] * cs + x[d] * sn + a[d] * av * (1.0 - cs);
      nodes.SetCoords(k * n + i, r[0], r[1], r[2]);
    }
  }
  generated_ = true;
  return true;
}

int gme_Revolve2D::LayerNode(int node, int layer, int n) const {
  if (std::size_t(node) < onAxis_.size() && onAxis_[std::size_t(node)]) return node;
  if (layer == layers_ && IsFullRevolution()) return node;
  return node + layer * n;
}

std::unique_ptr<bme_ElementData> gme_Revolve2D::GenerateElements(msh_Mesh2D const& source) const {
  if (!generated_ || layers_ <= 0) return nullptr;
  if (!degenerate_) return gme_Sweep2D::GenerateElements(source);
  int const n = source.NumNodes();
  bme_ElementData const& ed = source.ConstGetElementData();
  int const b = ed.NumElements();
  if (int(positions_.size()) != b) return nullptr;
  // Source elements by position.
  std::vector<int> byPosition(std::size_t(b), -1);
  for (int e = 0; e < b; ++e) byPosition[std::size_t(positions_[std::size_t(e)])] = e;
  int const hexes = quadsOff_, quadWedges = quadsOn_, triangles = b - quadsOff_ - quadsOn_;
  std::vector<int> hexRows, wedgeRows;
  hexRows.reserve(std::size_t(hexes) * std::size_t(layers_) * 8);
  wedgeRows.reserve(std::size_t(quadWedges + triangles) * std::size_t(layers_) * 6);
  int lower[4];
  auto layered = [&](int e, int l, int m, std::vector<int>& rows) {
    LowerFace(ed.Connectivity(e), m, e, lower);
    for (int j = 0; j < m; ++j) rows.push_back(LayerNode(lower[j], l, n));
    for (int j = 0; j < m; ++j) rows.push_back(LayerNode(lower[j], l + 1, n));
  };
  for (int l = 0; l < layers_; ++l)
    for (int h = 0; h < hexes; ++h) layered(byPosition[std::size_t(h)], l, 4, hexRows);
  for (int l = 0; l < layers_; ++l)
    for (int h = hexes; h < hexes + quadWedges; ++h) {
      int const e = byPosition[std::size_t(h)];
      int const* c = ed.Connectivity(e);
      int const i = axisStart_[std::size_t(e)];
      // A and B on the axis, P and Q their neighbours off it.
      int const A = c[i], B = c[(i + 1) % 4], Q = c[(i + 2) % 4], P = c[(i + 3) % 4];
      int const atA[3] = {A, LayerNode(P, l, n), LayerNode(P, l + 1, n)};
      int const atB[3] = {B, LayerNode(Q, l, n), LayerNode(Q, l + 1, n)};
      bool const keep = std::size_t(e) >= sense_.size() || sense_[std::size_t(e)] != 0;
      int const* first = keep ? atA : atB;
      int const* second = keep ? atB : atA;
      wedgeRows.insert(wedgeRows.end(), first, first + 3);
      wedgeRows.insert(wedgeRows.end(), second, second + 3);
    }
  for (int l = 0; l < layers_; ++l)
    for (int h = hexes + quadWedges; h < b; ++h) layered(byPosition[std::size_t(h)], l, 3, wedgeRows);
  auto data = std::make_unique<bme_ElementData>();
  if (hexes > 0) data->AddClass(bme_ElementClass::ConstructObject(hexes * layers_, "C3D8R", std::move(hexRows)));
  if (quadWedges + triangles > 0)
    data->AddClass(
        bme_ElementClass::ConstructObject((quadWedges + triangles) * layers_, "C3D6", std::move(wedgeRows)));
  return data;
}
