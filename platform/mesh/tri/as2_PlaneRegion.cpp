#include "as2_PlaneRegion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {
constexpr double kPi = 3.14159265358979323846;
// Cuts leave boundaries at no sharper angle than this.
constexpr double kMinCutAngle = 8.0 * kPi / 180.0;
// A square ring round a round hole reaches this share of the way from the
// hole to the nearest side.
constexpr double kRingShare = 0.3;

as2_Point Sub(as2_Point a, as2_Point b) { return {a.x - b.x, a.y - b.y}; }
as2_Point Add(as2_Point a, as2_Point b) { return {a.x + b.x, a.y + b.y}; }
as2_Point Scale(as2_Point a, double s) { return {a.x * s, a.y * s}; }
double Cross(as2_Point a, as2_Point b) { return a.x * b.y - a.y * b.x; }
double Dot(as2_Point a, as2_Point b) { return a.x * b.x + a.y * b.y; }
double Norm(as2_Point a) { return std::hypot(a.x, a.y); }
double Dist(as2_Point a, as2_Point b) { return Norm(Sub(a, b)); }

// The counter-clockwise angle from a to b, in [0, 2 pi).
double CcwAngle(as2_Point a, as2_Point b) {
  double t = std::atan2(Cross(a, b), Dot(a, b));
  return t < 0.0 ? t + 2.0 * kPi : t;
}

std::size_t Next(as2_Loop const& l, std::size_t i) { return (i + 1) % l.points.size(); }
std::size_t Prev(as2_Loop const& l, std::size_t i) { return (i + l.points.size() - 1) % l.points.size(); }

double Area(as2_Loop const& l) {
  double a = 0.0;
  for (std::size_t i = 0; i < l.points.size(); ++i) a += Cross(l.points[i], l.points[Next(l, i)]);
  return 0.5 * a;
}

double const kUnknown = std::numeric_limits<double>::quiet_NaN();

void Reverse(as2_Loop& l) {
  std::size_t const n = l.points.size();
  std::reverse(l.points.begin(), l.points.end());
  std::reverse(l.vertex.begin(), l.vertex.end());
  std::reverse(l.turn.begin(), l.turn.end());
  for (double& t : l.turn) t = -t;
  std::vector<char> s(n);
  for (std::size_t j = 0; j < n; ++j) s[j] = l.straight[(2 * n - 2 - j) % n];
  l.straight = s;
}

// How much the boundary turns at point i (left positive), with the region
// on the left of the loop.
double Turn(as2_Loop const& l, std::size_t i) {
  if (i < l.turn.size() && !std::isnan(l.turn[i])) return l.turn[i];
  as2_Point in = Sub(l.points[i], l.points[Prev(l, i)]);
  as2_Point out = Sub(l.points[Next(l, i)], l.points[i]);
  return std::atan2(Cross(in, out), Dot(in, out));
}

bool IsCorner(as2_Loop const& l, std::size_t i) {
  return l.vertex[i] == 2 || (l.vertex[i] == 1 && Turn(l, i) > as2_PlaneRegion::CornerAngle());
}
bool IsReflex(as2_Loop const& l, std::size_t i) {
  return l.vertex[i] != 0 && Turn(l, i) < -as2_PlaneRegion::CornerAngle();
}

int Corners(as2_Loop const& l) {
  int c = 0;
  for (std::size_t i = 0; i < l.points.size(); ++i) c += IsCorner(l, i);
  return c;
}
int Reflexes(as2_Loop const& l) {
  int r = 0;
  for (std::size_t i = 0; i < l.points.size(); ++i) r += IsReflex(l, i);
  return r;
}

// Whether some straight segment of the loop is run both ways: a bridge to a
// hole that no later cut has parted, which no face can follow.
bool Pinched(as2_Loop const& l) {
  std::set<std::array<double, 4>> seen;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    if (!l.straight[i]) continue;
    as2_Point a = l.points[i], b = l.points[Next(l, i)];
    if (seen.count({b.x, b.y, a.x, a.y})) return true;
    seen.insert({a.x, a.y, b.x, b.y});
  }
  return false;
}

as2_Point Centroid(as2_Loop const& l) {
  double a = 0.0, x = 0.0, y = 0.0;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    as2_Point p = l.points[i], q = l.points[Next(l, i)];
    double c = Cross(p, q);
    a += c;
    x += (p.x + q.x) * c;
    y += (p.y + q.y) * c;
  }
  if (std::fabs(a) < 1e-300) return l.points[0];
  return {x / (3.0 * a), y / (3.0 * a)};
}

double SegmentDistance(as2_Point p, as2_Point a, as2_Point b) {
  as2_Point d = Sub(b, a);
  double len2 = Dot(d, d);
  double t = len2 > 0.0 ? std::clamp(Dot(Sub(p, a), d) / len2, 0.0, 1.0) : 0.0;
  return Dist(p, Add(a, Scale(d, t)));
}

// Distance between two segments (0 when they cross).
double SegmentsDistance(as2_Point a, as2_Point b, as2_Point c, as2_Point d) {
  double d1 = Cross(Sub(b, a), Sub(c, a)), d2 = Cross(Sub(b, a), Sub(d, a));
  double d3 = Cross(Sub(d, c), Sub(a, c)), d4 = Cross(Sub(d, c), Sub(b, c));
  if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0) return 0.0;
  return std::min({SegmentDistance(a, c, d), SegmentDistance(b, c, d), SegmentDistance(c, a, b),
                   SegmentDistance(d, a, b)});
}

bool PointInLoop(as2_Point p, as2_Loop const& l) {
  bool in = false;
  for (std::size_t i = 0; i < l.points.size(); ++i) {
    as2_Point a = l.points[i], b = l.points[Next(l, i)];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Whether some side of the loop (between corners) runs along part of a
// hole, curved and bent inwards, and along straight cuts or edges too: the
// piece then wraps the hole instead of having the hole's edge as a side.
bool WrapsAHole(as2_Loop const& l) {
  std::size_t const n = l.points.size();
  std::size_t first = n;
  for (std::size_t i = 0; i < n && first == n; ++i)
    if (IsCorner(l, i)) first = i;
  if (first == n) return false;
  bool straight = false, inwards = false;
  for (std::size_t k = first, steps = 0; steps < n; ++steps) {
    std::size_t const k1 = Next(l, k);
    if (l.straight[k]) straight = true;
    else if (!IsCorner(l, k1) && Turn(l, k1) < -1e-3) inwards = true;
    if (straight && inwards) return true;
    if (IsCorner(l, k1)) straight = inwards = false;
    k = k1;
  }
  return false;
}

// Whether the straight cuts from the mean of the side midpoints (along the
// boundary between corners) to each midpoint stay inside the loop: a piece
// that wraps part of a hole fails, since some cut then crosses the hole.
bool CutsFromMiddleInside(as2_Loop const& l) {
  std::size_t const n = l.points.size();
  std::vector<std::size_t> corners;
  for (std::size_t i = 0; i < n; ++i)
    if (IsCorner(l, i)) corners.push_back(i);
  if (corners.size() < 3) return true;
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (as2_Point p : l.points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  double const size = std::hypot(maxX - minX, maxY - minY);
  double const coincide = 1e-9 * size, clearance = 1e-3 * size;
  std::vector<as2_Point> mids;
  std::vector<std::size_t> midSegs;
  for (std::size_t c = 0; c < corners.size(); ++c) {
    std::size_t const from = corners[c], to = corners[(c + 1) % corners.size()];
    double length = 0.0;
    for (std::size_t k = from;;) {
      length += Dist(l.points[k], l.points[Next(l, k)]);
      k = Next(l, k);
      if (k == to) break;
    }
    double run = 0.0;
    for (std::size_t k = from;;) {
      std::size_t const k1 = Next(l, k);
      double const s = Dist(l.points[k], l.points[k1]);
      if (run + s >= 0.5 * length || k1 == to) {
        double const t = s > 0.0 ? std::clamp((0.5 * length - run) / s, 0.0, 1.0) : 0.0;
        mids.push_back(Add(l.points[k], Scale(Sub(l.points[k1], l.points[k]), t)));
        midSegs.push_back(k);
        break;
      }
      run += s;
      k = k1;
    }
  }
  as2_Point centre;
  for (as2_Point m : mids) centre = Add(centre, Scale(m, 1.0 / double(mids.size())));
  if (!PointInLoop(centre, l)) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (SegmentDistance(centre, l.points[k], l.points[Next(l, k)]) <= clearance) return false;
  for (std::size_t m = 0; m < mids.size(); ++m)
    for (std::size_t k = 0; k < n; ++k) {
      as2_Point const p = l.points[k], q = l.points[Next(l, k)];
      // The segments at the midpoint itself are where the cut ends.
      if (k == midSegs[m] || SegmentDistance(mids[m], p, q) <= coincide) continue;
      if (SegmentsDistance(centre, mids[m], p, q) <= coincide) return false;
    }
  return true;
}

// A point of a piece's boundary: on segment `seg` of loop `loop` at
// fraction t (0: the point seg itself).
struct End {
  int loop = 0;
  std::size_t seg = 0;
  double t = 0.0;
  as2_Point p;
};

using Piece = as2_PlaneRegion::Piece;

struct Geometry {
  double coincide = 0.0;  // points closer than this are one
  double clearance = 0.0;  // cuts keep this far from the boundary
};

// The directions of the boundary at an end: forward along the loop and
// back against it; the region lies between them, counter-clockwise from
// forward.
void Wedge(Piece const& piece, End const& e, as2_Point& forward, as2_Point& back) {
  as2_Loop const& l = piece.loops[std::size_t(e.loop)];
  if (e.t > 0.0) {
    forward = Sub(l.points[Next(l, e.seg)], l.points[e.seg]);
    back = Scale(forward, -1.0);
  } else {
    forward = Sub(l.points[Next(l, e.seg)], l.points[e.seg]);
    back = Sub(l.points[Prev(l, e.seg)], l.points[e.seg]);
  }
}

// The angles the cut leaves at the end on either side: from forward to the
// cut, and from the cut to back.
void SplitAngles(Piece const& piece, End const& e, as2_Point dir, double& first, double& second) {
  as2_Point f, b;
  Wedge(piece, e, f, b);
  double inside = CcwAngle(f, b);
  first = CcwAngle(f, dir);
  second = inside - first;
}

bool InsideWedge(Piece const& piece, End const& e, as2_Point dir) {
  double first, second;
  SplitAngles(piece, e, dir, first, second);
  return first > kMinCutAngle && second > kMinCutAngle;
}

bool OwnSegment(End const& e, int loop, std::size_t seg) { return e.t > 0.0 && e.loop == loop && e.seg == seg; }

bool ValidCut(Piece const& piece, End const& a, End const& b, Geometry const& g) {
  if (Dist(a.p, b.p) <= g.coincide * 10.0) return false;
  if (!InsideWedge(piece, a, Sub(b.p, a.p)) || !InsideWedge(piece, b, Sub(a.p, b.p))) return false;
  for (std::size_t li = 0; li < piece.loops.size(); ++li) {
    as2_Loop const& l = piece.loops[li];
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      if (OwnSegment(a, int(li), k) || OwnSegment(b, int(li), k)) continue;
      as2_Point p = l.points[k], q = l.points[Next(l, k)];
      bool touchesEnd = Dist(p, a.p) <= g.coincide || Dist(q, a.p) <= g.coincide || Dist(p, b.p) <= g.coincide ||
                        Dist(q, b.p) <= g.coincide;
      if (touchesEnd) {
        // Only the far point of the segment may not lie on the cut.
        for (as2_Point r : {p, q}) {
          bool isEnd = Dist(r, a.p) <= g.coincide || Dist(r, b.p) <= g.coincide;
          if (!isEnd && SegmentDistance(r, a.p, b.p) <= g.clearance) return false;
        }
        continue;
      }
      if (SegmentsDistance(a.p, b.p, p, q) <= g.clearance) return false;
    }
  }
  return true;
}

// Inserts the end as a point of its loop (when it lies inside a segment)
// and gives the point's index; `other` is shifted when it follows it.
std::size_t InsertEnd(Piece& piece, End const& e, End* other) {
  as2_Loop& l = piece.loops[std::size_t(e.loop)];
  if (e.t <= 0.0) return e.seg;
  std::size_t at = e.seg + 1;
  l.points.insert(l.points.begin() + long(at), e.p);
  l.vertex.insert(l.vertex.begin() + long(at), char(1));
  l.straight.insert(l.straight.begin() + long(at), l.straight[e.seg]);
  l.turn.insert(l.turn.begin() + long(at), kUnknown);
  if (other && other->loop == e.loop && other->seg >= at) ++other->seg;
  return at;
}

// The loop's points from i forward to j (both included).
as2_Loop Chain(as2_Loop const& l, std::size_t i, std::size_t j) {
  as2_Loop c;
  for (std::size_t k = i;; k = Next(l, k)) {
    c.points.push_back(l.points[k]);
    c.vertex.push_back(l.vertex[k]);
    c.straight.push_back(l.straight[k]);
    c.turn.push_back(l.turn[k]);
    if (k == j) break;
  }
  return c;
}

void Append(as2_Loop& to, as2_Loop const& from) {
  to.points.insert(to.points.end(), from.points.begin(), from.points.end());
  to.vertex.insert(to.vertex.end(), from.vertex.begin(), from.vertex.end());
  to.straight.insert(to.straight.end(), from.straight.begin(), from.straight.end());
  to.turn.insert(to.turn.end(), from.turn.begin(), from.turn.end());
}

// The pieces a cut from a to b leaves.
std::vector<Piece> ApplyCut(Piece piece, End a, End b) {
  // Insert the later point first so that the earlier index stays.
  bool aFirst = !(a.loop == b.loop && (a.seg > b.seg || (a.seg == b.seg && a.t > b.t)));
  std::size_t ia, ib;
  if (aFirst) {
    ib = InsertEnd(piece, b, &a);
    ia = InsertEnd(piece, a, nullptr);
    if (b.loop == a.loop && ib >= ia && a.t > 0.0) ++ib;
  } else {
    ia = InsertEnd(piece, a, &b);
    ib = InsertEnd(piece, b, nullptr);
    if (b.loop == a.loop && ia >= ib && b.t > 0.0) ++ia;
  }
  as2_Loop& la = piece.loops[std::size_t(a.loop)];
  as2_Loop& lb = piece.loops[std::size_t(b.loop)];
  la.vertex[ia] = std::max(la.vertex[ia], char(1));
  lb.vertex[ib] = std::max(lb.vertex[ib], char(1));
  // The boundary turns at the cut's ends as the cut makes it.
  la.turn[ia] = kUnknown;
  lb.turn[ib] = kUnknown;
  std::vector<Piece> out;
  if (a.loop == b.loop) {
    as2_Loop l1 = Chain(la, ia, ib), l2 = Chain(la, ib, ia);
    l1.straight.back() = 1;
    l2.straight.back() = 1;
    Piece p1, p2;
    p1.loops.push_back(l1);
    p2.loops.push_back(l2);
    for (std::size_t h = 0; h < piece.loops.size(); ++h) {
      if (int(h) == a.loop) continue;
      (PointInLoop(piece.loops[h].points[0], l1) ? p1 : p2).loops.push_back(piece.loops[h]);
    }
    out.push_back(p1);
    out.push_back(p2);
    return out;
  }
  // A bridge between two loops joins them into one.
  as2_Loop merged = Chain(la, 0, ia);
  merged.straight.back() = 1;
  as2_Loop around = Chain(lb, ib, Prev(lb, ib));
  Append(merged, around);
  as2_Loop back = Chain(lb, ib, ib);
  back.straight.back() = 1;
  Append(merged, back);
  if (ia != 0 || la.points.size() > 1) {
    as2_Loop rest = Chain(la, ia, la.points.size() - 1);
    Append(merged, rest);
  }
  Piece p;
  int keep = std::min(a.loop, b.loop);
  for (std::size_t h = 0; h < piece.loops.size(); ++h) {
    if (int(h) == keep) p.loops.push_back(merged);
    else if (int(h) != a.loop && int(h) != b.loop) p.loops.push_back(piece.loops[h]);
  }
  out.push_back(p);
  return out;
}

double Penalty(Piece const& p, int maxCorners) {
  if (p.loops.size() > 1) return 3.0 + 2.0 * double(p.loops.size() - 1);
  if (Pinched(p.loops[0])) return 20.0;
  int r = Reflexes(p.loops[0]);
  if (r > 0) return 2.0 + 1.5 * r;
  int const c0 = Corners(p.loops[0]);
  if (WrapsAHole(p.loops[0]) || ((c0 == 3 || c0 == 5) && !CutsFromMiddleInside(p.loops[0]))) return 1.8;
  int c = Corners(p.loops[0]);
  if (c == 4) return 0.0;
  if (c == 5 && maxCorners >= 5) return 0.4;
  if (c == 3) return 0.6;
  if (c > 4) return double(c - 4);
  return 50.0;
}

double AnglePenalty(double angle) {
  if (angle < 15.0 * kPi / 180.0) return 5.0;
  if (angle < 30.0 * kPi / 180.0) return 2.0;
  // Turns near the corner angle make corners that other tools may not see.
  double const turn = kPi - angle;
  if (turn > 12.0 * kPi / 180.0 && turn < 45.0 * kPi / 180.0) return 1.5;
  // Ends of a cut that become corners are best square.
  if (angle < kPi - as2_PlaneRegion::CornerAngle()) return 0.2 * std::fabs(angle - 0.5 * kPi) / (0.5 * kPi);
  return 0.0;
}

// The ends a cut may take on a loop: its vertices, and points a quarter,
// a half and three quarters along each side between corners.
void CandidateEnds(Piece const& piece, int li, std::vector<End>& ends) {
  as2_Loop const& l = piece.loops[std::size_t(li)];
  std::size_t const n = l.points.size();
  std::vector<std::size_t> corners;
  for (std::size_t i = 0; i < n; ++i) {
    if (l.vertex[i]) ends.push_back({li, i, 0.0, l.points[i]});
    if (IsCorner(l, i)) corners.push_back(i);
  }
  if (corners.empty()) corners.push_back(0);
  for (std::size_t c = 0; c < corners.size(); ++c) {
    std::size_t from = corners[c], to = corners[(c + 1) % corners.size()];
    double length = 0.0;
    for (std::size_t k = from;; ) {
      length += Dist(l.points[k], l.points[Next(l, k)]);
      k = Next(l, k);
      if (k == to) break;
    }
    for (double f : {0.25, 0.5, 0.75}) {
      double goal = f * length, run = 0.0;
      for (std::size_t k = from;;) {
        std::size_t k1 = Next(l, k);
        double s = Dist(l.points[k], l.points[k1]);
        if (run + s >= goal) {
          double t = s > 0.0 ? (goal - run) / s : 0.0;
          if (l.straight[k] && t > 1e-6 && t < 1.0 - 1e-6) {
            ends.push_back({li, k, t, Add(l.points[k], Scale(Sub(l.points[k1], l.points[k]), t))});
          } else {
            std::size_t at = t < 0.5 ? k : k1;
            if (!l.vertex[at]) ends.push_back({li, at, 0.0, l.points[at]});
          }
          break;
        }
        run += s;
        k = k1;
        if (k == to) break;
      }
    }
  }
}

// The first boundary point the ray from end e meets.
bool RayHit(Piece const& piece, End const& e, as2_Point dir, Geometry const& g, End& hit) {
  double best = std::numeric_limits<double>::infinity();
  bool found = false;
  for (std::size_t li = 0; li < piece.loops.size(); ++li) {
    as2_Loop const& l = piece.loops[li];
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      as2_Point p = l.points[k], q = l.points[Next(l, k)];
      if (Dist(p, e.p) <= g.coincide || Dist(q, e.p) <= g.coincide) continue;
      as2_Point s = Sub(q, p);
      double den = Cross(dir, s);
      if (std::fabs(den) < 1e-300) continue;
      as2_Point w = Sub(p, e.p);
      double t = Cross(w, s) / den;    // along the ray
      double u = Cross(w, dir) / den;  // along the segment
      if (t <= g.coincide || u < 0.0 || u > 1.0 || t >= best) continue;
      best = t;
      found = true;
      if (!l.straight[k] || u < 1e-6 || u > 1.0 - 1e-6) {
        std::size_t at = u < 0.5 ? k : Next(l, k);
        hit = {int(li), at, 0.0, l.points[at]};
      } else {
        hit = {int(li), k, u, Add(p, Scale(s, u))};
      }
    }
  }
  return found;
}

struct Choice {
  double score = std::numeric_limits<double>::infinity();
  End a, b;
};

void Consider(Piece const& piece, End const& a, End const& b, Geometry const& g, double size, int need,
              int maxCorners, Choice& best) {
  if (!ValidCut(piece, a, b, g)) return;
  double a1, a2, b1, b2;
  SplitAngles(piece, a, Sub(b.p, a.p), a1, a2);
  SplitAngles(piece, b, Sub(a.p, b.p), b1, b2);
  // need 1: the reflex corner at a must go; 2: both pieces fewer corners;
  // 3: any cut.
  if (need == 1 && (a1 > kPi + as2_PlaneRegion::CornerAngle() || a2 > kPi + as2_PlaneRegion::CornerAngle())) return;
  std::vector<Piece> after = ApplyCut(piece, a, b);
  double score = 0.0;
  if (need == 2) {
    int before = Corners(piece.loops[0]);
    for (Piece const& p : after)
      if (Corners(p.loops[0]) >= before) return;
  }
  for (Piece const& p : after) score += Penalty(p, maxCorners);
  for (double angle : {a1, a2, b1, b2}) score += AnglePenalty(angle);
  score += 0.05 * Dist(a.p, b.p) / size;
  if (score < best.score) best = {score, a, b};
}

bool Finished(Piece const& p, int maxCorners) {
  if (p.loops.size() != 1 || Reflexes(p.loops[0]) > 0 || Pinched(p.loops[0])) return false;
  int c = Corners(p.loops[0]);
  // Pieces of three and five corners are cut from their middle.
  return c >= 3 && c <= maxCorners && !WrapsAHole(p.loops[0]) && (c == 4 || CutsFromMiddleInside(p.loops[0]));
}

// The boundary point of the piece at p: a point of a loop, or a point inside
// a straight segment.
bool Locate(Piece const& piece, as2_Point p, Geometry const& g, End& e) {
  for (std::size_t li = 0; li < piece.loops.size(); ++li) {
    as2_Loop const& l = piece.loops[li];
    for (std::size_t k = 0; k < l.points.size(); ++k)
      if (Dist(l.points[k], p) <= g.coincide) {
        e = {int(li), k, 0.0, l.points[k]};
        return true;
      }
  }
  for (std::size_t li = 0; li < piece.loops.size(); ++li) {
    as2_Loop const& l = piece.loops[li];
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      as2_Point a = l.points[k], b = l.points[Next(l, k)];
      if (!l.straight[k] || SegmentDistance(p, a, b) > g.coincide) continue;
      as2_Point d = Sub(b, a);
      e = {int(li), k, Dot(Sub(p, a), d) / Dot(d, d), p};
      return true;
    }
  }
  return false;
}

// Cuts a piece of one hole, each from a start on the hole outwards along
// the ray from `centre` through it to the outer loop. The first cut bridges
// the hole, each further one parts a piece off. False unless every cut is
// valid and every piece finished.
bool RadialCuts(Piece const& piece, std::vector<as2_Point> const& starts, as2_Point centre, Geometry const& g,
                int maxCorners, std::vector<Piece>& pieces, std::vector<as2_Cut>& cuts) {
  pieces.assign(1, piece);
  for (as2_Point s : starts) {
    as2_Point dir = Sub(s, centre);
    if (!(Norm(dir) > g.coincide)) return false;
    std::size_t at = 0;
    End a, hit;
    while (at < pieces.size() && !Locate(pieces[at], s, g, a)) ++at;
    if (at == pieces.size()) return false;
    if (!RayHit(pieces[at], a, dir, g, hit) || !ValidCut(pieces[at], a, hit, g)) return false;
    std::vector<Piece> after = ApplyCut(pieces[at], a, hit);
    pieces[at] = std::move(after[0]);
    for (std::size_t k = 1; k < after.size(); ++k) pieces.push_back(std::move(after[k]));
    cuts.push_back({a.p, hit.p});
  }
  for (Piece const& p : pieces)
    if (!Finished(p, maxCorners)) return false;
  return true;
}

// The hole's point whose direction from the centre is closest to `angle`.
as2_Point ClosestInDirection(as2_Loop const& l, as2_Point centre, double angle) {
  as2_Point best = l.points[0];
  double bestOff = std::numeric_limits<double>::infinity();
  as2_Point want{std::cos(angle), std::sin(angle)};
  for (as2_Point p : l.points) {
    double off = CcwAngle(want, Sub(p, centre));
    off = std::min(off, 2.0 * kPi - off);
    if (off < bestOff) bestOff = off, best = p;
  }
  return best;
}

double FirstVertexAngle(as2_Loop const& l, as2_Point centre) {
  std::size_t v = 0;
  while (v < l.vertex.size() && !l.vertex[v]) ++v;
  as2_Point d = Sub(l.points[v < l.vertex.size() ? v : 0], centre);
  return std::atan2(d.y, d.x);
}

// Cuts the piece from a to b, a and b found in one of the pieces; false
// unless the cut is valid there.
bool CutBetween(std::vector<Piece>& pieces, as2_Point a, as2_Point b, Geometry const& g) {
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    End ea, eb;
    if (!Locate(pieces[at], a, g, ea) || !Locate(pieces[at], b, g, eb)) continue;
    if (!ValidCut(pieces[at], ea, eb, g)) continue;
    std::vector<Piece> after = ApplyCut(pieces[at], ea, eb);
    pieces[at] = std::move(after[0]);
    for (std::size_t k = 1; k < after.size(); ++k) pieces.push_back(std::move(after[k]));
    return true;
  }
  return false;
}

// A four-cornered piece with one round hole: a square ring round the hole,
// cut at its corners towards the hole, and the frame between the square
// and the outer loop cut along the square's sides produced, into four
// corner pieces and four strips. Every piece of the frame has opposite
// sides of one length, and the hole's arcs face the square's sides, not
// whole outer sides.
bool PlanRingAndFrame(Piece const& piece, Geometry const& g, int maxCorners, std::vector<Piece>& pieces,
                      std::vector<as2_Cut>& cuts) {
  if (piece.loops.size() != 2) return false;
  as2_Loop const& outer = piece.loops[0];
  as2_Loop const& hole = piece.loops[1];
  if (Corners(hole) > 0 || Reflexes(hole) > 0 || Corners(outer) != 4 || Reflexes(outer) > 0) return false;
  as2_Point const c = Centroid(hole);
  if (!PointInLoop(c, hole)) return false;
  double rmin = std::numeric_limits<double>::infinity(), rmax = 0.0;
  for (as2_Point p : hole.points) {
    double const d = Dist(p, c);
    rmin = std::min(rmin, d);
    rmax = std::max(rmax, d);
  }
  if (!(rmin > 0.0) || rmax > 1.05 * rmin) return false;
  // The square's sides follow the outer loop's first side.
  std::vector<std::size_t> corners;
  for (std::size_t i = 0; i < outer.points.size(); ++i)
    if (IsCorner(outer, i)) corners.push_back(i);
  as2_Point u = Sub(outer.points[corners[1]], outer.points[corners[0]]);
  if (!(Norm(u) > g.coincide)) return false;
  u = Scale(u, 1.0 / Norm(u));
  as2_Point const v{-u.y, u.x};
  // The room round the hole along the square's axes.
  Piece open;
  open.loops.push_back(outer);
  End const centre{0, 0, 0.0, c};
  double room = std::numeric_limits<double>::infinity();
  for (as2_Point d : {u, v, Scale(u, -1.0), Scale(v, -1.0)}) {
    End hit;
    if (!RayHit(open, centre, d, g, hit)) return false;
    room = std::min(room, Dot(Sub(hit.p, c), d));
  }
  double const r = 0.5 * (rmin + rmax);
  if (!(room > 1.5 * r)) return false;
  double const b = r + kRingShare * (room - r);
  as2_Loop square;
  for (as2_Point k : {as2_Point{-1, -1}, as2_Point{1, -1}, as2_Point{1, 1}, as2_Point{-1, 1}})
    square.points.push_back(Add(c, Add(Scale(u, b * k.x), Scale(v, b * k.y))));
  square.vertex.assign(4, char(1));
  square.straight.assign(4, char(1));
  square.turn.assign(4, kUnknown);
  for (as2_Point q : square.points)
    if (!PointInLoop(q, outer)) return false;
  Piece ring;
  ring.loops = {square, hole};
  Piece frame;
  as2_Loop inner = square;
  Reverse(inner);
  frame.loops = {outer, inner};
  std::vector<as2_Cut> made;
  for (std::size_t k = 0; k < 4; ++k) made.push_back({square.points[k], square.points[(k + 1) % 4]});
  // The ring: from each corner of the square to the hole.
  std::vector<Piece> ringPieces(1, ring);
  for (as2_Point q : square.points) {
    as2_Point const d = Sub(q, c);
    as2_Point const s = ClosestInDirection(hole, c, std::atan2(d.y, d.x));
    if (!CutBetween(ringPieces, s, q, g)) return false;
    made.push_back({s, q});
  }
  // The frame: each side of the square produced both ways to the outer loop.
  std::vector<Piece> framePieces(1, frame);
  for (std::size_t k = 0; k < 4; ++k) {
    as2_Point const q = square.points[k];
    for (as2_Point d : {Sub(q, square.points[(k + 1) % 4]), Sub(q, square.points[(k + 3) % 4])}) {
      End from, hit;
      // The corner lies on every piece it touches; take the one the ray enters.
      bool cut = false;
      for (std::size_t at = 0; at < framePieces.size() && !cut; ++at) {
        if (!Locate(framePieces[at], q, g, from) || !RayHit(framePieces[at], from, d, g, hit)) continue;
        if (!ValidCut(framePieces[at], from, hit, g)) continue;
        std::vector<Piece> after = ApplyCut(framePieces[at], from, hit);
        framePieces[at] = std::move(after[0]);
        for (std::size_t j = 1; j < after.size(); ++j) framePieces.push_back(std::move(after[j]));
        made.push_back({q, hit.p});
        cut = true;
      }
      if (!cut) return false;
    }
  }
  for (Piece const& p : ringPieces)
    if (!Finished(p, maxCorners)) return false;
  for (Piece const& p : framePieces)
    if (!Finished(p, maxCorners)) return false;
  pieces = std::move(ringPieces);
  pieces.insert(pieces.end(), framePieces.begin(), framePieces.end());
  cuts = std::move(made);
  return true;
}

// A round piece: one loop without corners (a disc), or two (an annulus, the
// hole anywhere inside). The disc gets a four-sided piece in its middle and
// four pieces round it; the annulus four cuts from the hole at right angles.
bool PlanRound(Piece const& piece, Geometry const& g, int maxCorners, std::vector<Piece>& pieces,
               std::vector<as2_Cut>& cuts) {
  std::size_t const n = piece.loops.size();
  if (n < 1 || n > 2) return false;
  for (as2_Loop const& l : piece.loops)
    if (Corners(l) > 0 || Reflexes(l) > 0) return false;
  if (n == 2) {
    as2_Loop const& hole = piece.loops[1];
    as2_Point c = Centroid(hole);
    if (!PointInLoop(c, hole)) return false;
    double const a0 = FirstVertexAngle(hole, c);
    std::vector<as2_Point> starts;
    for (int k = 0; k < 4; ++k) starts.push_back(ClosestInDirection(hole, c, a0 + 0.5 * kPi * k));
    return RadialCuts(piece, starts, c, g, maxCorners, pieces, cuts);
  }
  as2_Loop const& outer = piece.loops[0];
  as2_Point c = Centroid(outer);
  if (!PointInLoop(c, outer)) return false;
  double const a0 = FirstVertexAngle(outer, c);
  End centre{0, 0, 0.0, c};
  as2_Loop square;
  for (int k = 0; k < 4; ++k) {
    double t = a0 + 0.5 * kPi * k;
    End hit;
    if (!RayHit(piece, centre, {std::cos(t), std::sin(t)}, g, hit)) return false;
    square.points.push_back(Add(c, Scale(Sub(hit.p, c), 0.5)));
  }
  square.vertex.assign(4, char(1));
  square.straight.assign(4, char(1));
  square.turn.assign(4, kUnknown);
  // Its corners must stay near right angles for the pieces round it to keep
  // four corners.
  for (std::size_t k = 0; k < 4; ++k) {
    double turn = Turn(square, k);
    if (turn < 0.3 * kPi || turn > 0.7 * kPi) return false;
  }
  Piece inner;
  inner.loops.push_back(square);
  Piece ring = piece;
  as2_Loop hole = square;
  Reverse(hole);
  ring.loops.push_back(hole);
  std::vector<as2_Cut> sides;
  for (std::size_t k = 0; k < 4; ++k) sides.push_back({square.points[k], square.points[(k + 1) % 4]});
  if (!RadialCuts(ring, square.points, c, g, maxCorners, pieces, cuts)) return false;
  cuts.insert(cuts.begin(), sides.begin(), sides.end());
  pieces.push_back(inner);
  return Finished(inner, maxCorners);
}
}  // namespace

as2_PlaneRegion::as2_PlaneRegion(std::vector<as2_Loop> loops) {
  for (as2_Loop& l : loops) {
    if (l.vertex.size() != l.points.size()) l.vertex.assign(l.points.size(), char(1));
    if (l.straight.size() != l.points.size()) l.straight.assign(l.points.size(), char(0));
    if (l.turn.size() != l.points.size()) l.turn.assign(l.points.size(), kUnknown);
    // Points that repeat the one before are one point, its turn the
    // polyline's.
    as2_Loop clean;
    for (std::size_t i = 0; i < l.points.size(); ++i) {
      if (!clean.points.empty() && Dist(clean.points.back(), l.points[i]) <= 1e-12 * (1.0 + Norm(l.points[i]))) {
        clean.vertex.back() = std::max(clean.vertex.back(), l.vertex[i]);
        clean.straight.back() = l.straight[i];
        clean.turn.back() = kUnknown;
        continue;
      }
      clean.points.push_back(l.points[i]);
      clean.vertex.push_back(l.vertex[i]);
      clean.straight.push_back(l.straight[i]);
      clean.turn.push_back(l.turn[i]);
    }
    while (clean.points.size() > 1 &&
           Dist(clean.points.back(), clean.points.front()) <= 1e-12 * (1.0 + Norm(clean.points.front()))) {
      clean.vertex.front() = std::max(clean.vertex.front(), clean.vertex.back());
      clean.turn.front() = kUnknown;
      clean.points.pop_back();
      clean.vertex.pop_back();
      clean.straight.pop_back();
      clean.turn.pop_back();
    }
    if (clean.points.size() >= 2) loops_.push_back(clean);
  }
  std::size_t outer = 0;
  for (std::size_t i = 1; i < loops_.size(); ++i)
    if (std::fabs(Area(loops_[i])) > std::fabs(Area(loops_[outer]))) outer = i;
  if (!loops_.empty()) std::swap(loops_[0], loops_[outer]);
  for (std::size_t i = 0; i < loops_.size(); ++i)
    if ((i == 0) != (Area(loops_[i]) > 0.0)) Reverse(loops_[i]);
}

double as2_PlaneRegion::CornerAngle() { return 30.0 * kPi / 180.0; }

int as2_PlaneRegion::NumberOfCorners() const {
  int c = 0;
  for (as2_Loop const& l : loops_) c += Corners(l);
  return c;
}

bool as2_PlaneRegion::Plan(int maxCorners, bool ringRoundHole) {
  cuts_.clear();
  pieceCorners_.clear();
  if (loops_.empty() || loops_[0].points.size() < 3) return false;
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (as2_Point p : loops_[0].points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  double const size = std::hypot(maxX - minX, maxY - minY);
  if (!(size > 0.0)) return false;
  Geometry g{1e-9 * size, 1e-7 * size};

  std::vector<Piece> work(1), done;
  work[0].loops = loops_;
  int budget = 16;
  for (as2_Loop const& l : loops_) budget += 4 * int(l.points.size());
  while (!work.empty()) {
    Piece piece = work.back();
    work.pop_back();
    as2_Loop const& outer = piece.loops[0];
    bool holes = piece.loops.size() > 1;
    int reflex = Reflexes(outer);
    int corners = Corners(outer);
    bool const pinched = !holes && Pinched(outer);
    if (Finished(piece, maxCorners)) {
      done.push_back(piece);
      continue;
    }
    // A whole plan for the piece at once: its pieces are done.
    auto planned = [&](auto plan) {
      std::vector<Piece> pieces;
      std::vector<as2_Cut> cuts;
      if (!plan(piece, g, maxCorners, pieces, cuts)) return false;
      cuts_.insert(cuts_.end(), cuts.begin(), cuts.end());
      done.insert(done.end(), pieces.begin(), pieces.end());
      return true;
    };
    if (ringRoundHole && loops_.size() == 2 && holes && reflex == 0 && planned(PlanRingAndFrame)) continue;
    if (corners == 0 && reflex == 0 && planned(PlanRound)) continue;
    if (--budget < 0) return false;
    std::vector<std::vector<End>> ends(piece.loops.size());
    for (std::size_t li = 0; li < piece.loops.size(); ++li) CandidateEnds(piece, int(li), ends[li]);
    Choice best;
    if (holes) {
      // Bridge a hole to another loop.
      for (std::size_t h = 1; h < piece.loops.size(); ++h)
        for (End const& a : ends[h])
          for (std::size_t li = 0; li < piece.loops.size(); ++li)
            if (li != h)
              for (End const& b : ends[li]) Consider(piece, a, b, g, size, 0, maxCorners, best);
    } else if (reflex > 0) {
      for (std::size_t i = 0; i < outer.points.size(); ++i) {
        if (!IsReflex(outer, i)) continue;
        End a{0, i, 0.0, outer.points[i]};
        std::vector<End> targets = ends[0];
        as2_Point in = Sub(outer.points[i], outer.points[Prev(outer, i)]);
        as2_Point out = Sub(outer.points[i], outer.points[Next(outer, i)]);
        as2_Point f, b;
        Wedge(piece, a, f, b);
        double half = 0.5 * CcwAngle(f, b);
        as2_Point bisector{f.x * std::cos(half) - f.y * std::sin(half), f.x * std::sin(half) + f.y * std::cos(half)};
        for (as2_Point dir : {in, out, bisector}) {
          End hit;
          if (RayHit(piece, a, dir, g, hit)) targets.push_back(hit);
        }
        for (End const& t : targets) Consider(piece, a, t, g, size, 1, maxCorners, best);
      }
    } else {
      // Too many corners: both pieces need fewer. Too few, or a bridge run
      // both ways: any cut, the pieces' penalties choosing.
      int const need = corners > maxCorners && !pinched ? 2 : 3;
      for (std::size_t i = 0; i < ends[0].size(); ++i)
        for (std::size_t j = i + 1; j < ends[0].size(); ++j)
          Consider(piece, ends[0][i], ends[0][j], g, size, need, maxCorners, best);
    }
    if (!std::isfinite(best.score)) return false;
    cuts_.push_back({best.a.p, best.b.p});
    for (Piece& p : ApplyCut(piece, best.a, best.b)) work.push_back(std::move(p));
  }
  for (Piece const& p : done) pieceCorners_.push_back(Corners(p.loops[0]));
  return true;
}
