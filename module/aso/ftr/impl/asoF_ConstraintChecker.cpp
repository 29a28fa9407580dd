#include "asoF_ConstraintChecker.h"

#include <cmath>

#include "asoF_Solver.h"
#include "asoF_SolverGeometry.h"

using namespace asoF_geom;

namespace {
gsl_Vector OnAxis(gsl_Vector const& v, gsl_Vector const& axis) {
  if (IsOn(v, axis)) return v;
  gsl_Vector u = axis.Normalized();
  return u * v.Dot(u);
}

gsl_Vector OnPlane(gsl_Vector const& v, gsl_Vector const& normal) {
  gsl_Vector n = normal.Normalized();
  return v - n * v.Dot(n);
}

asoF_TransformData TranslationOnly(gsl_Vector const& t) {
  asoF_TransformData d;
  d.SetTranslation(t);
  return d;
}

asoF_TransformData WithPivot(asoF_TransformData const& in, gsl_Point const& pivot) {
  asoF_TransformData d = in;
  d.SetRotationPoint(pivot);
  return d;
}
}  // namespace

bool asoF_ConstraintChecker::Check(asoF_Collector const& c, asoF_TransformData const& in, asoF_TransformData& out) {
  out = asoF_TransformData();
  double t = Tolerance();
  bool hasT = in.Translation().Length() >= t, hasR = std::fabs(in.Angle()) >= t;
  gsl_Vector axis = c.TransAxis(), rot = c.RotAxis();
  int tdof = c.GetTranslationalState();
  switch (c.GetRotationalState()) {
    case 0:
      switch (tdof) {
        case 0:
          return true;
        case 1:
          if (hasR) return false;
          out = TranslationOnly(OnAxis(in.Translation(), axis));
          return true;
        case 2:
          if (hasR) return false;
          out = TranslationOnly(OnPlane(in.Translation(), axis));
          return true;
        case 3:
          out = TranslationOnly(in.Translation());
          return true;
        default:
          return true;
      }
    case 1:
      switch (tdof) {
        case 0:
          if (hasT || !IsOn(in.RotationAxis(), rot)) return false;
          out = WithPivot(in, c.TransPoint());
          return true;
        case 1:
          if (hasR) {
            if (!IsOn(in.RotationAxis(), rot)) return false;
            out = WithPivot(in, c.TransPoint());
          } else if (hasT) {
            out = TranslationOnly(OnAxis(in.Translation(), axis));
          }
          return true;
        case 2:
          if (hasT) {
            out = TranslationOnly(OnPlane(in.Translation(), axis));
          } else if (hasR) {
            if (!IsOn(in.RotationAxis(), rot)) return false;
            out = in;
          }
          return true;
        case 3:
          if (hasR) {
            if (!IsOn(in.RotationAxis(), rot)) return false;
            out = in;
          } else if (hasT) {
            out = TranslationOnly(in.Translation());
          }
          return true;
        default:
          return true;
      }
    case 3:
      if (tdof == 3) {
        out = in;
        return true;
      }
      if (tdof == 0) {
        if (hasT) return false;
        out = in;
        return true;
      }
      return true;
    default:
      return true;
  }
}

bool asoF_ConstraintChecker::CheckRotation(asoF_Collector const& c, gsl_Point const& point, gsl_Vector const& axis) {
  double t = Tolerance();
  int tdof = c.GetTranslationalState();
  switch (c.GetRotationalState()) {
    case 1: {
      gsl_Vector r = c.RotAxis();
      if (!IsOn(axis, r)) return false;
      if (tdof == 2 || tdof == 3) return true;
      return DistanceToLine(point, c.TransPoint(), r) <= t;
    }
    case 3:
      if (tdof == 0) return point.Distance(c.TransPoint()) <= t;
      return tdof == 3;
    case 0:
    case 2:
      return false;
    default:
      return true;
  }
}

bool asoF_ConstraintChecker::CheckTranslation(asoF_Collector const& c, gsl_Vector const& in, gsl_Vector& out) {
  out = in;
  switch (c.GetTranslationalState()) {
    case 0:
      out = gsl_Vector();
      return false;
    case 1: {
      gsl_Vector axis = c.TransAxis();
      if (IsOn(in, axis)) return true;
      gsl_Vector u = axis.Normalized();
      out = u * in.Dot(u);
      return false;
    }
    case 2: {
      gsl_Vector normal = c.TransAxis();
      if (asoF_IsPerpendicular(in, normal)) return true;
      out = OnPlane(in, normal);
      return false;
    }
    default:
      return true;
  }
}
