#include "asoF_Solver.h"

#include <cmath>

#include "asoF_SolverGeometry.h"
#include "asoF_Transform.h"
#include "gsl_Util.h"

using namespace asoF_geom;

namespace {
double const Pi = 3.141592653589793;
double const RadiusTolerance = 1e-8;

gsl_Matrix Translate(gsl_Vector const& v) { return gsl_Matrix::Translation(v); }
gsl_Matrix Rotate(gsl_Point const& c, gsl_Vector const& n, double a) { return asoF_AxisRotation(c, n, a); }

// The normal of the plane through three points; false when they are in line.
bool NormalToThreePoints(gsl_Point const& a, gsl_Point const& b, gsl_Point const& c, gsl_Vector& n) {
  n = (b - a).Cross(c - a);
  if (n.Length() < Tolerance() * Tolerance()) return false;
  n = n.Normalized();
  return true;
}

// The turn that brings a onto b about the pivot: about a x b when they
// differ in direction, a half turn about `halfTurnAxis` (any axis at right
// angles to a when it is zero) when opposite, none when the same. False
// when the angle cannot be found.
bool Turn(gsl_Point const& pivot, gsl_Vector const& a, gsl_Vector const& b, gsl_Vector const& halfTurnAxis,
          gsl_Matrix& turn) {
  turn = gsl_Matrix();
  if (!IsParallel(a, b)) {
    gsl_Vector n = a.Cross(b);
    double angle = 0.0;
    if (!AngleBetween(n, a, b, angle)) return false;
    turn = Rotate(pivot, n, angle);
  } else if (a.Dot(b) < 0.0) {
    gsl_Vector axis = halfTurnAxis.Length() > 0.0 ? halfTurnAxis : AnyOrthogonal(a);
    turn = Rotate(pivot, axis, Pi);
  }
  return true;
}

// Turns the first axes of P onto Q's, then the second axes (carried along).
gsl_Matrix Orientation(dtu_DatumCsys const& p, dtu_DatumCsys const& q, gsl_Point const& pivot) {
  gsl_Matrix first;
  if (!Turn(pivot, p.Axis(0), q.Axis(0), gsl_Vector(), first)) return gsl_Matrix();
  gsl_Vector xCarried = first.Apply(p.Axis(0)), yCarried = first.Apply(p.Axis(1));
  gsl_Matrix second;
  if (!Turn(pivot, yCarried, q.Axis(1), xCarried, second)) return first;
  return asoF_Concatenate(first, second);
}

// The angles of the rotation part about x, y and z.
void RotationAngles(gsl_Matrix const& m, double angles[3]) {
  angles[0] = std::atan2(m(2, 1), m(2, 2));
  angles[1] = std::asin(std::max(-1.0, std::min(1.0, -m(2, 0))));
  angles[2] = std::atan2(m(1, 0), m(0, 0));
}

// The axis of the rotation part (zero for no rotation).
gsl_Vector RotationAxis(gsl_Matrix const& m) {
  gsl_Vector axis(m(2, 1) - m(1, 2), m(0, 2) - m(2, 0), m(1, 0) - m(0, 1));
  double trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (axis.Length() > 1e-9 || trace > 3.0 - 1e-9) return axis.Normalized();
  // A half turn: the axis is a column of (M + I) / 2.
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (m(i, i) > m(best, best)) best = i;
  gsl_Vector column(m(0, best) + (best == 0), m(1, best) + (best == 1), m(2, best) + (best == 2));
  return column.Normalized();
}
}  // namespace

bool asoF_IsPerpendicular(gsl_Vector const& a, gsl_Vector const& b) {
  double la = a.Length(), lb = b.Length();
  if (la < Tolerance() || lb < Tolerance()) return false;
  double c = std::max(-1.0, std::min(1.0, a.Dot(b) / (la * lb)));
  return std::fabs(90.0 - std::fabs(std::acos(c)) * 180.0 / Pi) < 0.001;
}

bool asoF_SolvePointCoincidence(asoF_Collector& c, gsl_Point const& p, gsl_Point const& q, gsl_Matrix& m) {
  double t = Tolerance();
  gsl_Vector v = q - p;
  switch (c.GetTranslationalState()) {
    case 3:
      m = Translate(v);
      c.FixTranslation(q);
      return true;
    case 2: {
      // Points that already coincide satisfy the constraint where they are.
      if (v.Length() <= t) {
        c.FixTranslation(q);
        return true;
      }
      if (!asoF_IsPerpendicular(v, c.TransAxis())) return false;
      m = Translate(v);
      c.FixTranslation(q);
      return true;
    }
    case 1: {
      gsl_Point a = c.TransPoint();
      gsl_Vector u = c.TransAxis();
      bool qOnAxis = DistanceToLine(q, a, u) <= t;
      if (IsOn(v, u)) {
        m = Translate(v);
        c.FixTranslation(q);
        if (!qOnAxis) c.FixRotation();
        return true;
      }
      if (c.GetRotationalState() == 0) return false;
      // Free rotation turns about the axis itself.
      gsl_Vector r = c.GetRotationalState() == 1 ? c.RotAxis() : u;
      if (!IsOn(r, u)) return false;
      if (std::fabs(DistanceToLine(p, a, u) - DistanceToLine(q, a, u)) > t) return false;
      gsl_Point pp = ProjectOnLine(p, a, u), qp = ProjectOnLine(q, a, u);
      double angle = 0.0;
      if (!AngleBetween(r, p - pp, q - qp, angle)) return false;
      m = asoF_Concatenate(Translate(qp - pp), Rotate(a, r, angle));
      c.FixTranslation(q);
      if (!qOnAxis) c.FixRotation();
      return true;
    }
    case 0: {
      gsl_Point a = c.TransPoint();
      gsl_Vector ap = p - a, aq = q - a;
      switch (c.GetRotationalState()) {
        case 0:
          return p.Distance(q) <= t;
        case 3: {
          if (std::fabs(ap.Length() - aq.Length()) > t) return false;
          double angle = ap.Length() < t || aq.Length() < t ? 0.0 : ap.Angle(aq);
          gsl_Vector n = ap.Cross(aq);
          if (IsParallel(ap, aq) || n.Length() <= 0.0) {
            if (!NormalToThreePoints(a, p, q, n)) n = AnyOrthogonal(ap.Length() > 0.0 ? ap : gsl_Vector(1, 0, 0));
          }
          m = Rotate(a, n, angle);
          c.AllowRotationAbout(aq.Normalized());
          return true;
        }
        case 1: {
          gsl_Vector r = c.RotAxis();
          gsl_Point pp = ProjectOnLine(p, a, r), qp = ProjectOnLine(q, a, r);
          // The two points must lie equally far from the axis (either way
          // round: a nearer target is no more reachable than a farther one).
          if (pp.Distance(qp) > t || std::fabs(p.Distance(pp) - q.Distance(pp)) > t) return false;
          double angle = 0.0;
          if (!AngleBetween(r, p - pp, q - pp, angle)) return false;
          m = Rotate(a, r, angle);
          c.FixRotation();
          return true;
        }
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

bool asoF_SolveDirectionAlignment(asoF_Collector& c, gsl_Vector const& dRefIn, gsl_Vector const& dIn,
                                  gsl_Point const& p, gsl_Matrix& m) {
  double t = Tolerance();
  gsl_Vector dRef = dRefIn.Normalized(), d = dIn.Normalized();
  int tdof = c.GetTranslationalState();
  switch (c.GetRotationalState()) {
    case 0:
      return SameDirection(d, dRef);
    case 1: {
      gsl_Vector r = c.RotAxis();
      if (!SameDirection(d, dRef)) {
        if (dRef.Dot(r) - d.Dot(r) > t) return false;
        double angle = 0.0;
        if (!AngleBetween(r, d, dRef, angle)) return false;
        gsl_Point pivot = tdof == 0 || tdof == 1 ? c.TransPoint() : p;
        m = Rotate(pivot, r, angle);
      }
      if (!IsParallel(r, dRef)) c.FixRotation();
      return true;
    }
    case 3: {
      gsl_Point pivot = tdof == 0 ? c.TransPoint() : p;
      if (IsParallel(d, dRef)) {
        if (d.Dot(dRef) < 0.0) m = Rotate(pivot, AnyOrthogonal(d), Pi);
      } else {
        gsl_Vector n = d.Cross(dRef);
        double angle = 0.0;
        if (!AngleBetween(n, d, dRef, angle)) return false;
        m = Rotate(pivot, n, angle);
      }
      c.AllowRotationAbout(dRef);
      return true;
    }
    default:
      return false;
  }
}

bool asoF_SolveLineOnLine(asoF_Collector& c, gsl_Vector const& dRefIn, gsl_Vector const& dIn, gsl_Point const& q,
                          gsl_Point const& p, double clearance, gsl_Matrix& m) {
  if (!IsParallel(dIn, dRefIn)) return false;
  double t = Tolerance();
  gsl_Vector dRef = dRefIn.Normalized(), d = dIn.Normalized();
  int tdof = c.GetTranslationalState(), rdof = c.GetRotationalState();
  if (tdof == 3) {
    gsl_Vector v = q - p;
    if (v.Length() >= t && !IsParallel(v, dRef)) {
      gsl_Vector n = dRef.Cross(v.Cross(dRef)).Normalized();
      m = Translate(n * v.Dot(n));
    }
    c.AllowTranslationAlong(dRef, q);
    return true;
  }
  if (tdof == 2) {
    gsl_Vector nrm = c.TransAxis();
    gsl_Vector v = q - p;
    if (asoF_IsPerpendicular(dRef, nrm)) {
      // Lines that already meet need no move across the plane.
      if (v.Length() >= t && !asoF_IsPerpendicular(v, nrm)) return false;
      gsl_Vector w = dRef.Cross(nrm).Normalized();
      m = Translate(w * (v.Dot(w) + clearance));
      c.AllowTranslationAlong(dRef, q);
      return true;
    }
    gsl_Point x;
    if (!LinePlane(q, dRef, p, nrm, x)) return false;
    m = Translate(x - p);
    c.FixTranslation(q);
    return true;
  }
  if (tdof == 1 && rdof == 0) {
    gsl_Point a = c.TransPoint();
    gsl_Vector u = c.TransAxis();
    gsl_Point fixedPoint = q;
    if (std::fabs(clearance) > t) fixedPoint = q + dRef.Cross(gsl_Vector(0, 0, 1)).Normalized() * clearance;
    gsl_Point x;
    if (!LineLine(fixedPoint, dRef, p, u, x)) return false;
    m = Translate(x - p);
    c.FixTranslation(a);
    return true;
  }
  if (tdof == 1 && rdof == 1) {
    gsl_Point b = c.TransPoint();
    gsl_Vector u = c.TransAxis(), r = c.RotAxis();
    gsl_Point x;
    if (LineLine(q, dRef, p, u, x)) {
      m = Translate(x - p);
      c.FixTranslation(b);
      return true;
    }
    if (LineDistance(q, dRef, p, d) <= t) return true;
    gsl_Point x1, x2;
    if (!LinePlane(q, dRef, b, r, x1) || !LinePlane(p, d, b, r, x2)) return false;
    if (std::fabs(b.Distance(x1) - b.Distance(x2)) > RadiusTolerance) return false;
    double angle = 0.0;
    if (!AngleBetween(r, x2 - b, x1 - b, angle)) return false;
    m = Rotate(b, r, angle);
    c.FixRotation();
    return true;
  }
  if (tdof == 0 && rdof == 1) {
    gsl_Point a = c.TransPoint();
    gsl_Vector r = c.RotAxis();
    gsl_Point x1, x2;
    if (!LinePlane(q, dRef, a, r, x1) || !LinePlane(p, d, a, r, x2)) return false;
    double l1 = a.Distance(x1), l2 = a.Distance(x2);
    if (l1 < t && l2 < t) return true;
    if (std::fabs(l1 - l2) > RadiusTolerance) return false;
    double angle = 0.0;
    if (!AngleBetween(r, x2 - a, x1 - a, angle)) return false;
    m = Rotate(a, r, angle);
    c.FixRotation();
    return true;
  }
  if (tdof == 0 && rdof == 0) return DistanceToLine(q, p, d) - clearance <= t;
  return false;
}

bool asoF_SolvePlaneOnPlane(asoF_Collector& c, gsl_Vector const& dRefIn, gsl_Vector const& d, gsl_Point const& q,
                            gsl_Point const& p, double clearance, gsl_Matrix& m) {
  if (!IsParallel(d, dRefIn)) return false;
  double t = Tolerance();
  gsl_Vector dRef = dRefIn.Normalized();
  gsl_Point qc = q + dRef * clearance;
  double offset = std::fabs((p - qc).Dot(dRef));
  switch (c.GetTranslationalState()) {
    case 3:
      m = Translate(dRef * (qc - p).Dot(dRef));
      c.AllowTranslationInPlane(dRef, qc);
      return true;
    case 2: {
      gsl_Vector nrm = c.TransAxis().Normalized();
      // Planes parallel to the plane of motion, in either sense, can only
      // hold already.
      if (IsParallel(dRef, nrm)) return offset <= t;
      gsl_Vector along = dRef - nrm * dRef.Dot(nrm);
      gsl_Point x;
      if (!LinePlane(p, along, qc, dRef, x)) return false;
      m = Translate(x - p);
      c.AllowTranslationAlong(dRef.Cross(nrm).Normalized(), x);
      return true;
    }
    case 1: {
      gsl_Point a = c.TransPoint();
      gsl_Vector u = c.TransAxis();
      if (asoF_IsPerpendicular(u, dRef)) return offset <= t;
      if (offset > t) {
        gsl_Point x;
        if (!LinePlane(p, u, qc, dRef, x)) return false;
        m = Translate(x - p);
      }
      c.FixTranslation(a);
      return true;
    }
    case 0:
      return offset <= t;
    default:
      return false;
  }
}

int asoF_SolveCsysOrientation(asoF_Collector& c, dtu_DatumCsys const& movable, dtu_DatumCsys const& fixed,
                              gsl_Matrix& m) {
  int tdof = c.GetTranslationalState(), rdof = c.GetRotationalState();
  if (rdof == 0) {
    double angles[3];
    RotationAngles(Orientation(movable, fixed, movable.Origin()), angles);
    double tolerance = gsl_Util::AngleResolution();
    return std::fabs(angles[0]) <= tolerance && std::fabs(angles[1]) <= tolerance &&
                   std::fabs(angles[2]) <= tolerance
               ? 1
               : 0;
  }
  if (rdof == 3 && (tdof == 3 || tdof == 0)) {
    m = Orientation(movable, fixed, tdof == 3 ? movable.Origin() : c.TransPoint());
    c.FixRotation();
    return 1;
  }
  if (rdof == 1) {
    gsl_Point pivot = movable.Origin();
    if (tdof == 0) pivot = c.TransPoint();
    if (tdof == 1) pivot = ProjectOnLine(movable.Origin(), c.TransPoint(), c.TransAxis());
    gsl_Matrix turn = Orientation(movable, fixed, pivot);
    if (!IsOn(RotationAxis(turn), c.RotAxis())) return 0;
    m = turn;
    c.FixRotation();
    return 1;
  }
  return 0;
}
