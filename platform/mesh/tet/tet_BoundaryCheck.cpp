#include "tet_BoundaryCheck.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "utl_Threads.h"

namespace {

// The grid entries from which the pair tests run on the library's threads
// (the screw at a 160th of its diagonal: 15 ms of pair tests on one).
constexpr std::size_t kEntriesAtOnce = 4096;

gsl_Vector At(std::vector<double> const& xyz, int n) {
  return {xyz[std::size_t(n) * 3], xyz[std::size_t(n) * 3 + 1], xyz[std::size_t(n) * 3 + 2]};
}

// Whether the segment p-q passes through the inside of triangle a b c
// (its ends and the triangle's sides excluded, within a small tolerance).
bool SegmentCutsTriangle(gsl_Vector const& p, gsl_Vector const& q, gsl_Vector const& a, gsl_Vector const& b,
                         gsl_Vector const& c) {
  gsl_Vector d = q - p, e1 = b - a, e2 = c - a;
  gsl_Vector h = d.Cross(e2);
  double det = e1.Dot(h);
  double scale = std::sqrt(e1.Dot(e1) * e2.Dot(e2) * d.Dot(d));
  if (std::fabs(det) <= 1e-12 * scale) return false;  // parallel or coplanar
  double inv = 1.0 / det;
  gsl_Vector s = p - a;
  double u = s.Dot(h) * inv;
  constexpr double eps = 1e-9;
  if (u <= eps || u >= 1.0 - eps) return false;
  gsl_Vector r = s.Cross(e1);
  double v = d.Dot(r) * inv;
  if (v <= eps || u + v >= 1.0 - eps) return false;
  double t = e2.Dot(r) * inv;
  return t > eps && t < 1.0 - eps;
}

bool TrianglesCut(std::vector<double> const& xyz, std::array<int, 3> const& s, std::array<int, 3> const& t) {
  gsl_Vector a[3] = {At(xyz, s[0]), At(xyz, s[1]), At(xyz, s[2])};
  gsl_Vector b[3] = {At(xyz, t[0]), At(xyz, t[1]), At(xyz, t[2])};
  for (int k = 0; k < 3; ++k) {
    // Sides of one through the other, skipping sides that share a node.
    bool sharedA = std::count(t.begin(), t.end(), s[std::size_t(k)]) || std::count(t.begin(), t.end(), s[std::size_t((k + 1) % 3)]);
    if (!sharedA && SegmentCutsTriangle(a[k], a[(k + 1) % 3], b[0], b[1], b[2])) return true;
    bool sharedB = std::count(s.begin(), s.end(), t[std::size_t(k)]) || std::count(s.begin(), s.end(), t[std::size_t((k + 1) % 3)]);
    if (!sharedB && SegmentCutsTriangle(b[k], b[(k + 1) % 3], a[0], a[1], a[2])) return true;
  }
  return false;
}

}  // namespace

tet_BoundaryFaults tet_CheckBoundary(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                     std::vector<char> const& inside, std::size_t known) {
  tet_BoundaryFaults out;
  std::size_t count = triangles.size();
  std::vector<char> bad(count, 0);
  std::vector<char> badNode(xyz.size() / 3, 0);
  auto isInside = [&](std::size_t i) { return i < inside.size() && inside[i]; };
  // Sides of the shell used once or more than twice.
  std::unordered_map<unsigned long long, std::pair<int, int>> sides;  // key -> (uses, a triangle)
  sides.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i)
    if (!isInside(i))
      for (int k = 0; k < 3; ++k) {
        auto& s = sides[tet_SideKey(triangles[i][std::size_t(k)], triangles[i][std::size_t((k + 1) % 3)])];
        ++s.first;
      }
  for (std::size_t i = 0; i < count; ++i) {
    std::array<int, 3> const& t = triangles[i];
    gsl_Vector e1 = At(xyz, t[1]) - At(xyz, t[0]), e2 = At(xyz, t[2]) - At(xyz, t[0]), e3 = At(xyz, t[2]) - At(xyz, t[1]);
    gsl_Vector n = e1.Cross(e2);
    double longest = std::max({e1.Dot(e1), e2.Dot(e2), e3.Dot(e3)});
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || !(n.Dot(n) > 1e-24 * longest * longest)) {
      bad[i] = 1;
      for (int m : t) badNode[std::size_t(m)] = 1;
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    for (int k = 0; k < 3 && !isInside(i); ++k) {
      int a = triangles[i][std::size_t(k)], b = triangles[i][std::size_t((k + 1) % 3)];
      int uses = sides[tet_SideKey(a, b)].first;
      if (uses != 2) {
        bad[i] = 1;
        badNode[std::size_t(a)] = badNode[std::size_t(b)] = 1;
      }
    }
  // Crossing triangles: each triangle's box is put into the cells of a
  // grid about the mean side long, and only triangles of one cell meet.
  if (count > 1) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    double sideSum = 0.0;
    for (auto const& t : triangles) {
      for (int n : t)
        for (int k = 0; k < 3; ++k) {
          lo[k] = std::min(lo[k], xyz[std::size_t(n) * 3 + std::size_t(k)]);
          hi[k] = std::max(hi[k], xyz[std::size_t(n) * 3 + std::size_t(k)]);
        }
      gsl_Vector d = At(xyz, t[1]) - At(xyz, t[0]);
      sideSum += d.Length();
    }
    double cell = std::max(sideSum / double(count), 1e-12);
    auto cellOf = [&](double v, int k) { return (long long)std::floor((v - lo[k]) / cell); };
    std::unordered_map<long long, std::vector<int>> grid;
    auto cellKey = [](long long i, long long j, long long k) { return (i * 73856093LL) ^ (j * 19349663LL) ^ (k * 83492791LL); };
    std::vector<std::array<long long, 6>> boxes(count);
    // Each triangle's box, widened by a millionth of the cell: triangles
    // whose boxes lie apart share no point and are not tested (most pairs
    // of a cell; a quarter of the check's work went to them).
    std::vector<std::array<double, 6>> extents(count);
    double const pad = 1e-6 * cell;
    for (std::size_t i = 0; i < count; ++i) {
      std::array<long long, 6>& b = boxes[i];
      for (int k = 0; k < 3; ++k) {
        double mn = 1e300, mx = -1e300;
        for (int n : triangles[i]) {
          mn = std::min(mn, xyz[std::size_t(n) * 3 + std::size_t(k)]);
          mx = std::max(mx, xyz[std::size_t(n) * 3 + std::size_t(k)]);
        }
        b[std::size_t(k)] = cellOf(mn, k);
        b[std::size_t(k) + 3] = cellOf(mx, k);
        extents[i][std::size_t(k)] = mn - pad;
        extents[i][std::size_t(k) + 3] = mx + pad;
      }
      // A very large triangle is tested against everything in its cells
      // all the same; its cell count is bounded by the grid's size.
      for (long long x = b[0]; x <= b[3]; ++x)
        for (long long y = b[1]; y <= b[4]; ++y)
          for (long long z = b[2]; z <= b[5]; ++z) grid[cellKey(x, y, z)].push_back(int(i));
    }
    // The pairs are tested in runs of triangles at once, each run keeping
    // the pairs that cut; they are marked after, so the faults are the
    // same on any thread count.
    std::size_t entries = 0;
    for (auto const& cell : grid) entries += cell.second.size();
    // Each entry costs a few triangle tests, many times a plain entry's
    // work: the runs share the threads from kEntriesAtOnce on.
    int const threads = entries >= kEntriesAtOnce && !mem_FailAfterArmed() ? utl_Threads() : 1;
    // Each pair is tested from its triangle at or above `known`: from the
    // higher of two such, from the one above where the other is below.
    known = std::min(known, count);
    std::size_t const tested = count - known;
    int const runs = int(std::min<std::size_t>(tested, std::size_t(threads > 1 ? 2 * threads : 1)));
    std::vector<std::vector<std::pair<int, int>>> cuts(static_cast<std::size_t>(runs));
    utl_ParallelFor(runs, threads, [&](int r) {
      std::vector<int> seen(count, -1);
      for (std::size_t i = known + tested * std::size_t(r) / std::size_t(runs),
                       end = known + tested * std::size_t(r + 1) / std::size_t(runs);
           i < end; ++i) {
        std::array<long long, 6> const& b = boxes[i];
        for (long long x = b[0]; x <= b[3]; ++x)
          for (long long y = b[1]; y <= b[4]; ++y)
            for (long long z = b[2]; z <= b[5]; ++z) {
              auto it = grid.find(cellKey(x, y, z));
              if (it == grid.end()) continue;
              for (int j : it->second) {
                if (std::size_t(j) == i || (std::size_t(j) >= known && std::size_t(j) < i) ||
                    seen[std::size_t(j)] == int(i))
                  continue;
                seen[std::size_t(j)] = int(i);
                std::array<double, 6> const &p = extents[i], &q = extents[std::size_t(j)];
                if (p[0] > q[3] || q[0] > p[3] || p[1] > q[4] || q[1] > p[4] || p[2] > q[5] || q[2] > p[5]) continue;
                if (TrianglesCut(xyz, triangles[i], triangles[std::size_t(j)]))
                  cuts[std::size_t(r)].push_back({std::min(int(i), j), std::max(int(i), j)});
              }
            }
      }
    });
    for (auto const& run : cuts)
      for (auto const& [i, j] : run) {
        bad[std::size_t(i)] = bad[std::size_t(j)] = 1;
        for (int n : triangles[std::size_t(i)]) badNode[std::size_t(n)] = 1;
        for (int n : triangles[std::size_t(j)]) badNode[std::size_t(n)] = 1;
      }
  }
  for (std::size_t i = 0; i < count; ++i)
    if (bad[i]) out.triangles.push_back(int(i));
  for (std::size_t n = 0; n < badNode.size(); ++n)
    if (badNode[n]) out.nodes.push_back(int(n));
  return out;
}

bool tet_HasFreeSide(std::vector<std::array<int, 3>> const& triangles) {
  std::unordered_map<unsigned long long, int> uses;
  uses.reserve(triangles.size() * 2);
  for (auto const& t : triangles)
    for (int k = 0; k < 3; ++k) {
      int a = t[std::size_t(k)], b = t[std::size_t((k + 1) % 3)];
      ++uses[tet_SideKey(a, b)];
    }
  for (auto const& u : uses)
    if (u.second == 1) return true;
  return false;
}
