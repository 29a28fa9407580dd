#pragma once
// Model geometry seen in a sketch: model points and vectors brought into
// sketch coordinates (by an instance's placement, then by the sketch's
// inverse transform), and the sketch form of a model edge: its own kind
// (a line, circle, arc, ellipse or elliptical arc) where the edge shows as
// one in the sketch plane, otherwise a line for an edge seen edge-on or a
// NURBS curve of the edge projected onto the plane.
#include <TopoDS_Edge.hxx>

#include <chrono>
#include <ctime>
#include <vector>

#include "gml_BaseSketch.h"

class skm_EdgeProjection {
public:
  // `placement` brings the model into the part (an instance's transform),
  // `inverse` the part into the sketch. `tol` is the coordinate tolerance.
  skm_EdgeProjection(skm_Matrix const& placement, skm_Matrix const& inverse, double tol);

  // A model point in sketch coordinates; flattened: z set to 0.
  gsl_Point Point(gsl_Point const& p, bool flatten = true) const;
  // A model direction in sketch coordinates with its z set to 0.
  gsl_Vector Vector(gsl_Vector const& v) const;

  // The edge by its curve kind, oriented as the edge shape runs.
  struct Conic {
    enum Kind { None, Line, Circle, Arc, Ellipse, EllipticalArc };
    Kind kind = None;
    // Start and end (flattened), the centre, the start tangent, the major
    // axis in the plane and the minor radius.
    gsl_Point a, b, c;
    gsl_Vector tangent, major;
    double minor = 0.0;
    bool counterClockwise = true;
    // The curve kind asked for a circle or ellipse but it does not lie
    // usably in the sketch (the general form is to be tried).
    bool unusable = false;
  };
  Conic ByKind(TopoDS_Edge const& edge) const;

  // The general form: an edge seen edge-on (in a plane perpendicular to the
  // sketch) is the segment lo-hi along the diagonal its points touch; any
  // other edge is a NURBS curve in the sketch plane, from a to b.
  struct General {
    enum Kind { None, EdgeOn, Nurbs };
    Kind kind = None;
    gsl_Point lo, hi;
    int degree = 0;
    std::vector<gsl_Point> poles;
    std::vector<double> weights, knots;
    std::vector<int> multiplicities;
  };
  General ByKernel(TopoDS_Edge const& edge) const;

  // The end points of the edge in sketch coordinates, flattened.
  void Ends(TopoDS_Edge const& edge, gsl_Point& a, gsl_Point& b) const;

  // A model axis (point and direction) placed, clipped to the box of the
  // part's geometry (low and high corners) and brought into the sketch:
  // its two ends, flattened. False when the axis misses the box.
  bool AxisEnds(gsl_Point const& point, gsl_Vector const& direction, double const lo[3], double const hi[3],
                gsl_Point& first, gsl_Point& second) const;

private:
  skm_Matrix placement_, inverse_;
  skm_Matrix toSketch_;
  double tol_;
};

// The CPU and wall time of a projection, printed for the diagnostics with
// the number of edges projected.
class skm_ProjectionTimer {
public:
  skm_ProjectionTimer();
  void Print(int projected) const;

private:
  std::clock_t cpu_;
  std::chrono::steady_clock::time_point wall_;
};

class ftr_FeatureList;
// The box of the geometry of a feature list's results (every instance's
// model as placed): false when there is none.
bool skm_GeometryBox(ftr_FeatureList const& list, double lo[3], double hi[3]);

// The instance transform of the feature results (a 4x4 matrix by rows) as
// a placement.
skm_Matrix skm_PlacementOf(double const rows[16]);
