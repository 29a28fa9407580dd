#include "tet_BoundaryCheck.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "gsl_Geometry.h"
#include "mem_AllocationOperators.h"
#include "tet_Orientation.h"
#include "utl_Threads.h"

namespace {

// The grid entries from which the pair tests run on the library's threads
// (the screw at a 160th of its diagonal: 15 ms of pair tests on one).
constexpr std::size_t kEntriesAtOnce = 4096;

gsl_Vector At(std::vector<double> const& xyz, int n) {
  return {xyz[std::size_t(n) * 3], xyz[std::size_t(n) * 3 + 1], xyz[std::size_t(n) * 3 + 2]};
}

// Triangle a b c seen along the axis its normal leans on most: a plane's
// points keep their orientations (each sign the same or each reversed).
struct Projection {
  int u = 0, v = 1;
  tet_Flat operator()(gsl_Vector const& p) const { return {p[u], p[v]}; }
};

Projection ProjectionOf(gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c) {
  gsl_Vector const n = (b - a).Cross(c - a);
  double const m[3] = {std::fabs(n.x()), std::fabs(n.y()), std::fabs(n.z())};
  int const axis = m[0] >= m[1] && m[0] >= m[2] ? 0 : (m[1] >= m[2] ? 1 : 2);
  return {(axis + 1) % 3, (axis + 2) % 3};
}

// The axis whose coordinate the corners of a and b all share (both lie in
// one plane across it, exactly), else -1.
int SharedAxisPlane(gsl_Vector const (&a)[3], gsl_Vector const (&b)[3]) {
  for (int k = 0; k < 3; ++k) {
    double const c = a[0][k];
    if (a[1][k] == c && a[2][k] == c && b[0][k] == c && b[1][k] == c && b[2][k] == c) return k;
  }
  return -1;
}

// Whether p lies in the closed triangle a b c of the plane (turning either way).
bool InTriangle(tet_Flat const& p, tet_Flat const& a, tet_Flat const& b, tet_Flat const& c) {
  int const turn = tet_Orient2d(a, b, c);
  if (turn == 0) return false;  // flat: named as such already
  return tet_Orient2d(a, b, p) * turn >= 0 && tet_Orient2d(b, c, p) * turn >= 0 && tet_Orient2d(c, a, p) * turn >= 0;
}

// Whether p lies on the closed segment a b, given the three on one line.
bool OnSegment(tet_Flat const& p, tet_Flat const& a, tet_Flat const& b) {
  return std::min(a.u, b.u) <= p.u && p.u <= std::max(a.u, b.u) && std::min(a.v, b.v) <= p.v &&
         p.v <= std::max(a.v, b.v);
}

// Whether the closed segments p q and a b of a plane share a point.
bool SegmentsMeet(tet_Flat const& p, tet_Flat const& q, tet_Flat const& a, tet_Flat const& b) {
  int const pa = tet_Orient2d(p, q, a), pb = tet_Orient2d(p, q, b), ap = tet_Orient2d(a, b, p), aq = tet_Orient2d(a, b, q);
  if (pa * pb < 0 && ap * aq < 0) return true;
  return (pa == 0 && OnSegment(a, p, q)) || (pb == 0 && OnSegment(b, p, q)) || (ap == 0 && OnSegment(p, a, b)) ||
         (aq == 0 && OnSegment(q, a, b));
}

// Whether the closed segment p q meets the closed triangle a b c, with
// op and oq the signs of p and q against the triangle's plane.
bool SegmentMeetsTriangle(gsl_Vector const& p, gsl_Vector const& q, int op, int oq, gsl_Vector const& a,
                          gsl_Vector const& b, gsl_Vector const& c) {
  if (op * oq > 0) return false;
  if (op == 0 && oq == 0) {
    Projection const to = ProjectionOf(a, b, c);
    tet_Flat const fp = to(p), fq = to(q), fa = to(a), fb = to(b), fc = to(c);
    if (tet_Orient2d(fa, fb, fc) == 0) return false;
    return InTriangle(fp, fa, fb, fc) || InTriangle(fq, fa, fb, fc) || SegmentsMeet(fp, fq, fa, fb) ||
           SegmentsMeet(fp, fq, fb, fc) || SegmentsMeet(fp, fq, fc, fa);
  }
  // The line through p q passes through the closed triangle.
  int const s0 = tet_Orient3d(p, q, a, b), s1 = tet_Orient3d(p, q, b, c), s2 = tet_Orient3d(p, q, c, a);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Whether the segment from v through d, near v, runs inside the closed
// corner of triangle v b c at v (d in the triangle's plane).
bool InCorner(gsl_Vector const& v, gsl_Vector const& d, gsl_Vector const& b, gsl_Vector const& c) {
  Projection const to = ProjectionOf(v, b, c);
  tet_Flat const fv = to(v), fd = to(d), fb = to(b), fc = to(c);
  int const turn = tet_Orient2d(fv, fb, fc);
  return turn != 0 && tet_Orient2d(fv, fb, fd) * turn >= 0 && tet_Orient2d(fv, fd, fc) * turn >= 0;
}

// Whether the closed triangles a and b of one plane share a point: apart
// only when a side of one has the other's corners all strictly outside.
bool FlatTrianglesMeet(gsl_Vector const (&a)[3], gsl_Vector const (&b)[3], Projection const& to) {
  tet_Flat const fa[3] = {to(a[0]), to(a[1]), to(a[2])}, fb[3] = {to(b[0]), to(b[1]), to(b[2])};
  int const turnA = tet_Orient2d(fa[0], fa[1], fa[2]), turnB = tet_Orient2d(fb[0], fb[1], fb[2]);
  if (turnA == 0 || turnB == 0) return false;  // flat: named as such already
  auto outside = [](tet_Flat const (&side)[3], int turn, tet_Flat const (&other)[3]) {
    for (int k = 0; k < 3; ++k) {
      tet_Flat const &p = side[k], &q = side[(k + 1) % 3];
      if (tet_Orient2d(p, q, other[0]) * turn < 0 && tet_Orient2d(p, q, other[1]) * turn < 0 &&
          tet_Orient2d(p, q, other[2]) * turn < 0)
        return true;
    }
    return false;
  };
  return !outside(fa, turnA, fb) && !outside(fb, turnB, fa);
}

// Whether triangles v a1 a2 and v b1 b2 of one plane share a point besides
// v: 1 or 0, or -1 where one is flat. Both convex, they do exactly when
// their corners at v share a ray: a side of one runs inside the other's
// closed corner.
int CornersMeet(tet_Flat const& v, tet_Flat const& a1, tet_Flat const& a2, tet_Flat const& b1, tet_Flat const& b2) {
  int const turnA = tet_Orient2d(v, a1, a2), turnB = tet_Orient2d(v, b1, b2);
  if (turnA == 0 || turnB == 0) return -1;
  // s[i][j]: the turn of v, a(i + 1), b(j + 1).
  int const s11 = tet_Orient2d(v, a1, b1), s12 = tet_Orient2d(v, a1, b2), s21 = tet_Orient2d(v, a2, b1),
            s22 = tet_Orient2d(v, a2, b2);
  bool const a1InB = -s11 * turnB >= 0 && s12 * turnB >= 0, a2InB = -s21 * turnB >= 0 && s22 * turnB >= 0;
  bool const b1InA = s11 * turnA >= 0 && -s21 * turnA >= 0, b2InA = s12 * turnA >= 0 && -s22 * turnA >= 0;
  return a1InB || a2InB || b1InA || b2InA ? 1 : 0;
}

// Whether triangles s and t share a point besides their common nodes' hull
// (a common side, a common node, or nothing): a side through the other
// triangle or its side or corner, or a coplanar overlap.
bool TrianglesCut(std::vector<double> const& xyz, std::array<int, 3> const& s, std::array<int, 3> const& t) {
  int sharedS[3], sharedT[3], common = 0;  // positions in s and t of the common nodes
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (s[std::size_t(i)] == t[std::size_t(j)]) {
        sharedS[common] = i;
        sharedT[common++] = j;
      }
  if (common == 3) return true;  // the same triangle twice
  gsl_Vector const a[3] = {At(xyz, s[0]), At(xyz, s[1]), At(xyz, s[2])};
  gsl_Vector const b[3] = {At(xyz, t[0]), At(xyz, t[1]), At(xyz, t[2])};
  // The faces of a grid often lie across an axis: their pairs need no
  // signs against planes, nor a normal to be seen along.
  int const plane = SharedAxisPlane(a, b);
  Projection const alongAxis{(plane + 1) % 3, (plane + 2) % 3};
  if (common == 2) {
    // Beyond the common side only when folded flat onto each other.
    gsl_Vector const &u = a[sharedS[0]], &w = a[sharedS[1]];
    gsl_Vector const& p = a[3 - sharedS[0] - sharedS[1]];
    gsl_Vector const& q = b[3 - sharedT[0] - sharedT[1]];
    // Clearly on opposite sides of the side's line (coplanar or not).
    gsl_Vector const e = w - u, pu = p - u, qu = q - u;
    double const ee = e.Dot(e), pe = pu.Dot(e), qe = qu.Dot(e);
    double const across = pu.Dot(qu) * ee - pe * qe;
    if (across < -1e-9 * std::sqrt(pu.Dot(pu) * qu.Dot(qu)) * ee) return false;
    if (plane < 0 && tet_Orient3d(u, w, p, q) != 0) return false;
    Projection const to = plane >= 0 ? alongAxis : ProjectionOf(u, w, p);
    tet_Flat const fu = to(u), fw = to(w);
    return tet_Orient2d(fu, fw, to(p)) * tet_Orient2d(fu, fw, to(q)) > 0;
  }
  int oa[3] = {0, 0, 0}, ob[3] = {0, 0, 0};  // each triangle's nodes against the other's plane
  if (plane < 0)
    for (int k = 0; k < 3; ++k) {
      oa[k] = tet_Orient3d(b[0], b[1], b[2], a[k]);
      ob[k] = tet_Orient3d(a[0], a[1], a[2], b[k]);
    }
  if (common == 1) {
    int const i = sharedS[0], j = sharedT[0];
    int const i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    gsl_Vector const& v = a[i];
    if (oa[i1] == 0 && oa[i2] == 0 && ob[j1] == 0 && ob[j2] == 0) {
      Projection const to = plane >= 0 ? alongAxis : ProjectionOf(a[0], a[1], a[2]);
      int const meet = CornersMeet(to(v), to(a[i1]), to(a[i2]), to(b[j1]), to(b[j2]));
      if (meet >= 0) return meet == 1;
    }
    // The side facing the common node through the other triangle, or a
    // side from it running into the other's corner there.
    return SegmentMeetsTriangle(a[i1], a[i2], oa[i1], oa[i2], b[0], b[1], b[2]) ||
           SegmentMeetsTriangle(b[j1], b[j2], ob[j1], ob[j2], a[0], a[1], a[2]) ||
           (oa[i1] == 0 && InCorner(v, a[i1], b[j1], b[j2])) || (oa[i2] == 0 && InCorner(v, a[i2], b[j1], b[j2])) ||
           (ob[j1] == 0 && InCorner(v, b[j1], a[i1], a[i2])) || (ob[j2] == 0 && InCorner(v, b[j2], a[i1], a[i2]));
  }
  // Apart when one lies strictly on one side of the other's plane.
  if ((oa[0] > 0 && oa[1] > 0 && oa[2] > 0) || (oa[0] < 0 && oa[1] < 0 && oa[2] < 0)) return false;
  if ((ob[0] > 0 && ob[1] > 0 && ob[2] > 0) || (ob[0] < 0 && ob[1] < 0 && ob[2] < 0)) return false;
  if (oa[0] == 0 && oa[1] == 0 && oa[2] == 0 && ob[0] == 0 && ob[1] == 0 && ob[2] == 0)
    return FlatTrianglesMeet(a, b, plane >= 0 ? alongAxis : ProjectionOf(a[0], a[1], a[2]));  // in one plane
  for (int k = 0; k < 3; ++k) {
    int const l = (k + 1) % 3;
    if (SegmentMeetsTriangle(a[k], a[l], oa[k], oa[l], b[0], b[1], b[2]) ||
        SegmentMeetsTriangle(b[k], b[l], ob[k], ob[l], a[0], a[1], a[2]))
      return true;
  }
  return false;
}

// The point of the closed triangle a b c nearest to p.
gsl_Vector NearestOnTriangle(gsl_Vector const& p, gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& c) {
  gsl_Vector const ab = b - a, ac = c - a, ap = p - a;
  double const d1 = ab.Dot(ap), d2 = ac.Dot(ap);
  if (d1 <= 0.0 && d2 <= 0.0) return a;
  gsl_Vector const bp = p - b;
  double const d3 = ab.Dot(bp), d4 = ac.Dot(bp);
  if (d3 >= 0.0 && d4 <= d3) return b;
  double const vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
  gsl_Vector const cp = p - c;
  double const d5 = ab.Dot(cp), d6 = ac.Dot(cp);
  if (d6 >= 0.0 && d5 <= d6) return c;
  double const vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
  double const va = d3 * d6 - d5 * d4;
  if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double const scale = 1.0 / (va + vb + vc);
  return a + ab * (vb * scale) + ac * (vc * scale);
}

// How far p lies from the farther of the closed triangles a and b.
double FartherDistance(gsl_Vector const& p, gsl_Vector const (&a)[3], gsl_Vector const (&b)[3]) {
  return std::max((p - NearestOnTriangle(p, a[0], a[1], a[2])).Length(),
                  (p - NearestOnTriangle(p, b[0], b[1], b[2])).Length());
}

// Where triangle t meets the plane through o across n, within `zero`
// (of the signed distances times |n|): its points farthest either way
// along `along`; false where it does not.
bool Section(gsl_Vector const (&t)[3], gsl_Vector const& n, gsl_Vector const& o, double zero, gsl_Vector const& along,
             gsl_Vector& from, gsl_Vector& to) {
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = n.Dot(t[k] - o);
  double low = 0.0, high = 0.0;
  bool any = false;
  auto take = [&](gsl_Vector const& p) {
    double const at = along.Dot(p);
    if (!any || at < low) {
      low = at;
      from = p;
    }
    if (!any || at > high) {
      high = at;
      to = p;
    }
    any = true;
  };
  for (int k = 0; k < 3; ++k) {
    int const l = (k + 1) % 3;
    if (std::fabs(d[k]) <= zero) take(t[k]);
    if ((d[k] > zero && d[l] < -zero) || (d[k] < -zero && d[l] > zero)) take(t[k] + (t[l] - t[k]) * (d[k] / (d[k] - d[l])));
  }
  return any;
}

// A point that triangles a and b, found to cut each other, both hold to
// rounding: the middle of the segment they share along their planes'
// line, else the middle of the corners of a clipped to b's sides (one
// plane), else the nearest to both of a few points on one of them.
// Common nodes are not offered, so a pair that shares one is placed
// beyond it where it cuts.
gsl_Vector CrossingPoint(gsl_Vector const (&a)[3], gsl_Vector const (&b)[3], bool const (&commonA)[3],
                         bool const (&commonB)[3]) {
  double size = 0.0;
  for (int k = 0; k < 3; ++k)
    size = std::max({size, (a[(k + 1) % 3] - a[k]).Length(), (b[(k + 1) % 3] - b[k]).Length(), (b[k] - a[0]).Length()});
  double const near = 1e-9 * size;
  gsl_Vector const na = (a[1] - a[0]).Cross(a[2] - a[0]), nb = (b[1] - b[0]).Cross(b[2] - b[0]);
  gsl_Vector best = a[0];
  double bestFar = -1.0;
  // True when p is near enough to both to be kept.
  auto offer = [&](gsl_Vector const& p) {
    double const far = FartherDistance(p, a, b);
    if (bestFar < 0.0 || far < bestFar) {
      best = p;
      bestFar = far;
    }
    return far <= near;
  };
  gsl_Vector const line = na.Cross(nb);
  if (line.Dot(line) > 1e-24 * na.Dot(na) * nb.Dot(nb)) {
    gsl_Vector a0, a1, b0, b1;
    if (Section(a, nb, b[0], 1e-12 * nb.Length() * size, line, a0, a1) &&
        Section(b, na, a[0], 1e-12 * na.Length() * size, line, b0, b1)) {
      double const ta0 = line.Dot(a0), ta1 = line.Dot(a1), tb0 = line.Dot(b0), tb1 = line.Dot(b1);
      double const middle = 0.5 * (std::max(ta0, tb0) + std::min(ta1, tb1));
      auto on = [middle](gsl_Vector const& p, gsl_Vector const& q, double tp, double tq) {
        double const f = tq > tp ? std::min(1.0, std::max(0.0, (middle - tp) / (tq - tp))) : 0.0;
        return p + (q - p) * f;
      };
      if (offer((on(a0, a1, ta0, ta1) + on(b0, b1, tb0, tb1)) * 0.5)) return best;
    }
  }
  // In one plane: a's corners cut by b's sides, kept within rounding.
  std::vector<gsl_Vector> polygon(a, a + 3), next;
  for (int k = 0; k < 3 && !polygon.empty(); ++k) {
    gsl_Vector const inward = nb.Cross(b[(k + 1) % 3] - b[k]);
    double const zero = 1e-12 * inward.Length() * size;
    next.clear();
    for (std::size_t p = 0; p < polygon.size(); ++p) {
      gsl_Vector const &u = polygon[p], &w = polygon[(p + 1) % polygon.size()];
      double const du = inward.Dot(u - b[k]), dw = inward.Dot(w - b[k]);
      if (du >= -zero) next.push_back(u);
      if ((du > zero && dw < -zero) || (du < -zero && dw > zero)) next.push_back(u + (w - u) * (du / (du - dw)));
    }
    polygon.swap(next);
  }
  if (!polygon.empty()) {
    gsl_Vector sum(0.0, 0.0, 0.0);
    for (gsl_Vector const& p : polygon) sum = sum + p;
    if (offer(sum * (1.0 / double(polygon.size())))) return best;
  }
  for (int k = 0; k < 3; ++k) {
    if (!commonA[k] && offer((a[k] + NearestOnTriangle(a[k], b[0], b[1], b[2])) * 0.5)) return best;
    if (!commonB[k] && offer((b[k] + NearestOnTriangle(b[k], a[0], a[1], a[2])) * 0.5)) return best;
  }
  return best;
}

// Triangles s and t's crossing point (see CrossingPoint).
std::array<double, 3> CrossingOf(std::vector<double> const& xyz, std::array<int, 3> const& s, std::array<int, 3> const& t) {
  gsl_Vector const a[3] = {At(xyz, s[0]), At(xyz, s[1]), At(xyz, s[2])};
  gsl_Vector const b[3] = {At(xyz, t[0]), At(xyz, t[1]), At(xyz, t[2])};
  bool commonA[3], commonB[3];
  for (int k = 0; k < 3; ++k) {
    commonA[k] = std::find(t.begin(), t.end(), s[std::size_t(k)]) != t.end();
    commonB[k] = std::find(s.begin(), s.end(), t[std::size_t(k)]) != s.end();
  }
  gsl_Vector const p = CrossingPoint(a, b, commonA, commonB);
  return {p.x(), p.y(), p.z()};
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
    // work: the runs share the threads from kEntriesAtOnce on, those the
    // loops the caller works in leave (cells checked at once, each on its
    // thread, check alone: asking for more woke threads past the cores,
    // and a cell of 1,200 triangles waited 8 ms for a check of 1.5).
    int const threads = entries >= kEntriesAtOnce && !mem_FailAfterArmed() ? utl_SpareThreads() : 1;
    // Each pair is tested from its triangle at or above `known`: from the
    // higher of two such, from the one above where the other is below.
    known = std::min(known, count);
    std::size_t const tested = count - known;
    int const runs = int(std::min<std::size_t>(tested, std::size_t(threads > 1 ? 2 * threads : 1)));
    std::vector<std::vector<tet_Crossing>> cuts(static_cast<std::size_t>(runs));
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
                if (TrianglesCut(xyz, triangles[i], triangles[std::size_t(j)])) {
                  int const first = std::min(int(i), j), second = std::max(int(i), j);
                  cuts[std::size_t(r)].push_back(
                      {first, second, CrossingOf(xyz, triangles[std::size_t(first)], triangles[std::size_t(second)])});
                }
              }
            }
      }
    });
    for (auto const& run : cuts)
      for (tet_Crossing const& c : run) {
        bad[std::size_t(c.first)] = bad[std::size_t(c.second)] = 1;
        for (int n : triangles[std::size_t(c.first)]) badNode[std::size_t(n)] = 1;
        for (int n : triangles[std::size_t(c.second)]) badNode[std::size_t(n)] = 1;
        out.crossings.push_back(c);
      }
    std::sort(out.crossings.begin(), out.crossings.end(), [](tet_Crossing const& x, tet_Crossing const& y) {
      return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
  }
  for (std::size_t i = 0; i < count; ++i)
    if (bad[i]) out.triangles.push_back(int(i));
  for (std::size_t n = 0; n < badNode.size(); ++n)
    if (badNode[n]) out.nodes.push_back(int(n));
  return out;
}

std::vector<std::array<int, 3>> tet_SideNeighbours(int nodes, std::vector<std::array<int, 3>> const& triangles) {
  std::vector<int> from(std::size_t(std::max(nodes, 0)) + 1, 0);
  for (auto const& t : triangles)
    for (int n : t) ++from[std::size_t(n) + 1];
  for (std::size_t n = 1; n < from.size(); ++n) from[n] += from[n - 1];
  std::vector<int> next(from.begin(), from.end() - 1), of(triangles.size() * 3);
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (int n : triangles[t]) of[std::size_t(next[std::size_t(n)]++)] = int(t);
  std::vector<std::array<int, 3>> across(triangles.size(), {-1, -1, -1});
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (std::size_t k = 0; k < 3; ++k) {
      int const a = triangles[t][k], b = triangles[t][(k + 1) % 3];
      int& beyond = across[t][k];
      for (int i = from[std::size_t(a)]; i < from[std::size_t(a) + 1] && beyond != -2; ++i) {
        int const u = of[std::size_t(i)];
        auto const& o = triangles[std::size_t(u)];
        if (std::size_t(u) == t || (o[0] != b && o[1] != b && o[2] != b)) continue;
        beyond = beyond == -1 ? u : -2;
      }
    }
  return across;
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
