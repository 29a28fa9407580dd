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
#include <cmath>
#include <vector>

class tet_PoorList;

class tet_ShapeRaiser {
public:
  // With `search`, each node (once a run) also steps from its best try
  // along the axes and diagonals, halving the step where none raises the
  // least shape, to where its tetrahedra balance.
  explicit tet_ShapeRaiser(double below = 0.2, int passes = 3, bool search = true)
      : below_(below), passes_(passes), search_(search) {}

  // Moves nodes of `nodes` (x, y, z each) from `fixed` on; `tets` turn
  // positively (the fourth node on the side the first three turn toward).
  // Answers how many moves were taken. With `poor` (at the bound or above
  // it) only its tetrahedra and those round moved nodes are measured, and
  // it is kept true.
  int Raise(std::vector<double>& nodes, std::vector<std::array<int, 4>> const& tets, int fixed,
            tet_PoorList* poor = nullptr) const;

  // The scaled Jacobian of the tetrahedron's worst corner, negative when
  // it turns the wrong way, 0 when flat (1 for the regular tetrahedron).
  static double Shape(double const* a, double const* b, double const* c, double const* d);
  // Six times the tetrahedron's signed volume (positive where d lies on
  // the side a, b, c turn toward).
  static double SignedVolume6(double const* a, double const* b, double const* c, double const* d) {
    double const u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                 w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
           u[2] * (v[0] * w[1] - v[1] * w[0]);
  }
  // Whether the magnitude of Shape exceeds `floor` (>= 0), up to rounding
  // (without its roots: cheaper).
  static bool Beyond(double const* a, double const* b, double const* c, double const* d, double floor) {
    Squares const s = SquaresOf(a, b, c, d);
    return s.det != 0.0 && 2.0 * s.det * s.det > floor * floor * s.most;
  }
  // Whether Shape itself exceeds `floor` (>= 0), up to rounding.
  static bool Above(double const* a, double const* b, double const* c, double const* d, double floor) {
    Squares const s = SquaresOf(a, b, c, d);
    return s.det > 0.0 && 2.0 * s.det * s.det > floor * floor * s.most;
  }
  // Whether Shape exceeds `floor` (>= 0), as Above, setting `shape` to it
  // where it does (from the same determinant, with one root).
  static bool AboveShape(double const* a, double const* b, double const* c, double const* d, double floor,
                         double& shape) {
    return AboveShape(SquaresOf(a, b, c, d), floor, shape);
  }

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

  // Six times the signed volume, and the largest product of the squared
  // lengths of a corner's three edges: Shape is sqrt(2 / most) det.
  struct Squares {
    double det, most;
  };
  // The edges of a tetrahedron (a, b, c, d) as SquaresOfEdges reads them:
  // ab, ac, ad, bc, bd, cd, each from its first corner to its second.
  static constexpr int kEdgeEnds[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  static double Squared(double const* x) { return x[0] * x[0] + x[1] * x[1] + x[2] * x[2]; }
  // The Squares of a tetrahedron from its edges (in kEdgeEnds' order, the
  // second corner less the first) and their Squared lengths, as Above and
  // AboveShape measure it.
  static Squares SquaresOfEdges(double const (&e)[6][3], double const (&l)[6]) {
    double const *u = e[0], *v = e[1], *w = e[2];
    double const det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0]);
    return {det, std::max(std::max(l[0] * l[1] * l[2], l[0] * l[3] * l[4]), std::max(l[1] * l[3] * l[5], l[2] * l[4] * l[5]))};
  }
  // Whether Shape exceeds `floor` (>= 0), as AboveShape, from the
  // tetrahedron's Squares.
  static bool AboveShape(Squares const& s, double floor, double& shape) {
    if (!(s.det > 0.0) || !(2.0 * s.det * s.det > floor * floor * s.most)) return false;
    shape = std::sqrt(2.0 / s.most) * s.det;
    return true;
  }

private:
  static Squares SquaresOf(double const* a, double const* b, double const* c, double const* d) {
    double const e[6][3] = {{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]},
                            {d[0] - a[0], d[1] - a[1], d[2] - a[2]}, {c[0] - b[0], c[1] - b[1], c[2] - b[2]},
                            {d[0] - b[0], d[1] - b[1], d[2] - b[2]}, {d[0] - c[0], d[1] - c[1], d[2] - c[2]}};
    double const l[6] = {Squared(e[0]), Squared(e[1]), Squared(e[2]), Squared(e[3]), Squared(e[4]), Squared(e[5])};
    return SquaresOfEdges(e, l);
  }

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
