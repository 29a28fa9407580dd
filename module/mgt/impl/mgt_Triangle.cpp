#include "mgt_Triangle.h"

#include <algorithm>
#include <cmath>

#include "bme_NodeData.h"
#include "mgt_Utils.h"

namespace {

gsl_Point At(bme_NodeData const& nodes, unsigned n) {
  double const* c = nodes.Coords(int(n));
  return gsl_Point(c[0], c[1], c[2]);
}

gsl_Vector Diff(gsl_Point const& a, gsl_Point const& b) { return gsl_Vector(a.x() - b.x(), a.y() - b.y(), a.z() - b.z()); }
gsl_Point Offset(gsl_Point const& p, gsl_Vector const& v) { return gsl_Point(p.x() + v.x(), p.y() + v.y(), p.z() + v.z()); }

// The point of segment [a, b] closest to p.
gsl_Point ClosestOnSegment(gsl_Point const& a, gsl_Point const& b, gsl_Point const& p) {
  gsl_Vector const d = Diff(b, a);
  double const len2 = d.Dot(d);
  if (len2 <= 0.0) return a;
  double t = Diff(p, a).Dot(d) / len2;
  t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
  return Offset(a, d * t);
}

}  // namespace

mgt_Triangle::mgt_Triangle(bme_NodeData const& nodes, unsigned n1, unsigned n2, unsigned n3, unsigned element) {
  nodes_[0] = n1;
  nodes_[1] = n2;
  nodes_[2] = n3;
  valid_ = true;
  SetElement(element);
  ComputeGeometry(nodes);
}

void mgt_Triangle::Set(bme_NodeData const& nodes, unsigned n1, unsigned n2, unsigned n3) {
  nodes_[0] = n1;
  nodes_[1] = n2;
  nodes_[2] = n3;
  valid_ = true;
  ComputeGeometry(nodes);
}

gsl_Point mgt_Triangle::Corner0(bme_NodeData const& nodes) const { return At(nodes, nodes_[0]); }

void mgt_Triangle::ComputeGeometry(bme_NodeData const& nodes) {
  double const* p0 = nodes.Coords(int(nodes_[0]));
  double const* p1 = nodes.Coords(int(nodes_[1]));
  double const* p2 = nodes.Coords(int(nodes_[2]));
  double const a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  double const b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  edge1_.Set(a[0], a[1], a[2]);
  edge2_.Set(b[0], b[1], b[2]);
  double const n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  double const length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length < 1e-14) {
    normal_.Set(n[0], n[1], n[2]);
    valid_ = false;
    return;
  }
  double const s = 1.0 / length;
  normal_.Set(n[0] * s, n[1] * s, n[2] * s);
  // Inline: a call per axis through the library's symbol table, and its
  // results read back from memory, cost as much as the rest.
  boxMin_.Set(std::min({p0[0], p1[0], p2[0]}), std::min({p0[1], p1[1], p2[1]}), std::min({p0[2], p1[2], p2[2]}));
  boxMax_.Set(std::max({p0[0], p1[0], p2[0]}), std::max({p0[1], p1[1], p2[1]}), std::max({p0[2], p1[2], p2[2]}));
}

void mgt_Triangle::MinMax(double a, double b, double c, double& minimum, double& maximum) {
  minimum = a;
  maximum = a;
  if (b < minimum) minimum = b;
  if (b > maximum) maximum = b;
  if (c < minimum) minimum = c;
  if (c > maximum) maximum = c;
}

double mgt_Triangle::GetSignedDistance(bme_NodeData const& nodes, gsl_Point const& point) const {
  return Diff(point, Corner0(nodes)).Dot(normal_);
}

void mgt_Triangle::ProjectOnPlane(gsl_Point const& point, gsl_Point& out, double d) const {
  out.Set(point.x() - d * normal_.x(), point.y() - d * normal_.y(), point.z() - d * normal_.z());
}

void mgt_Triangle::ProjectPoint(bme_NodeData const& nodes, gsl_Point const& point, gsl_Point& out) const {
  ProjectOnPlane(point, out, GetSignedDistance(nodes, point));
}

bool mgt_Triangle::ContainsProjection(bme_NodeData const& nodes, gsl_Point const& point) const {
  gsl_Vector const w = Diff(point, Corner0(nodes));
  double const uu = edge1_.Dot(edge1_), vv = edge2_.Dot(edge2_), uv = edge1_.Dot(edge2_);
  double const wu = w.Dot(edge1_), wv = w.Dot(edge2_);
  double const d = uv * uv - uu * vv;
  double const s = (uv * wv - vv * wu) / d;
  double const t = (uv * wu - uu * wv) / d;
  return s > -1e-14 && t > -1e-14 && 1.0 - s - t > -1e-14;
}

void mgt_Triangle::IntersectSegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2,
                                    gsl_Point& crossing, bool& coplanar, bool& hit, bool& onEdge) const {
  gsl_Point const p0 = Corner0(nodes);
  gsl_Vector const dir = Diff(end2, end1);
  double const d = dir.Dot(normal_);
  if (-1e-4 < d && d < 1e-4) {
    hit = false;
    if (std::fabs(GetSignedDistance(nodes, end1)) < 1e-5) coplanar = true;
    return;
  }
  double const t = Diff(p0, end1).Dot(normal_) / d;
  if (t < -1e-5 || t > 1.00001) {
    hit = false;
    return;
  }
  crossing = Offset(end1, dir * t);
  hit = ContainsProjection(nodes, crossing);
  if (!hit) return;
  gsl_Point const p1 = Offset(p0, edge1_), p2 = Offset(p0, edge2_);
  gsl_Point const* const sides[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
  for (auto const& side : sides) {
    gsl_StLine const line(*side[0], Diff(*side[1], *side[0]));
    if (line.DistanceTo(crossing) < 1e-5) {
      hit = false;
      onEdge = true;
      return;
    }
  }
}

bool mgt_Triangle::IsCrossedBySegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2,
                                      gsl_Point* crossing) const {
  gsl_Vector const dir = Diff(end2, end1);
  double const d = dir.Dot(normal_);
  if (-1e-5 < d && d < 1e-5) return false;
  double const t = Diff(Corner0(nodes), end1).Dot(normal_) / d;
  if (t < -1e-5 || t > 1.00001) return false;
  gsl_Point const x = Offset(end1, dir * t);
  if (crossing) *crossing = x;
  return ContainsProjection(nodes, x);
}

double mgt_Triangle::GetDistanceToSegment(bme_NodeData const& nodes, gsl_Point const& end1, gsl_Point const& end2,
                                          bool planar, double tolerance, bool testCrossing, gsl_Point* onSegment,
                                          gsl_Point* onTriangle) const {
  double const tol = tolerance <= 2e-14 ? 2e-14 : tolerance;
  gsl_Point p0 = Corner0(nodes);
  if (planar) p0.SetZ(0.0);
  gsl_Point const p1 = Offset(p0, edge1_), p2 = Offset(p0, edge2_);
  gsl_StLine const segment(end1, Diff(end2, end1));
  double best = 100000.0;
  gsl_Point const* const sides[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
  for (auto const& side : sides) {
    gsl_Point a, b;
    double const d = mgt_GetSegmentDistance(segment, gsl_StLine(*side[0], Diff(*side[1], *side[0])), &a, &b);
    if (d < best) {
      best = d;
      if (onSegment) *onSegment = a;
      if (onTriangle) *onTriangle = b;
    }
    if (best < tol) return best;
  }
  auto both = [&](gsl_Point const& p) {
    if (onSegment) *onSegment = p;
    if (onTriangle) *onTriangle = p;
  };
  if (planar) {
    if (ContainsProjection(nodes, end1)) {
      both(end1);
      return 0.0;
    }
    if (ContainsProjection(nodes, end2)) {
      both(end2);
      return 0.0;
    }
    gsl_Point x;
    if (testCrossing && IsCrossedBySegment(nodes, end1, end2, &x)) {
      both(x);
      return 0.0;
    }
    return best;
  }
  for (gsl_Point const* end : {&end1, &end2}) {
    double const d = GetSignedDistance(nodes, *end);
    if (std::fabs(d) >= best) continue;
    gsl_Point foot = *end;
    if (std::fabs(d) > 1e-14) ProjectOnPlane(*end, foot, d);
    if (ContainsProjection(nodes, foot)) best = std::fabs(d);
    if (best < tol) {
      if (onSegment) *onSegment = *end;
      if (onTriangle) *onTriangle = foot;
      return best;
    }
  }
  gsl_Point x;
  if (testCrossing && IsCrossedBySegment(nodes, end1, end2, &x)) {
    both(x);
    return 0.0;
  }
  return best;
}

double mgt_Triangle::GetDistanceToPoint(bme_NodeData const& nodes, gsl_Point const& point, gsl_Point& closest) const {
  gsl_Point const p0 = Corner0(nodes);
  gsl_Point const p1 = Offset(p0, edge1_), p2 = Offset(p0, edge2_);
  if (ContainsProjection(nodes, point)) {
    ProjectPoint(nodes, point, closest);
    return point.Distance(closest);
  }
  gsl_Point const* const sides[3][2] = {{&p0, &p1}, {&p1, &p2}, {&p2, &p0}};
  double best = -1.0;
  for (auto const& side : sides) {
    gsl_Point const c = ClosestOnSegment(*side[0], *side[1], point);
    double const d = point.Distance(c);
    if (best < 0.0 || d < best) {
      best = d;
      closest = c;
    }
  }
  return best;
}

bool mgt_Triangle::BoxOverlapsWithMargin(gsl_Point const& a, gsl_Point const& b, double margin) const {
  for (int i = 0; i < 3; ++i) {
    double const lo = a[i] < b[i] ? a[i] : b[i], hi = a[i] < b[i] ? b[i] : a[i];
    if (!mgt_IntervalsOverlap(lo, hi, boxMin_[i] - margin, boxMax_[i] + margin)) return false;
  }
  return true;
}

double mgt_GetSegmentDistance(gsl_StLine const& la, gsl_StLine const& lb, gsl_Point* onA, gsl_Point* onB) {
  gsl_Point const& a0 = la.Point();
  gsl_Point const& b0 = lb.Point();
  gsl_Vector const u = la.Direction(), v = lb.Direction();
  gsl_Vector const w = Diff(a0, b0);
  double const a = u.Dot(u), b = u.Dot(v), c = v.Dot(v), d = u.Dot(w), e = v.Dot(w);
  double const D = a * c - b * b;
  double sN, sD = D, tN, tD = D;
  if (D < 1e-14) {
    sN = 0.0;
    sD = 1.0;
    tN = e;
    tD = c;
  } else {
    sN = b * e - c * d;
    tN = a * e - b * d;
    if (sN < 0.0) {
      sN = 0.0;
      tN = e;
      tD = c;
    } else if (sN > sD) {
      sN = sD;
      tN = e + b;
      tD = c;
    }
  }
  auto clampS = [&](double value) {
    if (value < 0.0)
      sN = 0.0;
    else if (value > a)
      sN = sD;
    else {
      sN = value;
      sD = a;
    }
  };
  if (tN < 0.0) {
    tN = 0.0;
    clampS(-d);
  } else if (tN > tD) {
    tN = tD;
    clampS(-d + b);
  }
  double const s = std::fabs(sN) < 1e-14 ? 0.0 : sN / sD;
  double const t = std::fabs(tN) < 1e-14 ? 0.0 : tN / tD;
  gsl_Point const pa = Offset(a0, u * s), pb = Offset(b0, v * t);
  if (onA) *onA = pa;
  if (onB) *onB = pb;
  return pa.Distance(pb);
}
