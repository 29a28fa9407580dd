#include "tet_ShapeRaiser.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>

#include "tet_PoorList.h"

namespace {

// The most steps of the search about a node's best target (along
// tet_ShapeRaiser::kSearchDirections).
int const kSearchSteps = 40;
double const kDiagonal = 0.57735026918962576;

double Squared(double const* p, double const* q) {
  double const x = q[0] - p[0], y = q[1] - p[1], z = q[2] - p[2];
  return x * x + y * y + z * z;
}

double Distance(double const* p, double const* q) { return std::sqrt(Squared(p, q)); }

// Six times the tetrahedron's signed volume.
double Determinant(double const* a, double const* b, double const* c, double const* d) {
  double u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = b[k] - a[k];
    v[k] = c[k] - a[k];
    w[k] = d[k] - a[k];
  }
  double const det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                     u[2] * (v[0] * w[1] - v[1] * w[0]);
  return det;
}

}  // namespace

double const tet_ShapeRaiser::kSearchDirections[14][3] = {
    {1, 0, 0},
    {-1, 0, 0},
    {0, 1, 0},
    {0, -1, 0},
    {0, 0, 1},
    {0, 0, -1},
    {kDiagonal, kDiagonal, kDiagonal},
    {kDiagonal, kDiagonal, -kDiagonal},
    {kDiagonal, -kDiagonal, kDiagonal},
    {kDiagonal, -kDiagonal, -kDiagonal},
    {-kDiagonal, kDiagonal, kDiagonal},
    {-kDiagonal, kDiagonal, -kDiagonal},
    {-kDiagonal, -kDiagonal, kDiagonal},
    {-kDiagonal, -kDiagonal, -kDiagonal}};

double tet_ShapeRaiser::Shape(double const* a, double const* b, double const* c, double const* d) {
  double const det = Determinant(a, b, c, d);
  double const ab = Distance(a, b), ac = Distance(a, c), ad = Distance(a, d), bc = Distance(b, c),
               bd = Distance(b, d), cd = Distance(c, d);
  // The corner whose three edges are longest against the volume is worst.
  double const most = std::max({ab * ac * ad, ab * bc * bd, ac * bc * cd, ad * bd * cd});
  if (!(most > 0.0)) return 0.0;
  return std::sqrt(2.0) * det / most;
}

int tet_ShapeRaiser::Raise(std::vector<double>& nodes, std::vector<std::array<int, 4>> const& tets, int fixed,
                           tet_PoorList* poor) const {
  int const count = int(nodes.size() / 3);
  if (fixed >= count || tets.empty()) return 0;
  if (poor && !poor->Covers(below_)) poor = nullptr;
  auto at = [&](int n) { return &nodes[std::size_t(n) * 3]; };
  auto shape = [&](std::array<int, 4> const& t) { return Shape(at(t[0]), at(t[1]), at(t[2]), at(t[3])); };
  // The tetrahedra of each free node, in one array: made at the first
  // tetrahedron under the bound (a fill with none is only measured).
  std::size_t const free = std::size_t(count - fixed);
  std::vector<int> first, uses;
  auto index = [&] {
    if (!first.empty()) return;
    first.assign(free + 1, 0);
    for (auto const& t : tets)
      for (int n : t)
        if (n >= fixed && n < count) ++first[std::size_t(n - fixed) + 1];
    for (std::size_t i = 0; i < free; ++i) first[i + 1] += first[i];
    uses.resize(std::size_t(first[free]));
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (std::size_t e = 0; e < tets.size(); ++e)
      for (int n : tets[e])
        if (n >= fixed && n < count) uses[std::size_t(fill[std::size_t(n - fixed)]++)] = int(e);
  };

  // The least shape round node n (and its worst tetrahedron).
  auto around = [&](int n, int* worst) {
    double least = 2.0;
    for (int i = first[std::size_t(n - fixed)]; i < first[std::size_t(n - fixed) + 1]; ++i) {
      double const q = shape(tets[std::size_t(uses[std::size_t(i)])]);
      if (q < least) {
        least = q;
        if (worst) *worst = uses[std::size_t(i)];
      }
    }
    return least;
  };
  // Whether every tetrahedron round node n measures above `floor`: the
  // tetrahedron that last failed is measured first, as a try that fails
  // mostly fails there.
  std::vector<int> failed(free, 0);
  auto above = [&](int n, double floor) {
    int const from = first[std::size_t(n - fixed)], count = first[std::size_t(n - fixed) + 1] - from;
    int& last = failed[std::size_t(n - fixed)];
    for (int k = 0; k < count; ++k) {
      int const i = from + (last + k) % count;
      auto const& t = tets[std::size_t(uses[std::size_t(i)])];
      if (!(floor >= 0.0 ? Above(at(t[0]), at(t[1]), at(t[2]), at(t[3]), floor) : shape(t) > floor)) {
        last = i - from;
        return false;
      }
    }
    return true;
  };

  int moves = 0;
  std::vector<char> searchedNode(free, 0);
  // A tetrahedron that measured at or above the bound and none of whose
  // nodes moved since measures the same: later passes skip it. Each node's
  // last move and each tetrahedron's last fair measure are counted in
  // moves made (the clock); `fairAt` is one more than the clock then, 0
  // where it has not measured fair.
  std::size_t clock = 0;
  std::vector<std::size_t> movedAt(free, 0), fairAt(tets.size(), 0);
  auto unmoved = [&](std::array<int, 4> const& t, std::size_t since) {
    for (int n : t)
      if (n >= fixed && n < count && movedAt[std::size_t(n - fixed)] >= since) return false;
    return true;
  };
  // Above the bound by more than rounding, without the roots (most
  // tetrahedra of a fill).
  double const clearly = below_ * (1.0 + 1e-6);
  // With `poor`, a pass visits in order the listed tetrahedra, those
  // measured under the bound in the pass before and those round a node
  // moved since their last measure: a pass over the whole fill would find
  // the others above the bound or skip them.
  std::vector<int> visit, later;
  if (poor) visit = poor->Ids();
  std::priority_queue<int, std::vector<int>, std::greater<int>> ahead;
  for (int pass = 0; pass < passes_; ++pass) {
    int moved = 0;
    auto step = [&](std::size_t e) {
      auto const& t = tets[e];
      if (fairAt[e] && unmoved(t, fairAt[e])) return;
      if ((clearly > 0.0 && Above(at(t[0]), at(t[1]), at(t[2]), at(t[3]), clearly)) || !(shape(t) < below_)) {
        fairAt[e] = clock + 1;
        return;
      }
      index();
      if (poor) later.push_back(int(e));
      for (int n : t) {
        if (n < fixed || n >= count) continue;
        int worst = -1;
        double const before = around(n, &worst);
        if (worst < 0) continue;
        double* p = at(n);
        double const from[3] = {p[0], p[1], p[2]};
        // The mean of the other corners of the tetrahedra round it.
        double mean[3] = {0.0, 0.0, 0.0};
        int corners = 0;
        for (int i = first[std::size_t(n - fixed)]; i < first[std::size_t(n - fixed) + 1]; ++i)
          for (int m : tets[std::size_t(uses[std::size_t(i)])])
            if (m != n) {
              for (int k = 0; k < 3; ++k) mean[k] += at(m)[k];
              ++corners;
            }
        std::vector<std::array<double, 3>> targets;
        if (corners) targets.push_back({mean[0] / corners, mean[1] / corners, mean[2] / corners});
        // The apex of the regular tetrahedron on the face of the worst one
        // opposite the node, on the node's side.
        std::array<int, 3> face{};
        int j = 0;
        for (int m : tets[std::size_t(worst)])
          if (m != n && j < 3) face[std::size_t(j++)] = m;
        if (j == 3) {
          double const *a = at(face[0]), *b = at(face[1]), *c = at(face[2]);
          double u[3], v[3], centre[3];
          for (int k = 0; k < 3; ++k) {
            u[k] = b[k] - a[k];
            v[k] = c[k] - a[k];
            centre[k] = (a[k] + b[k] + c[k]) / 3.0;
          }
          double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
          double const length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
          double const side = (from[0] - centre[0]) * normal[0] + (from[1] - centre[1]) * normal[1] +
                              (from[2] - centre[2]) * normal[2];
          if (length > 0.0 && side != 0.0) {
            double const h = std::sqrt(2.0 / 3.0) * (Distance(a, b) + Distance(b, c) + Distance(c, a)) / 3.0;
            double const scale = (side > 0.0 ? h : -h) / length;
            targets.push_back({centre[0] + normal[0] * scale, centre[1] + normal[1] * scale, centre[2] + normal[2] * scale});
          }
        }
        double best = before, to[3] = {from[0], from[1], from[2]};
        for (auto const& target : targets)
          for (double share : {1.0, 0.5, 0.25}) {
            for (int k = 0; k < 3; ++k) p[k] = from[k] + share * (target[std::size_t(k)] - from[k]);
            if (above(n, best + 1e-12)) {
              best = around(n, nullptr);
              std::copy(p, p + 3, to);
            }
          }
        // From the best place so far, once for each node, steps along the
        // directions, halved when none raises the least shape: the place
        // where the tetrahedra round the node balance, which the fixed
        // targets step over. Where the bar is reached already there is
        // nothing to search for.
        std::copy(to, to + 3, p);
        bool const searched = !search_ || searchedNode[std::size_t(n - fixed)] || !(best < below_);
        if (!searched) searchedNode[std::size_t(n - fixed)] = 1;
        double step = 0.0;
        for (int m : tets[std::size_t(worst)])
          if (m != n) step += Distance(p, at(m));
        step *= 0.1 / 3.0;
        double const finest = 1e-3 * step;
        if (!searched)
          best = Search(to, best, step, finest, below_, kSearchSteps, [&](double const* x, double floor, double& v) {
            std::copy(x, x + 3, p);
            if (!above(n, floor + 1e-12)) return false;
            v = around(n, nullptr);
            return true;
          });
        std::copy(to, to + 3, p);
        if (to[0] != from[0] || to[1] != from[1] || to[2] != from[2]) {
          movedAt[std::size_t(n - fixed)] = ++clock;
          if (poor)
            for (int i = first[std::size_t(n - fixed)]; i < first[std::size_t(n - fixed) + 1]; ++i) {
              int const u = uses[std::size_t(i)];
              if (std::size_t(u) > e) ahead.push(u);
              else later.push_back(u);
            }
        }
        if (best > before) ++moved;
      }
    };
    if (!poor) {
      for (std::size_t e = 0; e < tets.size(); ++e) step(e);
    } else {
      std::size_t i = 0;
      for (long last = -1;;) {
        int e = 0;
        if (i < visit.size() && (ahead.empty() || visit[i] <= ahead.top())) e = visit[i++];
        else if (!ahead.empty()) e = ahead.top(), ahead.pop();
        else break;
        if (e <= last) continue;
        last = e;
        step(std::size_t(e));
      }
      std::sort(later.begin(), later.end());
      later.erase(std::unique(later.begin(), later.end()), later.end());
      visit.swap(later);
      later.clear();
    }
    moves += moved;
    if (!moved) break;
  }
  // The tetrahedra round the nodes moved may have fallen under the bound.
  if (poor && clock) {
    std::vector<int> round;
    for (std::size_t n = 0; n < free; ++n)
      if (movedAt[n])
        round.insert(round.end(), uses.begin() + first[n], uses.begin() + first[n + 1]);
    poor->Add(round, nodes, tets);
  }
  return moves;
}
