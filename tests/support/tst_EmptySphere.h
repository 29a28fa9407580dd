// Whether a triangle of a closed boundary is a face of the Delaunay
// tetrahedralisation of the boundary's nodes: some sphere through its
// three corners holds none of the other nodes strictly inside. A mesher
// building that tetrahedralisation first finds such a triangle at once;
// any other it must recover. Header only: the mesher tests and benchmarks
// share it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <vector>

class tst_EmptySphere {
public:
  explicit tst_EmptySphere(std::vector<double> const& xyz) : xyz_(xyz) {
    std::size_t const n = xyz.size() / 3;
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (std::size_t i = 0; i < xyz.size(); ++i) {
      lo[i % 3] = std::min(lo[i % 3], xyz[i]);
      hi[i % 3] = std::max(hi[i % 3], xyz[i]);
    }
    double const extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1e-300});
    cell_ = extent / std::max(1.0, std::cbrt(double(n) / 2.0));
    for (int k = 0; k < 3; ++k) lo_[k] = lo[k];
    for (std::size_t i = 0; i < n; ++i) cells_[Key(Cell(&xyz[i * 3]))].push_back(int(i));
  }

  // Whether some sphere through the corners of (a, b, c) holds no node
  // strictly inside (a relative 1e-9 of its radius squared allowed).
  bool Empty(int a, int b, int c) const {
    double const *p = At(a), *q = At(b), *r = At(c);
    // The circumcentre by its barycentric weights: each corner's weight
    // the squared opposite side times the other two's squares less it.
    auto sq = [](double const* x, double const* y) {
      return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]);
    };
    double const A = sq(q, r), B = sq(r, p), C = sq(p, q);
    double const wp = A * (B + C - A), wq = B * (C + A - B), wr = C * (A + B - C), w = wp + wq + wr;
    if (!(std::fabs(w) > 1e-24 * (A + B + C) * (A + B + C))) return false;
    double o[3], unit[3], normal[3];
    for (int k = 0; k < 3; ++k) o[k] = (wp * p[k] + wq * q[k] + wr * r[k]) / w;
    for (int k = 0; k < 3; ++k) {
      int const i = (k + 1) % 3, j = (k + 2) % 3;
      normal[k] = (q[i] - p[i]) * (r[j] - p[j]) - (q[j] - p[j]) * (r[i] - p[i]);
    }
    double const len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (!(len > 0.0)) return false;
    for (int k = 0; k < 3; ++k) unit[k] = normal[k] / len;
    double const rr = (p[0] - o[0]) * (p[0] - o[0]) + (p[1] - o[1]) * (p[1] - o[1]) + (p[2] - o[2]) * (p[2] - o[2]);
    double const tol = 1e-9 * rr;
    // The spheres through the corners have centres o + t unit, radius
    // squared rr + t^2; node x lies inside where |x - o|^2 - rr < 2 t h,
    // h its height over the triangle's plane. Each node bounds t.
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    auto bound = [&](int i) {
      if (i == a || i == b || i == c) return true;
      double const* x = At(i);
      double d = 0.0, h = 0.0;
      for (int k = 0; k < 3; ++k) {
        d += (x[k] - o[k]) * (x[k] - o[k]);
        h += (x[k] - o[k]) * unit[k];
      }
      double const s = d - rr + tol;
      if (std::fabs(h) * std::sqrt(rr) < 1e-12 * rr) return s >= 0.0;
      if (h > 0.0) hi = std::min(hi, s / (2 * h));
      else lo = std::max(lo, s / (2 * h));
      return lo <= hi;
    };
    // The nodes near the triangle first, then those within the box of a
    // sphere the bounds allow, until that sphere holds none; all nodes
    // where it grows unbounded.
    if (!Within(o, 3 * std::sqrt(rr), bound)) return false;
    for (int round = 0; round < 4; ++round) {
      double const t = std::max(lo, std::min(hi, 0.0));
      double const reach = std::sqrt(rr + t * t);
      if (!std::isfinite(t) || reach > 50 * std::sqrt(rr)) break;
      double centre[3];
      for (int k = 0; k < 3; ++k) centre[k] = o[k] + t * unit[k];
      if (!Within(centre, reach, bound)) return false;
      if (lo <= t && t <= hi) return true;
    }
    return ScanAll(bound);
  }

private:
  double const* At(int i) const { return &xyz_[std::size_t(i) * 3]; }
  std::array<long, 3> Cell(double const* x) const {
    return {long(std::floor((x[0] - lo_[0]) / cell_)), long(std::floor((x[1] - lo_[1]) / cell_)),
            long(std::floor((x[2] - lo_[2]) / cell_))};
  }
  static long long Key(std::array<long, 3> c) {
    return (static_cast<long long>(c[0]) * 2097152 + c[1]) * 2097152 + c[2];
  }
  template <class F>
  bool Within(double const* centre, double reach, F const& f) const {
    double low[3], high[3];
    for (int k = 0; k < 3; ++k) {
      low[k] = centre[k] - reach;
      high[k] = centre[k] + reach;
    }
    std::array<long, 3> const from = Cell(low), to = Cell(high);
    if (double(to[0] - from[0] + 1) * double(to[1] - from[1] + 1) * double(to[2] - from[2] + 1) > double(cells_.size()))
      return ScanAll(f);
    for (long i = from[0]; i <= to[0]; ++i)
      for (long j = from[1]; j <= to[1]; ++j)
        for (long k = from[2]; k <= to[2]; ++k) {
          auto it = cells_.find(Key({i, j, k}));
          if (it == cells_.end()) continue;
          for (int n : it->second)
            if (!f(n)) return false;
        }
    return true;
  }
  template <class F>
  bool ScanAll(F const& f) const {
    for (std::size_t i = 0, n = xyz_.size() / 3; i < n; ++i)
      if (!f(int(i))) return false;
    return true;
  }

  std::vector<double> const& xyz_;
  double lo_[3] = {0, 0, 0};
  double cell_ = 1.0;
  std::unordered_map<long long, std::vector<int>> cells_;
};

// The triangles of a part's boundary (slab_xyz, slab_tris) that are not
// among the whole boundary's (xyz, tris), matched by their corners'
// coordinates: the ones a cut added.
inline std::vector<std::array<int, 3>> tst_AddedTriangles(std::vector<double> const& xyz,
                                                         std::vector<std::array<int, 3>> const& tris,
                                                         std::vector<double> const& slabXyz,
                                                         std::vector<std::array<int, 3>> const& slabTris) {
  auto key = [](std::vector<double> const& x, std::array<int, 3> const& t) {
    std::array<std::array<double, 3>, 3> p{};
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < 3; ++c) p[k][c] = x[std::size_t(t[k]) * 3 + c];
    std::sort(p.begin(), p.end());
    std::array<double, 9> out{};
    for (std::size_t k = 0; k < 9; ++k) out[k] = p[k / 3][k % 3];
    return out;
  };
  std::set<std::array<double, 9>> own;
  for (auto const& t : tris) own.insert(key(xyz, t));
  std::vector<std::array<int, 3>> added;
  for (auto const& t : slabTris)
    if (!own.count(key(slabXyz, t))) added.push_back(t);
  return added;
}
