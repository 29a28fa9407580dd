#include "gml_CircleFit.h"

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <Eigen/Dense>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>

#include "gml_GeometricComponent.h"

int gml_CoedgeCurveKind(gml_CoedgeGI const* coedge) {
  switch (coedge->Edge()->CurveKind()) {
    case gml_LineCurve:
      return 1;
    case gml_CircleCurve:
    case gml_EllipseCurve:
      return 2;
    default:
      return 0;
  }
}

bool gml_CoedgeCircle(gml_CoedgeGI const* coedge, gsl_Point& centre, gsl_Vector& normal, double& axisRatio) {
  if (gml_CoedgeCurveKind(coedge) != 2) return false;
  BRepAdaptor_Curve c(TopoDS::Edge(coedge->Edge()->Shape()));
  gp_Ax1 axis;
  if (c.GetType() == GeomAbs_Circle) {
    axis = c.Circle().Axis();
    axisRatio = 1.0;
  } else if (c.GetType() == GeomAbs_Ellipse) {
    gp_Elips e = c.Ellipse();
    axis = e.Axis();
    axisRatio = e.MajorRadius() > 0.0 ? e.MinorRadius() / e.MajorRadius() : 0.0;
  } else
    return false;
  centre.Set(axis.Location().X(), axis.Location().Y(), axis.Location().Z());
  gp_Dir d = axis.Direction();
  double s = coedge->Sense() ? 1.0 : -1.0;
  normal = gsl_Vector(s * d.X(), s * d.Y(), s * d.Z());
  return true;
}

bool gml_IsApproxCircular(std::vector<gsl_Point> const& points, double tolerance, gsl_Point& centre,
                          gsl_Vector& normal, double& radius) {
  std::size_t const n = points.size();
  if (n < 3) return false;
  Eigen::Vector3d mean = Eigen::Vector3d::Zero();
  for (gsl_Point const& p : points) mean += Eigen::Vector3d(p.x(), p.y(), p.z());
  mean /= double(n);
  Eigen::MatrixXd a(n, 3);
  for (std::size_t i = 0; i < n; ++i)
    a.row(Eigen::Index(i)) = Eigen::Vector3d(points[i].x(), points[i].y(), points[i].z()) - mean;
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinV);
  Eigen::Vector3d nz = svd.matrixV().col(2);
  Eigen::Vector3d ex = svd.matrixV().col(0);
  Eigen::Vector3d ey = nz.cross(ex);
  // The circle x^2 + y^2 + D x + E y + F = 0 in the plane.
  Eigen::MatrixXd m(n, 3);
  Eigen::VectorXd rhs(n);
  std::vector<Eigen::Vector2d> q(n);
  for (std::size_t i = 0; i < n; ++i) {
    Eigen::Vector3d r = a.row(Eigen::Index(i)).transpose();
    if (std::fabs(r.dot(nz)) > tolerance) return false;
    q[i] = Eigen::Vector2d(r.dot(ex), r.dot(ey));
    m.row(Eigen::Index(i)) = Eigen::Vector3d(q[i].x(), q[i].y(), 1.0);
    rhs(Eigen::Index(i)) = -q[i].squaredNorm();
  }
  Eigen::Vector3d s = m.colPivHouseholderQr().solve(rhs);
  Eigen::Vector2d c2(-s(0) / 2, -s(1) / 2);
  double r2 = c2.squaredNorm() - s(2);
  if (!(r2 > 0.0) || !std::isfinite(r2)) return false;
  double r = std::sqrt(r2);
  double turn = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs((q[i] - c2).norm() - r) > tolerance) return false;
    if (i > 0) {
      Eigen::Vector2d u = q[i - 1] - c2, v = q[i] - c2;
      turn += u.x() * v.y() - u.y() * v.x();
    }
  }
  if (turn < 0.0) nz = -nz;
  Eigen::Vector3d c3 = mean + c2.x() * ex + c2.y() * ey;
  centre.Set(c3.x(), c3.y(), c3.z());
  normal = gsl_Vector(nz.x(), nz.y(), nz.z());
  radius = r;
  return true;
}

bool gml_IsApproxCircular(gml_CoedgeGI const* coedge, double tolerance, gsl_Point& centre, gsl_Vector& normal,
                          double& radius) {
  gml_EdgeGI const* e = coedge->Edge();
  if (e->IsDegenerate()) return false;
  gml_Range r = e->ParamRange();
  int const samples = 17;
  std::vector<gsl_Point> pts;
  pts.reserve(samples);
  bool along = coedge->Sense();
  for (int i = 0; i < samples; ++i) {
    double f = double(i) / (samples - 1);
    pts.push_back(e->PointAt(along ? r.low + f * r.Length() : r.high - f * r.Length()));
  }
  return gml_IsApproxCircular(pts, tolerance, centre, normal, radius);
}
