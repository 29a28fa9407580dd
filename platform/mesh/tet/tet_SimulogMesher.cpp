#include "tet_SimulogMesher.h"

#include <algorithm>

#include "tet_Backend.h"

void tet_SimulogMesher::SetReal(double value) { real_ = std::max(-1.0, std::min(1.0, value)); }

namespace {

// Below this least shape measure a fill holds slivers: the next mesher
// fills the same boundary too and the best fill is kept.
double const kSliver = 0.05;

// From this many boundary triangles HXT's fill without slivers is kept as
// it is: Delaunay takes several times longer there (9.3 s against 0.65 s
// on a cube of 14.7 k triangles). Below it Delaunay fills the boundary too
// and the better least shape is kept (HXT's is often a little lower).
std::size_t const kLarge = 10000;

// The meshers in the order they are asked: Gmsh's HXT (fast), Gmsh's
// Delaunay, Netgen.
struct Attempt {
  char const* module;
  char const* name;
  bool real;    // takes the real setting
  bool enough;  // a fill without slivers ends the run at any size
};
Attempt const kAttempts[] = {{"libtrevlin_tet_hxt.so", "Gmsh's HXT", true, false},
                             {"libtrevlin_tet_gmsh.so", "Gmsh", true, true},
                             {"libtrevlin_tet_netgen.so", "Netgen", false, true}};

}  // namespace

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  double const seconds = TimeLimit(triangles.size());
  bool kept = false;
  double keptShape = 0.0;
  std::string reasons;
  for (Attempt const& a : kAttempts) {
    std::string said;
    std::vector<double> n;
    std::vector<std::array<int, 4>> t;
    bool const made = tet_RunBackend(a.module, xyz, triangles, Inside(), optimize, a.real ? real_ : 0.0, seconds, n, t, said) &&
                      Keeps(xyz, triangles, n, t);
    double const shape = made ? LeastShape(n, t) : 0.0;
    if (made) {
      log += std::string(a.name) + " filled it (least shape " + std::to_string(shape) + "):\n" + said;
    } else {
      std::string const why = n.empty() ? Errors(said) : "its tetrahedra do not keep the boundary";
      log += std::string(a.name) + " refused the boundary:\n" + said;
      reasons += (reasons.empty() ? "" : "; ") + std::string(a.name) + ": " + why;
    }
    if (made && (!kept || shape > keptShape)) {
      nodes.swap(n);
      tets.swap(t);
      kept = true;
      keptShape = shape;
    }
    if (kept && keptShape >= kSliver && (a.enough || triangles.size() >= kLarge)) return true;
  }
  if (kept) return true;
  reason_ = reasons;
  return false;
}
