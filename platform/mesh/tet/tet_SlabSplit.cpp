#include "tet_SlabSplit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "btr_Mesh.h"
#include "mem_AllocationOperators.h"
#include "tet_BoundaryCheck.h"
#include "tri_MeshRefiner.h"
#include "utl_PhaseTrace.h"
#include "utl_Threads.h"

double const tet_SlabSplit::kBound = 150000.0;
std::size_t const tet_SlabSplit::kStripTets = 2500;

namespace {

int const kMostSlabs = 16;
int const kMostStrips = 8;
// The tetrahedra of a run that the join reads or renumbers at once with
// the other runs.
std::size_t const kJoinRun = 8192;
// A section triangle on a loop side may lie no closer than this to the
// boundary triangle beside it in either slab (unless the boundary's own
// angle there is small): a thinner wedge forces slivers on the slab.
double const kLeastWedge = 15.0 * M_PI / 180.0;
// A section's inner node keeps at least this share of the local side off
// the boundary's section on the plane.
double const kMargin = 0.2;
// Positions tried for a plane either way within a quarter of its slab.
int const kTries = 8;
// A cut in two whose first clear place is this many tries or more off
// its even place (2.5 steps: a share of 0.46 of the volume) tries the
// places nearer that only earlier sections' steep triangles refuse. Tried
// where the clear place lay nearer, they changed fills for little balance
// (a corpus block's least shape 0.231 to 0.201).
int const kNearTries = 4;
// Below this many entries a pass of a block's cut, join or raise runs on
// the calling thread alone: beside the other blocks' fills the threads it
// would wake are busy, and a block's join of 30,000 tetrahedra on a loaded
// machine waited 3 to 4 ms on them for 0.6 ms of its own work.
std::size_t const kSpreadFrom = std::size_t(1) << 18;
// The threads for a pass over `entries` entries: the spare ones from
// kSpreadFrom on.
int SpreadFor(std::size_t entries) {
  return entries < kSpreadFrom || mem_FailAfterArmed() ? 1
                                                       : std::max(1, std::min(utl_ThreadsFor(entries), utl_SpareThreads()));
}
// The four faces of a tetrahedron by its local nodes.
int const kFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

struct P2 {
  double u, v;
};
double Cross(P2 o, P2 a, P2 b) { return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u); }

// Whether the closed segments p-q and r-s meet.
bool Meet(P2 p, P2 q, P2 r, P2 s) {
  double const d1 = Cross(p, q, r), d2 = Cross(p, q, s), d3 = Cross(r, s, p), d4 = Cross(r, s, q);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](P2 a, P2 b, P2 c, double d) {
    return d == 0.0 && std::min(a.u, b.u) <= c.u && c.u <= std::max(a.u, b.u) && std::min(a.v, b.v) <= c.v &&
           c.v <= std::max(a.v, b.v);
  };
  return on(p, q, r, d1) || on(p, q, s, d2) || on(r, s, p, d3) || on(r, s, q, d4);
}

double Area(std::vector<P2> const& loop) {
  double a = 0.0;
  for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
    P2 const& p = loop[i];
    P2 const& q = loop[(i + 1) % n];
    a += p.u * q.v - q.u * p.v;
  }
  return a / 2;
}

bool Contains(std::vector<P2> const& loop, P2 p) {
  bool in = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    P2 const& a = loop[i];
    P2 const& b = loop[j];
    if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u) in = !in;
  }
  return in;
}

// Whether direction d from corner c lies strictly inside the region's
// angle there, the region on the left of prev -> c -> next.
bool InWedge(P2 prev, P2 c, P2 next, P2 d) {
  P2 const e1{next.u - c.u, next.v - c.v}, e2{prev.u - c.u, prev.v - c.v};
  auto cr = [](P2 a, P2 b) { return a.u * b.v - a.v * b.u; };
  if (cr(e1, e2) >= 0.0) return cr(e1, d) > 0.0 && cr(d, e2) > 0.0;
  return cr(e1, d) > 0.0 || cr(d, e2) > 0.0;
}

// One polygon of the section: node numbers and their mapped places.
struct Polygon {
  std::vector<int> node;
  std::vector<P2> at;
};

// Joins the hole into the polygon by a bridge from the hole's node of
// largest u to the nearest polygon node it sees; false where none does.
bool Bridge(Polygon& outer, Polygon const& hole, std::vector<Polygon> const& others) {
  std::size_t m = 0;
  for (std::size_t i = 1; i < hole.at.size(); ++i)
    if (hole.at[i].u > hole.at[m].u) m = i;
  P2 const M = hole.at[m];
  std::vector<std::size_t> order(outer.at.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto dist = [&](std::size_t i) {
    double const du = outer.at[i].u - M.u, dv = outer.at[i].v - M.v;
    return du * du + dv * dv;
  };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dist(a) < dist(b) || (dist(a) == dist(b) && a < b); });
  auto clear = [&](Polygon const& p, P2 a, P2 b, int na, int nb) {
    for (std::size_t i = 0, n = p.at.size(); i < n; ++i) {
      std::size_t const j = (i + 1) % n;
      if (p.node[i] == na || p.node[j] == na || p.node[i] == nb || p.node[j] == nb) continue;
      if (Meet(a, b, p.at[i], p.at[j])) return false;
    }
    return true;
  };
  std::size_t const hn = hole.at.size();
  for (std::size_t k : order) {
    P2 const P = outer.at[k];
    std::size_t const on = outer.at.size();
    if (!InWedge(outer.at[(k + on - 1) % on], P, outer.at[(k + 1) % on], {M.u - P.u, M.v - P.v})) continue;
    if (!InWedge(hole.at[(m + hn - 1) % hn], M, hole.at[(m + 1) % hn], {P.u - M.u, P.v - M.v})) continue;
    if (!clear(outer, P, M, outer.node[k], hole.node[m]) || !clear(hole, P, M, outer.node[k], hole.node[m])) continue;
    bool free = true;
    for (Polygon const& o : others) free = free && clear(o, P, M, outer.node[k], hole.node[m]);
    if (!free) continue;
    Polygon joined;
    for (std::size_t i = 0; i <= k; ++i) {
      joined.node.push_back(outer.node[i]);
      joined.at.push_back(outer.at[i]);
    }
    for (std::size_t i = 0; i <= hn; ++i) {
      joined.node.push_back(hole.node[(m + i) % hn]);
      joined.at.push_back(hole.at[(m + i) % hn]);
    }
    for (std::size_t i = k; i < on; ++i) {
      joined.node.push_back(outer.node[i]);
      joined.at.push_back(outer.at[i]);
    }
    outer = std::move(joined);
    return true;
  }
  return false;
}

// Ear cutting of a polygon turning counter-clockwise (holes bridged in);
// false where no ear is left.
bool CutEars(Polygon const& p, std::vector<std::array<int, 3>>& out) {
  std::size_t const n = p.at.size();
  if (n < 3) return false;
  std::vector<std::size_t> prev(n), next(n);
  for (std::size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto ear = [&](std::size_t i) {
    std::size_t const a = prev[i], c = next[i];
    P2 const A = p.at[a], B = p.at[i], C = p.at[c];
    if (Cross(A, B, C) <= 0.0) return false;
    for (std::size_t j = next[c]; j != a; j = next[j]) {
      int const nj = p.node[j];
      if (nj == p.node[a] || nj == p.node[i] || nj == p.node[c]) continue;
      P2 const Q = p.at[j];
      if (Cross(A, B, Q) >= 0.0 && Cross(B, C, Q) >= 0.0 && Cross(C, A, Q) >= 0.0) return false;
    }
    return true;
  };
  std::size_t left = n, at = 0, failed = 0;
  while (left > 3) {
    if (ear(at)) {
      out.push_back({p.node[prev[at]], p.node[at], p.node[next[at]]});
      next[prev[at]] = next[at];
      prev[next[at]] = prev[at];
      --left;
      at = prev[at];
      failed = 0;
    } else {
      at = next[at];
      if (++failed > left) return false;
    }
  }
  if (Cross(p.at[prev[at]], p.at[at], p.at[next[at]]) <= 0.0) return false;
  out.push_back({p.node[prev[at]], p.node[at], p.node[next[at]]});
  return true;
}

// The least sine of the triangle's corner angles.
double LeastSine(double const* a, double const* b, double const* c) {
  double const* p[3] = {a, b, c};
  double least = 1.0;
  for (int k = 0; k < 3; ++k) {
    double u[3], v[3];
    for (int j = 0; j < 3; ++j) {
      u[j] = p[(k + 1) % 3][j] - p[k][j];
      v[j] = p[(k + 2) % 3][j] - p[k][j];
    }
    double const w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double const l = std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    least = std::min(least, l > 0.0 ? std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) / l : 0.0);
  }
  return least;
}

// A section triangle may be no sharper than this, nor than the boundary's
// sharpest: a sharper one forces slivers on its slab (every mesher then
// fills it, a slab of 10^5 tetrahedra taking minutes).
double const kSharpest = 0.2;

// The angle inside a closed boundary turned outward between its triangle
// (p, q, r), whose side runs p to q, and the triangle on the other side of
// p-q with third corner s.
double Wedge(double const* p, double const* q, double const* r, double const* s) {
  double e[3], f[3], g[3];
  for (int k = 0; k < 3; ++k) {
    e[k] = q[k] - p[k];
    f[k] = r[k] - p[k];
    g[k] = s[k] - p[k];
  }
  double const ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (!(ee > 0.0)) return 0.0;
  double const fe = (f[0] * e[0] + f[1] * e[1] + f[2] * e[2]) / ee, ge = (g[0] * e[0] + g[1] * e[1] + g[2] * e[2]) / ee;
  double w1[3], w2[3];
  for (int k = 0; k < 3; ++k) {
    w1[k] = f[k] - fe * e[k];
    w2[k] = g[k] - ge * e[k];
  }
  double const l1 = std::sqrt(w1[0] * w1[0] + w1[1] * w1[1] + w1[2] * w1[2]),
               l2 = std::sqrt(w2[0] * w2[0] + w2[1] * w2[1] + w2[2] * w2[2]);
  if (!(l1 > 0.0) || !(l2 > 0.0)) return 0.0;
  double const c = std::max(-1.0, std::min(1.0, (w1[0] * w2[0] + w1[1] * w2[1] + w1[2] * w2[2]) / (l1 * l2)));
  double const angle = std::acos(c);
  // The outward normal of (p, q, r): s beyond it makes the angle reflex.
  double const n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
  return n[0] * w2[0] + n[1] * w2[1] + n[2] * w2[2] > 0.0 ? 2 * M_PI - angle : angle;
}

// The nodes either slab sees near a plane's section, for asking whether a
// section triangle is a face of each slab's Delaunay tetrahedralisation
// (some sphere through its corners holds none of that slab's nodes): one
// that is not, the slab's fill must recover.
class SectionSpheres {
public:
  // Side 1 is the slab below, 2 the one above, 3 both.
  // The node's number among those added.
  int Add(double const* x, int side) {
    xyz_.insert(xyz_.end(), x, x + 3);
    side_.push_back(side);
    if (cell_ > 0.0) late_.push_back(side_.size() - 1);
    if (!near_.empty()) near_.push_back(1);
    return int(side_.size()) - 1;
  }
  // Moves node i to x, where every later question sees it.
  void Move(int i, double const* x) {
    std::copy_n(x, 3, &xyz_[std::size_t(i) * 3]);
    if (std::find(late_.begin(), late_.end(), std::size_t(i)) == late_.end()) late_.push_back(std::size_t(i));
  }
  // Only triangles with a corner marked are asked about (the others,
  // Delaunay on the plane and away from the loops, are taken as found).
  void Mark(int i) {
    if (near_.size() <= std::size_t(i)) near_.resize(side_.size(), 0);
    near_[std::size_t(i)] = 1;
  }
  // Takes back the node added last.
  void Pop() {
    xyz_.resize(xyz_.size() - 3);
    side_.pop_back();
    std::size_t const last = side_.size();
    if (near_.size() > last) near_.resize(last);
    late_.erase(std::remove(late_.begin(), late_.end(), last), late_.end());
  }
  // Buckets the nodes added in a box of cells of side `cell` at least
  // (larger where the box would hold many more cells than nodes).
  void Index(double cell) {
    late_.clear();
    std::size_t const n = side_.size();
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (std::size_t i = 0; i < n * 3; ++i) {
      low[i % 3] = std::min(low[i % 3], xyz_[i]);
      high[i % 3] = std::max(high[i % 3], xyz_[i]);
    }
    cell_ = cell > 0.0 ? cell : 1.0;
    for (;;) {
      double cells = 1.0;
      for (int k = 0; k < 3; ++k) {
        origin_[k] = n ? low[k] : 0.0;
        dims_[k] = n ? long(std::floor((high[k] - low[k]) / cell_)) + 1 : 1;
        cells *= double(dims_[k]);
      }
      if (cells <= 8.0 * double(n) + 64.0) break;
      cell_ *= 1.5;
    }
    std::vector<std::size_t> of(n);
    start_.assign(std::size_t(dims_[0] * dims_[1] * dims_[2]) + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
      long c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = std::min(dims_[k] - 1, std::max(0L, long(std::floor((xyz_[i * 3 + std::size_t(k)] - origin_[k]) / cell_))));
      of[i] = std::size_t((c[0] * dims_[1] + c[1]) * dims_[2] + c[2]);
      ++start_[of[i] + 1];
    }
    for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    order_.assign(n, 0);
    std::vector<std::size_t> at(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) order_[at[of[i]]++] = i;
  }
  // How many of the two slabs find no empty sphere through the nodes
  // added as a, b and c.
  int Misses(int a, int b, int c) const {
    if (!near_.empty() && !near_[std::size_t(a)] && !near_[std::size_t(b)] && !near_[std::size_t(c)]) return 0;
    double const *p = &xyz_[std::size_t(a) * 3], *q = &xyz_[std::size_t(b) * 3], *r = &xyz_[std::size_t(c) * 3];
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = q[k] - p[k];
      v[k] = r[k] - p[k];
    }
    double const n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double const nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (!(nn > 0.0)) return 2;
    double const uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    double o[3], m[3];
    for (int k = 0; k < 3; ++k) {
      int const i = (k + 1) % 3, j = (k + 2) % 3;
      o[k] = p[k] + (uu * (v[i] * n[j] - v[j] * n[i]) + vv * (n[i] * u[j] - n[j] * u[i])) / (2 * nn);
      m[k] = n[k] / std::sqrt(nn);
    }
    double const rr = (p[0] - o[0]) * (p[0] - o[0]) + (p[1] - o[1]) * (p[1] - o[1]) + (p[2] - o[2]) * (p[2] - o[2]);
    // Centres o + t m: a node lies inside where |x - o|^2 - rr < 2 t h, h
    // its height over the triangle; nodes on the sphere do not. Each slab's
    // nodes bound t (lo[0], hi[0] the slab below's, [1] the one above's).
    double lo[2] = {-1e300, -1e300}, hi[2] = {1e300, 1e300};
    int sides = 3;
    auto bound = [&](std::size_t i) {
      int const seen = side_[i] & sides;
      if (!seen || int(i) == a || int(i) == b || int(i) == c) return;
      double const* x = &xyz_[i * 3];
      double d = 0.0, h = 0.0;
      for (int k = 0; k < 3; ++k) {
        d += (x[k] - o[k]) * (x[k] - o[k]);
        h += (x[k] - o[k]) * m[k];
      }
      double const s = d - rr * (1.0 - 1e-9);
      for (int side = 0; side < 2; ++side) {
        if (!(seen & (1 << side))) continue;
        if (std::fabs(h) < 1e-12 * std::sqrt(rr)) {
          if (s < 0.0) lo[side] = 1e300;
        } else if (h > 0.0) {
          hi[side] = std::min(hi[side], s / (2 * h));
        } else {
          lo[side] = std::max(lo[side], s / (2 * h));
        }
      }
    };
    Near(o, 2 * std::sqrt(rr), bound);
    int misses = 0;
    for (int side = 0; side < 2; ++side) {
      // The sphere the near nodes allow, checked against all it reaches.
      double const t = std::max(lo[side], std::min(hi[side], 0.0));
      bool empty = lo[side] <= hi[side];
      if (empty && t * t > 3 * rr) {
        double centre[3];
        for (int k = 0; k < 3; ++k) centre[k] = o[k] + t * m[k];
        sides = 1 << side;
        Near(centre, std::sqrt(rr + t * t), bound);
        empty = lo[side] <= t && t <= hi[side];
      }
      misses += empty ? 0 : 1;
    }
    return misses;
  }

private:
  template <class F>
  void Near(double const* c, double reach, F const& f) const {
    long lo[3], hi[3];
    double cells = 1.0;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::max(0L, long(std::floor((c[k] - reach - origin_[k]) / cell_)));
      hi[k] = std::min(dims_[k] - 1, long(std::floor((c[k] + reach - origin_[k]) / cell_)));
      if (hi[k] < lo[k]) return (void)std::for_each(late_.begin(), late_.end(), f);
      cells *= double(hi[k] - lo[k] + 1);
    }
    if (cells > double(order_.size())) {
      for (std::size_t i = 0; i < side_.size(); ++i) f(i);
      return;
    }
    for (std::size_t i : late_) f(i);
    for (long i = lo[0]; i <= hi[0]; ++i)
      for (long j = lo[1]; j <= hi[1]; ++j) {
        std::size_t const row = std::size_t((i * dims_[1] + j) * dims_[2]);
        for (std::size_t at = start_[row + std::size_t(lo[2])]; at < start_[row + std::size_t(hi[2]) + 1]; ++at)
          f(order_[at]);
      }
  }

  std::vector<double> xyz_;
  std::vector<int> side_;
  double origin_[3] = {0.0, 0.0, 0.0};
  long dims_[3] = {1, 1, 1};
  std::vector<std::size_t> start_, order_;  // each cell's first place in order_
  std::vector<std::size_t> late_;  // nodes added or moved since the index
  std::vector<char> near_;
  double cell_ = 0.0;
};

// A section's triangles (turning counter-clockwise on the plane) made
// into faces of both slabs' Delaunay tetrahedralisations where they can
// be: a side inside is flipped where the two triangles after the flip miss
// fewer of the slabs' empty spheres than the two before, and a node may be
// put into a triangle (then flipped round). Loop sides (between two of the
// first `loops` nodes) stay, no side is made between two loop nodes, and
// each triangle made must be fair.
class SectionFlips {
public:
  using Sphere = std::function<int(int)>;
  using Flat = std::function<P2(int)>;
  using Fair = std::function<bool(std::array<int, 3> const&)>;

  SectionFlips(std::vector<std::array<int, 3>> tris, int loops, SectionSpheres const& spheres, Sphere sphereOf, Flat flat,
               Fair fair)
      : tris_(std::move(tris)), loops_(loops), spheres_(&spheres), sphereOf_(std::move(sphereOf)), flat_(std::move(flat)),
        fair_(std::move(fair)) {
    miss_.resize(tris_.size());
    sides_.reserve(tris_.size() * 2);
    std::vector<int> work;
    for (std::size_t t = 0; t < tris_.size(); ++t) {
      Link(int(t));
      miss_[t] = Misses(tris_[t]);
      if (miss_[t]) work.push_back(int(t));
    }
    Run(work);
    Keep();
  }

  std::vector<std::array<int, 3>> const& Triangles() const { return tris_; }
  std::vector<int> const& Missed() const { return miss_; }
  int Total() const { return int(std::accumulate(miss_.begin(), miss_.end(), 0)); }

  // Takes back every change since the last Keep.
  void Undo() {
    for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
      Unlink(it->t);
      tris_[std::size_t(it->t)] = it->tri;
      miss_[std::size_t(it->t)] = it->miss;
      Link(it->t);
    }
    for (int t = int(tris_.size()) - 1; t >= kept_; --t) Unlink(t);
    tris_.resize(std::size_t(kept_));
    miss_.resize(std::size_t(kept_));
    Keep();
  }
  void Keep() {
    journal_.clear();
    kept_ = int(tris_.size());
  }

  // Asks every triangle again (a node added may fill the spheres of
  // triangles it is no corner of) and flips round those now missed.
  void Recount() {
    std::vector<int> work;
    for (std::size_t t = 0; t < tris_.size(); ++t) {
      int const m = Misses(tris_[t]);
      if (m == miss_[t]) continue;
      Note(int(t));
      miss_[t] = m;
      if (m) work.push_back(int(t));
    }
    Run(work);
  }

  // Puts node n (at `at` on the plane) into triangle t and flips round it;
  // false where it lies on no triangle's inside or a triangle made is not
  // fair.
  bool Insert(int t, int n, P2 at) {
    std::array<int, 3> const was = tris_[std::size_t(t)];
    std::array<std::array<int, 3>, 3> const made{{{was[0], was[1], n}, {was[1], was[2], n}, {was[2], was[0], n}}};
    for (int k = 0; k < 3; ++k)
      if (!(Cross(flat_(was[std::size_t(k)]), flat_(was[std::size_t((k + 1) % 3)]), at) > 0.0) ||
          !fair_(made[std::size_t(k)]))
        return false;
    Note(t);
    Unlink(t);
    std::vector<int> work;
    for (int k = 0; k < 3; ++k) {
      int const e = k == 0 ? t : int(tris_.size());
      if (k) {
        tris_.push_back(made[std::size_t(k)]);
        miss_.push_back(0);
      } else {
        tris_[std::size_t(t)] = made[0];
      }
      Link(e);
      miss_[std::size_t(e)] = Misses(tris_[std::size_t(e)]);
      work.push_back(e);
    }
    Run(work);
    return true;
  }

private:
  int Misses(std::array<int, 3> const& t) const {
    int const a = sphereOf_(t[0]), b = sphereOf_(t[1]), c = sphereOf_(t[2]);
    return a < 0 || b < 0 || c < 0 ? 2 : spheres_->Misses(a, b, c);
  }
  void Link(int t) {
    for (int k = 0; k < 3; ++k) {
      auto it = sides_.emplace(tet_SideKey(tris_[std::size_t(t)][std::size_t(k)], tris_[std::size_t(t)][std::size_t((k + 1) % 3)]),
                               std::array<int, 2>{t, -1});
      if (!it.second) it.first->second[1] = t;
    }
  }
  void Unlink(int t) {
    for (int k = 0; k < 3; ++k) {
      auto it = sides_.find(tet_SideKey(tris_[std::size_t(t)][std::size_t(k)], tris_[std::size_t(t)][std::size_t((k + 1) % 3)]));
      if (it == sides_.end()) continue;
      auto& pair = it->second;
      if (pair[0] == t) pair[0] = pair[1];
      pair[1] = -1;
      if (pair[0] < 0) sides_.erase(it);
    }
  }
  // The flips round the triangles given, each missed one's sides in turn,
  // until none lowers the misses (a bounded count of flips).
  void Run(std::vector<int> work) {
    for (std::size_t budget = 64 * work.size() + 64; !work.empty() && budget; --budget) {
      int const t = work.back();
      work.pop_back();
      if (!miss_[std::size_t(t)]) continue;
      for (int k = 0; k < 3; ++k) {
        int const o = Flip(t, k);
        if (o < 0) continue;
        work.push_back(t);
        work.push_back(o);
        break;
      }
    }
  }
  // Flips side k of triangle t where that lowers the misses: the other
  // triangle, or -1.
  int Flip(int t, int k) {
    auto const tri = tris_[std::size_t(t)];
    int const p = tri[std::size_t(k)], q = tri[std::size_t((k + 1) % 3)], c = tri[std::size_t((k + 2) % 3)];
    if (p < loops_ && q < loops_) return -1;
    auto it = sides_.find(tet_SideKey(p, q));
    if (it == sides_.end()) return -1;
    int const o = it->second[0] == t ? it->second[1] : it->second[0];
    if (o < 0) return -1;
    auto const& ot = tris_[std::size_t(o)];
    int const d = ot[0] + ot[1] + ot[2] - p - q;
    if ((c < loops_ && d < loops_) || c == d) return -1;
    P2 const P = flat_(p), Q = flat_(q), C = flat_(c), D = flat_(d);
    if (!(Cross(P, D, C) > 0.0) || !(Cross(D, Q, C) > 0.0)) return -1;
    std::array<int, 3> const one{p, d, c}, two{d, q, c};
    if (!fair_(one) || !fair_(two)) return -1;
    int const m1 = Misses(one), m2 = Misses(two);
    if (m1 + m2 >= miss_[std::size_t(t)] + miss_[std::size_t(o)]) return -1;
    Note(t);
    Note(o);
    Unlink(t);
    Unlink(o);
    tris_[std::size_t(t)] = one;
    tris_[std::size_t(o)] = two;
    Link(t);
    Link(o);
    miss_[std::size_t(t)] = m1;
    miss_[std::size_t(o)] = m2;
    return o;
  }

  // What a triangle was before a change, for Undo.
  struct Was {
    int t;
    std::array<int, 3> tri;
    int miss;
  };
  void Note(int t) {
    if (t < kept_) journal_.push_back({t, tris_[std::size_t(t)], miss_[std::size_t(t)]});
  }

  std::vector<std::array<int, 3>> tris_;
  std::vector<int> miss_;
  std::vector<Was> journal_;
  int kept_ = 0;
  std::unordered_map<unsigned long long, std::array<int, 2>> sides_;
  int loops_;
  SectionSpheres const* spheres_;
  Sphere sphereOf_;
  Flat flat_;
  Fair fair_;
};

// A side of the boundary's section on a plane, and how far the section's
// inner nodes keep off it.
struct Wall {
  P2 from, to;
  double margin;
};

double SquaredDistance(P2 p, P2 a, P2 b) {
  double const du = b.u - a.u, dv = b.v - a.v, l = du * du + dv * dv;
  double t = l > 0.0 ? ((p.u - a.u) * du + (p.v - a.v) * dv) / l : 0.0;
  t = std::max(0.0, std::min(1.0, t));
  double const eu = a.u + t * du - p.u, ev = a.v + t * dv - p.v;
  return eu * eu + ev * ev;
}

// The sides of the boundary's section on a plane (of coordinates ua and
// va), binned once on a grid of their largest margin, so each node asked
// about meets only those near it.
class WallGrid {
public:
  WallGrid(std::vector<Wall> const& walls, int ua, int va) : walls_(walls), ua_(ua), va_(va) {
    for (Wall const& w : walls_) cell_ = std::max(cell_, w.margin);
    if (!(cell_ > 0.0)) return;
    for (std::size_t w = 0; w < walls_.size(); ++w) {
      Wall const& s = walls_[w];
      long long const i0 = std::llround(std::floor((std::min(s.from.u, s.to.u) - s.margin) / cell_)),
                      i1 = std::llround(std::floor((std::max(s.from.u, s.to.u) + s.margin) / cell_)),
                      j0 = std::llround(std::floor((std::min(s.from.v, s.to.v) - s.margin) / cell_)),
                      j1 = std::llround(std::floor((std::max(s.from.v, s.to.v) + s.margin) / cell_));
      if ((i1 - i0 + 1) * (j1 - j0 + 1) > 4096) {
        tooLarge_ = true;
        return;
      }
      for (long long i = i0; i <= i1; ++i)
        for (long long j = j0; j <= j1; ++j) grid_[Key(i, j)].push_back(w);
    }
  }

  // Whether every inner node (x, y, z each) keeps its margin off every
  // wall; never where a wall spans too many cells.
  bool Clear(double const* inner, std::size_t count) const {
    if (!(cell_ > 0.0) || !count) return true;
    if (tooLarge_) return false;
    for (std::size_t n = 0; n < count * 3; n += 3) {
      P2 const p{inner[n + std::size_t(ua_)], inner[n + std::size_t(va_)]};
      auto it = grid_.find(Key(std::llround(std::floor(p.u / cell_)), std::llround(std::floor(p.v / cell_))));
      if (it == grid_.end()) continue;
      for (std::size_t w : it->second)
        if (SquaredDistance(p, walls_[w].from, walls_[w].to) < walls_[w].margin * walls_[w].margin) return false;
    }
    return true;
  }
  bool Clear(std::vector<double> const& inner) const { return Clear(inner.data(), inner.size() / 3); }

private:
  static unsigned long long Key(long long i, long long j) {
    return (static_cast<unsigned long long>(i) << 32) ^ static_cast<unsigned long long>(j & 0xffffffffLL);
  }

  std::vector<Wall> const& walls_;
  int ua_, va_;
  double cell_ = 0.0;
  bool tooLarge_ = false;
  std::unordered_map<unsigned long long, std::vector<std::size_t>> grid_;
};

// Whether every side is a side of two of the triangles: one hashed pass.
bool EverySideTwice(std::vector<std::array<int, 3>> const& triangles) {
  std::unordered_map<unsigned long long, int> uses;
  uses.reserve(triangles.size() * 2);
  for (auto const& t : triangles)
    for (int k = 0; k < 3; ++k) ++uses[tet_SideKey(t[std::size_t(k)], t[std::size_t((k + 1) % 3)])];
  for (auto const& u : uses)
    if (u.second != 2) return false;
  return true;
}

}  // namespace

tet_SlabSplit::tet_SlabSplit(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                             Sizes const& sizes)
    : xyz_(xyz), tris_(triangles), steep_(std::cos(sizes.steep * M_PI / 180.0)), checkInJoin_(sizes.checkInJoin),
      sectionsFrom_(sizes.sectionsFrom) {
  utl_TraceSpan splitting("tet slab split");
  auto at = [&](int n) { return &xyz_[std::size_t(n) * 3]; };
  double volume = 0.0, sides = 0.0;
  for (auto const& t : tris_) {
    double const *p = at(t[0]), *q = at(t[1]), *r = at(t[2]);
    volume += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
               p[2] * (q[0] * r[1] - q[1] * r[0])) / 6.0;
    for (int k = 0; k < 3; ++k) {
      double const *a = at(t[std::size_t(k)]), *b = at(t[std::size_t((k + 1) % 3)]);
      sides += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }
  }
  if (tris_.size() < 4 || !(sides > 0.0)) {
    why_ = "the boundary is too small to cut";
    return;
  }
  double const h = sides / double(3 * tris_.size());
  sharpest_ = kSharpest;
  for (auto const& t : tris_) sharpest_ = std::min(sharpest_, LeastSine(at(t[0]), at(t[1]), at(t[2])));
  double const estimate = std::fabs(volume) / (0.118 * h * h * h);
  if (!(estimate > sizes.from)) {
    why_ = "the boundary encloses too few tetrahedra to cut";
    return;
  }
  if (volume < 0.0)
    for (auto& t : tris_) std::swap(t[0], t[1]);
  // The triangle beyond each side; a boundary that is not one closed
  // piece stays whole.
  across_ = tet_SideNeighbours(int(xyz_.size() / 3), tris_);
  {
    for (auto const& a : across_)
      for (int o : a)
        if (o < 0) {
          why_ = "the boundary is not one closed piece";
          return;
        }
    std::vector<char> seen(tris_.size(), 0);
    std::vector<int> queue{0};
    seen[0] = 1;
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (int o : across_[std::size_t(queue[q])])
        if (!seen[std::size_t(o)]) {
          seen[std::size_t(o)] = 1;
          queue.push_back(o);
        }
    if (queue.size() != tris_.size()) {
      why_ = "the boundary is not one closed piece";
      return;
    }
  }
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (std::size_t i = 0; i < xyz_.size(); ++i) {
    lo[i % 3] = std::min(lo[i % 3], xyz_[i]);
    hi[i % 3] = std::max(hi[i % 3], xyz_[i]);
  }
  std::copy_n(lo, 3, boxLo_);
  std::copy_n(hi, 3, boxHi_);
  for (int a = 1; a < 3; ++a)
    if (hi[a] - lo[a] > hi[axis_] - lo[axis_]) axis_ = a;
  axes_.assign(1, axis_);
  for (int a = 0; a < 3 && sizes.across > 0.0; ++a)
    if (a != axis_ && hi[a] - lo[a] >= sizes.across * (hi[axis_] - lo[axis_])) axes_.push_back(a);
  UseAxis(axis_);
  // A cut that fails is tried again with half the slabs: a few tries at
  // most.
  utl_TraceSpan cutting("tet slab cut");
  for (int k = int(std::min<double>(std::min(sizes.most, kMostSlabs), std::max(2.0, std::ceil(estimate / sizes.each))));
       k >= 2; k /= 2)
    if (Cut(k)) {
      why_.clear();
      return;
    }
  sections_.clear();
  slabs_.clear();
  if (why_.empty()) why_ = "no plane cuts the boundary";
}

void tet_SlabSplit::UseAxis(int axis) {
  axis_ = axis;
  lo_ = boxLo_[axis];
  hi_ = boxHi_[axis];
}

int tet_SlabSplit::PlaceOne(Section& out, int from, bool pastSections, bool& past, int to) {
  int const n0 = int(xyz_.size() / 3);
  std::vector<double> even;
  for (int axis : axes_) {
    UseAxis(axis);
    even.push_back(EvenPlaces(2)[0]);
  }
  int const axes = int(axes_.size());
  for (int i = from; i < std::min(to, 2 * kTries * axes); ++i) {
    int const t = i / axes;
    std::size_t const c = std::size_t(i % axes);
    UseAxis(axes_[c]);
    double const at = even[c] + (hi_ - lo_) / 2 / 4 / kTries * (0.5 + t / 2) * (t % 2 ? -1 : 1);
    // Past steep section triangles only where no other axis is tried: a
    // half of a cut part that took such a place on its first axis rather
    // than a clear one on another lost shape (mal_tige's least 0.274 to
    // 0.249, a tube's end block 0.23 to 0.16).
    int crossing = Crossing(at);
    if (crossing == kPastSections && (axes > 1 || !pastSections)) crossing = kSteep;
    past = crossing == kPastSections;
    if (crossing != kSteep && SectionAt(at, n0, out)) return i;
  }
  UseAxis(axes_[0]);
  return -1;
}

int tet_SlabSplit::Crossing(double at) const {
  int crossing = kClear;
  for (std::size_t i = 0; i < tris_.size(); ++i) {
    auto const& t = tris_[i];
    double const a = xyz_[std::size_t(t[0]) * 3 + std::size_t(axis_)], b = xyz_[std::size_t(t[1]) * 3 + std::size_t(axis_)],
                 c = xyz_[std::size_t(t[2]) * 3 + std::size_t(axis_)];
    if (!(std::min({a, b, c}) < at && at < std::max({a, b, c}))) continue;
    double const *p = &xyz_[std::size_t(t[0]) * 3], *q = &xyz_[std::size_t(t[1]) * 3], *r = &xyz_[std::size_t(t[2]) * 3];
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = q[k] - p[k];
      v[k] = r[k] - p[k];
    }
    double const n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len > 0.0)) return kSteep;
    if (std::fabs(n[axis_]) > steep_ * len) {
      if (i < sectionsFrom_) return kSteep;
      crossing = kPastSections;
    }
  }
  return crossing;
}

std::vector<double> tet_SlabSplit::EvenPlaces(int k) const {
  // The volume below the plane at t is the flux of min(x, t) along the
  // axis through the boundary turned outward, x the axis coordinate: taken
  // at each triangle's corners, the sum over corners of w min(x, t), w a
  // third of the triangle's area along the axis. Its corners binned along
  // the box give the volume below each bin's edges in one pass.
  int const bins = 4096;
  double const length = hi_ - lo_;
  std::vector<double> weight(std::size_t(bins) + 1, 0.0), moment(std::size_t(bins) + 1, 0.0);
  std::size_t const a = std::size_t(axis_), b = (a + 1) % 3, c = (a + 2) % 3;
  for (auto const& t : tris_) {
    double const *p = &xyz_[std::size_t(t[0]) * 3], *q = &xyz_[std::size_t(t[1]) * 3], *r = &xyz_[std::size_t(t[2]) * 3];
    double const w = ((q[b] - p[b]) * (r[c] - p[c]) - (q[c] - p[c]) * (r[b] - p[b])) / 6;
    for (double const* corner : {p, q, r}) {
      double const x = corner[a];
      std::size_t const bin = std::size_t(std::min(double(bins), std::max(0.0, std::floor((x - lo_) / length * bins))));
      weight[bin] += w;
      moment[bin] += w * x;
    }
  }
  // below[i]: the volume below the edge lo + i length / bins, from the
  // corners below it (their x) and those at or above it (the edge's place).
  std::vector<double> below(std::size_t(bins) + 1, 0.0);
  double under = 0.0, total = 0.0;
  for (double w : weight) total += w;
  double over = total;
  for (int i = 0; i <= bins; ++i) {
    double const edge = lo_ + length * i / bins;
    below[std::size_t(i)] = under + edge * over;
    under += moment[std::size_t(i)];
    over -= weight[std::size_t(i)];
  }
  double const whole = below[std::size_t(bins)] - below[0];
  std::vector<double> even(std::size_t(k - 1));
  for (int i = 0; i + 1 < k; ++i) {
    even[std::size_t(i)] = lo_ + length * (i + 1) / k;
    if (!(whole > 0.0)) continue;
    double const share = below[0] + whole * (i + 1) / k;
    auto const at = std::lower_bound(below.begin(), below.end(), share);
    if (at == below.begin() || at == below.end() || !(*at > at[-1])) continue;
    double const step = double(at - below.begin()) - (*at - share) / (*at - at[-1]);
    even[std::size_t(i)] = lo_ + length * step / bins;
  }
  return even;
}

bool tet_SlabSplit::Cut(int k) {
  sections_.clear();
  slabs_.clear();
  int const n0 = int(xyz_.size() / 3);
  double const length = hi_ - lo_, step = length / k / 4 / kTries;
  // Each plane's place, found at once with the others: the first of its
  // tries (nearest its even place first) whose section can be made; a
  // plane none of whose tries can is dropped, its slabs filled as one.
  // The inner nodes are numbered from the boundary's count here and moved
  // up by the planes' before once all are made.
  utl_TraceSpan sectioning("tet slab sections");
  std::vector<Section> found(static_cast<std::size_t>(k - 1));
  std::vector<char> placed(found.size(), 0);
  // A cut in two places its one plane across each axis tried. Across one
  // axis, where the first clear place is far off, a nearer place whose
  // plane crosses steep triangles of earlier sections alone is kept where
  // the slabs' boundaries pass the check there (made here, not in Join),
  // else the next such try, else the clear place: a cut that cuts itself
  // would fail the join and leave the boundary to fill whole.
  if (k == 2) {
    // The near tries first: a far clear place's section is made only
    // where no nearer try passes.
    bool past = false;
    placed[0] = PlaceOne(found[0], 0, false, past, kNearTries) >= 0;
    if (placed[0]) {
      // A near clear place.
    } else if (axes_.size() == 1 && sectionsFrom_ < tris_.size()) {
      for (int from = 0;; ++from) {
        found[0] = Section();
        from = PlaceOne(found[0], from, true, past);
        placed[0] = from >= 0;
        if (!placed[0] || !past) break;
        if (MakeSlabs(found, placed) && (why_ = Fault()).empty()) {
          checked_ = true;
          return true;
        }
      }
    } else {
      placed[0] = PlaceOne(found[0], kNearTries, false, past) >= 0;
    }
  } else {
    std::vector<double> const even = EvenPlaces(k);
    int const threads = mem_FailAfterArmed() ? 1 : std::max(1, std::min(k - 1, utl_Threads()));
    utl_ParallelFor(k - 1, threads, [&](int i) {
      double const base = even[std::size_t(i)];
      Section& s = found[std::size_t(i)];
      for (int t = 0; t < 2 * kTries && !placed[std::size_t(i)]; ++t) {
        double const at = base + step * (0.5 + t / 2) * (t % 2 ? -1 : 1);
        placed[std::size_t(i)] = Crossing(at) == kClear && SectionAt(at, n0, s);
      }
    });
  }
  sectioning.End();
  if (!MakeSlabs(found, placed)) return false;
  if (checkInJoin_) return true;
  why_ = Fault();
  return why_.empty();
}

bool tet_SlabSplit::MakeSlabs(std::vector<Section>& found, std::vector<char> const& placed) {
  sections_.clear();
  slabs_.clear();
  int const n0 = int(xyz_.size() / 3);
  double const length = hi_ - lo_;
  int k = int(found.size()) + 1;
  utl_TraceSpan slabbing("tet slab boundaries");
  int first = n0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!placed[i]) continue;
    Section& s = found[i];
    for (auto& t : s.tris)
      for (int& n : t)
        if (n >= n0) n += first - n0;
    first += int(s.inner.size() / 3);
    sections_.push_back(std::move(s));
  }
  if (sections_.empty()) {
    why_ = "no plane cuts the boundary near " + std::to_string(lo_ + length / k);
    return false;
  }
  k = int(sections_.size()) + 1;
  // Each triangle's slab: the one holding most of its corners; a triangle
  // across more than one plane, or beside a triangle two slabs off, and a
  // node on two planes' loops refuse the cut.
  auto slabOf = [&](int node) {
    double const x = xyz_[std::size_t(node) * 3 + std::size_t(axis_)];
    int s = 0;
    while (s < k - 1 && x >= sections_[std::size_t(s)].at) ++s;
    return s;
  };
  std::vector<int> nodeSlab(static_cast<std::size_t>(n0));
  for (int n = 0; n < n0; ++n) nodeSlab[std::size_t(n)] = slabOf(n);
  std::vector<int> triSlab(tris_.size());
  for (std::size_t t = 0; t < tris_.size(); ++t) {
    int const a = nodeSlab[std::size_t(tris_[t][0])], b = nodeSlab[std::size_t(tris_[t][1])],
              c = nodeSlab[std::size_t(tris_[t][2])];
    if (std::max({a, b, c}) - std::min({a, b, c}) > 1) {
      why_ = "a boundary triangle lies across two planes";
      return false;
    }
    triSlab[t] = a == b || a == c ? a : b;
  }
  std::vector<int> onPlane(static_cast<std::size_t>(n0), -1);
  for (std::size_t t = 0; t < tris_.size(); ++t)
    for (int j = 0; j < 3; ++j) {
      int const o = across_[t][std::size_t(j)];
      int const s = triSlab[t], so = triSlab[std::size_t(o)];
      if (std::abs(s - so) > 1) {
        why_ = "a boundary triangle lies beside one two slabs off";
        return false;
      }
      if (s == so) continue;
      for (int n : {tris_[t][std::size_t(j)], tris_[t][std::size_t((j + 1) % 3)]}) {
        int const plane = std::min(s, so);
        if (onPlane[std::size_t(n)] >= 0 && onPlane[std::size_t(n)] != plane) {
          why_ = "a boundary node lies on two planes' loops";
          return false;
        }
        onPlane[std::size_t(n)] = plane;
      }
    }
  // The slabs: their triangles, the section below turned over and the one
  // above; nodes in joined order.
  slabs_.resize(std::size_t(k));
  std::vector<std::vector<std::array<int, 3>>> tris(static_cast<std::size_t>(k));
  for (std::size_t t = 0; t < tris_.size(); ++t) {
    tris[std::size_t(triSlab[t])].push_back(tris_[t]);
    if (t < sectionsFrom_) ++slabs_[std::size_t(triSlab[t])].own;
  }
  // Each slab's own boundary triangles come first, its sections' after.
  utl_ParallelFor(k, std::min(k, SpreadFor(std::size_t(k) * std::size_t(first))), [&](int s) {
    auto& own = tris[std::size_t(s)];
    if (s > 0)
      for (auto const& t : sections_[std::size_t(s - 1)].tris) own.push_back({t[1], t[0], t[2]});
    if (s < k - 1)
      for (auto const& t : sections_[std::size_t(s)].tris) own.push_back(t);
    // Its nodes in order: each joined node marked on its slot, read in
    // order, then given its place there.
    std::vector<int> local(std::size_t(first), -1);
    for (auto const& t : own)
      for (int n : t) local[std::size_t(n)] = 0;
    std::vector<int> used;
    for (std::size_t n = 0; n < local.size(); ++n)
      if (local[n] == 0) used.push_back(int(n));
    Slab& slab = slabs_[std::size_t(s)];
    slab.global = used;
    slab.xyz.reserve(used.size() * 3);
    for (std::size_t i = 0; i < used.size(); ++i) {
      int const g = used[i];
      local[std::size_t(g)] = int(i);
      if (g < n0) {
        slab.xyz.insert(slab.xyz.end(), &xyz_[std::size_t(g) * 3], &xyz_[std::size_t(g) * 3] + 3);
      } else {
        int r = g - n0;
        std::size_t p = 0;
        while (r >= int(sections_[p].inner.size() / 3)) r -= int(sections_[p++].inner.size() / 3);
        slab.xyz.insert(slab.xyz.end(), &sections_[p].inner[std::size_t(r) * 3], &sections_[p].inner[std::size_t(r) * 3] + 3);
      }
    }
    slab.tris.reserve(own.size());
    for (auto const& t : own)
      slab.tris.push_back({local[std::size_t(t[0])], local[std::size_t(t[1])], local[std::size_t(t[2])]});
  });
  slabbing.End();
  return true;
}

std::string tet_SlabSplit::Fault() const {
  // The slabs' boundaries are checked at once: each slab's sides each of
  // two triangles, and each section's triangles cutting neither each other
  // nor the boundary's (which cut none of each other) nor another
  // section's, of which only those reaching the section's span along the
  // axis can cut them; the first faulty slab is named.
  utl_TraceSpan checking("tet slab check");
  int const k = Slabs();
  std::vector<char> faulty(std::size_t(k), 0), cuts(sections_.size(), 0);
  std::vector<double> joined(xyz_);
  for (Section const& sec : sections_) joined.insert(joined.end(), sec.inner.begin(), sec.inner.end());
  auto span = [&](std::array<int, 3> const& t) {
    double const a = joined[std::size_t(t[0]) * 3 + std::size_t(axis_)], b = joined[std::size_t(t[1]) * 3 + std::size_t(axis_)],
                 c = joined[std::size_t(t[2]) * 3 + std::size_t(axis_)];
    return std::make_pair(std::min({a, b, c}), std::max({a, b, c}));
  };
  std::vector<std::pair<double, double>> spans(sections_.size(), {1e300, -1e300});
  for (std::size_t c = 0; c < sections_.size(); ++c)
    for (auto const& t : sections_[c].tris) {
      auto const r = span(t);
      spans[c] = {std::min(spans[c].first, r.first), std::max(spans[c].second, r.second)};
    }
  int const parts = 2 * k - 1;
  utl_ParallelFor(parts, mem_FailAfterArmed() ? 1 : std::max(1, std::min(parts, utl_Threads())), [&](int job) {
    if (job < k) {
      faulty[std::size_t(job)] = !EverySideTwice(slabs_[std::size_t(job)].tris);
      return;
    }
    std::size_t const c = std::size_t(job - k);
    auto const reach = [&](std::pair<double, double> const& r) { return r.second >= spans[c].first && r.first <= spans[c].second; };
    std::vector<std::array<int, 3>> near;
    for (auto const& t : tris_)
      if (reach(span(t))) near.push_back(t);
    std::size_t const known = near.size();
    near.insert(near.end(), sections_[c].tris.begin(), sections_[c].tris.end());
    for (std::size_t o = 0; o < sections_.size(); ++o)
      if (o != c && reach(spans[o]))
        for (auto const& t : sections_[o].tris)
          if (reach(span(t))) near.push_back(t);
    // Marked inside, they are checked for cuts and flatness alone.
    cuts[c] = !tet_CheckBoundary(joined, near, std::vector<char>(near.size(), 1), known).triangles.empty();
  });
  // A section that cuts names the slab below it.
  for (std::size_t c = 0; c < sections_.size(); ++c) faulty[c] = faulty[c] || cuts[c];
  for (int s = 0; s < k; ++s)
    if (faulty[std::size_t(s)]) return "slab " + std::to_string(s + 1) + "'s boundary cuts itself";
  return std::string();
}

bool tet_SlabSplit::SectionAt(double at, int first, Section& out) const {
  int const a = axis_, ua = (a + 1) % 3, va = (a + 2) % 3, n0 = int(xyz_.size() / 3);
  auto x = [&](int n, int c) { return xyz_[std::size_t(n) * 3 + std::size_t(c)]; };
  auto above = [&](int n) { return x(n, a) >= at; };
  // The loop sides as they run in the triangles above.
  std::unordered_map<int, int> next, prevOf;
  // The third corners of the triangles above and below each loop side, by
  // its first node.
  std::unordered_map<int, std::pair<int, int>> thirds;
  std::vector<int> starts;
  for (std::size_t t = 0; t < tris_.size(); ++t) {
    auto const& tri = tris_[t];
    if (int(above(tri[0])) + int(above(tri[1])) + int(above(tri[2])) < 2) continue;
    for (int j = 0; j < 3; ++j) {
      auto const& o = tris_[std::size_t(across_[t][std::size_t(j)])];
      if (int(above(o[0])) + int(above(o[1])) + int(above(o[2])) >= 2) continue;
      int const p = tri[std::size_t(j)], q = tri[std::size_t((j + 1) % 3)];
      if (!next.emplace(p, q).second || !prevOf.emplace(q, p).second) return false;
      thirds.emplace(p, std::make_pair(tri[std::size_t((j + 2) % 3)], o[0] + o[1] + o[2] - p - q));
      starts.push_back(p);
    }
  }
  if (next.empty()) return false;
  // The loops, each in the order its sides were met.
  std::vector<std::vector<int>> loops;
  std::unordered_map<int, char> taken;
  for (int s : starts) {
    if (taken.count(s)) continue;
    std::vector<int> loop;
    for (int n = s;;) {
      if (!taken.emplace(n, 1).second) return false;
      loop.push_back(n);
      auto it = next.find(n);
      if (it == next.end()) return false;
      n = it->second;
      if (n == s) break;
    }
    if (loop.size() < 3) return false;
    loops.push_back(std::move(loop));
  }
  // Each loop side has one end above the plane and one below; where it
  // crosses the plane is a corner of the boundary's own section there.
  // Each loop node is mapped onto the plane halfway between the crossings
  // of its two sides: the mapped loops follow the real section, and the two
  // ends of a side running along the axis stay apart.
  auto Distance = [&](int p, int q) {
    double d = 0.0;
    for (int k = 0; k < 3; ++k) d += (x(p, k) - x(q, k)) * (x(p, k) - x(q, k));
    return std::sqrt(d);
  };
  auto crossing = [&](int p, int q) {
    double const hp = x(p, a) - at, hq = x(q, a) - at;
    double const w = hp == hq ? 0.5 : hp / (hp - hq);
    return P2{x(p, ua) + w * (x(q, ua) - x(p, ua)), x(p, va) + w * (x(q, va) - x(p, va))};
  };
  std::vector<Polygon> outers, holes;
  std::vector<Wall> walls;
  for (auto const& loop : loops) {
    Polygon p;
    std::size_t const n = loop.size();
    for (std::size_t i = 0; i < n; ++i) {
      int const b = loop[(i + n - 1) % n], c = loop[i], d = loop[(i + 1) % n];
      P2 const in = crossing(b, c), on = crossing(c, d);
      walls.push_back({in, on, kMargin * (Distance(b, c) + Distance(c, d)) / 2});
      p.node.push_back(c);
      p.at.push_back({(in.u + on.u) / 2, (in.v + on.v) / 2});
    }
    double const area = Area(p.at);
    if (area > 0.0) outers.push_back(std::move(p));
    else if (area < 0.0) holes.push_back(std::move(p));
    else return false;
  }
  if (outers.empty()) return false;
  WallGrid const clear(walls, ua, va);
  // No loop crosses itself or another.
  {
    std::vector<std::pair<P2, P2>> segs;
    std::vector<std::pair<int, int>> ends;
    for (auto const* group : {&outers, &holes})
      for (Polygon const& p : *group)
        for (std::size_t i = 0, n = p.at.size(); i < n; ++i) {
          segs.push_back({p.at[i], p.at[(i + 1) % n]});
          ends.push_back({p.node[i], p.node[(i + 1) % n]});
        }
    std::vector<std::size_t> order(segs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto left = [&](std::size_t i) { return std::min(segs[i].first.u, segs[i].second.u); };
    std::sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) { return left(p) < left(q) || (left(p) == left(q) && p < q); });
    for (std::size_t i = 0; i < order.size(); ++i) {
      std::size_t const s = order[i];
      double const right = std::max(segs[s].first.u, segs[s].second.u);
      for (std::size_t j = i + 1; j < order.size() && left(order[j]) <= right; ++j) {
        std::size_t const r = order[j];
        int const sa = ends[s].first, sb = ends[s].second, ra = ends[r].first, rb = ends[r].second;
        if (sa == ra || sa == rb || sb == ra || sb == rb) continue;
        if (Meet(segs[s].first, segs[s].second, segs[r].first, segs[r].second)) return false;
      }
    }
  }
  // Each hole goes into the smallest outer loop round it.
  std::vector<std::vector<std::size_t>> within(outers.size());
  for (std::size_t h = 0; h < holes.size(); ++h) {
    std::size_t best = outers.size();
    for (std::size_t o = 0; o < outers.size(); ++o)
      if (Contains(outers[o].at, holes[h].at[0]) &&
          (best == outers.size() || Area(outers[o].at) < Area(outers[best].at)))
        best = o;
    if (best == outers.size()) return false;
    within[best].push_back(h);
  }
  for (std::size_t o = 0; o < outers.size(); ++o) {
    auto& hs = within[o];
    auto maxU = [&](std::size_t h) {
      double m = -1e300;
      for (P2 const& q : holes[h].at) m = std::max(m, q.u);
      return m;
    };
    std::sort(hs.begin(), hs.end(), [&](std::size_t p, std::size_t q) { return maxU(p) > maxU(q) || (maxU(p) == maxU(q) && p < q); });
    for (std::size_t i = 0; i < hs.size(); ++i) {
      std::vector<Polygon> rest;
      for (std::size_t j = i + 1; j < hs.size(); ++j) rest.push_back(holes[hs[j]]);
      if (!Bridge(outers[o], holes[hs[i]], rest)) return false;
    }
  }
  // Ear cutting, then the refiner on the plane: the loops' nodes fixed,
  // the inside sized from the loops' sides.
  out = Section();
  out.at = at;
  // The boundary's nodes near the plane, each seen by the slab (or both)
  // whose triangles it is a corner of.
  double longest = 0.0, cell = 0.0;
  for (auto const& [p, q] : next) {
    longest = std::max(longest, Distance(p, q));
    cell += Distance(p, q);
  }
  cell /= double(next.size());
  SectionSpheres spheres;
  std::unordered_map<int, int> sphereNode;
  std::vector<int> innerSphere;
  {
    double const reach = 3 * longest;
    std::unordered_map<int, int> sides;
    for (auto const& tri : tris_) {
      double const l = std::min({x(tri[0], a), x(tri[1], a), x(tri[2], a)}),
                   h = std::max({x(tri[0], a), x(tri[1], a), x(tri[2], a)});
      if (h < at - reach || l > at + reach) continue;
      int const side = int(above(tri[0])) + int(above(tri[1])) + int(above(tri[2])) >= 2 ? 2 : 1;
      for (int n : tri) sides[n] |= side;
    }
    std::vector<int> near;
    near.reserve(sides.size());
    for (auto const& ns : sides) near.push_back(ns.first);
    std::sort(near.begin(), near.end());
    for (int n : near) sphereNode.emplace(n, spheres.Add(&xyz_[std::size_t(n) * 3], sides[n]));
  }
  for (Polygon const& p : outers) {
    std::vector<std::array<int, 3>> ears;
    if (!CutEars(p, ears)) return false;
    std::unordered_map<int, int> index;
    std::vector<int> nodes;
    std::vector<P2> mapped;
    for (std::size_t i = 0; i < p.node.size(); ++i)
      if (index.emplace(p.node[i], int(nodes.size())).second) {
        nodes.push_back(p.node[i]);
        mapped.push_back(p.at[i]);
      }
    auto point = [&](double along, double u, double v) {
      double c[3];
      c[a] = along;
      c[ua] = u;
      c[va] = v;
      return btr_Vec{c[0], c[1], c[2]};
    };
    btr_Vec const origin = point(at, 0.0, 0.0);
    auto facets = std::make_unique<btr_Mesh>(
        std::make_unique<btr_PlaneSurface>(origin, point(0.0, 1.0, 0.0), point(0.0, 0.0, 1.0)));
    for (std::size_t i = 0; i < nodes.size(); ++i)
      facets->AddNode(btr_NativeNode(point(at, mapped[i].u, mapped[i].v), mapped[i].u, mapped[i].v, btr_PT_Edge, nullptr));
    for (auto const& e : ears) facets->AddTriangle(index[e[0]], index[e[1]], index[e[2]]);
    // Each loop node's size: the mean of its loop sides in space.
    std::vector<double> size(nodes.size(), 0.0);
    std::vector<int> count(nodes.size(), 0);
    double mean = 0.0;
    int sides = 0;
    for (auto const* group : {&outers, &holes})
      for (Polygon const& q : *group)
        for (std::size_t i = 0, n = q.node.size(); i < n; ++i) {
          int const b = q.node[i], c = q.node[(i + 1) % n];
          auto ib = index.find(b), ic = index.find(c);
          if (ib == index.end() || ic == index.end()) continue;
          double const l = std::sqrt((x(b, 0) - x(c, 0)) * (x(b, 0) - x(c, 0)) + (x(b, 1) - x(c, 1)) * (x(b, 1) - x(c, 1)) +
                                     (x(b, 2) - x(c, 2)) * (x(b, 2) - x(c, 2)));
          for (int m : {ib->second, ic->second}) {
            size[std::size_t(m)] += l;
            ++count[std::size_t(m)];
          }
          mean += l;
          ++sides;
        }
    tri_MeshRefiner refiner;
    refiner.Initialize(std::move(facets), true, nullptr);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      refiner.SetFixedNode(int(i), true);
      refiner.SetElemSize(int(i), count[i] ? size[i] / count[i] : mean / std::max(1, sides));
    }
    refiner.AssignSizesToInteriorNodes(mean / std::max(1, sides), false);
    refiner.MakeAllNodesOptimal(tri_SC_Delaunay);
    if (!refiner.RefineMesh(100)) return false;
    refiner.SmoothAllInteriorNodes();
    refiner.MakeAllNodesOptimal(tri_SC_Delaunay);
    // A side inside the section between two loop nodes would lie on the
    // boundary's surface across its triangles: swapped away where the
    // pair round it is convex, else split at its middle.
    int const loopNodes = int(nodes.size());
    for (int pass = 0;; ++pass) {
      int chords = 0;
      for (int e = 0; e < refiner.ElemArrayLength(); ++e)
        for (int k = 0; k < 3 && refiner.ElemLive(e); ++k) {
          int const p = refiner.ElemNode(e, k), q = refiner.ElemNode(e, (k + 1) % 3);
          if (p >= loopNodes || q >= loopNodes || refiner.AdjElem(e, k) < 0) continue;
          ++chords;
          if (pass < 2 && refiner.SwapSide(e, k)) break;
          btr_Vec const mid = btr_Scale(btr_Add(refiner.Coord(p), refiner.Coord(q)), 0.5);
          if (pass < 4 && refiner.InsertInteriorEdgeNode(p, q, mid) >= 0) break;
        }
      if (!chords) break;
      if (pass == 4) return false;
    }
    if (!refiner.CheckMesh()) return false;
    // The loops' nodes keep their numbers; the inner ones follow.
    std::vector<int> joined(std::size_t(refiner.NodeArrayLength()), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (!refiner.NodeLive(int(i))) return false;
      joined[i] = nodes[i];
    }
    for (int n = int(nodes.size()); n < refiner.NodeArrayLength(); ++n) {
      if (!refiner.NodeLive(n)) continue;
      joined[std::size_t(n)] = first + int(out.inner.size() / 3);
      btr_Vec const& q = refiner.Coord(n);
      double c[3] = {q[0], q[1], q[2]};
      c[a] = at;
      out.inner.insert(out.inner.end(), {c[0], c[1], c[2]});
    }
    std::vector<std::array<int, 3>> made;
    for (int e = 0; e < refiner.ElemArrayLength(); ++e) {
      if (!refiner.ElemLive(e)) continue;
      std::array<int, 3> t{};
      for (int k = 0; k < 3; ++k) t[std::size_t(k)] = joined[std::size_t(refiner.ElemNode(e, k))];
      if (std::min({t[0], t[1], t[2]}) < 0) return false;
      made.push_back(t);
    }
    auto place = [&](int n) {
      return n < n0 ? &xyz_[std::size_t(n) * 3] : &out.inner[std::size_t(n - first) * 3];
    };
    // The inner nodes join the spheres' nodes, seen by both slabs.
    std::size_t const seen = innerSphere.size();
    for (std::size_t i = seen * 3; i < out.inner.size(); i += 3) innerSphere.push_back(spheres.Add(&out.inner[i], 3));
    spheres.Index(cell);
    auto sphereOf = [&](int n) {
      if (n >= first) return innerSphere[std::size_t(n - first)];
      auto it = sphereNode.find(n);
      return it == sphereNode.end() ? -1 : it->second;
    };
    auto flat = [&](int n) {
      if (n >= first) return P2{out.inner[std::size_t(n - first) * 3 + std::size_t(ua)], out.inner[std::size_t(n - first) * 3 + std::size_t(va)]};
      return mapped[std::size_t(index.at(n))];
    };
    // On a loop side, neither slab's wedge between a section triangle and
    // the boundary's may be thin.
    auto fair = [&](std::array<int, 3> const& t) {
      if (LeastSine(place(t[0]), place(t[1]), place(t[2])) < sharpest_) return false;
      for (int k = 0; k < 3; ++k) {
        int p = t[std::size_t(k)], q = t[std::size_t((k + 1) % 3)];
        int const r = t[std::size_t((k + 2) % 3)];
        if (p >= n0 || q >= n0) continue;
        auto it = next.find(p);
        if (it == next.end() || it->second != q) {
          std::swap(p, q);
          it = next.find(p);
          if (it == next.end() || it->second != q) continue;
        }
        auto const& th = thirds.at(p);
        double const whole = Wedge(place(p), place(q), place(th.first), place(th.second));
        double const bar = std::min(kLeastWedge, 0.4 * whole);
        if (Wedge(place(p), place(q), place(th.first), place(r)) < bar ||
            Wedge(place(q), place(p), place(th.second), place(r)) < bar)
          return false;
      }
      return true;
    };
    // The section's triangles made faces of both slabs' Delaunay fills
    // where they can be: flipped, their inner nodes moved, nodes added.
    // Only triangles on a loop node or beside one are asked about.
    {
      for (auto const& t : made)
        if (std::min({t[0], t[1], t[2]}) < n0)
          for (int n : t)
            if (sphereOf(n) >= 0) spheres.Mark(sphereOf(n));
      std::vector<int> miss;
      {
        SectionFlips flipped(std::move(made), n0, spheres, sphereOf, flat, fair);
        made = flipped.Triangles();
        miss = flipped.Missed();
      }
      // An inner node of a triangle still missed moves toward that
      // triangle's other corners where its own triangles then miss fewer.
      std::unordered_map<int, std::vector<std::size_t>> star;
      for (std::size_t t = 0; t < made.size(); ++t)
        for (int n : made[t])
          if (n >= first) star[n].push_back(t);
      auto misses = [&](std::size_t t) {
        return spheres.Misses(sphereOf(made[t][0]), sphereOf(made[t][1]), sphereOf(made[t][2]));
      };
      std::vector<std::size_t> missed;
      for (std::size_t t = 0; t < made.size(); ++t)
        if (miss[t]) missed.push_back(t);
      for (int round = 0; round < 3; ++round)
        for (std::size_t t : missed) {
          if (!miss[t]) continue;
          for (int v : made[t]) {
            if (v < first || !miss[t]) continue;
            std::vector<std::size_t> const& own = star[v];
            int before = 0;
            for (std::size_t e : own) before += miss[e];
            double* at3 = &out.inner[std::size_t(v - first) * 3];
            double const was[3] = {at3[0], at3[1], at3[2]};
            std::vector<P2> targets{{0.0, 0.0}};
            for (int n : made[t])
              if (n != v) {
                targets[0] = {targets[0].u + flat(n).u / 2, targets[0].v + flat(n).v / 2};
                targets.push_back(flat(n));
              }
            double best[3] = {was[0], was[1], was[2]};
            int least = before;
            for (P2 const& target : targets)
              for (double share : {0.2, 0.35, 0.5, 0.65}) {
                at3[ua] = was[ua] + share * (target.u - was[ua]);
                at3[va] = was[va] + share * (target.v - was[va]);
                spheres.Move(sphereOf(v), at3);
                bool fine = clear.Clear(at3, 1);
                int after = 0;
                for (std::size_t e = 0; fine && e < own.size(); ++e) {
                  auto const& tri = made[own[e]];
                  fine = Cross(flat(tri[0]), flat(tri[1]), flat(tri[2])) > 0.0 && fair(tri);
                  after += fine ? misses(own[e]) : 0;
                }
                if (fine && after < least) {
                  least = after;
                  std::copy_n(at3, 3, best);
                }
              }
            std::copy_n(best, 3, at3);
            spheres.Move(sphereOf(v), at3);
            for (std::size_t e : own) miss[e] = misses(e);
          }
        }
      SectionFlips flips(std::move(made), n0, spheres, sphereOf, flat, fair);
      // A triangle on a loop side still missed (where the loop turns
      // sharply, the walls' nodes crowding its spheres) takes a node
      // between that side's crossing of the plane and its third corner.
      for (std::size_t t = 0; t < flips.Triangles().size(); ++t) {
        if (!flips.Missed()[t]) continue;
        auto const tri = flips.Triangles()[t];
        for (int k = 0; k < 3; ++k) {
          int const p = tri[std::size_t(k)], q = tri[std::size_t((k + 1) % 3)], c = tri[std::size_t((k + 2) % 3)];
          if (p >= n0 || q >= n0) continue;
          P2 const e = crossing(p, q), third = flat(c);
          int const before = flips.Total();
          int least = before;
          double bestAt[3] = {0.0, 0.0, 0.0};
          P2 const mid{(flat(p).u + flat(q).u) / 2, (flat(p).v + flat(q).v) / 2};
          for (int tryAt = 0; tryAt < 10; ++tryAt) {
            P2 const from = tryAt < 5 ? e : mid;
            double const share = 0.2 + 0.15 * (tryAt % 5);
            double c3[3];
            c3[a] = at;
            c3[ua] = from.u + share * (third.u - from.u);
            c3[va] = from.v + share * (third.v - from.v);
            if (!clear.Clear(c3, 1)) continue;
            int const n = first + int(out.inner.size() / 3);
            out.inner.insert(out.inner.end(), c3, c3 + 3);
            innerSphere.push_back(spheres.Add(c3, 3));
            bool const put = flips.Insert(int(t), n, P2{c3[ua], c3[va]});
            if (put) flips.Recount();
            if (put && flips.Total() < least) {
              least = flips.Total();
              std::copy_n(c3, 3, bestAt);
            }
            flips.Undo();
            out.inner.resize(out.inner.size() - 3);
            innerSphere.pop_back();
            spheres.Pop();
          }
          if (least == before) continue;
          int const n = first + int(out.inner.size() / 3);
          out.inner.insert(out.inner.end(), bestAt, bestAt + 3);
          innerSphere.push_back(spheres.Add(bestAt, 3));
          flips.Insert(int(t), n, P2{bestAt[ua], bestAt[va]});
          flips.Recount();
          flips.Keep();
          break;
        }
      }
      made = flips.Triangles();
    }
    for (auto const& t : made) {
      if (!fair(t)) return false;
      // Turned about the axis: outward for the slab below.
      out.tris.push_back(t);
    }
  }
  return clear.Clear(out.inner);
}

bool tet_SlabSplit::Join(Fill const& fill, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                         std::string& log, int threadsAsked) const {
  nodes.clear();
  tets.clear();
  int const k = Slabs();
  if (k < 2) return false;
  std::vector<std::vector<double>> made(static_cast<std::size_t>(k));
  std::vector<std::vector<std::array<int, 4>>> tet(static_cast<std::size_t>(k));
  std::vector<std::string> said(static_cast<std::size_t>(k));
  std::vector<char> ok(std::size_t(k), 0);
  int const threads =
      mem_FailAfterArmed() ? 1 : std::max(1, std::min(k, threadsAsked > 0 ? threadsAsked : utl_Threads()));
  // Once a slab fails the join fails: slabs not yet begun are left. A
  // check left to the join runs first, on a thread of its own beside the
  // fills.
  std::atomic<bool> failed{false};
  int const checks = checkInJoin_ && !checked_ ? 1 : 0;
  std::string fault;
  utl_ParallelFor(k + checks, threads == 1 ? 1 : threads + checks, [&](int job) {
    if (job < checks) {
      fault = Fault();
      if (!fault.empty()) failed = true;
      return;
    }
    int const s = job - checks;
    if (failed) return;
    Slab const& slab = slabs_[std::size_t(s)];
    ok[std::size_t(s)] = fill(slab.xyz, slab.tris, made[std::size_t(s)], tet[std::size_t(s)], said[std::size_t(s)]) &&
                         made[std::size_t(s)].size() >= slab.xyz.size();
    if (!ok[std::size_t(s)]) failed = true;
  });
  if (!fault.empty()) {
    log += fault + "\n";
    return false;
  }
  if (failed) {
    // The first failed slab is named (the one a run on one thread meets).
    for (int s = 0; s < k; ++s)
      if (!ok[std::size_t(s)] && !said[std::size_t(s)].empty()) {
        log += "slab " + std::to_string(s + 1) + " of " + std::to_string(k) + " failed:\n" + said[std::size_t(s)];
        break;
      }
    return false;
  }
  for (int s = 0; s < k; ++s)
    log += "slab " + std::to_string(s + 1) + " of " + std::to_string(k) + ":\n" + said[std::size_t(s)];
  utl_TraceSpan joining("tet slab join");
  // Each slab's fill keeps its own boundary; joined, the fills keep the
  // cell's where two neighbours share no face but their section's
  // triangles (neighbours share only their section's nodes, and slabs
  // further apart none: the cut sees to both).
  if (!SectionsShared(made, tet, threads)) return false;
  // Where each slab's new nodes and tetrahedra go: the boundary's nodes
  // first, the sections' inner ones, then each slab's own in slab order.
  std::vector<std::size_t> nodeAt(std::size_t(k) + 1), tetAt(std::size_t(k) + 1);
  nodeAt[0] = xyz_.size();
  for (Section const& sec : sections_) nodeAt[0] += sec.inner.size();
  for (int s = 0; s < k; ++s) {
    nodeAt[std::size_t(s) + 1] = nodeAt[std::size_t(s)] + (made[std::size_t(s)].size() - slabs_[std::size_t(s)].xyz.size());
    tetAt[std::size_t(s) + 1] = tetAt[std::size_t(s)] + tet[std::size_t(s)].size();
  }
  nodes.resize(nodeAt[std::size_t(k)]);
  // Room for the tetrahedra the sections' raise adds.
  tets.reserve(tetAt[std::size_t(k)] + tetAt[std::size_t(k)] / 16);
  tets.resize(tetAt[std::size_t(k)]);
  std::copy(xyz_.begin(), xyz_.end(), nodes.begin());
  std::size_t at = xyz_.size();
  for (Section const& sec : sections_) {
    std::copy(sec.inner.begin(), sec.inner.end(), nodes.begin() + std::ptrdiff_t(at));
    at += sec.inner.size();
  }
  for (int s = 0; s < k; ++s) {
    std::vector<double> const& m = made[std::size_t(s)];
    std::copy(m.begin() + std::ptrdiff_t(slabs_[std::size_t(s)].xyz.size()), m.end(),
              nodes.begin() + std::ptrdiff_t(nodeAt[std::size_t(s)]));
  }
  // The tetrahedra renumbered in runs at once: a slab's own nodes to the
  // joined ones, its new nodes after nodeAt.
  std::vector<std::pair<int, std::size_t>> runs;  // slab, first tetrahedron
  for (int s = 0; s < k; ++s)
    for (std::size_t from = 0; from < tet[std::size_t(s)].size(); from += kJoinRun) runs.emplace_back(s, from);
  std::vector<char> fits(runs.size(), 1);
  int const spread = SpreadFor(tetAt[std::size_t(k)] * 4);
  utl_ParallelFor(int(runs.size()), std::min(spread, int(runs.size())), [&](int r) {
    int const s = runs[std::size_t(r)].first;
    Slab const& slab = slabs_[std::size_t(s)];
    std::vector<std::array<int, 4>> const& own = tet[std::size_t(s)];
    int const known = int(slab.global.size()), count = int(made[std::size_t(s)].size() / 3),
              after = int(nodeAt[std::size_t(s)] / 3) - known;
    std::size_t const from = runs[std::size_t(r)].second, to = std::min(own.size(), from + kJoinRun);
    for (std::size_t e = from; e < to; ++e) {
      std::array<int, 4> const& t = own[e];
      std::array<int, 4>& g = tets[tetAt[std::size_t(s)] + e];
      for (int j = 0; j < 4; ++j) {
        int const n = t[std::size_t(j)];
        if (n < 0 || n >= count) {
          fits[std::size_t(r)] = 0;
          return;
        }
        g[std::size_t(j)] = n < known ? slab.global[std::size_t(n)] : after + n;
      }
    }
  });
  if (std::find(fits.begin(), fits.end(), 0) != fits.end()) {
    nodes.clear();
    tets.clear();
    return false;
  }
  return true;
}

bool tet_SlabSplit::SectionsShared(std::vector<std::vector<double>> const& made,
                                   std::vector<std::vector<std::array<int, 4>>> const& tets, int threads) const {
  int const k = Slabs();
  int const sides = 2 * (k - 1);
  // Side j: the faces of slab c + j % 2 on section c = j / 2's nodes
  // alone, as sorted joined triples, read from runs of its tetrahedra at
  // once; false where a tetrahedron's node is out of range. The slab's
  // nodes are in joined order: those of the section are found by one walk.
  std::size_t filled = 0;
  for (auto const& own : tets) filled += own.size() * 4;
  if (filled < kSpreadFrom) threads = 1;
  std::vector<std::vector<char>> marks(static_cast<std::size_t>(sides));
  utl_ParallelFor(sides, std::max(1, std::min(sides, threads)), [&](int j) {
    int const c = j / 2, s = c + j % 2;
    Slab const& slab = slabs_[std::size_t(s)];
    std::vector<int> section;
    for (auto const& t : sections_[std::size_t(c)].tris) section.insert(section.end(), t.begin(), t.end());
    std::sort(section.begin(), section.end());
    section.erase(std::unique(section.begin(), section.end()), section.end());
    std::vector<char>& mark = marks[std::size_t(j)];
    mark.assign(made[std::size_t(s)].size() / 3, 0);
    for (std::size_t i = 0, n = 0; i < slab.global.size() && n < section.size();) {
      if (slab.global[i] < section[n]) ++i;
      else if (section[n] < slab.global[i]) ++n;
      else mark[i++] = 1, ++n;
    }
  });
  // The runs of each side's slab's tetrahedra, side by side.
  struct Run {
    int side;
    std::size_t from, to;
  };
  std::vector<Run> runs;
  std::size_t entries = 0;
  for (int j = 0; j < sides; ++j) {
    std::size_t const count = tets[std::size_t(j / 2 + j % 2)].size();
    entries += count * 4;
    for (std::size_t from = 0; from < count; from += kJoinRun) runs.push_back({j, from, std::min(count, from + kJoinRun)});
  }
  std::vector<std::vector<std::array<int, 3>>> found(runs.size());
  std::vector<char> read(runs.size(), 1);
  int const spread = SpreadFor(entries);
  utl_ParallelFor(int(runs.size()), std::min(spread, int(runs.size())), [&](int r) {
    Run const& run = runs[std::size_t(r)];
    int const s = run.side / 2 + run.side % 2;
    std::vector<char> const& mark = marks[std::size_t(run.side)];
    Slab const& slab = slabs_[std::size_t(s)];
    std::vector<std::array<int, 3>>& out = found[std::size_t(r)];
    for (std::size_t e = run.from; e < run.to; ++e) {
      auto const& t = tets[std::size_t(s)][e];
      for (int n : t)
        if (n < 0 || std::size_t(n) >= mark.size()) {
          read[std::size_t(r)] = 0;
          return;
        }
      for (auto const& f : kFaces) {
        int const a = t[std::size_t(f[0])], b = t[std::size_t(f[1])], c = t[std::size_t(f[2])];
        if (!mark[std::size_t(a)] || !mark[std::size_t(b)] || !mark[std::size_t(c)]) continue;
        std::array<int, 3> g{slab.global[std::size_t(a)], slab.global[std::size_t(b)], slab.global[std::size_t(c)]};
        std::sort(g.begin(), g.end());
        out.push_back(g);
      }
    }
  });
  if (std::find(read.begin(), read.end(), 0) != read.end()) return false;
  std::vector<std::vector<std::array<int, 3>>> faces(static_cast<std::size_t>(sides));
  for (std::size_t r = 0; r < runs.size(); ++r) {
    auto& out = faces[std::size_t(runs[r].side)];
    out.insert(out.end(), found[r].begin(), found[r].end());
  }
  std::vector<char> ok(sections_.size(), 0);
  utl_ParallelFor(k - 1, std::max(1, std::min(k - 1, threads)), [&](int c) {
    std::vector<std::array<int, 3>>&below = faces[std::size_t(2 * c)], &above = faces[std::size_t(2 * c + 1)];
    for (auto* side : {&below, &above}) {
      std::sort(side->begin(), side->end());
      side->erase(std::unique(side->begin(), side->end()), side->end());
    }
    std::vector<std::array<int, 3>> common;
    std::set_intersection(below.begin(), below.end(), above.begin(), above.end(), std::back_inserter(common));
    std::vector<std::array<int, 3>> own;
    own.reserve(sections_[std::size_t(c)].tris.size());
    for (auto t : sections_[std::size_t(c)].tris) {
      std::sort(t.begin(), t.end());
      own.push_back(t);
    }
    std::sort(own.begin(), own.end());
    ok[std::size_t(c)] = common == own;
  });
  return std::find(ok.begin(), ok.end(), 0) == ok.end();
}

namespace {

// Raises the tetrahedra listed with the nodes `held` says held; the free
// ones move in place and the nodes the raise adds are appended to `more`
// (a tetrahedron on the i-th of them names it -1 - i).
template <class Held>
void RaisePart(std::vector<double>& nodes, std::vector<std::array<int, 4>>& list, std::vector<double>& more,
               Held const& held, tet_SlabSplit::Raise const& raise) {
  if (list.empty()) return;
  // Held nodes first, the free ones after, each in order. The nodes met
  // are marked on one slot each of the span they reach (no more than the
  // joined and added nodes), read in order, then given their places there:
  // a section's part of 10^4 tetrahedra took 3.5 ms sorted and hashed.
  int low = list.front()[0], high = low;
  for (auto const& t : list)
    for (int n : t) {
      low = std::min(low, n);
      high = std::max(high, n);
    }
  std::vector<int> slot(std::size_t(high - low) + 1, -1);
  for (auto const& t : list)
    for (int n : t) slot[std::size_t(n - low)] = 0;
  std::vector<int> used;
  for (std::size_t i = 0; i < slot.size(); ++i)
    if (slot[i] == 0) used.push_back(low + int(i));
  std::stable_partition(used.begin(), used.end(), held);
  int const fixed = int(std::count_if(used.begin(), used.end(), held));
  std::vector<double> xyz(used.size() * 3);
  for (std::size_t i = 0; i < used.size(); ++i) {
    int const n = used[i];
    slot[std::size_t(n - low)] = int(i);
    std::copy_n(n >= 0 ? &nodes[std::size_t(n) * 3] : &more[std::size_t(-1 - n) * 3], 3, &xyz[i * 3]);
  }
  auto local = [&](int n) { return slot[std::size_t(n - low)]; };
  std::vector<std::array<int, 4>> sub;
  sub.reserve(list.size());
  for (auto const& t : list) sub.push_back({local(t[0]), local(t[1]), local(t[2]), local(t[3])});
  raise(xyz, sub, fixed);
  for (std::size_t i = std::size_t(fixed); i < used.size(); ++i)
    std::copy_n(&xyz[i * 3], 3, &nodes[std::size_t(used[i]) * 3]);
  int const before = int(more.size() / 3);
  more.insert(more.end(), xyz.begin() + std::ptrdiff_t(used.size() * 3), xyz.end());
  auto joined = [&](int n) {
    return std::size_t(n) < used.size() ? used[std::size_t(n)] : -1 - (before + n - int(used.size()));
  };
  list.clear();
  for (auto const& t : sub) list.push_back({joined(t[0]), joined(t[1]), joined(t[2]), joined(t[3])});
}


// Appends the parts' raised tetrahedra in order, each part's added nodes
// numbered after the nodes so far (a tetrahedron names the i-th of them
// -1 - i).
void AppendRaised(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                  std::vector<std::vector<double>> const& added, std::vector<std::vector<std::array<int, 4>>> const& raised,
                  std::vector<std::size_t>* ends = nullptr) {
  for (std::size_t p = 0; p < raised.size(); ++p) {
    int const first = int(nodes.size() / 3);
    nodes.insert(nodes.end(), added[p].begin(), added[p].end());
    for (auto t : raised[p]) {
      for (int& n : t)
        if (n < 0) n = first - 1 - n;
      tets.push_back(t);
    }
    if (ends) ends->push_back(tets.size());
  }
}
}  // namespace

void tet_SlabSplit::RaiseSections(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                  Raise const& raise) const {
  utl_TraceSpan grouping("tet section groups");
  int const n0 = int(xyz_.size() / 3), k = int(sections_.size());
  // The joined nodes from the boundary's on: each section's inner ones in
  // turn, then the slabs' own.
  std::vector<int> end(std::size_t(k) + 1, n0);
  for (int s = 0; s < k; ++s) end[std::size_t(s) + 1] = end[std::size_t(s)] + int(sections_[std::size_t(s)].inner.size() / 3);
  int const last = end[std::size_t(k)];
  if (k == 0 || last == n0 || int(nodes.size() / 3) < last) return;
  auto sectionOf = [&](int n) {
    return n < n0 || n >= last ? -1 : int(std::upper_bound(end.begin(), end.end(), n) - end.begin()) - 1;
  };
  // The passes over the tetrahedra run in runs at once (on the threads
  // spare for a large fill); each gives what one pass in order gives.
  std::size_t const count = tets.size(), run = 16384;
  int const runs = int((count + run - 1) / run);
  int const passThreads = SpreadFor(count * 4);
  auto overRuns = [&](auto const& job) {
    utl_ParallelFor(runs, passThreads, [&](int r) { job(std::size_t(r) * run, std::min(count, std::size_t(r + 1) * run), r); });
  };
  // Each tetrahedron's section (-1 for none); one on two sections puts all
  // sections in one group.
  std::vector<int> group(count, -1);
  std::vector<char> mixed(std::size_t(runs), 0);
  overRuns([&](std::size_t from, std::size_t to, int r) {
    for (std::size_t e = from; e < to; ++e)
      for (int n : tets[e]) {
        int const s = sectionOf(n);
        if (s < 0) continue;
        if (group[e] >= 0 && group[e] != s) mixed[std::size_t(r)] = 1;
        group[e] = s;
      }
  });
  bool const apart = std::find(mixed.begin(), mixed.end(), 1) == mixed.end();
  // The slabs' nodes of those tetrahedra go free with their section's
  // nodes, and the tetrahedra on them join the group: each group's raise
  // reaches one layer of tetrahedra further into the slabs either side. A
  // node on two groups' tetrahedra, or on a tetrahedron on two groups'
  // nodes, stays held, so that no free node lies on another group's or the
  // rest's tetrahedra.
  std::vector<int> layer(nodes.size() / 3, -1);  // the group, -1 none, -2 held
  {
    // 0 none, the group + 1, or -1 held: a node's mark goes from none to
    // its first group's and to held at a second, whatever the order met.
    std::vector<std::atomic<int>> mark(layer.size());
    overRuns([&](std::size_t from, std::size_t to, int) {
      for (std::size_t e = from; e < to; ++e)
        if (group[e] >= 0)
          for (int n : tets[e]) {
            if (n < last) continue;
            int const want = group[e] + 1;
            std::atomic<int>& m = mark[std::size_t(n)];
            for (int l = m.load(std::memory_order_relaxed);;) {
              int const next = l == 0 || l == want ? want : -1;
              if (next == l || m.compare_exchange_weak(l, next, std::memory_order_relaxed)) break;
            }
          }
    });
    for (std::size_t n = 0; n < layer.size(); ++n) layer[n] = mark[n].load(std::memory_order_relaxed) - 1;
  }
  std::vector<std::vector<int>> held(static_cast<std::size_t>(runs));
  overRuns([&](std::size_t from, std::size_t to, int r) {
    for (std::size_t e = from; e < to; ++e) {
      if (group[e] >= 0) continue;
      int g = -1;
      bool two = false;
      for (int n : tets[e])
        if (layer[std::size_t(n)] >= 0) {
          two = two || (g >= 0 && g != layer[std::size_t(n)]);
          g = layer[std::size_t(n)];
        }
      if (two)
        for (int n : tets[e])
          if (layer[std::size_t(n)] >= 0) held[std::size_t(r)].push_back(n);
    }
  });
  for (auto const& h : held)
    for (int n : h) layer[std::size_t(n)] = -2;
  overRuns([&](std::size_t from, std::size_t to, int) {
    for (std::size_t e = from; e < to; ++e)
      if (group[e] < 0)
        for (int n : tets[e])
          if (layer[std::size_t(n)] >= 0) group[e] = layer[std::size_t(n)];
  });
  // Each group's members in order: counted run by run, then placed.
  int const groups = apart ? k : 1;
  std::vector<std::vector<std::size_t>> members(static_cast<std::size_t>(groups));
  std::vector<std::vector<std::size_t>> at(std::size_t(runs), std::vector<std::size_t>(std::size_t(groups), 0));
  overRuns([&](std::size_t from, std::size_t to, int r) {
    for (std::size_t e = from; e < to; ++e)
      if (group[e] >= 0) ++at[std::size_t(r)][std::size_t(apart ? group[e] : 0)];
  });
  for (std::size_t g = 0; g < std::size_t(groups); ++g) {
    std::size_t total = 0;
    for (auto& a : at) {
      std::size_t const here = a[g];
      a[g] = total;
      total += here;
    }
    members[g].resize(total);
  }
  overRuns([&](std::size_t from, std::size_t to, int r) {
    std::vector<std::size_t>& next = at[std::size_t(r)];
    for (std::size_t e = from; e < to; ++e)
      if (group[e] >= 0) {
        std::size_t const g = std::size_t(apart ? group[e] : 0);
        members[g][next[g]++] = e;
      }
  });
  std::vector<std::vector<std::array<int, 4>>> raised(static_cast<std::size_t>(groups));
  // The nodes a group's raise adds (x, y, z each), numbered after the
  // joined ones group by group once all are raised.
  std::vector<std::vector<double>> added(static_cast<std::size_t>(groups));
  int const threads = mem_FailAfterArmed() ? 1 : std::max(1, std::min(groups, utl_Threads()));
  grouping.End();
  utl_TraceSpan raising("tet section raise");
  utl_ParallelFor(groups, threads, [&](int g) {
    std::vector<std::size_t> const& own = members[std::size_t(g)];
    if (own.empty()) return;
    int const from = end[std::size_t(apart ? g : 0)], to = end[std::size_t(apart ? g + 1 : k)];
    auto heldNode = [&](int n) {
      return n < last ? n < from || n >= to : layer[std::size_t(n)] < 0 || (apart && layer[std::size_t(n)] != g);
    };
    std::vector<std::array<int, 4>>& list = raised[std::size_t(g)];
    list.reserve(own.size());
    for (std::size_t e : own) list.push_back(tets[e]);
    RaisePart(nodes, list, added[std::size_t(g)], heldNode, raise);
  });
  raising.End();
  utl_TraceSpan rejoining("tet section rejoin");
  // The rest closed up in place, in order.
  std::size_t kept = 0;
  for (std::size_t e = 0; e < count; ++e)
    if (group[e] < 0) tets[kept++] = tets[e];
  tets.resize(kept);
  AppendRaised(nodes, tets, added, raised);
}


void tet_SlabSplit::RaiseInStrips(std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, int fixed,
                                  Raise const& raise) {
  int const count = int(nodes.size() / 3);
  int const strips = int(std::min<std::size_t>(std::size_t(kMostStrips), tets.size() / kStripTets));
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (std::size_t i = std::size_t(std::max(0, fixed)) * 3; i < nodes.size(); ++i) {
    lo[i % 3] = std::min(lo[i % 3], nodes[i]);
    hi[i % 3] = std::max(hi[i % 3], nodes[i]);
  }
  int b = 0;
  for (int c = 1; c < 3; ++c)
    if (hi[c] - lo[c] > hi[b] - lo[b]) b = c;
  if (strips < 2 || !(hi[b] > lo[b]) || mem_FailAfterArmed()) {
    raise(nodes, tets, fixed);
    return;
  }
  for (auto const& t : tets)
    for (int n : t)
      if (n < 0 || n >= count) return raise(nodes, tets, fixed);
  // Each tetrahedron's strip by its centre; a free node's strip, -2 where
  // it lies on two.
  double const width = (hi[b] - lo[b]) / strips;
  std::vector<int> stripOf(std::size_t(count), -1);
  std::vector<std::vector<std::array<int, 4>>> lists(static_cast<std::size_t>(strips));
  for (auto const& t : tets) {
    double centre = 0.0;
    for (int n : t) centre += nodes[std::size_t(n) * 3 + std::size_t(b)] / 4;
    int const s = std::min(strips - 1, std::max(0, int(std::floor((centre - lo[b]) / width))));
    for (int n : t)
      if (n >= fixed) {
        int& m = stripOf[std::size_t(n)];
        m = m == -1 || m == s ? s : -2;
      }
    lists[std::size_t(s)].push_back(t);
  }
  std::vector<std::vector<double>> more(static_cast<std::size_t>(strips));
  utl_TraceSpan striping("tet strip raise");
  utl_ParallelFor(strips, std::max(1, std::min(strips, utl_SpareThreads())), [&](int s) {
    RaisePart(nodes, lists[std::size_t(s)], more[std::size_t(s)],
              [&](int n) { return n < fixed || stripOf[std::size_t(n)] != s; }, raise);
  });
  striping.End();
  // The strips joined, the nodes they added numbered after the fill's.
  tets.clear();
  std::vector<std::size_t> stripEnd;
  AppendRaised(nodes, tets, more, lists, &stripEnd);
  // The tetrahedra on the nodes two strips share, raised with those free:
  // those beside one border between strips at once with the others', the
  // borders a tetrahedron or a node joins raised as one.
  std::vector<int> lowStrip(std::size_t(count), strips), highStrip(std::size_t(count), -1);
  for (int s = 0, e = 0; s < strips; ++s)
    for (; std::size_t(e) < stripEnd[std::size_t(s)]; ++e)
      for (int n : tets[std::size_t(e)])
        if (n >= fixed && n < count && stripOf[std::size_t(n)] == -2) {
          lowStrip[std::size_t(n)] = std::min(lowStrip[std::size_t(n)], s);
          highStrip[std::size_t(n)] = std::max(highStrip[std::size_t(n)], s);
        }
  std::vector<int> root(std::size_t(strips - 1));
  std::iota(root.begin(), root.end(), 0);
  auto find = [&](int r) {
    while (root[std::size_t(r)] != r) r = root[std::size_t(r)] = root[std::size_t(root[std::size_t(r)])];
    return r;
  };
  auto join = [&](int p, int q) {
    p = find(p), q = find(q);
    if (p != q) root[std::size_t(std::max(p, q))] = std::min(p, q);
  };
  auto seamNode = [&](int n) { return n >= fixed && n < count && stripOf[std::size_t(n)] == -2; };
  for (int n = std::max(0, fixed); n < count; ++n)
    for (int s = lowStrip[std::size_t(n)] + 1; seamNode(n) && s < highStrip[std::size_t(n)]; ++s) join(s - 1, s);
  std::vector<int> borderOf(tets.size(), -1);
  for (std::size_t e = 0; e < tets.size(); ++e)
    for (int n : tets[e])
      if (seamNode(n)) {
        int const border = std::min(strips - 2, lowStrip[std::size_t(n)]);
        if (borderOf[e] >= 0) join(borderOf[e], border);
        borderOf[e] = border;
      }
  std::vector<std::vector<std::array<int, 4>>> seams(std::size_t(strips - 1));
  std::size_t keep = 0;
  for (std::size_t e = 0; e < tets.size(); ++e) {
    if (borderOf[e] >= 0) seams[std::size_t(find(borderOf[e]))].push_back(tets[e]);
    else tets[keep++] = tets[e];
  }
  tets.resize(keep);
  std::vector<std::vector<double>> added(seams.size());
  utl_TraceSpan seaming("tet seam raise");
  utl_ParallelFor(strips - 1, std::max(1, std::min(strips - 1, utl_SpareThreads())), [&](int s) {
    RaisePart(nodes, seams[std::size_t(s)], added[std::size_t(s)], [&](int n) { return !seamNode(n); }, raise);
  });
  seaming.End();
  AppendRaised(nodes, tets, added, seams);
}
