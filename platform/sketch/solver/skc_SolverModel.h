#pragma once
// The data a solver system is made of: one vector of values (coordinates,
// radii, angles, helper parameters of constraints) and the items that read
// them. The equations of every item are written once, here, and both
// solvers (the library's and our own) are checked against them.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <Geom2d_BSplineCurve.hxx>
#include <gp_Pnt2d.hxx>

#include "cow_BlockVector.h"
#include "skc_SolverTypes.h"

enum class skc_SolverItemCategory { ENTITY, CONSTRAINT, DIMENSION };

struct skc_SolverThroughCurve;

// One entity, constraint or dimension of a solver system.
struct skc_SolverItem {
  skc_SolverItemCategory category = skc_SolverItemCategory::ENTITY;
  bool alive = true;
  skc_SolverEntityType entity = skc_SolverEntityType::POINT;
  skc_SolverConstraintType constraint = skc_SolverConstraintType::COINCIDENT;
  skc_SolverDimensionType dimension = skc_SolverDimensionType::OBLIQUE;
  std::vector<int> refs;  // handles of the entities it is made of or acts on
  std::vector<int> own;   // values it owns (coordinates, radius, helper parameters)
  std::vector<int> deps;  // every value its equations read
  // Symmetry of curves: the point pairs mirrored in the axis.
  std::vector<std::array<int, 2>> pairs;
  int shared = 0;      // tangency: the shared end vertex (0: none)
  double sign = 1.0;   // side or sense kept by signed equations
  double sign2 = 1.0;
  double value = 0.0;  // dimension target
  bool reference = false;
  int status = skc_UNDER_DEFINED;
  // Splines: over control points, or (through) the interpolation through
  // its points, the curve kept for the points it was made from.
  bool through = false;
  mutable std::shared_ptr<skc_SolverThroughCurve const> throughCurve;
  int degree = 3;
  std::vector<double> knots;
  std::vector<double> weights;
  std::string parameter;  // name of the parameter driving a dimension
  int users = 0;          // items that refer to this entity
  int ellipseUses = 0;    // a vertex: centre of an ellipse or held on one
};

// The curve of a through spline for the points it was made from.
struct skc_SolverThroughCurve {
  std::vector<gp_Pnt2d> points;
  Handle(Geom2d_BSplineCurve) curve;
};

// A point of the plane.
struct skc_SolverXY {
  double x = 0.0, y = 0.0;
};

// The values and items of a system, with the equations over them.
class skc_SolverModel {
public:
  // Copies of the model share unchanged blocks of values and items.
  cow_BlockVector<double, 1024> values;
  // Handle h is items[h - 1].
  cow_BlockVector<skc_SolverItem, 32> items;

  bool IsValid(int h) const { return h > 0 && h <= static_cast<int>(items.size()) && items[h - 1].alive; }
  skc_SolverItem& At(int h) { return items[h - 1]; }
  skc_SolverItem const& At(int h) const { return items[h - 1]; }
  bool IsEntity(int h, skc_SolverEntityType t) const {
    return IsValid(h) && At(h).category == skc_SolverItemCategory::ENTITY && At(h).entity == t;
  }
  bool IsPoint(int h) const { return IsEntity(h, skc_SolverEntityType::POINT); }
  bool IsLineLike(int h) const {
    return IsEntity(h, skc_SolverEntityType::LINE) || IsEntity(h, skc_SolverEntityType::CONSTRUCTION_LINE);
  }
  bool IsCircular(int h) const {
    return IsEntity(h, skc_SolverEntityType::CIRCLE) || IsEntity(h, skc_SolverEntityType::ARC);
  }
  bool IsCurve(int h) const {
    return IsValid(h) && At(h).category == skc_SolverItemCategory::ENTITY && At(h).entity != skc_SolverEntityType::POINT;
  }
  // Whether the item contributes equations (reference dimensions do not).
  bool HasEquations(int h) const;

  skc_SolverXY Point(int pointHandle) const;
  // Centre vertex of a circle, arc or ellipse; the point itself for a point; 0 otherwise.
  int Centre(int h) const;
  double Radius(int circularHandle) const;
  // Point and first derivative of a curve at parameter t (angle for circles,
  // arcs and ellipses; 0..1 along a line; the knot range for splines).
  void CurveAt(int curveHandle, double t, skc_SolverXY& point, skc_SolverXY& derivative) const;
  // Tangent direction of a curve at one of its vertices.
  skc_SolverXY TangentAtVertex(int curveHandle, int vertexHandle) const;
  // Parameter range used to look for a starting contact point.
  void CurveRange(int curveHandle, double& t0, double& t1) const;
  // Parameter of the curve point closest to a point, by sampling and refinement.
  double ClosestParameter(int curveHandle, skc_SolverXY const& p) const;

  // Number of residuals of an item (at most kMaxResiduals).
  static constexpr int kMaxResiduals = 64;
  int Residuals(int h, double* out) const;
  // A dimension's measured value: signed (the value its equation compares)
  // and as shown (lengths and radii positive, angles in degrees, 0..180).
  double SignedMeasure(int dimensionHandle) const;
  double Measure(int dimensionHandle) const;
  // Target of a driving dimension's equation, in the units of SignedMeasure.
  double Target(int dimensionHandle) const;
  // Values an item's equations read, collected from its entities.
  void CollectDeps(int h, std::vector<int>& out) const;
  // The curve of a spline through its points (null when it has none).
  skc_SolverThroughCurve const* Through(int splineHandle) const;
  // Point vertices an entity is made of (itself for a point).
  void PointsOf(int h, std::vector<int>& out) const;
};
