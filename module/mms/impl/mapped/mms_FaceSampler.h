#pragma once
// Repeated evaluation of one face while its mesh is built or checked: points
// and normals at parameters, closest points with their parameters, and
// whether parameters lie inside the bounded face. The kernel's evaluators
// are built once and reused, so a mesh-sized loop pays for them once; the
// closest-point search and the classifier are shared by the samplers of
// one face made one after another on a thread.
#include <array>
#include <memory>
#include <vector>

#include "gml_GeometricComponent.h"

class mms_FaceSampler {
public:
  explicit mms_FaceSampler(gml_FaceGI const* face);
  ~mms_FaceSampler();
  mms_FaceSampler(mms_FaceSampler const&) = delete;
  mms_FaceSampler& operator=(mms_FaceSampler const&) = delete;

  gml_FaceGI const* Face() const { return face_; }
  gsl_Point PointAt(double u, double v) const;
  // Unit normal at (u, v), oriented as the face.
  gsl_Vector NormalAt(double u, double v) const;
  // The closest point of the surface and its parameters; the parameters of
  // the previous call seed the search.
  gsl_Point Project(gsl_Point const& p, double& u, double& v);
  // The next search, of p, starts from the parameters on the face of its
  // vertex nearest p (read from the edges' curves on the face); the whole
  // surface is searched only where the foot found is not the nearest point
  // round it or lies farther than that vertex. Nothing changes on a face
  // without vertices, nor where the foot is a formula (not a B-spline,
  // Bezier, revolved, extruded or offset surface).
  void StartNear(gsl_Point const& p);
  // The next search covers the whole surface.
  void Restart() {
    hasLast_ = false;
    fromCorner_ = false;
  }
  // True when (u, v) lies inside the bounded face or on its boundary.
  bool Inside(double u, double v) const;
  // True when every pair of parameters does; a long list is read on the
  // library's threads.
  bool AllInside(std::vector<std::array<double, 2>> const& uv) const;
  // The face's own tolerance (distance from its surface that still counts
  // as on it).
  double Tolerance() const { return tolerance_; }
  bool PeriodicU() const { return periodicU_; }
  bool PeriodicV() const { return periodicV_; }
  double PeriodU() const { return periodU_; }
  double PeriodV() const { return periodV_; }
  // The face's parameter box and the surface's parameter range.
  gml_Range const& FaceU() const { return faceU_; }
  gml_Range const& FaceV() const { return faceV_; }
  gml_Range const& SurfaceU() const { return surfU_; }
  gml_Range const& SurfaceV() const { return surfV_; }

  // The closest-point search and classifier of a face on one thread.
  struct FaceSearch;

private:
  struct Kernel;
  // The parameters' tolerance the face's classifiers are made with.
  double ParameterTolerance() const;
  // Whether (u, v) is inside, by the search's classifier (made first with
  // the tolerance where it has none).
  bool Classified(FaceSearch& search, double uvTol, double u, double v) const;
  // A vertex of the face: its parameters there and the surface's point at
  // them.
  struct Corner {
    gsl_Point point;
    double u, v;
  };
  gml_FaceGI const* face_;
  std::unique_ptr<Kernel> k_;
  std::vector<Corner> corners_;
  bool cornersRead_ = false;
  bool hasLast_ = false;
  // The next search starts at a corner this far from its point.
  bool fromCorner_ = false;
  double cornerDistance_ = 0.0;
  double lastU_ = 0.0, lastV_ = 0.0;
  double tolerance_ = 1e-7;
  bool periodicU_ = false, periodicV_ = false;
  double periodU_ = 0.0, periodV_ = 0.0;
  gml_Range faceU_, faceV_, surfU_, surfV_;
};
