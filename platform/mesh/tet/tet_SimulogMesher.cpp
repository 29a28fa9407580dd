#include "tet_SimulogMesher.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "mem_AllocationOperators.h"
#include "tet_Backend.h"
#include "utl_Threads.h"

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

// The most the least shape of any fill of the boundary can be: at a
// corner of angle a of a boundary triangle, the tetrahedron on it has a
// corner measure of at most sqrt(2) sin(a).
double BestLeastShape(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles) {
  double best = 1.0;
  auto at = [&](int n) { return &xyz[std::size_t(n) * 3]; };
  for (auto const& t : triangles)
    for (int k = 0; k < 3; ++k) {
      double const *a = at(t[std::size_t(k)]), *b = at(t[std::size_t((k + 1) % 3)]), *c = at(t[std::size_t((k + 2) % 3)]);
      double u[3], v[3];
      for (int j = 0; j < 3; ++j) {
        u[j] = b[j] - a[j];
        v[j] = c[j] - a[j];
      }
      double const cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      double const lengths = std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
      double const sine = lengths > 0.0 ? std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / lengths : 0.0;
      best = std::min(best, std::sqrt(2.0) * sine);
    }
  return best;
}

// Where the boundary's own triangles force slivers, HXT's optimiser
// reworks tetrahedra below this setting's threshold only (0.1): reaching
// for 0.3 there, which no fill can get, took seconds (the link rods at a
// tenth of their box diagonal: 3.6 of the volume meshers' 4.5 s) and the
// other meshers' fills are kept.
double const kForcedSetting = -1.0;

// One mesher's fill of the boundary.
struct Fill {
  bool ran = false, made = false;
  double shape = 0.0;
  std::string said;
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
};

}  // namespace

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  double const seconds = TimeLimit(triangles.size());
  std::size_t const count = std::size(kAttempts);
  std::vector<Fill> fills(count);
  bool const forced = BestLeastShape(xyz, triangles) < kSliver || BestLeastShape(xyz, Inside()) < kSliver;
  auto run = [&](std::size_t i) {
    Attempt const& a = kAttempts[i];
    Fill& f = fills[i];
    f.ran = true;
    double const setting = i == 0 && forced ? kForcedSetting : a.real ? real_ : 0.0;
    f.made = tet_RunBackend(a.module, xyz, triangles, Inside(), optimize, setting, seconds, f.nodes, f.tets, f.said) &&
             Keeps(xyz, triangles, f.nodes, f.tets);
    f.shape = f.made ? LeastShape(f.nodes, f.tets) : 0.0;
  };
  // Below the large size every mesher up to the first whose fill can end
  // the run (HXT and Delaunay) fills the boundary: those fill at once,
  // each in its own worker. Netgen, often the slowest even on small
  // boundaries (a helical tube of 1,308 triangles: 1.8 s against 0.1 and
  // 0.3 s), runs after them only where their fills hold slivers, as one
  // by one. Large boundaries go one mesher at a time: Delaunay is slow
  // there and rarely asked.
  std::size_t wave = 0;
  while (wave < count && !kAttempts[wave++].enough) {
  }
  if (triangles.size() < kLarge && !mem_FailAfterArmed()) {
    int const threads = std::min(utl_Threads(), int(wave));
    // A fill that throws there (out of memory) is left unrun: the choice
    // runs it again in its turn, where it throws as one alone would.
    if (threads > 1)
      utl_ParallelFor(int(wave), threads, [&](int i) {
        try {
          run(std::size_t(i));
        } catch (...) {
          fills[std::size_t(i)] = Fill();
        }
      });
  }
  bool kept = false;
  double keptShape = 0.0;
  std::string reasons;
  for (std::size_t i = 0; i < count; ++i) {
    Attempt const& a = kAttempts[i];
    Fill& f = fills[i];
    if (!f.ran) run(i);
    if (f.made) {
      log += std::string(a.name) + " filled it (least shape " + std::to_string(f.shape) + "):\n" + f.said;
    } else {
      std::string const why = f.nodes.empty() ? Errors(f.said) : "its tetrahedra do not keep the boundary";
      log += std::string(a.name) + " refused the boundary:\n" + f.said;
      reasons += (reasons.empty() ? "" : "; ") + std::string(a.name) + ": " + why;
    }
    if (f.made && (!kept || f.shape > keptShape)) {
      nodes.swap(f.nodes);
      tets.swap(f.tets);
      kept = true;
      keptShape = f.shape;
    }
    if (kept && keptShape >= kSliver && (a.enough || triangles.size() >= kLarge)) return true;
  }
  if (kept) return true;
  reason_ = reasons;
  return false;
}
