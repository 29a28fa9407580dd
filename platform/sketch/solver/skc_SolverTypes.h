#pragma once
// Kinds and codes of the sketch solver's interface (see skc_SolverSystem.h).

// Handle of an item of a solver system; 0 is no item.
using skc_SolverHandle = int;

// Entities the solver places.
enum class skc_SolverEntityType {
  POINT,
  LINE,               // segment between two points
  CONSTRUCTION_LINE,  // infinite line through two points
  CIRCLE,             // centre point and a radius
  ARC,                // centre, start and end points, counter-clockwise
  ELLIPSE,            // centre point, major and minor radius, major-axis angle
  SPLINE              // B-spline over control points
};

// Constraint kinds; the numbers are the engine's constraint type numbers.
enum class skc_SolverConstraintType {
  COINCIDENT = 0,         // vertex-vertex or vertex-curve
  CONCENTRIC = 1,         // two curves with centres, or a vertex and one
  TANGENT = 2,            // at a shared end or anywhere on the curves
  PARALLEL = 3,           // two lines
  PERPENDICULAR = 4,      // two lines
  FIXED = 5,              // one entity
  EQUAL_LENGTH = 6,       // four vertices: |v1 v0| = |v3 v2|
  HORIZONTAL = 7,         // a line, or two vertices at one height
  VERTICAL = 8,           // a line, or two vertices above each other
  NORMAL = 9,             // two curves crossing at right angles (perpendicular with a curve)
  SYMMETRY = 10,          // two entities mirrored in a line
  EQUAL_DISTANCE = 11,    // a midpoint at equal distance from two entities
  EQUAL_RADIUS = 12,      // two circles or arcs
  AXIS_END = 13           // a vertex at the end of an ellipse's major axis (the solver's own)
};

// Dimension kinds.
enum class skc_SolverDimensionType {
  HORIZONTAL,     // x distance of two vertices
  VERTICAL,       // y distance of two vertices
  OBLIQUE,        // distance of two vertices
  RADIUS,         // circle or arc
  MAJOR_RADIUS,   // ellipse
  MINOR_RADIUS,   // ellipse
  ANGLE,          // between two lines, degrees
  DISTANCE        // between two entities, not both vertices
};

// Evaluation modes: 0 solves every cluster, 1 only those an edit touched.
enum class skc_EvaluateMode { FULL = 0, CHANGED = 1 };

// Solution types (numbers as the scripting enumeration gives them).
//  STANDARD      smallest change of every free value;
//  WEIGHTED      values of the named entities move reluctantly;
//  MINIMUM_MOVE  values of the named entities move as little as they can;
//  RELAXATION    least-squares fit: conflicting equations are met as well as
//                they can be and marked over-defined, the rest are met.
enum class skc_SolutionType { STANDARD = 0, WEIGHTED = 1, MINIMUM_MOVE = 2, RELAXATION = 3 };

// Solve status of an entity, constraint or dimension. 1 is over-defined.
enum skc_SolveStatus { skc_UNDER_DEFINED = 0, skc_OVER_DEFINED = 1, skc_WELL_DEFINED = 2 };

// Which solver handles a cluster.
enum class skc_SolverBackendChoice {
  AUTOMATIC,    // our own solver; the library where ours fails on a problem the library takes
  OWN_ONLY,     // always our own Newton / Levenberg-Marquardt solver
  LIBRARY_ONLY  // always the library; a cluster it cannot take fails
};
