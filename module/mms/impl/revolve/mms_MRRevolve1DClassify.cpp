// Classification of the revolved face region: the sides of the face's
// boundary, the axis, the revolution angle and the mesh family.
#include <algorithm>
#include <cmath>

#include "gml_CircleFit.h"
#include "gml_FaceQueries.h"
#include "mms_FaceTests.h"
#include "mms_MRRevolve1D.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
double const kPi = 3.14159265358979323846;

// The coedges of a loop that have a curve (degenerate edges at poles and
// apices are points, not sides).
std::vector<gml_CoedgeGI*> LoopCoedges(gml_LoopGI const* loop) {
  std::vector<gml_CoedgeGI*> out;
  for (gml_CoedgeGI* c : loop->Coedges())
    if (!c->Edge()->IsDegenerate()) out.push_back(c);
  return out;
}

bool IsPartner(gml_CoedgeGI const* a, gml_CoedgeGI const* b) { return a != b && a->Edge() == b->Edge(); }

bool CircleOf(gml_CoedgeGI const* c, gsl_Point& centre, gsl_Vector& normal) {
  double ratio = 0.0;
  return gml_CoedgeCircle(c, centre, normal, ratio) && std::fabs(ratio - 1.0) <= 1e-6;
}

bool IsCircle(gml_CoedgeGI const* c) {
  gsl_Point centre;
  gsl_Vector normal;
  return CircleOf(c, centre, normal);
}

// The side restarted at its coedge k: that coedge and those after it, then
// the ones before, each walked as before.
msh_PolyCurve Restart(msh_PolyCurve const& side, int k) {
  msh_PolyCurve out;
  int n = side.NumCoedges();
  for (int i = 0; i < n; ++i) {
    int j = (k + i) % n;
    out.Append(side.GetCoedge(j), side.Forward(j));
  }
  return out;
}

bool ComponentsWithin(gsl_Vector const& d, double tol) {
  return std::fabs(d.x()) <= tol && std::fabs(d.y()) <= tol && std::fabs(d.z()) <= tol;
}

gsl_Point PointAtMiddle(gml_CoedgeGI const* c) {
  gml_Range r = c->Edge()->ParamRange();
  return c->Edge()->PointAt(0.5 * (r.low + r.high));
}

}  // namespace

double mms_CoedgeArcAngle(gml_CoedgeGI const* coedge) {
  gml_EdgeGI const* e = coedge->Edge();
  double angle;
  if (e->IsDegenerate()) {
    angle = e->ParamRange().Length() / (2 * kPi) * 360.0;
  } else {
    double length = e->Length(), radius = 0.0;
    gsl_Point centre;
    gsl_Vector normal;
    double ratio;
    if (gml_CoedgeCurveKind(coedge) == 2 && gml_CoedgeCircle(coedge, centre, normal, ratio))
      radius = coedge->StartVertex()->Point().Distance(centre);
    else if (!gml_IsApproxCircular(coedge, 0.001 * length, centre, normal, radius))
      radius = 0.0;
    // A straight or unfitted coedge turns through no angle.
    angle = radius > 0.0 ? 360.0 * length / (2 * kPi * radius) : 0.0;
  }
  if (std::fabs(angle - 360.0) <= 0.001) angle = 360.0;
  return angle;
}

double mms_CoedgeListArcAngle(msh_PolyCurve const& side) {
  double sum = 0.0;
  for (int i = 0; i < side.NumCoedges(); ++i) sum += mms_CoedgeArcAngle(side.GetCoedge(i));
  return sum;
}

bool mms_MRRevolve1D::IsOnSameMeridian(double u1, double v1, double u2, double v2) const {
  bool inU, inV;
  double pu = 0.0, pv = 0.0;
  mms_FacePeriodic(face_, inU, inV, &pu, &pv);
  auto same = [](double a, double b, double period) {
    double d = std::fabs(a - b);
    return d <= 1e-6 || std::fabs(d - period) <= 1e-6;
  };
  return (inU && same(u1, u2, pu)) || (inV && same(v1, v2, pv));
}

void mms_MRRevolve1D::SetSides(msh_PolyCurve const* source, msh_PolyCurve const* target, msh_PolyCurve const* inter0,
                               msh_PolyCurve const* inter1) {
  source_.reset(source ? new msh_PolyCurve(*source) : nullptr);
  target_.reset(target ? new msh_PolyCurve(*target) : nullptr);
  interSides_[0].reset(inter0 ? new msh_PolyCurve(*inter0) : nullptr);
  interSides_[1].reset(inter1 ? new msh_PolyCurve(*inter1) : nullptr);
  numInterSides_ = inter1 ? 2 : inter0 ? 1 : 0;
}

bool mms_MRRevolve1D::Classify() {
  sides_.clear();
  if (face_->Loops().size() >= 3) return false;
  bool ok = CollectSides() && !sides_.empty() && SetupFromSides();
  sides_.clear();
  return ok;
}

bool mms_MRRevolve1D::CollectSides() {
  std::size_t loops = face_->Loops().size();
  if (loops == 1) return SplitLoopIntoSides();
  if (loops == 2) return CollectLoopCurves();
  return false;
}

bool mms_MRRevolve1D::SplitLoopIntoSides() {
  std::vector<gml_CoedgeGI*> cs = LoopCoedges(face_->Loops()[0]);
  if (cs.empty()) return false;
  sides_.assign(1, msh_PolyCurve(cs[0]));
  for (std::size_t i = 1; i < cs.size(); ++i) {
    gml_CoedgeGI const* prev = cs[i - 1];
    if (gml_OnSameCurve(prev, cs[i]) && !IsPartner(prev, cs[i])) {
      sides_.back().Append(cs[i]);
      continue;
    }
    if (sides_.size() == 5) return false;
    sides_.emplace_back(cs[i]);
  }
  if (sides_.size() > 1) {
    msh_PolyCurve& first = sides_.front();
    msh_PolyCurve& last = sides_.back();
    gml_CoedgeGI const* firstLast = first.GetCoedge(first.NumCoedges() - 1);
    if (gml_OnSameCurve(first.GetCoedge(0), last.GetCoedge(0)) && !IsPartner(firstLast, last.GetCoedge(0))) {
      last += first;
      first = last;
      sides_.pop_back();
    }
  }
  if (sides_.size() == 1 && sides_[0].NumCoedges() > 1 && (face_->PtrFrontCell() || face_->PtrBackCell())) {
    gml_CoedgeGI const* c0 = sides_[0].GetCoedge(0);
    gml_CoedgeGI const* c1 = sides_[0].GetCoedge(1);
    if (std::fabs(mms_CoedgeArcAngle(c0) - 180.0) <= 1e-6 && std::fabs(mms_CoedgeArcAngle(c1) - 180.0) <= 1e-6) {
      sides_.assign({msh_PolyCurve(c0), msh_PolyCurve(c1)});
      angle_ = 180.0;
    }
  }
  return sides_.size() != 5;
}

bool mms_MRRevolve1D::CollectLoopCurves() {
  sides_.clear();
  bool apexFound = false;
  for (int l = 0; l < 2; ++l) {
    gml_LoopGI const* loop = face_->Loops()[std::size_t(l)];
    std::vector<gml_CoedgeGI*> cs = LoopCoedges(loop);
    if (cs.empty()) {
      // A loop of a single vertex (or of degenerate edges only).
      if (loop->Coedges().empty()) return false;
      apex_ = std::make_unique<gsl_Point>(loop->Coedges()[0]->StartVertex()->Point());
      apexFound = true;
      continue;
    }
    msh_PolyCurve side(cs[0]);
    for (std::size_t i = 1; i < cs.size(); ++i) {
      if (!gml_OnSameCurve(cs[i - 1], cs[i])) return false;
      side.Append(cs[i]);
    }
    sides_.push_back(side);
  }
  return apexFound ? sides_.size() == 1 : sides_.size() == 2;
}

bool mms_MRRevolve1D::SetupFromSides() {
  switch (sides_.size()) {
    case 1:
      return SetupSingleCircle();
    case 2:
      return face_->Loops().size() == 2 ? SetupTwoLoops() : SetupTwoSides();
    case 3:
      return SetupThreeSides();
    case 4:
      return SetupFourSides();
    default:
      return false;
  }
}

bool mms_MRRevolve1D::SetupSingleCircle() {
  if (sides_.empty() || sides_[0].IsEmpty()) return false;
  gsl_Point centre;
  gsl_Vector normal;
  if (gml_CoedgeCurveKind(sides_[0].GetCoedge(0)) != 2 || !CircleOf(sides_[0].GetCoedge(0), centre, normal))
    return false;
  axisPoint_ = std::make_unique<gsl_Point>(centre);
  axisDirection_ = std::make_unique<gsl_Vector>(Unit(normal));
  SetSides(nullptr, nullptr, &sides_[0], nullptr);
  angle_ = 360.0;
  fullRevolution_ = true;
  hasSourceTarget_ = false;
  meshFamily_ = mms_RFF_Apex;
  return true;
}

bool mms_MRRevolve1D::SetupTwoLoops() { return SetupTorusLoops() || SetupTwoCircleLoops(); }

bool mms_MRRevolve1D::SetupTorusLoops() {
  if (face_->SurfaceKind() != gml_TorusSurface) return false;
  msh_PolyCurve const& a = sides_[0];
  msh_PolyCurve const& b = sides_[1];
  if (!IsCircle(a.GetCoedge(0)) || !IsCircle(b.GetCoedge(0))) return false;
  gml_FaceParams params(face_);
  msh_PolyCurve source, target;
  if (b.NumCoedges() == 1) {
    source = a;
    target = b;
  } else if (a.NumCoedges() == 1) {
    source = b;
    target = a;
  } else if (face_->PtrFrontCell() || face_->PtrBackCell()) {
    source = a;
    target = b;
  } else {
    bool found = false;
    for (int i = 0; i < a.NumCoedges(); ++i) {
      double u1, v1;
      params.Of(a.GetCoedge(i)->StartVertex()->Point(), u1, v1);
      for (int j = 0; j < b.NumCoedges(); ++j) {
        double u2, v2;
        params.Of(b.GetCoedge(j)->StartVertex()->Point(), u2, v2);
        if (IsOnSameMeridian(u1, v1, u2, v2)) {
          source = Restart(a, i);
          target = b;
          found = true;
          break;
        }
      }
    }
    if (!found) return false;
  }
  if (!source.IsClosed() || !target.IsClosed()) return false;
  SetSides(&source, &target, nullptr, nullptr);
  if (!AlignSourceToTarget()) return false;
  gsl_Point centre;
  gsl_Vector axis;
  double r1, r2;
  gml_TorusData(face_, centre, axis, r1, r2);
  axisDirection_ = std::make_unique<gsl_Vector>(axis);
  axisPoint_ = std::make_unique<gsl_Point>(centre);
  if (target_->StartVertex() == source_->StartVertex()) {
    fullRevolution_ = true;
    angle_ = 360.0;
  } else {
    fullRevolution_ = false;
    angle_ = AngleBetweenSourceAndTarget();
  }
  meshFamily_ = mms_RFF_Closed;
  hasPathSide_ = false;
  numInterSides_ = 0;
  return true;
}

bool mms_MRRevolve1D::AlignSourceToTarget() {
  for (int i = 0; i < target_->NumCoedges(); ++i) {
    msh_PolyCurve out;
    if (AlignLoopToSourceMeridian(target_->GetCoedge(i), *source_, out)) {
      source_ = std::make_unique<msh_PolyCurve>(out);
      return true;
    }
  }
  return false;
}

int mms_MRRevolve1D::FirstOnMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side) const {
  gml_FaceParams params(face_);
  double u0, v0;
  params.Of(reference->StartVertex()->Point(), u0, v0);
  for (int i = 0; i < side.NumCoedges(); ++i) {
    double u, v;
    params.Of(side.GetCoedge(i)->StartVertex()->Point(), u, v);
    if (IsOnSameMeridian(u0, v0, u, v)) return i;
  }
  return -1;
}

bool mms_MRRevolve1D::AlignLoopToSourceMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side,
                                                msh_PolyCurve& out) {
  if (face_->PtrFrontCell() || face_->PtrBackCell()) {
    out = side;
    return true;
  }
  int i = FirstOnMeridian(reference, side);
  if (i < 0) return false;
  if (i == 0) target_->Reverse();
  out = i == 0 ? side : Restart(side, i);
  return true;
}

bool mms_MRRevolve1D::GetTorusParamDirection(int& angular) {
  gml_FaceParams params(face_);
  gml_CoedgeGI const* first = source_->GetCoedge(0);
  gsl_Point p = source_->StartPosition();
  double pu, pv;
  params.Of(p, pu, pv);
  gsl_Vector in = Unit(gml_GetInwardNormalToFace(first, p));
  gsl_Point centre;
  gsl_Vector axis;
  double r1 = 0.0, r2 = 0.0;
  gml_TorusData(face_, centre, axis, r1, r2);
  gsl_Point q = p + in * ((r1 - r2) / 10.0);
  double qu, qv;
  params.Of(face_->ClosestPoint(q), qu, qv);
  bool inU, inV;
  double perU = 0.0, perV = 0.0;
  mms_FacePeriodic(face_, inU, inV, &perU, &perV);
  double mu, mv;
  params.Of(PointAtMiddle(first), mu, mv);
  auto same = [](double a, double b, double period, bool periodic) {
    double d = std::fabs(a - b);
    return d <= 1e-6 || (periodic && std::fabs(d - period) <= 1e-6);
  };
  double d, period;
  if (fullRevolution_) {
    if (inU && same(pu, mu, perU, true)) {
      angular = 0;
      d = qu - pu;
      period = perU;
    } else if (inV && same(pv, mv, perV, true)) {
      angular = 1;
      d = qv - pv;
      period = perV;
    } else
      Inconsistent();
  } else if (same(pu, mu, perU, inU)) {
    angular = 0;
    d = qu - pu;
    period = perU;
  } else {
    angular = 1;
    d = qv - pv;
    period = perV;
  }
  if (d > 0.0) return !(3 * d > period);
  return -3 * d > period;
}

double mms_MRRevolve1D::AngleBetweenSourceAndTarget() {
  gml_FaceParams params(face_);
  double su, sv, tu, tv;
  params.Of(source_->StartPosition(), su, sv);
  params.Of(target_->StartPosition(), tu, tv);
  int angular = 0;
  bool increases = GetTorusParamDirection(angular);
  double x = angular == 0 ? tu - su : tv - sv;
  if (increases) {
    if (x < 0.0) x += 2 * kPi;
  } else
    x = x < 0.0 ? -x : 2 * kPi - x;
  return x * 180.0 / kPi;
}

bool mms_MRRevolve1D::FitPathCircles(msh_PolyCurve const& a, msh_PolyCurve const& b) {
  approxCircle_ = false;
  exactCircle_ = false;
  return FitCircles(a, b, approxCircle_, exactCircle_, axisDirection_);
}

bool mms_MRRevolve1D::FitCircles(msh_PolyCurve const& a, msh_PolyCurve const& b, bool& approxCircle,
                                 bool& exactCircle, std::unique_ptr<gsl_Vector>& axisDirection) {
  fitExact_[0] = fitExact_[1] = false;
  msh_PolyCurve const* sides[2] = {&a, &b};
  for (int s = 0; s < 2; ++s) {
    gml_CoedgeGI const* c = sides[s]->GetCoedge(0);
    if (gml_CoedgeCurveKind(c) == 2) {
      double ratio = 0.0;
      if (!gml_CoedgeCircle(c, fitCentre_[s], fitNormal_[s], ratio) || std::fabs(ratio - 1.0) > 1e-6) return false;
      fitNormal_[s] = Unit(fitNormal_[s]);
      fitRadius_[s] = c->StartVertex()->Point().Distance(fitCentre_[s]);
      fitExact_[s] = true;
      exactCircle = true;
      continue;
    }
    double length = sides[s]->Length();
    if (s == 0 || !approxCircle) {
      double t = std::min(1e-3, std::max(1e-6, 1e-4 * length));
      tolerance_ = s == 0 ? t : std::max(tolerance_, std::min(1e-3, 1e-4 * length));
    }
    if (!gml_IsApproxCircular(c, tolerance_, fitCentre_[s], fitNormal_[s], fitRadius_[s])) return false;
    approxCircle = true;
  }
  double const tol = tolerance_;
  gsl_Vector const dc = fitCentre_[1] - fitCentre_[0];
  // Each component within the tolerance: a sum of differences would take
  // (0, 0, 0) and (1, -1, 0) for one centre.
  if (ComponentsWithin(dc, tol)) {
    if (!ComponentsWithin(fitNormal_[0] - fitNormal_[1], tol) && !ComponentsWithin(fitNormal_[0] + fitNormal_[1], tol))
      return false;
    axisDirection = std::make_unique<gsl_Vector>(fitNormal_[0]);
  } else {
    gsl_Vector axis = Unit(dc);
    if (!ComponentsWithin(axis.Cross(fitNormal_[0]), tol) || !ComponentsWithin(axis.Cross(fitNormal_[1]), tol))
      return false;
    axisDirection = std::make_unique<gsl_Vector>(axis);
  }
  return true;
}

bool mms_MRRevolve1D::SetupTwoCircleLoops() {
  if (!FitPathCircles(sides_[0], sides_[1])) return false;
  SetSides(nullptr, nullptr, &sides_[0], &sides_[1]);
  if (!AlignInterSides()) return false;
  axisPoint_ = std::make_unique<gsl_Point>(fitCentre_[0]);
  angle_ = 360.0;
  fullRevolution_ = true;
  hasSourceTarget_ = false;
  meshFamily_ = mms_RFF_Strip;
  return true;
}

bool mms_MRRevolve1D::AlignInterSides() {
  msh_PolyCurve const first = *interSides_[0];
  for (int i = 0; i < first.NumCoedges(); ++i) {
    msh_PolyCurve out;
    if (!AlignLoopToMeridian(first.GetCoedge(i), *interSides_[1], out)) continue;
    interSides_[1] = std::make_unique<msh_PolyCurve>(out);
    if (i != 0) interSides_[0] = std::make_unique<msh_PolyCurve>(Restart(first, i));
    interSides_[1]->Reverse();
    return true;
  }
  return false;
}

bool mms_MRRevolve1D::AlignLoopToMeridian(gml_CoedgeGI const* reference, msh_PolyCurve const& side,
                                          msh_PolyCurve& out) {
  if (face_->IsPlanar()) return AlignPlanarLoop(reference, side, out);
  if (face_->PtrFrontCell() || face_->PtrBackCell()) {
    out = side;
    return true;
  }
  int i = FirstOnMeridian(reference, side);
  if (i < 0) return false;
  out = i == 0 ? side : Restart(side, i);
  return true;
}

bool mms_MRRevolve1D::AlignPlanarLoop(gml_CoedgeGI const* reference, msh_PolyCurve const& side, msh_PolyCurve& out) {
  gsl_Point centre;
  gsl_Vector normal;
  double ratio;
  if (!gml_CoedgeCircle(reference, centre, normal, ratio)) centre = fitCentre_[0];
  gsl_Point const r = reference->StartVertex()->Point();
  double const r1 = r.Distance(centre);
  for (int i = 0; i < side.NumCoedges(); ++i) {
    gsl_Point const v = side.GetCoedge(i)->StartVertex()->Point();
    double d = v.Distance(centre);
    if (std::fabs((r1 - d) * (r1 - d) - v.SquareDistance(r)) <= 1e-6) {
      out = i == 0 ? side : Restart(side, i);
      return true;
    }
  }
  return false;
}

bool mms_MRRevolve1D::SetupTwoSides() {
  if (gml_CoedgeCurveKind(sides_[0].GetCoedge(0)) == 2 && face_->SurfaceKind() == gml_SphereSurface &&
      SetupSphereMeridians(sides_[0], sides_[1])) {
    SetSides(&sides_[0], &sides_[1], nullptr, nullptr);
    if (!OrientTwoSides()) return false;
    meshFamily_ = mms_RFF_TwoApex;
    hasPathSide_ = false;
    return true;
  }
  if (SetupHalfDisk()) {
    meshFamily_ = mms_RFF_Apex;
    return true;
  }
  return false;
}

bool mms_MRRevolve1D::SetupSphereMeridians(msh_PolyCurve const& a, msh_PolyCurve const& b) {
  gml_CoedgeGI const* ca = a.GetCoedge(0);
  gml_CoedgeGI const* cb = b.GetCoedge(b.NumCoedges() - 1);
  gsl_Point centreA, centreB;
  gsl_Vector na, nb;
  if (!CircleOf(ca, centreA, na) || !CircleOf(cb, centreB, nb)) return false;
  // Each component within the tolerance (see FitPathCircles).
  if (!ComponentsWithin(centreB - centreA, 1e-6)) return false;
  gsl_Point const s = a.StartPosition(), e = a.EndPosition();
  gsl_Vector const se = Unit(e - s), ce = Unit(e - centreA);
  if (!ComponentsWithin(se - ce, 1e-6)) return false;
  axisDirection_ = std::make_unique<gsl_Vector>(se);
  axisPoint_ = std::make_unique<gsl_Point>(centreA);
  if (IsPartner(ca, cb)) {
    fullRevolution_ = true;
    angle_ = 360.0;
    return true;
  }
  if (angle_ == 0.0) {
    // The turn about the axis from A's meridian half-plane, into the face,
    // to B's.
    gsl_Point const pa = PointAtMiddle(ca), pb = PointAtMiddle(b.GetCoedge(0));
    gsl_Point fa, fb;
    double ra, rb;
    ProjectOnAxis(pa, fa, ra);
    ProjectOnAxis(pb, fb, rb);
    gsl_Vector axis = *axisDirection_;
    if (axis.Cross(pa - fa).Dot(gml_GetInwardNormalToFace(ca, pa)) < 0.0) axis = -axis;
    angle_ = AngleAbout(pa - fa, pb - fb, axis) * 180.0 / kPi;
  }
  return true;
}

bool mms_MRRevolve1D::SetupHalfDisk() {
  if (!gml_QuasiPlanarFace(face_, 1e-6)) return false;
  int arc = -1;
  if (gml_CoedgeCurveKind(sides_[0].GetCoedge(0)) == 2 && gml_CoedgeCurveKind(sides_[1].GetCoedge(0)) == 1)
    arc = 0;
  else if (gml_CoedgeCurveKind(sides_[1].GetCoedge(0)) == 2 && gml_CoedgeCurveKind(sides_[0].GetCoedge(0)) == 1)
    arc = 1;
  if (arc < 0) return false;
  msh_PolyCurve const& arcSide = sides_[std::size_t(arc)];
  msh_PolyCurve const& line = sides_[std::size_t(1 - arc)];
  if (line.NumCoedges() < 2) return false;
  gsl_Point centre;
  gsl_Vector normal;
  if (!CircleOf(arcSide.GetCoedge(0), centre, normal)) return false;
  if (std::fabs(mms_CoedgeListArcAngle(arcSide) - 180.0) > 0.001) return false;
  double const tol = std::max(1e-6, 1e-6 * line.Length());
  auto atCentre = [&](gml_VertexGI const* v) { return v->Point().Distance(centre) <= tol; };
  int cut = -1;
  gml_VertexGI const* centreVertex = nullptr;
  for (int i = 0; i < line.NumCoedges() && cut < 0; ++i) {
    gml_CoedgeGI const* c = line.GetCoedge(i);
    gml_VertexGI const* s = line.Forward(i) ? c->StartVertex() : c->EndVertex();
    gml_VertexGI const* e = line.Forward(i) ? c->EndVertex() : c->StartVertex();
    if (atCentre(s) && i > 0) {
      cut = i;
      centreVertex = s;
    } else if (atCentre(e)) {
      cut = i + 1;
      centreVertex = e;
    }
  }
  if (cut < 0 || cut >= line.NumCoedges()) return false;
  msh_PolyCurve first, second;
  for (int i = 0; i < line.NumCoedges(); ++i) (i < cut ? first : second).Append(line.GetCoedge(i), line.Forward(i));
  // The half that leaves the centre in loop order is the source.
  msh_PolyCurve source = second, target = first;
  source.SetStartVertex(centreVertex);
  target.SetStartVertex(centreVertex);
  msh_PolyCurve inter = arcSide;
  inter.SetStartVertex(source.EndVertex());
  if (source.EndVertex() != inter.StartVertex() || inter.EndVertex() != target.EndVertex() ||
      target.StartVertex() != source.StartVertex())
    return false;
  SetSides(&source, &target, &inter, nullptr);
  axisDirection_ = std::make_unique<gsl_Vector>(Unit(normal));
  axisPoint_ = std::make_unique<gsl_Point>(centre);
  apex_ = std::make_unique<gsl_Point>(centre);
  angle_ = 180.0;
  hasSourceTarget_ = true;
  fullRevolution_ = false;
  return true;
}

bool mms_MRRevolve1D::SetupThreeSides() {
  int const order[3][3] = {{0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  for (auto const& o : order) {
    msh_PolyCurve const& arc = sides_[std::size_t(o[0])];
    msh_PolyCurve const& source = sides_[std::size_t(o[1])];
    msh_PolyCurve const& target = sides_[std::size_t(o[2])];
    fullRevolution_ = false;
    if (!FitAxisToApexArc(arc, source, target)) continue;
    SetSides(&source, &target, &arc, nullptr);
    if (!OrientThreeSides()) return false;
    meshFamily_ = mms_RFF_Apex;
    return true;
  }
  return false;
}

bool mms_MRRevolve1D::FitAxisToApexArc(msh_PolyCurve const& arc, msh_PolyCurve const& source,
                                       msh_PolyCurve const& target) {
  approxCircle_ = false;
  exactCircle_ = false;
  gml_CoedgeGI const* c = arc.GetCoedge(0);
  gsl_Point centre;
  gsl_Vector normal;
  double radius = 0.0;
  if (gml_CoedgeCurveKind(c) == 2) {
    double ratio = 0.0;
    if (!gml_CoedgeCircle(c, centre, normal, ratio) || std::fabs(ratio - 1.0) > 1e-6) return false;
    normal = Unit(normal);
    exactCircle_ = true;
  }
  if (std::fabs(source.Length() - target.Length()) > 1e-6) return false;
  gml_VertexGI const* apexVertex = source.StartVertex();
  if (apexVertex != target.EndVertex()) return false;
  double tol = 1e-6;
  if (!exactCircle_) {
    tol = std::min(1e-3, std::max(1e-6, 1e-4 * arc.Length()));
    if (!gml_IsApproxCircular(c, tol, centre, normal, radius)) return false;
    approxCircle_ = true;
  }
  gsl_Vector const toCentre = centre - apexVertex->Point();
  if (!ComponentsWithin(toCentre, tol) && !ComponentsWithin(toCentre.Cross(normal), tol)) return false;
  if (exactCircle_) {
    angle_ = mms_CoedgeListArcAngle(arc);
    if (std::fabs(angle_ - 360.0) <= tol) fullRevolution_ = true;
  } else {
    angle_ = arc.Length() * 360.0 / (2 * kPi * radius);
    if (angle_ > 360.0 - 1e-6) {
      angle_ = 360.0;
      fullRevolution_ = true;
    }
  }
  axisDirection_ = std::make_unique<gsl_Vector>(normal);
  axisPoint_ = std::make_unique<gsl_Point>(centre);
  for (gsl_Point const& end : {arc.StartPosition(), arc.EndPosition()}) {
    gsl_Vector d = Unit(end - centre);
    if (ComponentsWithin(d - normal, tol) || ComponentsWithin(d + normal, tol)) {
      // The arc touches the axis.
      axisDirection_.reset();
      axisPoint_.reset();
      return false;
    }
  }
  return true;
}

bool mms_MRRevolve1D::SetupFourSides() {
  std::vector<msh_PolyCurve> const s = sides_;
  if (FitAxisToPaths(s[1], s[3])) {
    SetSides(&s[0], &s[2], &s[1], &s[3]);
    if (!gml_OnSameCurve(s[3].GetCoedge(0), s[1].GetCoedge(0))) {
      if (!OrientFourSides()) return false;
      meshFamily_ = mms_RFF_Strip;
      return true;
    }
    if (s[0].IsClosed() && s[2].IsClosed()) {
      if (!OrientFourSides()) return false;
      meshFamily_ = mms_RFF_Closed;
      if (CheckClosedRevolution()) return true;
    }
    SetSides(nullptr, nullptr, nullptr, nullptr);
    meshFamily_ = mms_RFF_None;
  }
  fullRevolution_ = false;
  if (!FitAxisToPaths(s[0], s[2])) return false;
  SetSides(&s[1], &s[3], &s[2], &s[0]);
  if (gml_OnSameCurve(s[2].GetCoedge(0), s[0].GetCoedge(0))) {
    if (!s[1].IsClosed() || !s[3].IsClosed()) {
      SetSides(nullptr, nullptr, nullptr, nullptr);
      return false;
    }
    if (!OrientFourSides()) return false;
    meshFamily_ = mms_RFF_Closed;
    return CheckClosedRevolution();
  }
  if (!OrientFourSides()) return false;
  meshFamily_ = mms_RFF_Strip;
  return true;
}

bool mms_MRRevolve1D::FitAxisToPaths(msh_PolyCurve const& a, msh_PolyCurve const& b) {
  if (!FitPathCircles(a, b)) return false;
  if (!PathAngle(a, b, exactCircle_, angle_, fullRevolution_)) return false;
  axisPoint_ = std::make_unique<gsl_Point>(fitCentre_[0]);
  return true;
}

bool mms_MRRevolve1D::PathAngle(msh_PolyCurve const& a, msh_PolyCurve const& b, bool exactCircle, double& angle,
                                bool& fullRevolution) const {
  if (exactCircle) {
    double angleA = 0.0;
    if (fitExact_[0]) angle = angleA = mms_CoedgeListArcAngle(a);
    if (fitExact_[1]) {
      angle = mms_CoedgeListArcAngle(b);
      if (fitExact_[0] && std::fabs(angle - angleA) > tolerance_) return false;
    }
    fullRevolution = std::fabs(angle - 360.0) <= tolerance_;
  } else {
    angle = a.Length() * 360.0 / (2 * kPi * fitRadius_[0]);
    if (angle > 360.0 - tolerance_) {
      angle = 360.0;
      fullRevolution = true;
    }
  }
  return true;
}

bool mms_MRRevolve1D::CheckClosedRevolution() {
  return CheckClosedRevolution(*source_, *interSides_[0], *axisPoint_, *axisDirection_, angle_);
}

bool mms_MRRevolve1D::CheckClosedRevolution(msh_PolyCurve const& source, msh_PolyCurve const& path,
                                            gsl_Point const& axisPoint, gsl_Vector const& axis,
                                            double angle) const {
  double const trial = angle / 3.0 * kPi / 180.0;
  gsl_Point p = face_->SurfaceKind() == gml_TorusSurface ? source.GetCoedge(0)->Edge()->Midpoint()
                                                          : path.GetCoedge(0)->Edge()->Midpoint();
  return RotationStaysOnFace(p, axisPoint, axis, trial);
}

void mms_MRRevolve1D::ProjectOnAxis(gsl_Point const& p, gsl_Point& foot, double& radius) const {
  ProjectOnAxis(p, *axisPoint_, *axisDirection_, foot, radius);
}

void mms_MRRevolve1D::ProjectOnAxis(gsl_Point const& p, gsl_Point const& axisPoint, gsl_Vector const& axis,
                                    gsl_Point& foot, double& radius) {
  gsl_Vector const d = Unit(axis);
  foot = axisPoint + d * (p - axisPoint).Dot(d);
  radius = p.Distance(foot);
}

bool mms_MRRevolve1D::RotationStaysOnFace(gsl_Point const& p, gsl_Vector const& axis, double angle) const {
  return RotationStaysOnFace(p, *axisPoint_, axis, angle);
}

bool mms_MRRevolve1D::RotationStaysOnFace(gsl_Point const& p, gsl_Point const& axisPoint, gsl_Vector const& axis,
                                          double angle) const {
  gsl_Point foot;
  double radius;
  ProjectOnAxis(p, axisPoint, axis, foot, radius);
  double const tol = std::min(1e-3, std::max(1e-6, 1e-3 * radius));
  for (double a : {angle, -angle}) {
    gsl_Point turned = gsl_Matrix::Rotation(axisPoint, axis, a).Apply(p);
    gsl_Point onFace = face_->ClosestPoint(turned);
    if (std::fabs(onFace.Distance(foot) - radius) <= tol) return true;
  }
  return false;
}

bool mms_MRRevolve1D::OrientFourSides() { return OrientFourSides(*source_, *target_, *interSides_[0], *interSides_[1]); }

bool mms_MRRevolve1D::OrientFourSides(msh_PolyCurve const& source, msh_PolyCurve& target, msh_PolyCurve const& inter0,
                                      msh_PolyCurve& inter1) {
  target.Reverse();
  inter1.Reverse();
  return source.EndVertex() == inter0.StartVertex() && inter0.EndVertex() == target.EndVertex() &&
         target.StartVertex() == inter1.EndVertex() && source.StartVertex() == inter1.StartVertex();
}

bool mms_MRRevolve1D::OrientThreeSides() {
  target_->Reverse();
  return source_->EndVertex() == interSides_[0]->StartVertex() &&
         interSides_[0]->EndVertex() == target_->EndVertex() && source_->StartVertex() == target_->StartVertex();
}

bool mms_MRRevolve1D::OrientTwoSides() {
  target_->Reverse();
  return source_->StartVertex() == target_->StartVertex() && source_->EndVertex() == target_->EndVertex();
}
