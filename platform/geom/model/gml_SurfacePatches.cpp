#include "gml_SurfacePatches.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Vec.hxx>

namespace {

Handle(Geom_Surface) Untrimmed(Handle(Geom_Surface) s) {
  while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = trimmed->BasisSurface();
  return s;
}

Handle(Geom_BSplineSurface) SplineCopy(Handle(Geom_Surface) const& s) {
  if (auto spline = Handle(Geom_BSplineSurface)::DownCast(s))
    return Handle(Geom_BSplineSurface)::DownCast(spline->Copy());
  if (auto bezier = Handle(Geom_BezierSurface)::DownCast(s)) return GeomConvert::SurfaceToBSplineSurface(bezier);
  return nullptr;
}

// The face's surface (located) as a B-spline of its own, or as a
// B-spline offset by `offset` along its unit normal; null for any other.
Handle(Geom_BSplineSurface) SplineOf(TopoDS_Face const& face, double& offset) {
  offset = 0.0;
  Handle(Geom_Surface) const s = Untrimmed(BRep_Tool::Surface(face));
  if (auto shifted = Handle(Geom_OffsetSurface)::DownCast(s)) {
    offset = shifted->Offset();
    return SplineCopy(Untrimmed(shifted->BasisSurface()));
  }
  return SplineCopy(s);
}

// The cosine of the widest angle from the unit n of the normals of a
// polynomial span with these poles (rows along u), or 0 where it cannot
// be bounded so. The normal is du x dv; du lies in the hull of the pole
// differences along u, dv in that along v, so du x dv in the hull of
// their cross products, which keeps their least component along n and
// their widest part across it.
double NormalConeCosine(std::vector<gp_Pnt> const& poles, int rows, int columns, gp_Vec const& n) {
  double along = std::numeric_limits<double>::max(), across = 0.0;
  auto at = [&](int a, int b) { return gp_Vec(poles[std::size_t(a * columns + b)].XYZ()); };
  for (int a = 0; a + 1 < rows; ++a)
    for (int b = 0; b < columns; ++b) {
      gp_Vec const du = at(a + 1, b) - at(a, b);
      for (int c = 0; c < rows; ++c)
        for (int e = 0; e + 1 < columns; ++e) {
          gp_Vec const w = du.Crossed(at(c, e + 1) - at(c, e));
          double const up = w.Dot(n);
          along = std::min(along, up);
          across = std::max(across, (w - n * up).Magnitude());
        }
    }
  if (!(along > 0.0)) return 0.0;
  return along / std::hypot(along, across);
}

// Knots of full multiplicity at `pieces` even steps of one parameter, the
// surface no longer periodic that way: each span then has poles of its
// own, which close in on it as the spans shrink.
void Refine(Geom_BSplineSurface& s, bool alongU, int pieces) {
  if (alongU && s.IsUPeriodic()) s.SetUNotPeriodic();
  if (!alongU && s.IsVPeriodic()) s.SetVNotPeriodic();
  double u0, u1, v0, v1;
  s.Bounds(u0, u1, v0, v1);
  double const lo = alongU ? u0 : v0, hi = alongU ? u1 : v1;
  if (pieces < 2 || !(hi > lo)) return;
  TColStd_Array1OfReal knots(1, pieces - 1);
  TColStd_Array1OfInteger mults(1, pieces - 1);
  for (int i = 1; i < pieces; ++i) {
    knots(i) = lo + (hi - lo) * i / pieces;
    mults(i) = alongU ? s.UDegree() : s.VDegree();
  }
  if (alongU)
    s.InsertUKnots(knots, mults, Precision::PConfusion(), false);
  else
    s.InsertVKnots(knots, mults, Precision::PConfusion(), false);
}

// The first pole (1-based) of each span of a clamped knot sequence.
std::vector<int> SpanStarts(TColStd_Array1OfReal const& flat, int poles, int degree) {
  std::vector<int> starts;
  for (int k = degree + 1; k <= poles; ++k)
    if (flat(k) < flat(k + 1)) starts.push_back(k - degree);
  return starts;
}

}  // namespace

gml_SurfacePatches::gml_SurfacePatches(TopoDS_Face const& face, int pieces) {
  faceTolerance_ = BRep_Tool::Tolerance(face);
  try {
    double offset = 0.0;
    if (Handle(Geom_BSplineSurface) s = SplineOf(face, offset)) {
      Refine(*s, true, pieces);
      Refine(*s, false, pieces);
      int const nu = s->NbUPoles(), nv = s->NbVPoles(), pu = s->UDegree(), pv = s->VDegree();
      bool const rational = s->IsURational() || s->IsVRational();
      TColStd_Array1OfReal uf(1, nu + pu + 1), vf(1, nv + pv + 1);
      s->UKnotSequence(uf);
      s->VKnotSequence(vf);
      std::vector<int> const us = SpanStarts(uf, nu, pu), vs = SpanStarts(vf, nv, pv);
      std::vector<gp_Pnt> poles;
      for (int i : us)
        for (int j : vs) {
          poles.clear();
          for (int a = i; a <= i + pu; ++a)
            for (int b = j; b <= j + pv; ++b) poles.push_back(s->Pole(a, b));
          // Any direction makes a slab that holds the poles; the middle
          // normal makes it thin.
          gp_Pnt mid;
          gp_Vec du, dv;
          s->D1(0.5 * (uf(i + pu) + uf(i + pu + 1)), 0.5 * (vf(j + pv) + vf(j + pv + 1)), mid, du, dv);
          gp_Vec n = du.Crossed(dv);
          double const length = n.Magnitude();
          n = length > 0.0 ? n / length : gp_Vec(0.0, 0.0, 0.0);
          AddPiece(poles, n);
          if (offset != 0.0) {
            // The offset point is the span's plus offset times a unit
            // normal within the cone round n, or anywhere on the ball.
            double const cosine = rational || length == 0.0 ? 0.0 : NormalConeCosine(poles, pu + 1, pv + 1, n);
            Shift(n, offset, cosine);
          }
        }
    }
  } catch (Standard_Failure const&) {
    boxes_.clear();
    slabs_.clear();
  }
  if (boxes_.empty()) {
    Bnd_Box whole;
    BRepBndLib::Add(face, whole, false);
    gml_BoxTree::Box box;
    if (whole.IsVoid()) {
      // Nothing known: a box that meets everything.
      for (int k = 0; k < 3; ++k) {
        box.lo[k] = -std::numeric_limits<double>::max();
        box.hi[k] = std::numeric_limits<double>::max();
      }
    } else {
      whole.Get(box.lo[0], box.lo[1], box.lo[2], box.hi[0], box.hi[1], box.hi[2]);
    }
    boxes_.push_back(box);
    slabs_.push_back(Slab{{0.0, 0.0, 0.0}, 0.0, 0.0});
    // A plane's face lies on it.
    if (auto plane = Handle(Geom_Plane)::DownCast(Untrimmed(BRep_Tool::Surface(face)))) {
      gp_Dir const n = plane->Axis().Direction();
      double const along = n.XYZ().Dot(plane->Location().XYZ());
      slabs_.back() = Slab{{n.X(), n.Y(), n.Z()}, along, along};
    }
  }
  tree_.Build(boxes_);
}

void gml_SurfacePatches::AddPiece(std::vector<gp_Pnt> const& poles, gp_Vec const& n) {
  gml_BoxTree::Box box;
  for (int k = 0; k < 3; ++k) {
    box.lo[k] = std::numeric_limits<double>::max();
    box.hi[k] = -std::numeric_limits<double>::max();
  }
  Slab slab{{n.X(), n.Y(), n.Z()}, std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (gp_Pnt const& p : poles) {
    for (int k = 0; k < 3; ++k) {
      box.lo[k] = std::min(box.lo[k], p.Coord(k + 1));
      box.hi[k] = std::max(box.hi[k], p.Coord(k + 1));
    }
    double const along = n.X() * p.X() + n.Y() * p.Y() + n.Z() * p.Z();
    slab.lo = std::min(slab.lo, along);
    slab.hi = std::max(slab.hi, along);
  }
  boxes_.push_back(box);
  slabs_.push_back(slab);
}

void gml_SurfacePatches::Shift(gp_Vec const& n, double offset, double cosine) {
  gml_BoxTree::Box& box = boxes_.back();
  Slab& slab = slabs_.back();
  double const d = std::fabs(offset);
  if (cosine > 0.0) {
    // A unit normal within the cone lies within 2 sin(half its angle) of n.
    double const spread = d * std::sqrt(2.0 * (1.0 - cosine));
    for (int k = 0; k < 3; ++k) {
      box.lo[k] += offset * n.Coord(k + 1) - spread;
      box.hi[k] += offset * n.Coord(k + 1) + spread;
    }
    slab.lo += std::min(offset, offset * cosine);
    slab.hi += std::max(offset, offset * cosine);
  } else {
    for (int k = 0; k < 3; ++k) {
      box.lo[k] -= d;
      box.hi[k] += d;
    }
    slab.lo -= d;
    slab.hi += d;
  }
}

bool gml_SurfacePatches::MayMeet(gsl_Point const& a, gsl_Point const& b, double tolerance) const {
  double const t = tolerance + faceTolerance_;
  gml_BoxTree::Box segment;
  for (int k = 0; k < 3; ++k) {
    segment.lo[k] = std::min(a[k], b[k]);
    segment.hi[k] = std::max(a[k], b[k]);
  }
  std::vector<int> near;
  tree_.QueryBox(segment, t, near);
  for (int i : near)
    if (PieceMeets(i, a, b, t)) return true;
  return false;
}

bool gml_SurfacePatches::PieceMeets(int i, gsl_Point const& a, gsl_Point const& b, double t) const {
  // The part of the segment a + s (b - a), s in [0, 1], inside each
  // bound enlarged by t.
  double first = 0.0, last = 1.0;
  auto clip = [&](double start, double step, double lo, double hi) {
    if (step == 0.0) {
      if (start < lo || start > hi) last = -1.0;
      return;
    }
    double s0 = (lo - start) / step, s1 = (hi - start) / step;
    if (s0 > s1) std::swap(s0, s1);
    first = std::max(first, s0);
    last = std::min(last, s1);
  };
  gml_BoxTree::Box const& box = boxes_[std::size_t(i)];
  for (int k = 0; k < 3 && first <= last; ++k) clip(a[k], b[k] - a[k], box.lo[k] - t, box.hi[k] + t);
  Slab const& slab = slabs_[std::size_t(i)];
  double const* n = slab.normal;
  if (first <= last && (n[0] != 0.0 || n[1] != 0.0 || n[2] != 0.0)) {
    double const start = n[0] * a[0] + n[1] * a[1] + n[2] * a[2];
    double const step = n[0] * (b[0] - a[0]) + n[1] * (b[1] - a[1]) + n[2] * (b[2] - a[2]);
    clip(start, step, slab.lo - t, slab.hi + t);
  }
  return first <= last;
}
