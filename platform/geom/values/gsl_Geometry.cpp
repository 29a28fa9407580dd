#include "gsl_Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gsl_Util.h"

double gsl_Point::SquareDistance(gsl_Point const& o) const {
  double dx = x_ - o.x_, dy = y_ - o.y_, dz = z_ - o.z_;
  return dx * dx + dy * dy + dz * dz;
}

double gsl_Point::Distance(gsl_Point const& o) const { return std::sqrt(SquareDistance(o)); }

bool gsl_Point::IsEqual(gsl_Point const& o, double tolerance) const {
  if (tolerance < 0.0) tolerance = gsl_Util::DistanceResolution();
  return Distance(o) <= tolerance;
}

gsl_Point gsl_Point::operator+(gsl_Vector const& v) const { return {x_ + v.x(), y_ + v.y(), z_ + v.z()}; }
gsl_Point gsl_Point::operator-(gsl_Vector const& v) const { return {x_ - v.x(), y_ - v.y(), z_ - v.z()}; }
gsl_Vector gsl_Point::operator-(gsl_Point const& o) const { return {x_ - o.x_, y_ - o.y_, z_ - o.z_}; }

gsl_Vector gsl_Vector::Normalized() const {
  double const l = Length();
  if (l <= gsl_Util::ZeroTolerance()) return {};
  return {v_[0] / l, v_[1] / l, v_[2] / l};
}

bool gsl_Vector::IsZero(double tolerance) const {
  if (tolerance < 0.0) tolerance = gsl_Util::DistanceResolution();
  return Length() <= tolerance;
}

double gsl_Vector::Angle(gsl_Vector const& o) const {
  double l = Length() * o.Length();
  if (l <= gsl_Util::ZeroTolerance()) return 0.0;
  // atan2 of |a x b| and a.b stays accurate near 0 and pi.
  return std::atan2(Cross(o).Length(), Dot(o));
}

bool gsl_Vector::IsParallel(gsl_Vector const& o, double angleTolerance) const {
  if (angleTolerance < 0.0) angleTolerance = gsl_Util::AngleResolution();
  double a = Angle(o);
  return a <= angleTolerance || M_PI - a <= angleTolerance;
}

gsl_Matrix::gsl_Matrix() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_[std::size_t(r)][std::size_t(c)] = r == c ? 1.0 : 0.0;
}

gsl_Matrix gsl_Matrix::Translation(gsl_Vector const& d) {
  gsl_Matrix m;
  m(0, 3) = d.x();
  m(1, 3) = d.y();
  m(2, 3) = d.z();
  return m;
}

gsl_Matrix gsl_Matrix::Rotation(gsl_Point const& origin, gsl_Vector const& axis, double angle) {
  gsl_Vector u = axis.Normalized();
  double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  double x = u.x(), y = u.y(), z = u.z();
  gsl_Matrix r;
  r(0, 0) = t * x * x + c;     r(0, 1) = t * x * y - s * z; r(0, 2) = t * x * z + s * y;
  r(1, 0) = t * x * y + s * z; r(1, 1) = t * y * y + c;     r(1, 2) = t * y * z - s * x;
  r(2, 0) = t * x * z - s * y; r(2, 1) = t * y * z + s * x; r(2, 2) = t * z * z + c;
  gsl_Vector o(origin.x(), origin.y(), origin.z());
  return Translation(o) * r * Translation(-o);
}

gsl_Matrix gsl_Matrix::Scaling(gsl_Point const& origin, double factor) {
  gsl_Matrix s;
  for (int i = 0; i < 3; ++i) s(i, i) = factor;
  gsl_Vector o(origin.x(), origin.y(), origin.z());
  return Translation(o) * s * Translation(-o);
}

gsl_Matrix gsl_Matrix::Mirror(gsl_Point const& origin, gsl_Vector const& normal) {
  gsl_Vector n = normal.Normalized();
  gsl_Matrix m;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m(r, c) = (r == c ? 1.0 : 0.0) - 2.0 * n[r] * n[c];
  gsl_Vector o(origin.x(), origin.y(), origin.z());
  return Translation(o) * m * Translation(-o);
}

gsl_Matrix gsl_Matrix::operator*(gsl_Matrix const& o) const {
  gsl_Matrix p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += (*this)(r, k) * o(k, c);
      p(r, c) = s;
    }
  return p;
}

gsl_Point gsl_Matrix::Apply(gsl_Point const& p) const {
  double v[3];
  for (int r = 0; r < 3; ++r) v[r] = (*this)(r, 0) * p.x() + (*this)(r, 1) * p.y() + (*this)(r, 2) * p.z() + (*this)(r, 3);
  return {v[0], v[1], v[2]};
}

gsl_Vector gsl_Matrix::Apply(gsl_Vector const& p) const {
  double v[3];
  for (int r = 0; r < 3; ++r) v[r] = (*this)(r, 0) * p.x() + (*this)(r, 1) * p.y() + (*this)(r, 2) * p.z();
  return {v[0], v[1], v[2]};
}

gsl_Matrix gsl_Matrix::InverseRigidTransform() const {
  gsl_Matrix inv;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv.m_[std::size_t(r)][std::size_t(c)] = m_[std::size_t(c)][std::size_t(r)];
  for (int r = 0; r < 3; ++r) {
    double t = 0.0;
    for (int c = 0; c < 3; ++c) t -= inv.m_[std::size_t(r)][std::size_t(c)] * m_[std::size_t(c)][3];
    inv.m_[std::size_t(r)][3] = t;
  }
  return inv;
}

bool gsl_Matrix::IsIdentity(double tolerance) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs((*this)(r, c) - (r == c ? 1.0 : 0.0)) > tolerance) return false;
  return true;
}

gsl_BBox::gsl_BBox() {
  double big = std::numeric_limits<double>::max();
  low_.Set(big, big, big);
  high_.Set(-big, -big, -big);
}

void gsl_BBox::Add(gsl_Point const& p) {
  low_.Set(std::min(low_.x(), p.x()), std::min(low_.y(), p.y()), std::min(low_.z(), p.z()));
  high_.Set(std::max(high_.x(), p.x()), std::max(high_.y(), p.y()), std::max(high_.z(), p.z()));
}

void gsl_BBox::Add(gsl_BBox const& b) {
  if (b.IsEmpty()) return;
  Add(b.low_);
  Add(b.high_);
}

void gsl_BBox::Enlarge(double d) {
  if (IsEmpty()) return;
  low_.Set(low_.x() - d, low_.y() - d, low_.z() - d);
  high_.Set(high_.x() + d, high_.y() + d, high_.z() + d);
}

bool gsl_BBox::Contains(gsl_Point const& p, double t) const {
  return !IsEmpty() && p.x() >= low_.x() - t && p.x() <= high_.x() + t && p.y() >= low_.y() - t &&
         p.y() <= high_.y() + t && p.z() >= low_.z() - t && p.z() <= high_.z() + t;
}

bool gsl_BBox::Intersects(gsl_BBox const& b, double t) const {
  if (IsEmpty() || b.IsEmpty()) return false;
  return low_.x() <= b.high_.x() + t && b.low_.x() <= high_.x() + t && low_.y() <= b.high_.y() + t &&
         b.low_.y() <= high_.y() + t && low_.z() <= b.high_.z() + t && b.low_.z() <= high_.z() + t;
}

gsl_Point gsl_BBox::Center() const {
  return {(low_.x() + high_.x()) / 2, (low_.y() + high_.y()) / 2, (low_.z() + high_.z()) / 2};
}

double gsl_BBox::Size() const { return IsEmpty() ? 0.0 : low_.Distance(high_); }

gsl_Point gsl_Segment::Midpoint() const {
  return {(start_.x() + end_.x()) / 2, (start_.y() + end_.y()) / 2, (start_.z() + end_.z()) / 2};
}

double gsl_Segment::DistanceTo(gsl_Point const& p) const {
  gsl_Vector d = end_ - start_;
  double l2 = d.Dot(d);
  if (l2 <= gsl_Util::ZeroTolerance()) return p.Distance(start_);
  double t = std::clamp((p - start_).Dot(d) / l2, 0.0, 1.0);
  return p.Distance(start_ + d * t);
}

gsl_Point gsl_StLine::Project(gsl_Point const& p) const {
  gsl_Vector d = Direction().Normalized();
  return point_ + d * (p - point_).Dot(d);
}

double gsl_StLine::DistanceTo(gsl_Point const& p) const { return p.Distance(Project(p)); }
