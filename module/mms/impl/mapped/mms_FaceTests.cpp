#include "mms_FaceTests.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <gp_Circ.hxx>
#include <TopoDS.hxx>

#include "gml_EdgeEnds.h"
#include "gml_FaceQueries.h"
#include "gml_GeometricModel.h"
#include "gml_MapRegion.h"
#include "mms_MRTopRect.h"
#include "mms_Utils.h"
#include "vtp_Coedge.h"
#include "vtp_SoftTopology.h"

namespace {
double const kPi = 3.141592653589793;
double const kSharp = 2.0943961495907466;      // 120 degrees
double const kCandidate = 2.617992830793943;   // 150 degrees
double const kMaxAngle = 3.7699111843077517;   // 216 degrees

gsl_Vector CoedgeTangent(gml_CoedgeGI const* c, bool atStart) { return mms_CoedgeTangent(c, atStart); }

// The face's normal at the coedge's start, read through the edge's curve on
// the face; a virtual face, an edge without that curve or a point where it
// gives no normal takes the normal at the surface's closest point.
gsl_Vector NormalAtStart(gml_CoedgeGI const* c) {
  gml_FaceGI const* face = c->Face();
  gml_EdgeGI const* edge = c->Edge();
  TopoDS_Shape const shape = face->Shape(), along = edge->Shape();
  if (face->IsPlanar() || gml_IsVirtual(face) || gml_IsVirtual(edge) || shape.IsNull() ||
      shape.ShapeType() != TopAbs_FACE || along.IsNull() || along.ShapeType() != TopAbs_EDGE)
    return face->NormalAtPoint(c->StartVertex()->Point());
  gml_Range const r = edge->ParamRange();
  return gml_FaceNormalOnEdge(face, edge, c->Sense() ? r.low : r.high);
}

// The turn from the tangent `tin` to `tout`, signed about the normal `n`.
double TurnAbout(gsl_Vector const& tin, gsl_Vector const& tout, gsl_Vector const& n) {
  return std::atan2(n.Dot(tin.Cross(tout)), tin.Dot(tout));
}

// Turn at the start vertex of the coedge, signed about the face normal.
double Turn(gml_CoedgeGI const* c) {
  gml_CoedgeGI const* prev = c->Previous();
  if (!prev || c->Edge()->IsDegenerate() || prev->Edge()->IsDegenerate()) return 0.0;
  return TurnAbout(CoedgeTangent(prev, false), CoedgeTangent(c, true), NormalAtStart(c));
}

// +1 when the loop turns counter-clockwise about the normal (material on the
// left), -1 otherwise.
double SenseOfTurns(gml_LoopGI const* loop, double turnSum) {
  bool outer = loop->IsOuter() || loop->Face()->Loops().size() == 1;
  return (turnSum >= 0.0) == outer ? 1.0 : -1.0;
}

double LoopSense(gml_LoopGI const* loop) {
  double sum = 0.0;
  for (gml_CoedgeGI const* c : loop->Coedges()) sum += Turn(c);
  return SenseOfTurns(loop, sum);
}

// A coedge's tangents at its start and end, read once for both turns they
// take part in.
struct EndTangents {
  bool degenerate = true;
  gsl_Vector start, end;
};

EndTangents EndsOf(gml_CoedgeGI const* c) {
  EndTangents t;
  gml_EdgeEnds const ends(*c->Edge());
  t.degenerate = ends.IsDegenerate();
  if (t.degenerate) return t;
  if (c->Sense()) {
    t.start = ends.TangentAtLow();
    t.end = ends.TangentAtHigh();
  } else {
    t.start = -ends.TangentAtHigh();
    t.end = -ends.TangentAtLow();
  }
  return t;
}

// The loop's sense and angles from one turn a vertex (as Turn gives them),
// each coedge's tangents and a plane's normal read once.
std::vector<double> LoopAngles(gml_LoopGI const* loop) {
  auto const& cs = loop->Coedges();
  std::size_t const n = cs.size();
  std::vector<EndTangents> ends(n);
  for (std::size_t i = 0; i < n; ++i) ends[i] = EndsOf(cs[i]);
  gml_FaceGI const* const face = loop->Face();
  bool const planar = n > 0 && face && face->IsPlanar();
  // A plane's normal is one everywhere (as NormalAtPoint takes it).
  gsl_Vector const plane = planar ? face->NormalAt(0.0, 0.0) : gsl_Vector();
  std::vector<double> out;
  out.reserve(n);
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    gml_CoedgeGI const* c = cs[i];
    gml_CoedgeGI const* prev = c->Previous();
    std::size_t const p = i == 0 ? n - 1 : i - 1;
    double turn = 0.0;
    if (prev != cs[p]) {
      turn = Turn(c);
    } else if (prev && !ends[i].degenerate && !ends[p].degenerate) {
      turn = TurnAbout(ends[p].end, ends[i].start, planar && c->Face() == face ? plane : NormalAtStart(c));
    }
    out.push_back(turn);
    sum += turn;
  }
  double const sense = SenseOfTurns(loop, sum);
  for (double& a : out) a = kPi - sense * a;
  return out;
}
}  // namespace

gsl_Vector mms_CoedgeTangent(gml_CoedgeGI const* c, bool atStart) {
  gml_EdgeGI const* e = c->Edge();
  gml_Range r = e->ParamRange();
  bool edgeStart = atStart == c->Sense();
  gsl_Vector t = e->TangentAt(edgeStart ? r.low : r.high);
  return c->Sense() ? t : -t;
}

double mms_GetMaterialAngle(gml_CoedgeGI const* coedge) {
  return kPi - LoopSense(coedge->Loop()) * Turn(coedge);
}

std::vector<double> mms_GetLoopMaterialAngles(gml_LoopGI const* loop) { return LoopAngles(loop); }

void mms_FacePeriodic(gml_FaceGI const* face, bool& inU, bool& inV, double* uPeriod, double* vPeriod) {
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()), false);
  inU = s.IsUPeriodic();
  inV = s.IsVPeriodic();
  if (uPeriod) *uPeriod = inU ? s.UPeriod() : 0.0;
  if (vPeriod) *vPeriod = inV ? s.VPeriod() : 0.0;
}

void mms_SurfaceParamRange(gml_FaceGI const* face, gml_Range& u, gml_Range& v) {
  BRepAdaptor_Surface s(TopoDS::Face(face->Shape()), false);
  u = {s.FirstUParameter(), s.LastUParameter()};
  v = {s.FirstVParameter(), s.LastVParameter()};
}

bool mms_IsSeamCoedge(gml_CoedgeGI const* coedge) {
  for (gml_CoedgeGI const* p : coedge->Edge()->Coedges())
    if (p != coedge && p->Face() == coedge->Face()) return true;
  return false;
}

bool mms_FaceCanBeMapped(gml_FaceGI const* face, bool allowPeriodic) {
  std::size_t loops = face->Loops().size();
  if (loops < 1 || loops > 2) return false;
  bool pu, pv;
  mms_FacePeriodic(face, pu, pv);
  if (loops == 2) {
    if (face->IsPlanar() || !allowPeriodic || !(pu || pv)) return false;
    for (gml_LoopGI const* l : face->Loops())
      for (gml_CoedgeGI const* c : l->Coedges())
        if (mms_IsSeamCoedge(c)) return false;
    return true;
  }
  auto const& cs = face->Loops()[0]->Coedges();
  if (cs.size() <= 2) return false;
  std::vector<gml_CoedgeGI const*> seams;
  for (gml_CoedgeGI const* c : cs) {
    if (!mms_IsSeamCoedge(c)) continue;
    if (!((pu || pv) && allowPeriodic)) return false;
    if (!seams.empty()) {
      bool joins = false;
      for (gml_CoedgeGI const* s : seams)
        if (s->Edge() == c->Edge() || s->StartVertex() == c->StartVertex() || s->StartVertex() == c->EndVertex() ||
            s->EndVertex() == c->StartVertex() || s->EndVertex() == c->EndVertex())
          joins = true;
      if (!joins) return false;
    }
    seams.push_back(c);
  }
  if (!seams.empty()) return true;
  std::size_t nv = face->Vertices().size();
  return cs.size() == nv || cs.size() == nv + 1;
}

namespace {
bool OneLoopTest(gml_FaceGI const* face, bool allowSeam, bool& seamed) {
  seamed = false;
  if (face->Loops().empty()) return false;
  gml_LoopGI const* loop = face->Loops()[0];
  if (loop->Coedges().size() < 4) return false;
  bool pu, pv;
  mms_FacePeriodic(face, pu, pv);
  bool seamsOk;
  if (!pu && !pv)
    seamsOk = face->IsPlanar() && allowSeam;
  else {
    gml_Range su, sv, fu, fv;
    mms_SurfaceParamRange(face, su, sv);
    face->ParamRange(fu, fv);
    auto covers = [](gml_Range const& s, gml_Range const& f) {
      double tol = 0.01 * std::fabs(s.Length());
      return (std::fabs(s.low - f.low) <= tol && std::fabs(s.high - f.high) <= tol) ||
             std::fabs(s.Length() - f.Length()) <= tol;
    };
    seamsOk = (pu && covers(su, fu)) || (pv && covers(sv, fv));
  }
  for (gml_CoedgeGI const* c : loop->Coedges())
    for (gml_CoedgeGI const* p : c->Edge()->Coedges()) {
      if (p == c || p->Face() != face) continue;
      if (!seamsOk || p == c->Next()) return false;
      seamed = true;
    }
  return true;
}

// Two seamless loops that span the face across one direction, or lie side
// by side in parameter space.
bool LoopBoxTest(gml_FaceGI const* face) {
  if (face->Loops().size() != 2) return false;
  TopoDS_Face const f = TopoDS::Face(face->Shape());
  double box[2][4];
  for (int l = 0; l < 2; ++l) {
    gml_LoopGI const* loop = face->Loops()[std::size_t(l)];
    for (gml_CoedgeGI const* c : loop->Coedges())
      if (mms_IsSeamCoedge(c)) return false;
    BRepTools::UVBounds(f, TopoDS::Wire(loop->Shape()), box[l][0], box[l][1], box[l][2], box[l][3]);
  }
  gml_Range fu, fv;
  face->ParamRange(fu, fv);
  auto spans = [&](int lo, int hi, double width) {
    return std::fabs((box[0][hi] - box[0][lo]) - width) <= 0.1 * width &&
           std::fabs((box[1][hi] - box[1][lo]) - width) <= 0.1 * width;
  };
  if (spans(0, 1, fu.Length()) || spans(2, 3, fv.Length())) return true;
  auto apart = [&](int lo, int hi) { return box[0][hi] < box[1][lo] || box[1][hi] < box[0][lo]; };
  return apart(0, 1) || apart(2, 3);
}

gsl_Point CoedgePointAt(gml_CoedgeGI const* c, double fraction) {
  gml_Range const r = c->Edge()->ParamRange();
  return c->Edge()->PointAt(c->Sense() ? r.low + fraction * r.Length() : r.high - fraction * r.Length());
}

// Each loop's plane (through three of its points) stands between 45 and 135
// degrees to the face normal at the loop's start.
bool LoopPlaneTest(gml_FaceGI const* face) {
  if (face->Loops().size() != 2) return false;
  for (gml_LoopGI const* loop : face->Loops()) {
    auto const& cs = loop->Coedges();
    if (cs.empty()) return false;
    gsl_Point const p1 = CoedgePointAt(cs[0], 0.0);
    gsl_Point p2, p3;
    if (cs.size() == 1) {
      p2 = CoedgePointAt(cs[0], 0.33);
      p3 = CoedgePointAt(cs[0], 0.67);
    } else if (cs.size() == 2) {
      p2 = CoedgePointAt(cs[0], 1.0);
      p3 = CoedgePointAt(cs[0]->Edge()->CurveKind() == gml_LineCurve ? cs[1] : cs[0], 0.5);
    } else {
      p2 = CoedgePointAt(cs[0], 1.0);
      p3 = CoedgePointAt(cs[1], 1.0);
    }
    gsl_Vector const n = (p2 - p1).Cross(p3 - p1);
    gsl_Vector const fn = face->NormalAtPoint(p1);
    double const ln = n.Length(), lf = fn.Length();
    if (ln <= 0.0 || lf <= 0.0) return false;
    double const angle = std::acos(std::max(-1.0, std::min(1.0, n.Dot(fn) / (ln * lf))));
    if (angle < kPi / 4 || angle > 2.356194490192345) return false;
  }
  return true;
}
}  // namespace

bool mms_ClassifyTopRectFace(gml_FaceGI const* face, bool allowSeam, bool& seamed, bool& twoLoops) {
  seamed = twoLoops = false;
  std::size_t loops = face->Loops().size();
  if (loops == 1) return OneLoopTest(face, allowSeam, seamed);
  if (loops != 2) return false;
  twoLoops = seamed = true;
  bool pu, pv;
  mms_FacePeriodic(face, pu, pv);
  if (face->IsPlanar()) {
    if (!allowSeam) return false;
    // Two concentric circles: each loop starts with a circular arc and
    // runs on smoothly through all its coedges.
    auto circle = [](gml_LoopGI const* l, gsl_Point& centre, double& radius) {
      auto const& cs = l->Coedges();
      if (cs.empty() || cs[0]->Edge()->CurveKind() != gml_CircleCurve) return false;
      for (gml_CoedgeGI const* c : cs) {
        gml_CoedgeGI const* next = c->Next();
        if (!next) return false;
        gsl_Vector a = CoedgeTangent(c, false), b = CoedgeTangent(next, true);
        double const la = a.Length(), lb = b.Length();
        if (la <= 0.0 || lb <= 0.0 || a.Dot(b) < 0.9998 * la * lb) return false;  // about 1 degree
      }
      BRepAdaptor_Curve curve(TopoDS::Edge(cs[0]->Edge()->Shape()));
      gp_Circ const circ = curve.Circle();
      centre = gsl_Point(circ.Location().X(), circ.Location().Y(), circ.Location().Z());
      radius = circ.Radius();
      return true;
    };
    gsl_Point c1, c2;
    double r1, r2;
    if (!circle(face->Loops()[0], c1, r1) || !circle(face->Loops()[1], c2, r2)) return false;
    return c1.Distance(c2) <= 0.05 * (r1 + r2);
  }
  if (!pu && !pv) return false;
  if (gml_IsVirtual(face)) return LoopPlaneTest(face);
  gml_Range su, sv, fu, fv;
  mms_SurfaceParamRange(face, su, sv);
  face->ParamRange(fu, fv);
  auto covers = [](gml_Range const& s, gml_Range const& f) {
    double tol = 0.01 * std::fabs(s.Length());
    return std::fabs(s.Length() - f.Length()) <= tol;
  };
  // A face round its whole period is closed; the one-loop test decides,
  // and the face stays a ring whatever seams that test reports.
  bool loopSeamed = false;
  if ((pu && covers(su, fu)) || (pv && covers(sv, fv))) return OneLoopTest(face, allowSeam, loopSeamed);
  return LoopBoxTest(face) || LoopPlaneTest(face);
}

bool mms_FindFourCornerCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& corners) {
  return mms_FindFourCornerCoedges(face, corners, 60.0, 36.0, true);
}

bool mms_FindFourCornerCoedges(gml_FaceGI const* face, std::vector<gml_CoedgeGI const*>& corners, double cornerAngle,
                               double maxAngle, bool reduce) {
  // The usual 60 and 36 degrees give the stored limits of 120, 150 and 216
  // degrees exactly.
  bool const usual = cornerAngle == 60.0 && maxAngle == 36.0;
  double const kSharp = usual ? ::kSharp : kPi - cornerAngle * kPi / 180;
  double const kCandidate = usual ? ::kCandidate : kPi - cornerAngle * kPi / 360;
  double const kMaxAngle = usual ? ::kMaxAngle : kPi + maxAngle * kPi / 180;
  corners.clear();
  if (face->Loops().size() != 1) return false;
  gml_LoopGI const* loop = face->Loops()[0];
  auto const& cs = loop->Coedges();
  if (cs.size() <= 3) return false;
  std::vector<double> angles = LoopAngles(loop);
  int sharp = 0;
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (angles[i] > kMaxAngle) return false;
    if (angles[i] < kSharp) ++sharp;
    if (angles[i] < kCandidate) candidates.push_back(i);
  }
  if (sharp > 4 || candidates.size() < 4 || (candidates.size() > 4 && !reduce)) return false;
  std::vector<std::size_t> picked;
  if (candidates.size() == 4)
    picked = candidates;
  else {
    std::vector<bool> used(cs.size(), false);
    for (int k = 0; k < 4; ++k) {
      std::size_t best = cs.size();
      for (std::size_t i = 0; i < cs.size(); ++i)
        if (!used[i] && angles[i] < kPi && (best == cs.size() || angles[i] < angles[best])) best = i;
      if (best == cs.size()) return false;
      used[best] = true;
      picked.push_back(best);
    }
    std::sort(picked.begin(), picked.end());
  }
  for (std::size_t i : picked) corners.push_back(cs[i]);
  return true;
}

std::vector<mms_SideCurve> mms_GetFourFaceSides(gml_FaceGI const* face) {
  std::vector<gml_CoedgeGI const*> corners;
  if (!mms_FindFourCornerCoedges(face, corners)) return {};
  std::vector<mms_SideCurve> sides;
  gml_CoedgeGI const* c = corners[0];
  std::size_t next = 1;
  std::size_t n = face->Loops()[0]->Coedges().size();
  for (std::size_t k = 0; k < n; ++k, c = c->Next()) {
    if (sides.empty() || (next < 4 && c == corners[next])) {
      if (!sides.empty()) ++next;
      sides.emplace_back(c);
    } else
      sides.back().Append(c);
  }
  return sides;
}

namespace {
double const kTwenty = 0.3490655013330155;     // 20 degrees
double const kMaxSideTurn = 4.71238898038469;  // 270 degrees
double const kMaxOppositeDiff = 1.0367255756846319;

// Signed turning of a coedge's curve across the face, about the face
// normal, in the coedge's direction (sampled tangents).
double CoedgeTurning(gml_CoedgeGI const* c) {
  gml_EdgeGI const* e = c->Edge();
  // A line's tangent is one all along: it turns nowhere.
  if (e->IsDegenerate() || e->CurveKind() == gml_LineCurve) return 0.0;
  gml_Range const r = e->ParamRange();
  int const n = 32;
  std::vector<double> params;
  for (int i = 0; i <= n; ++i) {
    double const f = double(i) / n;
    params.push_back(c->Sense() ? r.low + f * r.Length() : r.high - f * r.Length());
  }
  // Read through the edge's curve on the face: no search of the surface.
  std::vector<gsl_Vector> const normals =
      gml_FaceNormalsOnEdge(c->Face(), e, std::vector<double>(params.begin() + 1, params.end()));
  // One adaptor of the edge's curve for every tangent.
  BRepAdaptor_Curve const curve(TopoDS::Edge(e->Shape()));
  double sum = 0.0;
  gsl_Vector previous(0, 0, 0);
  for (int i = 0; i <= n; ++i) {
    gp_Pnt at;
    gp_Vec d;
    curve.D1(params[std::size_t(i)], at, d);
    gsl_Vector tangent = gsl_Vector(d.X(), d.Y(), d.Z()).Normalized();
    if (!c->Sense()) tangent = -tangent;
    if (i > 0) {
      gsl_Vector const& normal = normals[std::size_t(i - 1)];
      sum += std::atan2(normal.Dot(previous.Cross(tangent)), previous.Dot(tangent));
    }
    previous = tangent;
  }
  return sum;
}

// How a side bends: A takes turning away from the material (reflex
// vertices, concave curves), B turning towards it. False when the side
// winds both ways by more than 20 degrees each.
struct SideTurn {
  double a = 0.0, b = 0.0;
  bool marked = false;
  double Total() const { return a + b; }
};

bool MeasureSide(mms_SideCurve const& side, SideTurn& out) {
  for (int i = 0; i < side.NumCoedges(); ++i) {
    gml_CoedgeGI const* c = side.GetCoedge(i);
    double const sense = LoopSense(c->Loop());
    if (i > 0) {
      double const angle = mms_GetMaterialAngle(c);
      if (angle > kPi) {
        out.a += angle - kPi;
        out.marked = true;
      } else
        out.b += kPi - angle;
    }
    double const turn = sense * CoedgeTurning(c);
    if (turn < 0.0) {
      out.a += -turn;
      if (-turn > 1e-9) out.marked = true;
    } else
      out.b += turn;
  }
  return !(out.a > kTwenty && out.b > kTwenty);
}

bool OppositeSidesAgree(SideTurn const& p, SideTurn const& q) {
  if (p.marked == q.marked) return p.Total() + q.Total() <= kPi / 2;
  return std::fabs(p.Total() - q.Total()) <= kMaxOppositeDiff;
}

// The bending tests of four sides found by corner detection (sides in loop
// order).
bool SidesBendAcceptably(gml_FaceGI const* face, std::vector<mms_SideCurve> const& sides) {
  SideTurn turns[4];
  for (int k = 0; k < 4; ++k) {
    if (!MeasureSide(sides[std::size_t(k)], turns[k])) return false;
    if (gml_IsVirtual(face) && turns[k].Total() > kMaxSideTurn) return false;
  }
  if (gml_IsVirtual(face)) return true;
  return OppositeSidesAgree(turns[0], turns[2]) && OppositeSidesAgree(turns[1], turns[3]);
}
}  // namespace

std::unique_ptr<mms_MRTopRect> mms_MakeTopRectForFace(gml_FaceGI const* face, double& aspectRatio,
                                                      double& oppositeSideRatio) {
  bool seamed, twoLoops;
  if (!mms_ClassifyTopRectFace(face, true, seamed, twoLoops)) return nullptr;
  std::unique_ptr<mms_MRTopRect> r;
  if (seamed || twoLoops)
    r = std::make_unique<mms_MRTopRect>(face, true, mms_TopRectOptions::ForFaceTest());
  else {
    std::vector<mms_SideCurve> s = mms_GetFourFaceSides(face);
    if (s.size() != 4 || !SidesBendAcceptably(face, s)) return nullptr;
    // Sides 2 and 3 run against the loop in a rectangle region.
    s[2].Reverse();
    s[3].Reverse();
    mms_SideCurve sides[4] = {s[0], s[1], s[2], s[3]};
    r = std::make_unique<mms_MRTopRect>(face, sides, true, false);
  }
  if (!r->IsValid()) return nullptr;
  aspectRatio = r->GetAspectRatio();
  oppositeSideRatio = r->GetOppositeSideRatio();
  return r;
}

namespace {
bool SmoothAccumulate(std::vector<double> const& angles, std::vector<bool> const& isCorner, double maxCorner,
                      double minAngle, double maxAngle, double& sum) {
  for (std::size_t i = 0; i < angles.size(); ++i) {
    if (isCorner[i]) {
      if (angles[i] > maxCorner) return false;
      continue;
    }
    if (angles[i] < minAngle || angles[i] > maxAngle) return false;
    double dev = std::fabs(angles[i] - kPi);
    if (dev > 0.087) sum += dev;
    if (sum > 1.5707963267948966) return false;
  }
  return true;
}
}  // namespace

bool mms_FaceHasTwoSmoothLoops(gml_FaceGI const* face, double minAngle, double maxAngle) {
  if (face->Loops().size() != 2) return false;
  double sum = 0.0;
  for (gml_LoopGI const* l : face->Loops()) {
    std::vector<double> a = LoopAngles(l);
    if (!SmoothAccumulate(a, std::vector<bool>(a.size(), false), 0.0, minAngle, maxAngle, sum)) return false;
  }
  return true;
}

bool mms_FaceLoopSmoothBetweenCorners(gml_FaceGI const* face, gml_VertexGI const* const corners[2],
                                      double maxCornerAngle, double minAngle, double maxAngle) {
  if (face->Loops().size() != 1) return false;
  gml_LoopGI const* l = face->Loops()[0];
  std::vector<double> a = LoopAngles(l);
  std::vector<bool> isCorner;
  for (gml_CoedgeGI const* c : l->Coedges())
    isCorner.push_back(c->StartVertex() == corners[0] || c->StartVertex() == corners[1]);
  double sum = 0.0;
  return SmoothAccumulate(a, isCorner, maxCornerAngle, minAngle, maxAngle, sum);
}

bool mms_FaceHasVirtualTopology(gml_FaceGI const* face) {
  if (!face->Model()->HasVirtualComps()) return false;
  if (gml_IsVirtual(face)) return true;
  for (gml_EdgeGI const* e : face->Edges())
    if (gml_IsVirtual(e)) return true;
  return false;
}

bool mms_CellHasVirtualTopology(gml_CellGI const* cell) {
  if (!cell->Model()->HasVirtualComps()) return false;
  for (gml_FaceGI const* f : cell->Faces())
    if (mms_FaceHasVirtualTopology(f)) return true;
  return false;
}

bool mms_AcceptableQuadMAByVT(gml_FaceGI const* face) {
  return !face->Model()->HasVirtualComps() || !mms_FaceHasVirtualTopology(face);
}

bool mms_AcceptableMidPtByVT(gml_FaceGI const* face) { return mms_AcceptableQuadMAByVT(face); }

bool mms_AllTechSuppByVT(gml_GeometricComponent const* gc) {
  if (!gc->Model()->HasVirtualComps()) return true;
  if (auto const* cell = gml_Cast<gml_CellGI>(gc)) return !mms_CellHasVirtualTopology(cell);
  if (auto const* face = gml_Cast<gml_FaceGI>(gc)) return !mms_FaceHasVirtualTopology(face);
  return true;
}

bool mms_FaceHasFreeSeamEdge(gml_FaceGI const* face, gml_CellGI const* cell) {
  for (gml_LoopGI const* l : face->Loops())
    for (gml_CoedgeGI const* c : l->Coedges()) {
      if (!mms_IsSeamCoedge(c)) continue;
      bool onOther = false;
      for (gml_CoedgeGI const* p : c->Edge()->Coedges()) {
        gml_FaceGI const* f = p->Face();
        if (f != face && (f->PtrFrontCell() == cell || f->PtrBackCell() == cell)) onOther = true;
      }
      if (!onOther) return true;
    }
  return false;
}

gml_CellGI* mms_GetFaceCellByOriginal(gml_FaceGI const* face, gml_GeometricComponent const* originalCell) {
  if (face->PtrFrontCell() && face->PtrFrontCell()->PtrOriginalGC() == originalCell) return face->PtrFrontCell();
  if (face->PtrBackCell() && face->PtrBackCell()->PtrOriginalGC() == originalCell) return face->PtrBackCell();
  return nullptr;
}

// ---- parameter grids over structured faces

namespace {
// Tolerance of parameter comparisons in one direction: 1% of the surface's
// range, or the given tolerance when larger (an unbounded range, as the
// kernel reports one, uses the given tolerance).
double ParamTolerance(gml_Range const& r, double tolerance) {
  double w = std::fabs(r.Length());
  return w < 1e50 ? std::max(0.01 * w, tolerance) : tolerance;
}

void FillGrid(cow_List<double>& list, double first, double last) {
  list = cow_List<double>(11);
  for (int i = 0; i <= 10; ++i) list.Append(i == 10 ? last : first + (last - first) * i / 10.0);
}

// The surface's ranges and periods and the comparison tolerances.
struct GridFrame {
  GridFrame(gml_FaceGI const* face, double tolerance) {
    mms_SurfaceParamRange(face, su, sv);
    mms_FacePeriodic(face, pu, pv, &periodU, &periodV);
    tu = ParamTolerance(su, tolerance);
    tv = ParamTolerance(sv, tolerance);
  }
  gml_Range su, sv;
  bool pu = false, pv = false;
  double periodU = 0.0, periodV = 0.0, tu = 0.0, tv = 0.0;
};

struct UV {
  double u = 0, v = 0;
};

UV ParamsOf(gml_FaceGI const* face, gsl_Point const& p) {
  UV r;
  face->ClosestPoint(p, &r.u, &r.v);
  return r;
}
}  // namespace

bool mms_GetQuadRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side1, mms_SideCurve const& side3,
                                bool reversed, cow_List<double>& uList, cow_List<double>& vList, bool& alongU,
                                double tolerance) {
  GridFrame const f(face, tolerance);
  bool const pu = f.pu, pv = f.pv;
  double const periodU = f.periodU, periodV = f.periodV, tu = f.tu, tv = f.tv;
  UV a = ParamsOf(face, side1.StartPosition()), b = ParamsOf(face, side1.EndPosition());
  UV c = ParamsOf(face, reversed ? side3.StartPosition() : side3.EndPosition());
  UV d = ParamsOf(face, reversed ? side3.EndPosition() : side3.StartPosition());
  // Differences on a periodic parameter are taken the short way round.
  auto du = [&](double x, double y) { return pu ? std::remainder(y - x, periodU) : y - x; };
  auto dv = [&](double x, double y) { return pv ? std::remainder(y - x, periodV) : y - x; };
  if (std::fabs(du(a.u, b.u)) > tu) {
    if (std::fabs(dv(a.v, b.v)) <= tv && std::fabs(dv(d.v, c.v)) <= tv &&
        std::fabs(du(a.u, b.u) - du(d.u, c.u)) <= tu) {
      FillGrid(uList, a.u, a.u + du(a.u, b.u));
      FillGrid(vList, a.v, a.v + dv(a.v, c.v));
      alongU = false;
      return true;
    }
    if (face->SurfaceKind() != gml_CylinderSurface && face->SurfaceKind() != gml_ConeSurface) return false;
    if (std::fabs(dv(a.v, b.v) - dv(d.v, c.v)) <= tv) {
      alongU = true;
      return true;
    }
    if (std::fabs(du(a.u, b.u) - du(d.u, c.u)) <= tu) {
      alongU = false;
      return true;
    }
    return false;
  }
  if (std::fabs(du(d.u, c.u)) <= tu && std::fabs(dv(a.v, b.v)) > tv &&
      std::fabs(dv(a.v, b.v) - dv(d.v, c.v)) <= tv) {
    FillGrid(uList, a.u, a.u + du(a.u, c.u));
    FillGrid(vList, a.v, a.v + dv(a.v, b.v));
    alongU = true;
    return true;
  }
  return false;
}

bool mms_GetSeamRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side0, mms_SideCurve const& seam,
                                cow_List<double>& uList, cow_List<double>& vList, bool& alongU, double tolerance) {
  GridFrame const f(face, tolerance);
  gml_Range const &su = f.su, &sv = f.sv;
  bool const pu = f.pu, pv = f.pv;
  double const periodU = f.periodU, periodV = f.periodV, tu = f.tu, tv = f.tv;
  UV s = ParamsOf(face, seam.StartPosition()), e = ParamsOf(face, seam.EndPosition());
  UV m;
  {
    mms_SideCurve copy = side0;
    copy.DistributeNodes();
    gsl_Point mid = copy.NumNodes() > 2 ? copy.NodePosition(copy.NumNodes() / 2) : side0.StartPosition();
    m = ParamsOf(face, mid);
  }
  auto eq = [](double x, double y, double t) { return std::fabs(x - y) <= t; };
  auto sameLine = [&](double x, double y, bool periodic, double period, gml_Range const& r, double t) {
    double d = std::fabs(x - y);
    return d <= t || (periodic && eq(d, period, t)) || (!periodic && eq(d, std::fabs(r.Length()), t));
  };
  if (sameLine(s.u, e.u, pu, periodU, su, tu) && !eq(s.v, e.v, tv) &&
      (eq(s.v, m.v, tv) || (pv && eq(std::fabs(s.v - m.v), periodV, tv) && eq(periodV, sv.Length(), tv)))) {
    FillGrid(uList, su.low, su.high);
    FillGrid(vList, s.v, e.v);
    alongU = true;
    return true;
  }
  if (sameLine(s.v, e.v, pv, periodV, sv, tv) && !eq(s.u, e.u, tu) &&
      (eq(s.u, m.u, tu) || (pu && eq(std::fabs(s.u - m.u), periodU, tu) && eq(periodU, su.Length(), tu)))) {
    FillGrid(uList, s.u, e.u);
    FillGrid(vList, sv.low, sv.high);
    alongU = false;
    return true;
  }
  return false;
}

bool mms_GetRingRegionParamGrid(gml_FaceGI const* face, mms_SideCurve const& side0, mms_SideCurve const& side1,
                                cow_List<double>& uList, cow_List<double>& vList, bool& alongU) {
  gml_Range su, sv;
  mms_SurfaceParamRange(face, su, sv);
  bool pu, pv;
  mms_FacePeriodic(face, pu, pv);
  UV a = ParamsOf(face, side0.StartPosition()), b = ParamsOf(face, side1.StartPosition());
  if (pu) {
    FillGrid(uList, su.low, su.high);
    FillGrid(vList, a.v, b.v);
    alongU = true;
    return true;
  }
  if (pv) {
    FillGrid(uList, a.u, b.u);
    FillGrid(vList, sv.low, sv.high);
    alongU = false;
    return true;
  }
  return false;
}

std::vector<gml_VertexGI const*> mut_GetFaceMapCorners(gml_FaceGI const* face, int maxCorners, double cornerAngle,
                                                       bool ignoreMapRegion) {
  if (!face) return {};
  if (!ignoreMapRegion && gml_GcHasAMapRegionProp(face)) return gml_GetMapRgnCorners(face);
  if (face->Loops().size() != 1) return {};
  auto const& cs = face->Loops().front()->Coedges();
  std::vector<std::pair<double, std::size_t>> turns;  // (turn, loop position)
  for (std::size_t i = 0; i < cs.size(); ++i) {
    double const turn = 180.0 - mms_GetMaterialAngle(cs[i]) * 180.0 / kPi;
    if (turn > cornerAngle) turns.emplace_back(turn, i);
  }
  if (maxCorners >= 0 && turns.size() > std::size_t(maxCorners)) {
    std::stable_sort(turns.begin(), turns.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
    turns.resize(std::size_t(maxCorners));
    std::sort(turns.begin(), turns.end(), [](auto const& a, auto const& b) { return a.second < b.second; });
  }
  std::vector<gml_VertexGI const*> out;
  for (auto const& t : turns) out.push_back(cs[t.second]->StartVertex());
  return out;
}
