// Seeds along the sweep path of a uniform sweep: the layer positions from
// the nodes seed propagation put on a path chain, or equally spaced on a
// straight segment across a side face, and the approximate path density.
#include <algorithm>
#include <climits>
#include <cmath>

#include "atr_Translate.h"
#include "dns_Density.h"
#include "gml_Construct.h"
#include "gsl_Util.h"
#include "mms_MRUniformSweep2D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

constexpr double kParamTolerance = 0.0001;

double UserSize(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* d = coedge ? dns_GetDensity(coedge) : nullptr;
  return d ? d->UserElemSize() : 0.0;
}

// The number of intervals of the length at the size: the quotient rounded
// half up, at least one; a size that is not a positive number, or a count
// beyond an int, gives one.
int IntervalCount(double length, double size) {
  if (!(size > 0.0) || !std::isfinite(size)) return 1;
  double q = length / size;
  if (!std::isfinite(q) || std::fabs(q) >= double(INT_MAX) - 1.0) return 1;
  double whole = 0.0;
  double fraction = std::modf(q, &whole);
  int n = std::abs(int(whole)) + (fraction >= 0.5 ? 1 : 0);
  return n == 0 ? 1 : n;
}

}  // namespace

int mms_MRUniformSweep2D::LayerCount(double length, double size) { return IntervalCount(length, size); }

double mms_MRUniformSweep2D::SquaredDistance(gsl_Point const& a, gsl_Point const& b) {
  double dx = a.X() - b.X(), dy = a.Y() - b.Y(), dz = a.Z() - b.Z();
  return dx * dx + dy * dy + dz * dz;
}

void mms_MRUniformSweep2D::CreateStraightPathSeeds(gsl_Point const& from, gsl_Point const& to, double size) {
  if (pathDensity_ <= 0) pathDensity_ = IntervalCount(std::sqrt(SquaredDistance(from, to)), size);
  int const n = pathDensity_;
  std::vector<double> xyz(3 * (std::size_t(n) + 1));
  double const step[3] = {(to.X() - from.X()) / n, (to.Y() - from.Y()) / n, (to.Z() - from.Z()) / n};
  double p[3] = {from.X(), from.Y(), from.Z()};
  for (int k = 0; k < n; ++k) {
    for (int a = 0; a < 3; ++a) {
      xyz[3 * std::size_t(k) + std::size_t(a)] = p[a];
      p[a] += step[a];
    }
  }
  xyz[3 * std::size_t(n)] = to.X();
  xyz[3 * std::size_t(n) + 1] = to.Y();
  xyz[3 * std::size_t(n) + 2] = to.Z();
  pathSeedPositions_ = std::move(xyz);
}

double mms_MRUniformSweep2D::PathElementSize(double size1, double size2) const {
  if (dns_GcHasPartSeedProp(cell_)) return dns_GetPartSeeds(cell_);
  return 0.5 * (size1 + size2);
}

void mms_MRUniformSweep2D::CreatePathSeeds(int index) {
  std::size_t const slot = 2 * std::size_t(index);
  msh_PolyCurve const* onSource = slot < endCurves_.size() ? endCurves_[slot].get() : nullptr;
  msh_PolyCurve const* onTarget = slot + 1 < endCurves_.size() ? endCurves_[slot + 1].get() : nullptr;
  if (!onSource || !onTarget || onSource->IsEmpty() || onTarget->IsEmpty() || !sideFaces_ ||
      index >= sideFaces_->NumFaces())
    NEX_THROW(mut_MesException(atr_Translate("mms_MRUniformSweep2D:Error: failed to create seeds along sweep path"),
                               false));
  gml_FaceGI const* face = sideFaces_->Face(index);
  gml_VertexGI const* d = onSource->StartVertex();
  gml_VertexGI const* e = onTarget->StartVertex();
  gsl_Point const from = d->Point();
  gsl_Point to = e->Point();
  if (IsVirtualFace(face)) {
    double best = SquaredDistance(from, to);
    for (int k = 0; k < onTarget->NumCoedges(); ++k) {
      gsl_Point p = onTarget->GetCoedge(k)->Edge()->ClosestPoint(from);
      double s = SquaredDistance(from, p);
      if (s < best) {
        best = s;
        to = p;
      }
    }
  } else {
    gsl_Point const pd = ParamsOf(face, from);
    gsl_Point const pe = ParamsOf(face, to);
    gml_EdgeGI const* first = onSource->GetCoedge(0)->Edge();
    gml_Range r = first->ParamRange();
    gsl_Point const pm = ParamsOf(face, first->PointAt(0.5 * (r.low + r.high)));
    if (gsl_RealEqual(pm.X(), pd.X(), kParamTolerance))
      to = face->PointAt(pe.X(), pd.Y());
    else if (gsl_RealEqual(pm.Y(), pd.Y(), kParamTolerance))
      to = face->PointAt(pd.X(), pe.Y());
    else
      NEX_THROW(mut_MesException(
          atr_Translate("mms_MRUniformSweep2D:Error: failed to create seeds along sweep path"), false));
  }
  double size = PathElementSize(UserSize(onSource->GetCoedge(0)), UserSize(onTarget->GetCoedge(0)));
  CreateStraightPathSeeds(from, to, size);
}

void mms_MRUniformSweep2D::CreatePathSeedsBetweenVertices(gml_VertexGI const* from, gml_VertexGI const* to,
                                                          double size1, double size2) {
  CreateStraightPathSeeds(from->Point(), to->Point(), PathElementSize(size1, size2));
}

void mms_MRUniformSweep2D::CreatePathSeedsBetween(gml_FaceGI const*, gml_VertexGI const* from, gml_VertexGI const* to,
                                                  double size1, double size2) {
  CreatePathSeedsBetweenVertices(from, to, size1, size2);
}

void mms_MRUniformSweep2D::CreatePathSeedsAlongFaceEdges(gml_FaceGI const* face, gml_VertexGI const* from,
                                                         gml_VertexGI const* to) {
  gml_CoedgeGI const* a = gml_GetCoedgeAtVertex(face, from);
  gml_CoedgeGI const* b = gml_GetCoedgeAtVertex(face, to);
  if (a && b) CreatePathSeedsBetween(face, from, to, UserSize(a), UserSize(b));
}

void mms_MRUniformSweep2D::CreateDefaultPathSeeds() {
  if (!targetFaces_ || targetFaces_->NumFaces() == 0) {
    CreatePathSeedsWithoutTarget();
    return;
  }
  FillTargetVertices();
  int const sides = sideFaces_ ? sideFaces_->NumFaces() : 0;
  for (int i = 0; i < sides; ++i) {
    gml_FaceGI const* face = sideFaces_->Face(i);
    // The face's target vertices, in cache order.
    std::vector<int> onFace;
    for (gml_VertexGI const* v : face->Vertices()) {
      auto it = targetVertices_.index.find(v);
      if (it != targetVertices_.index.end()) onFace.push_back(it->second);
    }
    std::sort(onFace.begin(), onFace.end());
    for (int k : onFace) {
      gml_VertexGI const* t = targetVertices_.order[std::size_t(k)];
      if (gml_VertexGI const* w = FindOppositeVertexOnFace(face, t)) {
        CreatePathSeedsAlongFaceEdges(face, w, t);
        return;
      }
    }
  }
  if (sides == 0) return;
  int index = 0;
  for (int i = 0; i < sides; ++i)
    if (!IsVirtualFace(sideFaces_->Face(i))) {
      index = i;
      break;
    }
  CreatePathSeeds(index);
}

void mms_MRUniformSweep2D::SetPathSeedsFromCurve(msh_PolyCurve const* path) {
  if (!path || path->IsEmpty()) return;
  std::vector<double> xyz = path->GetNodesPos();
  pathDensity_ = path->NoOfSeeds() - 1;
  if (xyz.size() < 3) {
    pathSeedPositions_ = std::move(xyz);
    return;
  }
  gsl_Point const start = path->StartVertex()->Point();
  double tol = std::max(0.1 * std::sqrt(SquaredDistance(start, path->EndVertex()->Point())), 0.0001);
  bool firstAtStart = gsl_RealEqual(xyz[0], start.X(), tol) && gsl_RealEqual(xyz[1], start.Y(), tol) &&
                      gsl_RealEqual(xyz[2], start.Z(), tol);
  if (IsSourceVertex(path->StartVertex()) == firstAtStart) {
    pathSeedPositions_ = std::move(xyz);
    return;
  }
  std::size_t const points = xyz.size() / 3;
  std::vector<double> reversed(xyz.size());
  for (std::size_t k = 0; k < points; ++k)
    for (std::size_t a = 0; a < 3; ++a) reversed[3 * k + a] = xyz[3 * (points - 1 - k) + a];
  pathSeedPositions_ = std::move(reversed);
}

int mms_MRUniformSweep2D::GetApproxPathDensity() {
  if (pathDensity_ == 0) {
    CreateDefaultPathSeeds();
    pathSeedPositions_.clear();
    pathSeedPositions_.shrink_to_fit();
  }
  return pathDensity_;
}
