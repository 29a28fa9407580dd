#include "gml_SurfacePatches.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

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

// The sum of the differences of neighbouring poles along u (rows), or
// along v, which telescopes to that of the last row's and the first's:
// the span's tangent that way on the whole.
gp_Vec StepSum(std::vector<gp_Pnt> const& poles, int rows, int columns, bool alongU) {
  gp_Vec sum(0.0, 0.0, 0.0);
  auto at = [&](int a, int b) { return poles[std::size_t(a * columns + b)].XYZ(); };
  if (alongU)
    for (int b = 0; b < columns; ++b) sum += gp_Vec(at(rows - 1, b) - at(0, b));
  else
    for (int a = 0; a < rows; ++a) sum += gp_Vec(at(a, columns - 1) - at(a, 0));
  return sum;
}

// The poles of a B-spline one way, in homogeneous coordinates (each pole
// times its weight, then the weight): `width` numbers a pole, the poles
// of the other way side by side.
struct Net {
  int degree = 0;
  int width = 0;
  std::vector<double> knots;  // flat, clamped
  std::vector<double> poles;
  int NumPoles() const { return int(poles.size()) / width; }
};

// The last span (index into the flat knots) whose knot is at most t.
int SpanOf(std::vector<double> const& u, int degree, int poles, double t) {
  if (t >= u[std::size_t(poles)]) return poles - 1;
  return std::max(degree, int(std::upper_bound(u.begin(), u.end(), t) - u.begin()) - 1);
}

// Inserts the sorted knots x all in one pass (Boehm's insertion run from
// the last knot back): the curve stays as it was.
void Insert(Net& net, std::vector<double> const& x) {
  if (x.empty()) return;
  std::vector<double> const& u = net.knots;
  int const p = net.degree, w = net.width, n = net.NumPoles() - 1, m = n + p + 1, r = int(x.size()) - 1;
  int const a = SpanOf(u, p, n + 1, x.front()), b = SpanOf(u, p, n + 1, x.back()) + 1;
  std::vector<double> q(std::size_t((n + r + 2) * w)), ubar(std::size_t(m + r + 2));
  auto pole = [w](std::vector<double>& v, int i) { return v.data() + std::size_t(i) * std::size_t(w); };
  std::vector<double>& from = net.poles;
  std::copy(pole(from, 0), pole(from, a - p + 1), pole(q, 0));
  std::copy(pole(from, b - 1), pole(from, n + 1), pole(q, b + r));
  std::copy(u.begin(), u.begin() + a + 1, ubar.begin());
  std::copy(u.begin() + b + p, u.end(), ubar.begin() + b + p + r + 1);
  int i = b + p - 1, k = b + p + r;
  for (int j = r; j >= 0; --j) {
    while (x[std::size_t(j)] <= u[std::size_t(i)] && i > a) {
      std::copy(pole(from, i - p - 1), pole(from, i - p), pole(q, k - p - 1));
      ubar[std::size_t(k)] = u[std::size_t(i)];
      --k;
      --i;
    }
    std::copy(pole(q, k - p), pole(q, k - p + 1), pole(q, k - p - 1));
    for (int l = 1; l <= p; ++l) {
      int const ind = k - p + l;
      double alpha = ubar[std::size_t(k + l)] - x[std::size_t(j)];
      double* to = pole(q, ind - 1);
      double const* next = pole(q, ind);
      if (alpha == 0.0) {
        std::copy(next, next + w, to);
      } else {
        alpha /= ubar[std::size_t(k + l)] - u[std::size_t(i - p + l)];
        for (int c = 0; c < w; ++c) to[c] = alpha * to[c] + (1.0 - alpha) * next[c];
      }
    }
    ubar[std::size_t(k)] = x[std::size_t(j)];
    --k;
  }
  net.poles.swap(q);
  net.knots.swap(ubar);
}

// Knots of full multiplicity at `pieces` even steps of the net's range
// (an existing knot within the kernel's parametric confusion of a step
// stands for it): each span then has poles of its own, which close in on
// it as the spans shrink.
void Refine(Net& net, int pieces) {
  int const p = net.degree;
  double const lo = net.knots[std::size_t(p)], hi = net.knots[net.knots.size() - 1 - std::size_t(p)];
  if (pieces < 2 || !(hi > lo)) return;
  std::vector<double> x;
  for (int i = 1; i < pieces; ++i) {
    double t = lo + (hi - lo) * i / pieces;
    int had = 0;
    for (double k : net.knots)
      if (std::fabs(k - t) <= Precision::PConfusion()) {
        t = k;
        ++had;
      }
    if (had < p) x.insert(x.end(), std::size_t(p - had), t);
  }
  Insert(net, x);
}

// The net the other way: pole j of the result holds pole j of every row.
Net Transposed(Net const& net, int degree, std::vector<double> knots) {
  Net out;
  out.degree = degree;
  out.knots = std::move(knots);
  int const rows = net.NumPoles(), columns = net.width / 4;
  out.width = rows * 4;
  out.poles.resize(net.poles.size());
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      std::copy_n(net.poles.data() + std::size_t((i * columns + j) * 4), 4,
                  out.poles.data() + std::size_t((j * rows + i) * 4));
  return out;
}

std::vector<double> FlatKnots(Geom_BSplineSurface const& s, bool alongU) {
  int const size = alongU ? s.NbUPoles() + s.UDegree() + 1 : s.NbVPoles() + s.VDegree() + 1;
  TColStd_Array1OfReal flat(1, size);
  if (alongU)
    s.UKnotSequence(flat);
  else
    s.VKnotSequence(flat);
  return std::vector<double>(flat.begin(), flat.end());
}

// The first pole (0-based) of each span of a clamped knot sequence.
std::vector<int> SpanStarts(std::vector<double> const& flat, int poles, int degree) {
  std::vector<int> starts;
  for (int k = degree; k < poles; ++k)
    if (flat[std::size_t(k)] < flat[std::size_t(k) + 1]) starts.push_back(k - degree);
  return starts;
}

}  // namespace

gml_SurfacePatches::gml_SurfacePatches(TopoDS_Face const& face, int pieces) {
  faceTolerance_ = BRep_Tool::Tolerance(face);
  try {
    double offset = 0.0;
    if (Handle(Geom_BSplineSurface) s = SplineOf(face, offset)) {
      if (s->IsUPeriodic()) s->SetUNotPeriodic();
      if (s->IsVPeriodic()) s->SetVNotPeriodic();
      int const pu = s->UDegree(), pv = s->VDegree();
      bool const rational = s->IsURational() || s->IsVRational();
      // Refined along u with a pole a row of v, then along v with a pole a
      // column of u.
      Net alongU;
      alongU.degree = pu;
      alongU.width = s->NbVPoles() * 4;
      alongU.knots = FlatKnots(*s, true);
      alongU.poles.reserve(std::size_t(s->NbUPoles() * alongU.width));
      for (int i = 1; i <= s->NbUPoles(); ++i)
        for (int j = 1; j <= s->NbVPoles(); ++j) {
          gp_Pnt const p = s->Pole(i, j);
          double const w = rational ? s->Weight(i, j) : 1.0;
          alongU.poles.insert(alongU.poles.end(), {p.X() * w, p.Y() * w, p.Z() * w, w});
        }
      Refine(alongU, pieces);
      Net net = Transposed(alongU, pv, FlatKnots(*s, false));
      Refine(net, pieces);
      int const nu = alongU.NumPoles(), nv = net.NumPoles();
      std::vector<int> const us = SpanStarts(alongU.knots, nu, pu), vs = SpanStarts(net.knots, nv, pv);
      auto grid = [&](int a, int b) {
        double const* h = net.poles.data() + std::size_t((b * nu + a) * 4);
        return gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
      };
      std::vector<gp_Pnt> poles;
      for (int i : us)
        for (int j : vs) {
          poles.clear();
          for (int a = i; a <= i + pu; ++a)
            for (int b = j; b <= j + pv; ++b) poles.push_back(grid(a, b));
          // Any direction makes a slab that holds the poles; the span's
          // mean tangents across each other make it thin.
          gp_Vec n = StepSum(poles, pu + 1, pv + 1, true).Crossed(StepSum(poles, pu + 1, pv + 1, false));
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

std::shared_ptr<gml_SurfacePatches const> gml_SurfacePatches::Of(TopoDS_Face const& face) {
  struct Slot {
    std::once_flag built;
    std::shared_ptr<gml_SurfacePatches const> patches;
  };
  struct Entry {
    TopoDS_Face face;
    std::shared_ptr<Slot> slot;
  };
  constexpr std::size_t kKept = 256;
  static std::mutex lock;
  static std::vector<Entry> recent;  // newest first
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto at = std::find_if(recent.begin(), recent.end(), [&](Entry const& e) { return e.face.IsEqual(face); });
    if (at != recent.end()) {
      std::rotate(recent.begin(), at, at + 1);
    } else {
      if (recent.size() == kKept) recent.pop_back();
      recent.insert(recent.begin(), Entry{face, std::make_shared<Slot>()});
    }
    slot = recent.front().slot;
  }
  std::call_once(slot->built, [&] { slot->patches = std::make_shared<gml_SurfacePatches const>(face); });
  return slot->patches;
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
