#include "sptF_EdgeChains.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "gml_Construct.h"
#include "gsl_Util.h"

namespace {
// The plane tolerance: the geometric resolution, read once.
double PlaneTolerance() {
  static double tolerance = 0.0;
  if (tolerance == 0.0) tolerance = gsl_Util::DistanceResolution();
  return tolerance;
}

gsl_Point StartPoint(gml_CoedgeGI const* c) { return c->StartVertex()->Point(); }
gsl_Point EndPoint(gml_CoedgeGI const* c) { return c->EndVertex()->Point(); }

// The coedge's tangent (along its own sense) at a point of it.
gsl_Vector TangentAt(gml_CoedgeGI const* c, gsl_Point const& p) {
  double t = 0.0;
  c->Edge()->ClosestPoint(p, &t);
  gsl_Vector d = c->Edge()->TangentAt(t);
  return c->Sense() ? d : -d;
}

bool OnPlane(gsl_Point const& p, gsl_Point const& point, gsl_Vector const& normal) {
  double tolerance = PlaneTolerance();
  if (gml_PointPointCoincide(point, p, nullptr)) return true;
  double d = normal.Dot(p - point);
  return d > -tolerance && d < tolerance;
}
}  // namespace

bool sptF_FormEdgeChainOrLoop(int n, gml_CoedgeGI const** coedges, bool loop) {
  if (n == 1) return true;
  if (n < 1 || !coedges) return false;
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[std::size_t(i)] = i;
  gml_VertexGI const* start = coedges[0]->StartVertex();
  gml_VertexGI const* free = coedges[0]->EndVertex();
  int placed = 1;
  // The first unplaced coedge at the free end, swapped into place; false
  // when there is none.
  auto extend = [&]() {
    for (int k = placed; k < n; ++k) {
      gml_CoedgeGI const* c = coedges[order[std::size_t(k)]];
      if (c->StartVertex() != free && c->EndVertex() != free) continue;
      std::swap(order[std::size_t(k)], order[std::size_t(placed)]);
      free = c->StartVertex() == free ? c->EndVertex() : c->StartVertex();
      ++placed;
      return true;
    }
    return false;
  };
  bool done = false, ok = false;
  while (!done && placed < n) {
    if (!extend()) {
      if (loop) return false;
      break;
    }
    if (free == start) {
      ok = placed == n;
      done = true;
    } else if (placed == n) {
      ok = !loop;
      done = true;
    }
  }
  if (!done) {
    // The chain stopped at its free end: go on from the anchor's start.
    std::reverse(order.begin(), order.begin() + placed);
    free = start;
    while (placed < n)
      if (!extend()) return false;
    ok = true;
  }
  if (!ok) return false;
  std::vector<gml_CoedgeGI const*> sorted(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) sorted[std::size_t(k)] = coedges[order[std::size_t(k)]];
  for (int k = 0; k < n; ++k) coedges[k] = sorted[std::size_t(k)];
  return true;
}

void sptF_PathStartFromPlane(gml_CoedgeGI const* path, gsl_Matrix pathTransform, gsl_Point const& point,
                             gsl_Vector const& normal, bool& startOnPlane, bool& endOnPlane) {
  startOnPlane = endOnPlane = false;
  PlaneTolerance();
  if (!path) return;
  startOnPlane = OnPlane(pathTransform.Apply(StartPoint(path)), point, normal);
  endOnPlane = OnPlane(pathTransform.Apply(EndPoint(path)), point, normal);
}

bool sptF_PathRoughlyNormalToPlane(gml_CoedgeGI const* path, gsl_Matrix pathTransform, bool atStart,
                                   gsl_Point const&, gsl_Vector const& normal) {
  if (!path) return false;
  gsl_Point p = atStart ? StartPoint(path) : EndPoint(path);
  gsl_Vector t = pathTransform.Apply(TangentAt(path, p));
  return std::fabs(normal.Dot(t)) > 0.5;
}

bool sptF_PathRoughlyNormalToStraightProfile(gml_CoedgeGI const* path, gsl_Matrix pathTransform, bool atStart,
                                             gsl_Point const& point, gsl_Vector const& direction) {
  if (!path) return false;
  gsl_Point local = atStart ? StartPoint(path) : EndPoint(path);
  gsl_Vector t = pathTransform.Apply(TangentAt(path, local));
  gsl_Point p = pathTransform.Apply(local);
  auto alongTest = [&] { return std::fabs(direction.Dot(t)) < 0.866; };
  if (point.IsEqual(p)) return alongTest();
  gsl_Vector across = direction.Cross((p - point).Normalized());
  if (across.Length() < 0.087) return alongTest();
  return std::fabs(across.Normalized().Dot(t)) > 0.5;
}

bool sptF_ExtrudeRoughlyNormalToProfile(bool straight, gsl_Vector const& extrude, gsl_Vector const& profile) {
  double d = std::fabs(extrude.Dot(profile));
  return straight ? d < 0.866 : d > 0.5;
}

bool sptF_PathStartVertexIsCloserToProfile(gml_CoedgeGI const* path, gsl_Matrix pathTransform, int n,
                                           gml_CoedgeGI const** profile, gsl_Matrix profileTransform) {
  if (!path) return true;
  gsl_Point ends[2] = {pathTransform.Apply(StartPoint(path)), pathTransform.Apply(EndPoint(path))};
  double nearest = 1000000.0;
  bool fromStart = true;
  for (int i = 0; i < n && profile; ++i)
    for (double s : {0.0, 0.5, 1.0}) {
      gml_CoedgeGI const* c = profile[i];
      gsl_Point sample = profileTransform.Apply(c->Edge()->PointAt(gml_CurveParameterFromNorm(c, s)));
      for (int e = 0; e < 2; ++e) {
        double d = (ends[e] - sample).Length();
        if (d < nearest) {
          nearest = d;
          fromStart = e == 0;
        }
      }
    }
  return fromStart;
}
