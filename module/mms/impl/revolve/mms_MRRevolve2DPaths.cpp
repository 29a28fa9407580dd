// Paths, end curves and path seeds of a revolved cell: every layer sits at
// one angle about the axis, and the seeds give those angles, made by
// turning a point of a side face about the axis.
#include <cmath>

#include "atr_Translate.h"
#include "dns_Density.h"
#include "gml_Construct.h"
#include "gml_StrLine.h"
#include "gsl_Util.h"
#include "mms_MRRevolve1DSide.h"
#include "mms_MRRevolve2D.h"
#include "mut_FaceSides.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

constexpr double kTol = 0.0001;
constexpr double kPi = 3.14159265358979323846;

[[noreturn]] void Fail(char const* message) { NEX_THROW(mut_MesException(atr_Translate(message), false)); }

char const* const kUnsupported = "mms_MRRevolve2D:Error: unsupported geometry";
char const* const kNoSeeds = "mms_MRRevolve2D:Error: failed to create seeds along sweep path";

double UserSize(gml_CoedgeGI const* coedge) {
  dns_EdgeDensity const* d = coedge ? dns_GetDensity(coedge) : nullptr;
  return d ? d->UserElemSize() : 0.0;
}

void Push(std::vector<double>& xyz, gsl_Point const& p) {
  xyz.push_back(p.X());
  xyz.push_back(p.Y());
  xyz.push_back(p.Z());
}

// n + 1 seeds: the start, then the start turned k steps about the axis
// through the foot and put on the face, then the last.
std::vector<double> TurnedSeeds(gml_FaceGI const* face, gsl_Point const& start, gsl_Point const& last,
                                gsl_Point const& foot, gsl_Vector const& axis, double radians, int n) {
  gsl_Matrix const step = gsl_Matrix::Rotation(foot, axis, radians);
  std::vector<double> xyz;
  xyz.reserve(3 * (std::size_t(n) + 1));
  Push(xyz, start);
  gsl_Point p = start;
  for (int k = 1; k < n; ++k) {
    p = step.Apply(p);
    Push(xyz, face->ClosestPoint(p));
  }
  Push(xyz, last);
  return xyz;
}

gsl_Point MiddleOf(gml_CoedgeGI const* coedge) {
  gml_Range const r = coedge->Edge()->ParamRange();
  return coedge->Edge()->PointAt(0.5 * (r.low + r.high));
}

// The point halfway along the curve: from its nodes when they can be
// placed, else by arc length along its edges.
gsl_Point HalfwayAlong(msh_PolyCurve& curve) {
  if (curve.DistributeNodes() && curve.NumNodes() > 1) {
    std::vector<double> const& t = curve.NodeParams();
    for (int k = 1; k < curve.NumNodes(); ++k) {
      if (t[std::size_t(k)] < 0.5) continue;
      double const span = t[std::size_t(k)] - t[std::size_t(k) - 1];
      double const w = span > 0.0 ? (0.5 - t[std::size_t(k) - 1]) / span : 0.0;
      gsl_Point const a = curve.NodePosition(k - 1), b = curve.NodePosition(k);
      return a + (b - a) * w;
    }
    return curve.EndPosition();
  }
  double remaining = 0.5 * curve.Length();
  for (int i = 0; i < curve.NumCoedges(); ++i) {
    gml_EdgeGI const* e = curve.GetCoedge(i)->Edge();
    double const length = e->Length();
    if (remaining > length && i + 1 < curve.NumCoedges()) {
      remaining -= length;
      continue;
    }
    bool const alongEdge = curve.Forward(i) == curve.GetCoedge(i)->Sense();
    return e->PointAt(e->ParamAtLength(alongEdge ? remaining : length - remaining));
  }
  return curve.StartPosition();
}

// Restores the path seeds and density unless told the new ones stand.
class SeedGuard {
public:
  SeedGuard(std::vector<double>& seeds, int& density)
      : seeds_(seeds), density_(density), saved_(seeds), count_(density) {}
  ~SeedGuard() {
    if (keep_) return;
    seeds_ = std::move(saved_);
    density_ = count_;
  }
  void Keep() { keep_ = true; }

private:
  std::vector<double>& seeds_;
  int& density_;
  std::vector<double> saved_;
  int count_;
  bool keep_ = false;
};

}  // namespace

// ---- paths and end curves

bool mms_MRRevolve2D::ClassifyPathCurve(msh_PolyCurve const* curve, bool& fromSource) {
  if (!curve || curve->IsEmpty()) return false;
  gml_VertexGI const* s = curve->StartVertex();
  gml_VertexGI const* e = curve->EndVertex();
  if (IsSourceVertex(s)) {
    fromSource = true;
    return IsTargetVertex(e) && !IsSourceVertex(e);
  }
  if (IsTargetVertex(s)) {
    fromSource = false;
    return IsSourceVertex(e);
  }
  return false;
}

bool mms_MRRevolve2D::IsSideOnEndFace(gml_CoedgeGI const* coedge, bool& onSource) {
  if (!coedge) return false;
  std::size_t steps = coedge->Edge()->Coedges().size() + 1;
  gml_CoedgeGI const* c = coedge;
  do {
    gml_FaceGI const* f = c->Face();
    if (IsFaceSource(f)) {
      onSource = true;
      return true;
    }
    if (IsFaceTarget(f)) {
      onSource = false;
      return true;
    }
    c = c->Partner();
  } while (c && c != coedge && --steps > 0);
  return false;
}

void mms_MRRevolve2D::CompleteSweepPath(msh_PolyCurve* curve, int slot) {
  if (!curve || curve->NumCoedges() < 2 || slot < 0) return;
  int const n = curve->NumCoedges();
  auto touches = [&](int i) {
    gml_CoedgeGI const* c = curve->GetCoedge(i);
    return IsOnAxis(c->StartVertex()->Point()) || IsOnAxis(c->EndVertex()->Point());
  };
  int split = 0;
  while (split < n && !touches(split)) ++split;
  if (split >= n - 1) return;  // no coedge reaches the axis, or only the last
  auto first = std::make_unique<msh_PolyCurve>();
  auto second = std::make_unique<msh_PolyCurve>();
  for (int i = 0; i < n; ++i) (i <= split ? *first : *second).Append(curve->GetCoedge(i), curve->Forward(i));
  bool onSource = false;
  if (!IsSideOnEndFace(first->GetCoedge(0), onSource)) return;
  std::size_t const s = std::size_t(slot);
  if (endCurves_.size() < s + 2) endCurves_.resize(s + 2);
  // The given curve is one of the face's slots; it goes with the new parts.
  for (std::size_t i : {s, s + 1})
    if (endCurves_[i].get() == curve) endCurves_[i].reset();
  endCurves_[onSource ? s : s + 1] = std::move(first);
  endCurves_[onSource ? s + 1 : s] = std::move(second);
}

bool mms_MRRevolve2D::SetEndCurvesOfThreeSidedFace(int index, std::vector<gml_CoedgeList> const& sides) {
  if (sides.size() != 3 || index < 0) return false;
  std::size_t const slot = 2 * std::size_t(index);
  if (endCurves_.size() < slot + 2) endCurves_.resize(slot + 2);
  int placed = 0;
  for (gml_CoedgeList const& side : sides) {
    bool onSource = false;
    if (side.Length() == 0 || !IsSideOnEndFace(side.GetCoedge(0), onSource)) continue;
    endCurves_[slot + (onSource ? 0 : 1)] = std::make_unique<msh_PolyCurve>(side);
    if (++placed == 2) return true;
  }
  return false;
}

bool mms_MRRevolve2D::SetSweepPathsOnFace(gml_FaceGI const* face, int index) {
  std::vector<gml_CoedgeList> const sides = mut_GetFaceSidesSameCurve(face);
  if (sides.size() < 2 || sides.size() > 4 || index < 0) return false;
  std::size_t const slot = 2 * std::size_t(index);
  if (pathChains_.size() < slot + 2) pathChains_.resize(slot + 2);
  if (pathChainSenses_.size() < slot + 2) pathChainSenses_.resize(slot + 2, false);
  int accepted = 0;
  for (gml_CoedgeList const& side : sides) {
    auto curve = std::make_unique<msh_PolyCurve>(side);
    bool fromSource = false;
    if (!ClassifyPathCurve(curve.get(), fromSource)) continue;
    if (accepted == 2) return false;
    pathChains_[slot + std::size_t(accepted)] = std::move(curve);
    pathChainSenses_[slot + std::size_t(accepted)] = fromSource;
    ++accepted;
  }
  return accepted > 0;
}

// ---- path seeds

void mms_MRRevolve2D::RevolvePathSeeds(gml_FaceGI const* face, gsl_Point const& start, gsl_Point const& end,
                                       gml_CoedgeGI const* coedge, double size) {
  if (!face || !coedge || !axisDirection_ || !axisPoint_) Fail(kNoSeeds);
  if (pathDensity_ <= 0) {
    double const r = gml_GetDistanceToStrLine(start, *axisPoint_, *axisDirection_);
    pathDensity_ = LayerCount(r * 2.0 * kPi * angle_ / 360.0, size);
  }
  gml_EdgeGI const* edge = coedge->Edge();
  double t = 0.0;
  edge->ClosestPoint(start, &t);
  gsl_Vector const tangent = coedge->Sense() ? edge->TangentAt(t) : -edge->TangentAt(t);
  gsl_Vector const q = face->NormalAtPoint(start).Cross(tangent);
  gsl_Vector const w = (start - *axisPoint_).Cross(q);
  if (axisDirection_->Dot(w) < 0.0) axisDirection_ = std::make_unique<gsl_Vector>(-*axisDirection_);
  int const n = pathDensity_;
  gsl_Point const foot = gml_ProjectPointOntoStrLine(start, *axisPoint_, *axisDirection_);
  pathSeedPositions_ =
      TurnedSeeds(face, start, fullRevolution_ ? start : end, foot, *axisDirection_, angle_ * kPi / 180.0 / n, n);
}

void mms_MRRevolve2D::RevolveFullCircle(gml_FaceGI const* face, gsl_Point const& p, double size) {
  gsl_Point const foot = gml_ProjectPointOntoStrLine(p, *axisPoint_, *axisDirection_);
  // A density that seed propagation set stays.
  if (pathDensity_ <= 0) pathDensity_ = LayerCount(2.0 * kPi * p.Distance(foot), size);
  int const n = pathDensity_;
  pathSeedPositions_ = TurnedSeeds(face, p, p, foot, *axisDirection_, 2.0 * kPi / n, n);
}

void mms_MRRevolve2D::CreatePathSeeds(int index) {
  std::size_t const slot = 2 * std::size_t(index);
  msh_PolyCurve* onSource = index >= 0 && slot < endCurves_.size() ? endCurves_[slot].get() : nullptr;
  msh_PolyCurve* onTarget = index >= 0 && slot + 1 < endCurves_.size() ? endCurves_[slot + 1].get() : nullptr;
  if (!onSource || !onTarget || onSource->IsEmpty() || onTarget->IsEmpty() || !sideFaces_ ||
      index >= sideFaces_->NumFaces() || !axisDirection_ || !axisPoint_)
    Fail(kNoSeeds);
  SeedGuard guard(pathSeedPositions_, pathDensity_);
  int const preset = pathDensity_;
  gml_FaceGI const* face = sideFaces_->Face(index);
  gml_VertexGI const* s = onSource->StartVertex();
  gml_CoedgeGI const* t = onSource->GetCoedge(0);
  gml_VertexGI const* u = onTarget->StartVertex();
  double const size = PathElementSize(UserSize(t), UserSize(onTarget->GetCoedge(0)));
  if (!IsOnAxis(s->Point())) mms_MRUniformSweep2D::CreatePathSeeds(index);
  if (!fullRevolution_ && (s == u || s == onTarget->EndVertex())) {
    RevolvePathSeeds(face, HalfwayAlong(*onSource), HalfwayAlong(*onTarget), t, size);
    guard.Keep();
    return;
  }
  gsl_Point const P = MiddleOf(t);
  gsl_Point const pp = ParamsOf(face, P), sp = ParamsOf(face, s->Point());
  if (fullRevolution_) {
    if (face->SurfaceKind() != gml_SphereSurface) Fail(kUnsupported);
    // The straight seeding's count is no layer count of a closed turn.
    pathDensity_ = preset;
    RevolveFullCircle(face, P, size);
    guard.Keep();
    return;
  }
  gsl_Point const qp = ParamsOf(face, MiddleOf(onTarget->GetCoedge(0)));
  gsl_Point end;
  if (gsl_RealEqual(pp.X(), sp.X(), kTol))
    end = face->PointAt(qp.X(), sp.Y());
  else if (gsl_RealEqual(pp.Y(), sp.Y(), kTol))
    end = face->PointAt(sp.X(), qp.Y());
  else
    Fail(kNoSeeds);
  RevolvePathSeeds(face, P, end, t, size);
  guard.Keep();
}

void mms_MRRevolve2D::CreatePathSeedsBetween(gml_FaceGI const* face, gml_VertexGI const* from,
                                             gml_VertexGI const* to, double size1, double size2) {
  SeedGuard guard(pathSeedPositions_, pathDensity_);
  RevolvePathSeeds(face, from->Point(), to->Point(), gml_GetCoedgeAtVertex(face, from), PathElementSize(size1, size2));
  guard.Keep();
}

mms_MRRevolve1D* mms_MRRevolve2D::SideFaceRegion(gml_FaceGI const* face,
                                                 std::unique_ptr<mms_MRRevolve1D>& made) const {
  made.reset();
  if (auto* found = static_cast<mms_MRRevolve1D*>(mms_GetMeshRegion(face, mms_MRT_Revolve1D, cell_)))
    return found->SourceSide() ? found : nullptr;
  auto region = std::make_unique<mms_MRRevolve1DSide>(face, gml_FrontCell(face, cell_), AttachRequested());
  if (!region->IsValid()) return nullptr;
  // An attached region stays on the face's chain, which owns it.
  if (region->IsAttached()) return mms_AttachToOwner(std::move(region));
  made = std::move(region);
  return made.get();
}

void mms_MRRevolve2D::CreatePathSeedsWithoutTarget() {
  if ((targetFaces_ && targetFaces_->NumFaces() > 0) || !sideFaces_ || sideFaces_->NumFaces() == 0 ||
      !axisDirection_ || !axisPoint_)
    return;
  std::unique_ptr<mms_MRRevolve1D> made;
  mms_MRRevolve1D* region = SideFaceRegion(sideFaces_->Face(0), made);
  if (!region) return;
  std::vector<double> source;
  if (region->SourceSide()) {
    msh_PolyCurve side(*region->SourceSide());
    if (side.DistributeNodes()) source = side.GetNodesPos();
  }
  pathSeedPositions_.clear();
  // The face region's own path nodes turn about its first reading's axis,
  // which must be the cell's.
  bool const sameAxis = region->AxisDirection() && region->AxisPoint() &&
                        IsSameRevolution(*region->AxisDirection(), *region->AxisPoint(), region->Angle(),
                                         *axisDirection_, *axisPoint_, angle_, region->Tolerance());
  if (region->MeshFamily() == mms_RFF_Closed && sameAxis) {
    int segments = 0;
    pathSeedPositions_ = region->GetPathNodePositions(source, segments);
    pathDensity_ = int(pathSeedPositions_.size() / 3) - 1;
    return;
  }
  CreatePathSeeds(0);
}
