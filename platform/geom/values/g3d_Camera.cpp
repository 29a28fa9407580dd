#include "g3d_Camera.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace {
using V = Eigen::Vector3f;
V Of(g3d_Point const& p) { return V(p.x, p.y, p.z); }
V Of(g3d_Vector const& v) { return V(v.x(), v.y(), v.z()); }
g3d_Point PointOf(V const& v) { return g3d_Point{v.x(), v.y(), v.z()}; }
bool Finite(V const& v) { return v.allFinite(); }
}  // namespace

bool g3d_Camera::IsValid() const {
  V e = Of(eye_), r = Of(reference_), u = Of(up_);
  return Finite(e) && Finite(r) && Finite(u) && std::isfinite(near_) && std::isfinite(far_) &&
         std::isfinite(width_) && std::isfinite(height_) && (r - e).norm() > 0.f && u.norm() > 0.f;
}

void g3d_Camera::SetLocation(g3d_Point const& eye, g3d_Point const& reference, g3d_Vector const& up) {
  eye_ = eye;
  reference_ = reference;
  up_ = up;
}

void g3d_Camera::SetNearFar(float nearDistance, float farDistance) {
  near_ = nearDistance;
  far_ = farDistance;
}

void g3d_Camera::SetWindow(float width, float height) {
  width_ = width;
  height_ = height;
}

void g3d_Camera::Fit(g3d_Sphere const& sphere) {
  V centre = Of(sphere.center);
  float radius = sphere.radius;
  if (!Finite(centre)) centre = V::Zero();
  if (!(radius > 0.f) || !std::isfinite(radius)) radius = 1.f;
  V direction = Of(reference_) - Of(eye_);
  if (!Finite(direction) || direction.norm() == 0.f) direction = V(0.f, 0.f, -1.f);
  direction.normalize();
  float distance = 3.f * radius;
  eye_ = PointOf(centre - direction * distance);
  reference_ = PointOf(centre);
  float aspect = width_ > 0.f && height_ > 0.f && std::isfinite(width_ / height_) ? width_ / height_ : 1.f;
  float diameter = 2.f * radius;
  if (aspect >= 1.f) SetWindow(diameter * aspect, diameter);
  else SetWindow(diameter, diameter / aspect);
  SetNearFar(distance - radius, distance + radius);
}

void g3d_Camera::Fit(g3d_Point const& low, g3d_Point const& high) {
  V lo = Of(low), hi = Of(high);
  g3d_Sphere sphere;
  sphere.center = PointOf((lo + hi) * 0.5f);
  sphere.radius = (hi - lo).norm() * 0.5f;
  Fit(sphere);
}

void g3d_Camera::Canned(g3d_Sphere const& sphere, int) {
  SetLocation(g3d_Point{0.f, 0.f, 1.f}, g3d_Point{0.f, 0.f, 0.f}, g3d_Vector(0.f, 1.f, 0.f));
  Fit(sphere);
}

bool g3d_Camera::operator==(g3d_Camera const& o) const {
  return eye_ == o.eye_ && reference_ == o.reference_ && up_ == o.up_ && near_ == o.near_ && far_ == o.far_ &&
         width_ == o.width_ && height_ == o.height_ && projection_ == o.projection_;
}
