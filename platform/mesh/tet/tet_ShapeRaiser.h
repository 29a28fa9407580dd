#pragma once
// Raises the least shape of a tetrahedral fill by moving the free nodes of
// its worst tetrahedra (a sliver on a boundary triangle, a flat one among
// inner nodes): each free node of a tetrahedron whose scaled Jacobian is
// below a bound tries the mean of its neighbours and, for its worst
// tetrahedron, the apex of the regular one on the opposite face, whole or
// part way, and takes the try that most raises the least shape of the
// tetrahedra round it (then searches on from there, see the constructor).
// A move never lowers that least shape and never turns a tetrahedron over,
// so the fill's least shape never falls and its tetrahedra keep positive
// volumes. Nodes below `fixed` (the boundary's)
// never move. The work is bounded by the tetrahedra below the bound: the
// rest of the fill is only read once, to find who uses each node.
#include <algorithm>
#include <array>
#include <vector>

class tet_ShapeRaiser {
public:
  // With `search`, each node (once a run) also steps from its best try
  // along the axes and diagonals, halving the step where none raises the
  // least shape, to where its tetrahedra balance.
  explicit tet_ShapeRaiser(double below = 0.2, int passes = 3, bool search = true)
      : below_(below), passes_(passes), search_(search) {}

  // Moves nodes of `nodes` (x, y, z each) from `fixed` on; `tets` turn
  // positively (the fourth node on the side the first three turn toward).
  // Answers how many moves were taken.
  int Raise(std::vector<double>& nodes, std::vector<std::array<int, 4>> const& tets, int fixed) const;

  // The scaled Jacobian of the tetrahedron's worst corner, negative when
  // it turns the wrong way, 0 when flat (1 for the regular tetrahedron).
  static double Shape(double const* a, double const* b, double const* c, double const* d);
  // Whether the magnitude of Shape exceeds `floor` (>= 0), up to rounding
  // (without its roots: cheaper).
  static bool Beyond(double const* a, double const* b, double const* c, double const* d, double floor);
  // Whether Shape itself exceeds `floor` (>= 0), up to rounding.
  static bool Above(double const* a, double const* b, double const* c, double const* d, double floor);
  // Whether Shape exceeds `floor` (>= 0), as Above, setting `shape` to it
  // where it does (from the same determinant, with one root).
  static bool AboveShape(double const* a, double const* b, double const* c, double const* d, double floor,
                         double& shape);

  // The directions a search for a node's place steps along: the axes
  // and the diagonals (a ridge where two tetrahedra's shapes meet runs
  // along none of the axes), each of unit length.
  static double const kSearchDirections[14][3];

  // Steps a node's place `at` (x, y, z), whose measure is `value`, along
  // kSearchDirections by `step`, to the try that measures highest, halving
  // the step where none measures above `value`, for `steps` steps at most,
  // until the step is no more than `finest` or `value` reaches `enough`.
  // `measure(x, floor, v)` answers whether the place x measures above
  // `floor` (then setting v to its measure); it may refuse early a try
  // that cannot. Answers the best measure, `at` left at its place.
  template <class Measure>
  static double Search(double* at, double value, double step, double finest, double enough, int steps,
                       Measure const& measure);

private:
  double below_;
  int passes_;
  bool search_;
};

template <class Measure>
double tet_ShapeRaiser::Search(double* at, double value, double step, double finest, double enough, int steps,
                               Measure const& measure) {
  // The search steps on from the best try even where its measure, found
  // with roots, came out no higher than `value`; `at` keeps the best place.
  double here[3] = {at[0], at[1], at[2]};
  for (int s = 0; s < steps && step > finest && value < enough; ++s) {
    double found = value, towards[3] = {here[0], here[1], here[2]};
    for (auto const& d : kSearchDirections) {
      double const x[3] = {here[0] + step * d[0], here[1] + step * d[1], here[2] + step * d[2]};
      double v = found;
      if (measure(x, found, v)) {
        found = v;
        std::copy(x, x + 3, towards);
      }
    }
    std::copy(towards, towards + 3, here);
    if (found > value) {
      value = found;
      std::copy(here, here + 3, at);
    } else {
      step *= 0.5;
    }
  }
  return value;
}
