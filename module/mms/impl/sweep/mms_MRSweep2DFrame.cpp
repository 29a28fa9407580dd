// The constant sweep of the swept cell region: the source nodes carried
// along one path chain by a right-handed orthonormal frame that moves with
// the chain and turns with the side faces. Every node keeps its frame
// coordinates in every layer; the last layer goes onto the target face.
// A frame is tested before it is normalised, so that no degenerate frame
// turns into coordinates that are not numbers.
#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "dns_Density.h"
#include "gsl_Util.h"
#include "mms_MRSweep2D.h"
#include "msh_NodeProjection.h"
#include "mut_MesException.h"
#include "atr_Translate.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void ThrowNoConstantSweep() {
  NEX_THROW(mut_MesException(atr_Translate("Error: cannot generate a constant sweep mesh"), false));
}

double Determinant(gsl_Vector const& r1, gsl_Vector const& r2, gsl_Vector const& r3) {
  return r1.Dot(r2.Cross(r3));
}

double Determinant(double const m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

bool IsZeroLength(gsl_Vector const& v) { return v.Length() <= gsl_Util::DistanceResolution(); }

// Parameter range, period (0 when not periodic) of a face in u and v.
struct FaceRange {
  gml_Range u, v;
  double uPeriod = 0.0, vPeriod = 0.0;
};
FaceRange RangeOf(gml_FaceGI const* face) {
  FaceRange r;
  face->ParamRange(r.u, r.v);
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()));
  if (s.IsUPeriodic()) r.uPeriod = s.UPeriod();
  if (s.IsVPeriodic()) r.vPeriod = s.VPeriod();
  return r;
}

void ParamsOn(gml_FaceGI const* face, gsl_Point const& p, double& u, double& v) { face->ClosestPoint(p, &u, &v); }

// The chain's point halfway along its length.
gsl_Point ChainMidPoint(msh_PolyCurve const* chain) {
  double total = 0.0;
  for (int k = 0; k < chain->NumCoedges(); ++k) total += chain->GetCoedge(k)->Edge()->Length();
  double left = 0.5 * total;
  for (int k = 0; k < chain->NumCoedges(); ++k) {
    gml_CoedgeGI const* c = chain->GetCoedge(k);
    gml_EdgeGI const* e = c->Edge();
    double const length = e->Length();
    if (left <= length || k + 1 == chain->NumCoedges()) {
      bool const alongEdge = chain->Orientation(k) == c->Sense();
      return e->PointAt(e->ParamAtLength(alongEdge ? left : length - left));
    }
    left -= length;
  }
  return chain->StartPosition();
}

// The unit tangent of the chain at edge parameter t of its coedge k, from
// the source end towards the target.
gsl_Vector PathTangent(msh_PolyCurve const* chain, int k, double t, bool startsOnSource) {
  gml_CoedgeGI const* c = chain->GetCoedge(k);
  gsl_Vector tangent = c->Edge()->TangentAt(t);
  bool const forward = (chain->Orientation(k) == c->Sense()) == startsOnSource;
  return forward ? tangent : -tangent;
}

}  // namespace

std::unique_ptr<msh_NodeData> mms_MRSweep2D::BuildConstantSweepNodes(bme_NodeData const* sourceNodes) {
  mms_SweepFrame frame;
  if (!InitSweepFrame(frame)) return nullptr;
  for (auto& chain : pathChains_)
    if (chain.get() == frame._chain && !chain->HasNodes()) chain->DistributeNodes();
  SetPathSeedsFromCurve(frame._chain);
  int const n = pathDensity_;
  int const N = sourceNodes->NumNodes();
  if (n < 1 || pathSeedPositions_.size() < 3 * (std::size_t(n) + 1)) return nullptr;
  std::vector<double> c1(static_cast<std::size_t>(N)), c2(static_cast<std::size_t>(N)), c3(static_cast<std::size_t>(N));
  ComputeLocalCoordinates(sourceNodes, frame, c1.data(), c2.data(), c3.data());
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(N * (n + 1));
  for (int i = 0; i < N; ++i) {
    double const* p = sourceNodes->Coords(i);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  for (int layer = 1; layer <= n; ++layer) {
    double const* s = &pathSeedPositions_[3 * std::size_t(layer)];
    gsl_Point const X(s[0], s[1], s[2]);
    MoveFrameToLayer(frame, X, layer);
    for (int j = 0; j < N; ++j) {
      std::size_t const k = std::size_t(j);
      gsl_Point const p = X + frame._axis1 * c1[k] + frame._axis2 * c2[k] + frame._axis3 * c3[k];
      nodes->Append(float(p.X()), float(p.Y()), float(p.Z()), 0);
    }
  }
  if (targetFaces_ && targetFaces_->NumFaces() > 0) {
    std::vector<int> last(static_cast<std::size_t>(N));
    for (int j = 0; j < N; ++j) last[std::size_t(j)] = n * N + j;
    msh_ProjectNodesOntoSurface(*nodes, last, TopoDS::Face(targetFaces_->Face(0)->Shape()));
  }
  return nodes;
}

// Set-up.

bool mms_MRSweep2D::InitSweepFrame(mms_SweepFrame& frame) {
  if (!hasSweepPath_ || !sideFaces_ || sideFaces_->NumFaces() == 0) return false;
  bool const ok = sideFaces_->NumFaces() == 1 ? InitFrameOnSingleSideFace(frame) : InitFrameFromPaths(frame);
  if (!ok || !FrameSpans(frame._origin, frame._firstPoint, frame._secondPoint)) return false;
  SetFrameAxes(frame, frame._origin, frame._firstPoint, frame._secondPoint);
  return true;
}

bool mms_MRSweep2D::InitFrameFromPaths(mms_SweepFrame& frame) {
  for (auto const& chain : pathChains_) {
    if (!chain || chain->IsEmpty()) continue;
    gml_CoedgeGI const* c = chain->GetCoedge(0);
    gml_FaceGI const* first = c->Face();
    gml_FaceGI const* second = FaceAcross(c);
    if (!second) second = first;
    // The frame runs across a curved face first; a planar face is placed
    // by its own rule.
    if (first->IsPlanar() && !second->IsPlanar()) std::swap(first, second);
    if (InitFrameOnFaces(frame, first, second, chain.get(), IsSourceVertex(chain->StartVertex()))) return true;
  }
  return false;
}

bool mms_MRSweep2D::InitFrameOnSingleSideFace(mms_SweepFrame& frame) {
  msh_PolyCurve const* chain = pathChains_.empty() ? nullptr : pathChains_[0].get();
  if (!chain || chain->IsEmpty()) return false;
  gml_FaceGI const* face = sideFaces_->Face(0);
  frame._chain = chain;
  frame._startsOnSource = IsSourceVertex(chain->StartVertex());
  frame._firstFace = face;
  frame._secondFace = face;
  bool alongV = true;
  if (!GetPathParamDirection(face, chain, alongV)) return false;
  frame._firstAlongV = frame._secondAlongV = alongV;
  frame._origin = (frame._startsOnSource ? chain->StartVertex() : chain->EndVertex())->Point();
  double ua = 0.0, va = 0.0;
  ParamsOn(face, frame._origin, ua, va);
  FaceRange const r = RangeOf(face);
  auto ahead = [](double a, double from, double to, double w) { return a + w > to ? from + w - (to - a) : a + w; };
  auto behind = [](double a, double from, double to, double w) { return a - w < from ? a - from + (to - w) : a - w; };
  frame._firstOffsetU = frame._firstOffsetV = frame._secondOffsetU = frame._secondOffsetV = 0.0;
  if (alongV) {
    double const w = r.u.Length() / 3.0;
    frame._firstOffsetU = ahead(ua, r.u.low, r.u.high, w) - ua;
    frame._secondOffsetU = behind(ua, r.u.low, r.u.high, w) - ua;
  } else {
    double const w = r.v.Length() / 3.0;
    frame._firstOffsetV = ahead(va, r.v.low, r.v.high, w) - va;
    frame._secondOffsetV = behind(va, r.v.low, r.v.high, w) - va;
  }
  frame._firstPoint = face->PointAt(ua + frame._firstOffsetU, va + frame._firstOffsetV);
  frame._secondPoint = face->PointAt(ua + frame._secondOffsetU, va + frame._secondOffsetV);
  return true;
}

bool mms_MRSweep2D::InitFrameOnFaces(mms_SweepFrame& frame, gml_FaceGI const* first, gml_FaceGI const* second,
                                     msh_PolyCurve const* chain, bool startsOnSource) {
  if (first == second) return InitFrameOnSingleSideFace(frame);
  frame._startsOnSource = startsOnSource;
  frame._firstFace = first;
  frame._secondFace = second;
  frame._chain = chain;
  bool alongV = true;
  frame._firstAlongV = GetPathParamDirection(first, chain, alongV) ? alongV : true;
  frame._origin = (startsOnSource ? chain->StartVertex() : chain->EndVertex())->Point();
  bool const twoSides = sideFaces_ && sideFaces_->NumFaces() == 2;
  bool const planar = second->IsPlanar();
  auto firstPoint = [&](bool toFarEnd) {
    GetAcrossPoint(first, frame._firstAlongV, frame._origin, frame._firstPoint, frame._firstOffsetU,
                   frame._firstOffsetV, toFarEnd);
  };
  // The second point; false when a planar second face has no partner path
  // or the first point gives no direction.
  auto secondPoint = [&]() {
    if (planar) {
      if (IsZeroLength(frame._firstPoint - frame._origin)) return false;
      return InitFrameOnPlanarFace(frame);
    }
    bool v = true;
    frame._secondAlongV = GetPathParamDirection(second, chain, v) ? v : true;
    GetAcrossPoint(second, frame._secondAlongV, frame._origin, frame._secondPoint, frame._secondOffsetU,
                   frame._secondOffsetV, !twoSides);
    return true;
  };
  firstPoint(!(planar && twoSides));
  bool const placed = secondPoint();
  if (!placed && !planar) return false;
  if (placed && FrameSpans(frame._origin, frame._firstPoint, frame._secondPoint)) return true;
  // Once more with the first point half a range across.
  firstPoint(false);
  if (planar && !secondPoint()) return false;
  return FrameSpans(frame._origin, frame._firstPoint, frame._secondPoint);
}

bool mms_MRSweep2D::InitFrameOnPlanarFace(mms_SweepFrame& frame) {
  gsl_Point point;
  if (!FindOppositePathPoint(frame._secondFace, frame._chain, point)) return false;
  frame._secondPoint = point;
  msh_PolyCurve const* chain = frame._chain;
  int const k = frame._startsOnSource ? 0 : chain->NumCoedges() - 1;
  double t = 0.0;
  chain->GetCoedge(k)->Edge()->ClosestPoint(frame._origin, &t);
  gsl_Vector const tangent = PathTangent(chain, k, t, frame._startsOnSource);
  gsl_Vector const w = frame._firstPoint - frame._origin;
  gsl_Vector const n = tangent.Cross(w);
  if (IsZeroLength(w) || IsZeroLength(n)) ThrowNoConstantSweep();
  gsl_Vector const t1 = tangent.Normalized(), w1 = w.Normalized(), n1 = n.Normalized();
  double const det = Determinant(t1, w1, n1);
  if (gsl_RealEqual(det, 1e-18, 1e-8)) ThrowNoConstantSweep();
  gsl_Vector const d = frame._secondPoint - frame._origin;
  // Cramer's rule on d = a t + b w + c n.
  frame._secondLocal[0] = Determinant(d, w1, n1) / det;
  frame._secondLocal[1] = Determinant(t1, d, n1) / det;
  frame._secondLocal[2] = Determinant(t1, w1, d) / det;
  return true;
}

msh_PolyCurve const* mms_MRSweep2D::FindPartnerChain(mms_SweepFrame const& frame, gml_FaceGI const* face) const {
  msh_PolyCurve const* chain = frame._chain;
  if (!chain || chain->IsEmpty()) return nullptr;
  gml_EdgeGI const* firstEdge = chain->GetCoedge(0)->Edge();
  gml_EdgeGI const* lastEdge = chain->GetCoedge(chain->NumCoedges() - 1)->Edge();
  for (auto const& slot : pathChains_) {
    if (!slot || slot.get() == chain || slot->IsEmpty()) continue;
    gml_CoedgeGI const* c = slot->GetCoedge(0);
    if (c->Edge() != firstEdge && c->Edge() != lastEdge && c->Face() == face) return slot.get();
  }
  return nullptr;
}

bool mms_MRSweep2D::FindOppositePathPoint(gml_FaceGI const* face, msh_PolyCurve const* chain, gsl_Point& point) {
  mms_SweepFrame probe;
  probe._chain = chain;
  msh_PolyCurve const* partner = FindPartnerChain(probe, face);
  if (!partner) return false;
  point = (IsSourceVertex(partner->StartVertex()) ? partner->StartVertex() : partner->EndVertex())->Point();
  return true;
}

bool mms_MRSweep2D::GetPathParamDirection(gml_FaceGI const* face, msh_PolyCurve const* chain, bool& alongV) const {
  if (!face || !chain || chain->IsEmpty()) return false;
  FaceRange const r = RangeOf(face);
  double const wu = r.u.Length(), wv = r.v.Length();
  double const tolU = std::max(wu / 100.0, 0.0001), tolV = std::max(wv / 100.0, 0.0001);
  double us = 0.0, vs = 0.0, um = 0.0, vm = 0.0;
  ParamsOn(face, chain->StartVertex()->Point(), us, vs);
  ParamsOn(face, ChainMidPoint(chain), um, vm);
  auto constant = [](double d, double period, double width, double tol) {
    d = std::fabs(d);
    if (gsl_RealEqual(d, 0.0, tol)) return true;
    return period > 0.0 ? gsl_RealEqual(d, period, tol) : gsl_RealEqual(d, width, tol);
  };
  if (constant(us - um, r.uPeriod, wu, tolU)) {
    alongV = true;
    return true;
  }
  if (constant(vs - vm, r.vPeriod, wv, tolV)) {
    alongV = false;
    return true;
  }
  return false;
}

void mms_MRSweep2D::GetAcrossPoint(gml_FaceGI const* face, bool alongV, gsl_Point const& origin, gsl_Point& point,
                                   double& du, double& dv, bool toFarEnd) const {
  double ua = 0.0, va = 0.0;
  ParamsOn(face, origin, ua, va);
  FaceRange const r = RangeOf(face);
  auto across = [toFarEnd](double a, gml_Range const& range, double period) {
    if (toFarEnd) {
      double d1 = std::fabs(a - range.low), d2 = std::fabs(range.high - a);
      double const tol = std::max(range.Length() / 100.0, 0.0001);
      if (period > 0.0) {
        if (gsl_RealEqual(d1, period, tol))
          d1 = 0.0;
        else if (gsl_RealEqual(d2, period, tol))
          d2 = 0.0;
      }
      return d2 < d1 ? range.low : range.high;
    }
    double const h = 0.5 * range.Length();
    return a + h > range.high ? range.low + h - (range.high - a) : a + h;
  };
  double u = ua, v = va;
  if (alongV)
    u = across(ua, r.u, r.uPeriod);
  else
    v = across(va, r.v, r.vPeriod);
  point = face->PointAt(u, v);
  du = u - ua;
  dv = v - va;
}

// The frame.

bool mms_MRSweep2D::FrameSpans(gsl_Point const& origin, gsl_Point const& a, gsl_Point const& b) {
  gsl_Vector const da = a - origin, db = b - origin;
  if (IsZeroLength(da) || IsZeroLength(db)) return false;
  gsl_Vector const cross = da.Normalized().Cross(db.Normalized());
  return !gsl_RealEqual(cross.Length(), 0.0, 1e-6);
}

void mms_MRSweep2D::SetFrameAxes(mms_SweepFrame& frame, gsl_Point const& origin, gsl_Point const& a,
                                 gsl_Point const& b) {
  gsl_Vector const e1 = a - origin;
  gsl_Vector const e3 = e1.Cross(b - origin);
  gsl_Vector const e2 = e3.Cross(e1);
  frame._axis1 = e1.Normalized();
  frame._axis2 = e2.Normalized();
  frame._axis3 = e3.Normalized();
}

void mms_MRSweep2D::GetFrameMatrix(mms_SweepFrame const& frame, double matrix[9]) {
  gsl_Vector const* rows[3] = {&frame._axis1, &frame._axis2, &frame._axis3};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix[3 * r + c] = (*rows[r])[c];
}

void mms_MRSweep2D::SolveFrameCoordinates(mms_SweepFrame const& frame, double const matrix[9], double det, double x,
                                          double y, double z, double& c1, double& c2, double& c3) {
  double const v[3] = {x - frame._origin.X(), y - frame._origin.Y(), z - frame._origin.Z()};
  double* out[3] = {&c1, &c2, &c3};
  for (int k = 0; k < 3; ++k) {
    double m[9];
    for (int i = 0; i < 9; ++i) m[i] = matrix[i];
    for (int c = 0; c < 3; ++c) m[3 * k + c] = v[c];
    *out[k] = Determinant(m) / det;
  }
}

void mms_MRSweep2D::ComputeLocalCoordinates(bme_NodeData const* nodes, mms_SweepFrame& frame, double* c1, double* c2,
                                            double* c3) {
  double m[9];
  GetFrameMatrix(frame, m);
  double const det = Determinant(m);
  if (!std::isfinite(det) || gsl_RealEqual(det, 1e-12, 1e-8)) ThrowNoConstantSweep();
  for (int i = 0; i < nodes->NumNodes(); ++i) {
    double const* p = nodes->Coords(i);
    SolveFrameCoordinates(frame, m, det, p[0], p[1], p[2], c1[i], c2[i], c3[i]);
  }
}

// Moving it.

void mms_MRSweep2D::MoveFrameToLayer(mms_SweepFrame& frame, gsl_Point const& pathPoint, int layer) {
  double u = 0.0, v = 0.0;
  ParamsOn(frame._firstFace, pathPoint, u, v);
  gsl_Point const q = frame._firstFace->PointAt(u + frame._firstOffsetU, v + frame._firstOffsetV);
  gsl_Point r;
  if (frame._secondFace->IsPlanar()) {
    PlaceOnPlanarFace(frame, pathPoint, q, r, layer);
  } else {
    double u2 = u, v2 = v;
    if (frame._secondFace != frame._firstFace) ParamsOn(frame._secondFace, pathPoint, u2, v2);
    r = frame._secondFace->PointAt(u2 + frame._secondOffsetU, v2 + frame._secondOffsetV);
  }
  if (!FrameSpans(pathPoint, q, r)) ThrowNoConstantSweep();
  SetFrameAxes(frame, pathPoint, q, r);
}

void mms_MRSweep2D::PlaceOnPlanarFace(mms_SweepFrame& frame, gsl_Point const& pathPoint, gsl_Point const& firstPoint,
                                      gsl_Point& result, int layer) {
  double param = 0.0;
  gml_CoedgeGI const* coedge = GetPathCoedgeAtLayer(frame._chain, pathPoint, layer, param);
  int k = 0;
  if (!coedge || !frame._chain->Member(coedge, &k)) ThrowNoConstantSweep();
  gsl_Vector const tangent = PathTangent(frame._chain, k, param, frame._startsOnSource);
  gsl_Vector const w = firstPoint - pathPoint;
  gsl_Vector const n = tangent.Cross(w);
  if (IsZeroLength(w) || IsZeroLength(n)) ThrowNoConstantSweep();
  double const* local = frame._secondLocal;
  gsl_Point const carried =
      pathPoint + tangent.Normalized() * local[0] + w.Normalized() * local[1] + n.Normalized() * local[2];
  gsl_Point const translated = pathPoint + (frame._secondPoint - frame._origin);
  result = carried;
  msh_PolyCurve const* partner = FindPartnerChain(frame, frame._secondFace);
  if (!partner) return;
  double toCarried = 1e12, toTranslated = 1e12;
  for (int i = 0; i < partner->NumCoedges(); ++i) {
    gml_EdgeGI const* e = partner->GetCoedge(i)->Edge();
    toCarried = std::min(toCarried, e->DistanceTo(carried));
    toTranslated = std::min(toTranslated, e->DistanceTo(translated));
  }
  if (toTranslated < 0.01 * toCarried) result = translated;
}

gml_CoedgeGI const* mms_MRSweep2D::GetPathCoedgeAtLayer(msh_PolyCurve const* chain, gsl_Point const& point, int layer,
                                                        double& param) {
  if (!chain || chain->IsEmpty()) return nullptr;
  gml_CoedgeGI const* found = nullptr;
  int const count = chain->NumCoedges();
  if (count == 1) {
    found = chain->GetCoedge(0);
  } else {
    bool const fromStart = IsSourceVertex(chain->StartVertex());
    int sum = 0;
    for (int step = 0; step < count && !found; ++step) {
      gml_CoedgeGI const* c = chain->GetCoedge(fromStart ? step : count - 1 - step);
      dns_EdgeDensity const* density = dns_GetDensity(c);
      sum += density ? density->IntproNumElem() : 0;
      if (sum >= layer) found = c;
    }
    if (!found) found = chain->GetCoedge(fromStart ? count - 1 : 0);
  }
  found->Edge()->ClosestPoint(point, &param);
  return found;
}
