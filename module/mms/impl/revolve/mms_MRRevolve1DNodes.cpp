// Node placement of the revolved face region: the virtual source sides of
// faces bounded only by circles, the revolution paths, and the node table
// in the row order the elements rely on.
#include <algorithm>
#include <cmath>

#include "gml_FaceQueries.h"
#include "mms_FaceTests.h"
#include "mms_MRRevolve1D.h"
#include "msh_Mesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {
double const kPi = 3.14159265358979323846;

gsl_Point At(std::vector<double> const& xyz, int k) {
  std::size_t i = std::size_t(k) * 3;
  return {xyz[i], xyz[i + 1], xyz[i + 2]};
}

void Push(std::vector<double>& xyz, gsl_Point const& p) { xyz.insert(xyz.end(), {p.x(), p.y(), p.z()}); }

int NumPoints(std::vector<double> const& xyz) { return int(xyz.size() / 3); }

bool SameParam(double a, double b, double period, bool periodic) {
  double d = std::fabs(a - b);
  return d <= 1e-6 || (periodic && std::fabs(d - period) <= 1e-6);
}

// A parameter brought back into its range by one wrap at either end.
double Wrap(double x, gml_Range const& r) {
  if (x > r.high) return x - r.high + r.low;
  if (x < r.low) return r.high - (r.low - x);
  return x;
}

// Rodrigues' rotation of v about the unit axis k by the angle.
gsl_Vector Turn(gsl_Vector const& v, gsl_Vector const& k, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1 - c));
}
}  // namespace

void mms_MRRevolve1D::ProjectNodesOnAxis(std::vector<double> const& nodes, std::vector<double>& feet) const {
  int n = NumPoints(nodes);
  feet.assign(std::size_t(std::max(0, n - 2)) * 4, 0.0);
  for (int k = 1; k + 1 < n; ++k) {
    gsl_Point foot;
    double r;
    ProjectOnAxis(At(nodes, k), foot, r);
    double* f = &feet[std::size_t(k - 1) * 4];
    f[0] = foot.x();
    f[1] = foot.y();
    f[2] = foot.z();
    f[3] = r;
  }
}

int mms_MRRevolve1D::GetCircleParamDirection() {
  msh_PolyCurve const& circle = *interSides_[0];
  gml_CoedgeGI const* first = circle.GetCoedge(0);
  gsl_Point p = circle.StartPosition();
  gsl_Vector in = Unit(gml_GetInwardNormalToFace(first, p));
  gsl_Point q = face_->ClosestPoint(p + in * (first->Edge()->Length() / 36.0));
  gml_FaceParams params(face_);
  double pu, pv, qu, qv;
  params.Of(p, pu, pv);
  params.Of(q, qu, qv);
  bool inU, inV;
  double perU = 0.0, perV = 0.0;
  mms_FacePeriodic(face_, inU, inV, &perU, &perV);
  if (inU && SameParam(pu, qu, perU, true)) return 0;
  if (inV && SameParam(pv, qv, perV, true)) return 1;
  Inconsistent();
}

gsl_Point mms_MRRevolve1D::GetEndParamSourceSideThreeSidedNST(gsl_Point& params) {
  gml_FaceParams fp(face_);
  double u, v;
  if (face_->IsPlanar()) {
    if (!axisPoint_) Inconsistent();
    apex_ = std::make_unique<gsl_Point>(*axisPoint_);
    fp.Of(*apex_, u, v);
  } else if (apex_) {
    fp.Of(*apex_, u, v);
  } else {
    gsl_Point p = interSides_[0]->StartPosition();
    double p1, p2;
    fp.Of(p, p1, p2);
    gml_Range ru, rv;
    face_->ParamRange(ru, rv);
    bool inU, inV;
    mms_FacePeriodic(face_, inU, inV);
    if (inU) {
      u = p1;
      v = rv.Length() > 3 * (p2 - rv.low) ? rv.high : rv.low;
    } else if (inV) {
      v = p2;
      u = ru.Length() > 3 * (p1 - ru.low) ? ru.high : ru.low;
    } else
      Inconsistent();
    apex_ = std::make_unique<gsl_Point>(face_->PointAt(u, v));
  }
  params.Set(u, v, 0.0);
  return params;
}

namespace {
// Steps in (u, v) between two parameter pairs over `count` parts; a
// periodic parameter equal at both ends does not step.
void ParamSteps(gml_FaceGI const* face, double u0, double v0, double u1, double v1, int count, double& du,
                double& dv) {
  bool inU, inV;
  double perU = 0.0, perV = 0.0;
  mms_FacePeriodic(face, inU, inV, &perU, &perV);
  du = inU && SameParam(u0, u1, perU, true) ? 0.0 : (u1 - u0) / count;
  dv = inV && SameParam(v0, v1, perV, true) ? 0.0 : (v1 - v0) / count;
}

// The length of the chords from p0 through the face's points at `steps`
// parameter steps from (u0, v0), and on to `end`.
double ChordLength(gml_FaceGI const* face, gsl_Point const& p0, double u0, double v0, double du, double dv, int steps,
                   gsl_Point const& end) {
  double length = 0.0;
  gsl_Point prev = p0;
  for (int i = 1; i <= steps; ++i) {
    gsl_Point q = face->PointAt(u0 + i * du, v0 + i * dv);
    length += prev.Distance(q);
    prev = q;
  }
  return length + prev.Distance(end);
}
}  // namespace

double mms_MRRevolve1D::GetSourceSideLengthFourSided() {
  gsl_Point p0 = interSides_[0]->StartPosition(), p1 = interSides_[1]->StartPosition();
  int kind = face_->SurfaceKind();
  if (kind == gml_PlaneSurface || kind == gml_ConeSurface) return p1.Distance(p0);
  int n = std::max(2, interSides_[0]->NumNodes());
  gml_FaceParams fp(face_);
  double u0, v0, u1, v1, du, dv;
  fp.Of(p0, u0, v0);
  fp.Of(p1, u1, v1);
  ParamSteps(face_, u0, v0, u1, v1, n - 1, du, dv);
  return ChordLength(face_, p0, u0, v0, du, dv, n - 2, p1);
}

double mms_MRRevolve1D::GetSourceSideLengthThreeSidedNST() {
  gsl_Point p0 = interSides_[0]->StartPosition();
  int n = std::max(2, interSides_[0]->NumNodes());
  gsl_Point apex;
  GetEndParamSourceSideThreeSidedNST(apex);
  gml_FaceParams fp(face_);
  double u0, v0, du, dv;
  fp.Of(p0, u0, v0);
  ParamSteps(face_, u0, v0, apex.x(), apex.y(), n - 1, du, dv);
  return ChordLength(face_, p0, u0, v0, du, dv, n - 1, *apex_);
}

std::vector<double> mms_MRRevolve1D::GetVirtualSourceNodesFourSided(int& segments) {
  msh_PolyCurve const& c0 = *interSides_[0];
  msh_PolyCurve const& c1 = *interSides_[1];
  double length = GetSourceSideLengthFourSided();
  double h = c0.NodePosition(0).Distance(c0.NodePosition(1));
  segments = std::max(1, h > 0.0 ? int(length / h) : 1);
  int const n = segments;
  gsl_Point const p0 = c0.StartPosition(), p1 = c1.StartPosition();
  std::vector<double> xyz;
  xyz.reserve(std::size_t(n + 1) * 3);
  Push(xyz, p1);
  if (face_->IsPlanar()) {
    for (int i = 1; i < n; ++i) Push(xyz, p1 + (p0 - p1) * (double(i) / n));
  } else {
    int angular = GetCircleParamDirection();
    gml_FaceParams fp(face_);
    double u0, v0, u1, v1;
    fp.Of(p0, u0, v0);
    fp.Of(p1, u1, v1);
    gml_Range ru, rv;
    face_->ParamRange(ru, rv);
    for (int i = 1; i < n; ++i) {
      double u, v;
      if (angular == 0) {
        u = u1;
        v = Wrap(v1 + (v0 - v1) * i / n, rv);
      } else {
        v = v0;
        u = Wrap(u1 + (u0 - u1) * i / n, ru);
      }
      Push(xyz, face_->PointAt(u, v));
    }
  }
  Push(xyz, p0);
  return xyz;
}

std::vector<double> mms_MRRevolve1D::GetVirtualSourceNodesThreeSided(int& segments) {
  msh_PolyCurve const& c0 = *interSides_[0];
  double length = GetSourceSideLengthThreeSidedNST();
  double h = c0.NodePosition(0).Distance(c0.NodePosition(1));
  segments = std::max(1, h > 0.0 ? int(length / h) : 1);
  int const n = segments;
  gsl_Point const p0 = c0.StartPosition();
  std::vector<gsl_Point> pos(std::size_t(n + 1));
  pos[std::size_t(n)] = p0;
  if (face_->IsPlanar()) {
    gsl_Point const apex = *axisPoint_;
    apex_ = std::make_unique<gsl_Point>(apex);
    for (int i = n - 1; i >= 1; --i) pos[std::size_t(i)] = apex + (p0 - apex) * (double(i) / n);
  } else {
    gsl_Point ap;
    GetEndParamSourceSideThreeSidedNST(ap);
    int angular = GetCircleParamDirection();
    gml_FaceParams fp(face_);
    double u0, v0;
    fp.Of(p0, u0, v0);
    gml_Range ru, rv;
    face_->ParamRange(ru, rv);
    for (int i = n - 1; i >= 1; --i) {
      double f = double(n - i) / n, u, v;
      if (angular == 0) {
        u = u0;
        v = Wrap(v0 + (ap.y() - v0) * f, rv);
      } else {
        v = v0;
        u = Wrap(u0 + (ap.x() - u0) * f, ru);
      }
      pos[std::size_t(i)] = face_->PointAt(u, v);
    }
  }
  pos[0] = *apex_;
  std::vector<double> xyz;
  xyz.reserve(pos.size() * 3);
  for (gsl_Point const& p : pos) Push(xyz, p);
  return xyz;
}

std::vector<double> mms_MRRevolve1D::GetPathNodePositions(std::vector<double> const& sourceNodes, int& segments) {
  gsl_Point const s = source_->StartPosition(), t = target_->StartPosition();
  gsl_Point foot;
  double radius;
  ProjectOnAxis(s, foot, radius);
  double arc = radius * 2 * kPi * angle_ / 360.0;
  double h = NumPoints(sourceNodes) > 1 ? At(sourceNodes, 0).Distance(At(sourceNodes, 1)) : 0.0;
  segments = std::max(1, h > 0.0 ? int(arc / h) : 1);
  int const n = segments;
  std::vector<double> xyz;
  xyz.reserve(std::size_t(n + 1) * 3);
  Push(xyz, s);
  double const step = angle_ * kPi / (180.0 * n);
  int angular = 0;
  bool increasing = GetTorusParamDirection(angular);
  gml_FaceParams fp(face_);
  double u, v;
  fp.Of(s, u, v);
  double& a = angular == 0 ? u : v;
  for (int i = 1; i < n; ++i) {
    if (increasing) {
      a += step;
      if (a > kPi) a -= 2 * kPi;
    } else {
      a -= step;
      if (a < -kPi) a += 2 * kPi;
    }
    Push(xyz, face_->PointAt(u, v));
  }
  Push(xyz, t);
  return xyz;
}

double mms_MRRevolve1D::MeasureMeridianAngle(std::vector<double> const& source, std::vector<double> const& target,
                                             int middle, double radius, double& radians, gsl_Vector& axis) {
  // The angle and the axis stay local: the classified angle (degrees) and
  // axis are read again by later meshing and by the solid revolve region.
  gsl_Point const node = At(source, middle);
  gsl_Point foot;
  double r;
  ProjectOnAxis(node, foot, r);
  gsl_Vector const ra = node - foot;
  // The turn that carries the source into the face.
  gsl_Vector into = gml_GetInwardNormalToFace(source_->GetCoedge(0), node);
  axis = Unit(*axisDirection_);
  if (axis.Cross(ra).Dot(into) < 0.0) axis = -axis;
  if (fullRevolution_) {
    radians = 2 * kPi;
  } else {
    gsl_Point const other = At(target, middle);
    gsl_Point otherFoot;
    double r2;
    ProjectOnAxis(other, otherFoot, r2);
    radians = AngleAbout(ra, other - otherFoot, axis);
  }
  return radius * radians;
}

std::vector<double> mms_MRRevolve1D::GetMeridianPathNodes(std::vector<double> const& source,
                                                          std::vector<double> const& target, int sourceCount,
                                                          int& pathCount, int& middle, double& radians,
                                                          gsl_Vector& axis) {
  int const m = sourceCount / 2;
  middle = m;
  gsl_Point const node = At(source, m);
  double b = 0.5 * (node.Distance(At(source, m - 1)) + node.Distance(At(source, m + 1)));
  gsl_Point foot;
  double t;
  ProjectOnAxis(node, foot, t);
  double arc = MeasureMeridianAngle(source, target, m, t, radians, axis);
  int c = b > 0.0 ? int(arc / b + 1) : 2;
  pathCount = c = std::max(2, c);
  std::vector<double> xyz;
  xyz.reserve(std::size_t(c) * 3);
  Push(xyz, node);
  gsl_Vector const radial = node - foot;
  for (int j = 1; j <= c - 2; ++j) {
    gsl_Vector turned = Turn(radial, axis, radians * j / (c - 1));
    Push(xyz, face_->ClosestPoint(foot + turned));
  }
  if (fullRevolution_)
    Push(xyz, node);
  else
    Push(xyz, At(target, sourceCount % 2 ? m : m - 1));
  return xyz;
}

msh_NodeData* mms_MRRevolve1D::BuildRevolvedNodes(std::vector<double> const& source,
                                                  std::vector<double> const* target,
                                                  std::vector<std::vector<double>> const& paths,
                                                  int& sourceSegments, int& pathSegments) {
  int const s = NumPoints(source);
  std::vector<double> feet;
  ProjectNodesOnAxis(source, feet);
  gml_FaceParams fp(face_);
  std::vector<double> const& path = paths[0];
  int const stations = NumPoints(path);  // rows 0 .. stations - 1 (the last is the target's)
  pathSegments = stations - 1;
  sourceSegments = s - 1;
  bool const lastRow = !fullRevolution_ && target;
  auto nodes = std::make_unique<msh_NodeData>();
  std::size_t const expected = std::size_t(s) * std::size_t(stations);
  nodes->Reserve(int(expected));
  std::vector<double> uv;
  std::vector<int> revolved;
  uv.reserve(expected * 2);
  revolved.reserve(expected);
  auto boundary = [&](gsl_Point const& p) { nodes->Append(p.x(), p.y(), p.z(), 0); };
  auto turn = [&](int k, gsl_Vector const& e) {
    double const* f = &feet[std::size_t(k - 1) * 4];
    gsl_Point p(f[0] + f[3] * e.x(), f[1] + f[3] * e.y(), f[2] + f[3] * e.z());
    int i = nodes->Append(p.x(), p.y(), p.z(), 0);
    double u, v;
    fp.Of(p, u, v);
    revolved.push_back(i);
    uv.push_back(u);
    uv.push_back(v);
  };
  auto radialOf = [&](gsl_Point const& q) {
    gsl_Point foot;
    double r;
    ProjectOnAxis(q, foot, r);
    return Unit(q - foot);
  };
  int const interiorStations = stations - 2;
  switch (meshFamily_) {
    case mms_RFF_Strip: {
      std::vector<double> const& second = paths[1];
      for (int k = 0; k < s; ++k) boundary(At(source, k));
      for (int j = 1; j <= interiorStations; ++j) {
        gsl_Point q = At(second, j);
        gsl_Vector e = radialOf(q);
        boundary(q);
        for (int k = 1; k < s - 1; ++k) turn(k, e);
        boundary(At(path, j));
      }
      if (lastRow)
        for (int k = 0; k < s; ++k) boundary(At(*target, k));
      break;
    }
    case mms_RFF_Apex: {
      for (int k = 0; k < s; ++k) boundary(At(source, k));
      for (int j = 1; j <= interiorStations; ++j) {
        gsl_Point q = At(path, j);
        gsl_Vector e = radialOf(q);
        for (int k = 1; k < s - 1; ++k) turn(k, e);
        boundary(q);
      }
      if (lastRow)
        for (int k = 1; k < s; ++k) boundary(At(*target, k));
      break;
    }
    case mms_RFF_Closed: {
      for (int k = 0; k < s - 1; ++k) boundary(At(source, k));
      for (int j = 1; j <= interiorStations; ++j) {
        gsl_Point q = At(path, j);
        gsl_Vector e = radialOf(q);
        boundary(q);
        for (int k = 1; k < s - 1; ++k) turn(k, e);
      }
      if (lastRow)
        for (int k = 0; k < s - 1; ++k) boundary(At(*target, k));
      break;
    }
    case mms_RFF_TwoApex: {
      int const m = s / 2;
      for (int k = 0; k < s; ++k) boundary(At(source, k));
      for (int j = 1; j <= interiorStations; ++j) {
        gsl_Point q = At(path, j);
        gsl_Vector e = radialOf(q);
        for (int k = 1; k < m; ++k) turn(k, e);
        boundary(q);
        for (int k = m + 1; k < s - 1; ++k) turn(k, e);
      }
      if (lastRow)
        for (int k = 1; k < s - 1; ++k) boundary(At(*target, k));
      break;
    }
    default:
      Inconsistent();
  }
  for (std::size_t i = 0; i < revolved.size(); ++i)
    nodes->SetParameters(revolved[i], uv[i * 2], uv[i * 2 + 1], 0.0);
  return nodes.release();
}
