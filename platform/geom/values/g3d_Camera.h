#pragma once
// A camera of the scene, in single precision: the eye, the point looked at
// (reference), the up vector, the near and far clipping distances along the
// view, the window (width and height at the reference, in model units) and
// the projection (0 parallel, 1 perspective).
#include "g3d_Values.h"

class g3d_Camera {
public:
  enum ProjectionEnm { PARALLEL = 0, PERSPECTIVE = 1 };

  // Looking down -z at the origin from (0, 0, 10), y up, a 2 x 2 window.
  g3d_Camera() = default;

  g3d_Point const& Eye() const { return eye_; }
  g3d_Point const& Reference() const { return reference_; }
  g3d_Vector const& Up() const { return up_; }
  float Near() const { return near_; }
  float Far() const { return far_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  int Projection() const { return projection_; }
  bool IsPerspective() const { return projection_ == PERSPECTIVE; }
  // Every value finite, the eye off the reference, the up vector not zero.
  bool IsValid() const;

  void SetLocation(g3d_Point const& eye, g3d_Point const& reference, g3d_Vector const& up);
  void SetNearFar(float nearDistance, float farDistance);
  void SetWindow(float width, float height);
  void SetProjection(int projection) { projection_ = projection == PERSPECTIVE ? PERSPECTIVE : PARALLEL; }
  void MakeParallel() { SetProjection(PARALLEL); }
  void MakePerspective() { SetProjection(PERSPECTIVE); }

  // Fits the view, its direction and up kept, to the sphere: the reference
  // at the centre, the eye three radii away, the window the sphere's
  // diameter (widened to the window's aspect), the clipping planes a radius
  // before and after the centre. A sphere of radius 0 (or less, or not
  // finite) is taken with radius 1.
  void Fit(g3d_Sphere const& sphere);
  // The same for the sphere about the box of the two corners.
  void Fit(g3d_Point const& low, g3d_Point const& high);
  // The saved view of that number fitted to the sphere, the projection
  // kept. The headless scene keeps no saved views: every number gives the
  // front view (down -z, y up).
  void Canned(g3d_Sphere const& sphere, int view);

  bool operator==(g3d_Camera const& o) const;
  bool operator!=(g3d_Camera const& o) const { return !(*this == o); }

private:
  g3d_Point eye_{0.f, 0.f, 10.f};
  g3d_Point reference_{0.f, 0.f, 0.f};
  g3d_Vector up_{0.f, 1.f, 0.f};
  float near_ = 0.1f;
  float far_ = 100.f;
  float width_ = 2.f;
  float height_ = 2.f;
  int projection_ = PARALLEL;
};
