#include "tet_SimulogMesher.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <initializer_list>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "mem_AllocationOperators.h"
#include "tet_Backend.h"
#include "utl_PhaseTrace.h"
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

// Below the large size, a Delaunay fill with more than this share of its
// tetrahedra under kFair shows a boundary on which HXT's optimiser stalls.
// On the 118 small boundaries of the tetrahedral corpus and the real
// parts, those up to a share of 0.058 took HXT 0.01 to 0.45 s and it won
// 44 of them (by up to 0.11 of least shape); from 0.063 on it took 0.58 to
// 14.7 s (a thin shell's 3,352 triangles: 4.3 s against Delaunay's 0.19 s)
// and where it won, by 0.026 at most, mostly Netgen's fill won over both.
// The screw at a twentieth of its diagonal (302 triangles, a share of
// 0.064) took HXT 63 ms in its optimiser, against Delaunay's 7 ms, for
// 0.107 raised against Delaunay's 0.152; a sphere of 2,208 triangles
// (0.061) still has HXT's fill read beside Delaunay's.
double const kStalling = 0.062;
double const kFair = 0.2;

// Below this many boundary triangles Netgen's fill takes tens of
// milliseconds and is asked where the fills before it hold slivers as
// they came (a corpus cylinder of 452 triangles: Netgen's 0.128 against
// HXT's 0.066 raised); from it on (the link rods of 1,668 triangles and
// more: 0.3 to 0.9 s, where Gmsh meshes the whole part in 0.3 to 0.8 s)
// only where they hold slivers once raised. Below it, where HXT's fill is
// left out and Delaunay's asks for another, Netgen's is read alone, not
// beside HXT's aiming low: over the corpus and the real parts at their
// box diagonal over 5 to 60, 80 and 160, HXT's aiming low was kept on 2
// of the 10 such boundaries (the screw at a ninth and a tenth of its
// diagonal, 0.115 as kept, where Netgen's fill gave 0.159), its fill and
// raise 5 to 15 ms.
std::size_t const kNetgenCheap = 1000;

// Below the large size, HXT fills first where the boundary looks plain:
// its corners allow a least shape of kPlainCorners or more and the solid
// is thick (its volume at least kThick times its boundary's area times the
// boundary's mean edge length; a shell one edge thick measures about 0.5).
// None of the 28 small boundaries of the corpus and the real parts on
// which HXT stalls is plain by this (their corners allow 0.24 at most or
// they measure 0.1 thick at most). A plain boundary on which HXT stalls
// still gets the mesh it got before, only later.
double const kPlainCorners = 0.25;
double const kThick = 0.5;

// The meshers: Gmsh's HXT (fast), Gmsh's Delaunay, HXT again with its
// optimiser aiming low (where HXT was left out) and Netgen, whose own
// optimisation takes one step of its three: every fill compared is raised
// and the kept one raised again. The steps left out took 43 %, 30 % and
// 38 % of Netgen's instructions on the screw, the link rods and mal_tige
// at a tenth of their diagonals (227 M, 1.7 G and 543 M); the kept mesh's
// least shape came out 0.089 against 0.081 on the screw and 0.069
// against 0.071 on the link rods (HXT's fill aiming low kept there now).
struct Attempt {
  char const* module;
  char const* name;
  bool real;    // takes the real setting
  bool lowAim;  // the mesher's optimiser does less (kForcedSetting)
};
Attempt const kAttempts[] = {{"libtrevlin_tet_hxt.so", "Gmsh's HXT", true, false},
                             {"libtrevlin_tet_gmsh.so", "Gmsh", true, false},
                             {"libtrevlin_tet_hxt.so", "Gmsh's HXT aiming low", false, true},
                             {"libtrevlin_tet_netgen.so", "Netgen", false, true}};
std::size_t const kHxt = 0, kDelaunay = 1, kHxtLow = 2, kNetgen = 3;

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
// other meshers' fills are kept. So does its second fill where its first
// was left out: on a stalling boundary it takes tenths where the usual
// aim took seconds (a cylinder with a branch and a hole at a fifth of its
// diagonal: 0.69 s against 4.25 s) for the same least shape or a little
// less, and there it may keep the boundary's nodes further apart than
// Netgen does.
double const kForcedSetting = -1.0;

// One mesher's fill of the boundary.
struct Fill {
  bool ran = false, made = false, raised = false;
  bool raisedAsKept = false;  // raised as the kept fill is, after the comparison's raise
  double shape = 0.0, raw = 0.0;  // the least shape raised (where it was), and as filled
  double compared = 0.0;          // the least shape raised for the comparison
  double asKept = 0.0;            // and raised as the kept fill is (where it was)
  std::size_t poor = 0;  // tetrahedra under kFair
  std::string said;
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
};

// The solid's volume over its boundary's area times the boundary's mean
// edge length. The volume is the boundary's signed one (each connected
// piece turns one way, see tet_Mesher), so a cavity turned outwards
// counts as more volume: the measure only orders the meshers.
double Thickness(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles) {
  double volume = 0.0, area = 0.0, edges = 0.0;
  auto at = [&](int n) { return &xyz[std::size_t(n) * 3]; };
  auto length = [](double const* a, double const* b) {
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
  };
  for (auto const& t : triangles) {
    double const *a = at(t[0]), *b = at(t[1]), *c = at(t[2]);
    double const cross[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]};
    volume += a[0] * cross[0] + a[1] * cross[1] + a[2] * cross[2];
    double u[3], v[3];
    for (int j = 0; j < 3; ++j) {
      u[j] = b[j] - a[j];
      v[j] = c[j] - a[j];
    }
    double const n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    edges += length(a, b) + length(b, c) + length(c, a);
  }
  double const mean = triangles.empty() ? 0.0 : edges / (3.0 * double(triangles.size()));
  return area > 0.0 && mean > 0.0 ? std::fabs(volume / 6.0) / (area * mean) : 0.0;
}

// A stalling Delaunay fill whose raise leaves its least shape under this
// has HXT's fill aiming low and Netgen's read as well (Netgen's alone
// below kNetgenCheap), however large the boundary: a thin shell of 3,424 triangles, where Delaunay's 0.0704 (and
// HXT's alike) stayed unmoved, HXT's aiming low rose to 0.0875 as kept.
double const kUnlifted = 0.1;

bool Unlifted(Fill const& f) { return f.made && f.raised && f.shape < kUnlifted && f.shape <= f.raw; }

// Whether a Delaunay fill shows a boundary on which HXT's optimiser stalls.
bool Stalling(Fill const& delaunay) {
  return delaunay.made && !delaunay.tets.empty() && double(delaunay.poor) > kStalling * double(delaunay.tets.size());
}

// Whether a fill, raised, holds no tetrahedron under kFair. On the 49
// small plain boundaries of the corpus, the real parts and the mesher
// tests where HXT's fill was such, Delaunay's raised fill was better in
// 12, by 0.019 of least shape at most (two solids of 398 triangles: 0.221
// against 0.202) and by 0.005 at most from 400 triangles on.
bool Fair(Fill const& f, double bar = kFair) { return f.made && !f.tets.empty() && f.shape >= bar; }

// A plain boundary's HXT fill that clears its bar is raised as the kept
// fill is, and below kNearFairTriangles keeps the others out only where it
// then clears the bar by this much. Nearer the bar Delaunay's fill (and
// Netgen's where cheap) is raised the same way and the best kept: the
// raise that splits moves a fill's least shape by more than the fills
// differ there (a sphere of 980 triangles: HXT 0.2023 against Delaunay's
// 0.2274 and Netgen's 0.2664, where raised for the comparison they gave
// 0.2023, 0.2070 and 0.2664). From kNearFairTriangles on the kept fill's
// raise mostly closes the gap (see kNearFair) and the bar has no margin.
double const kNearBar = 0.015;

// From kNearFairTriangles on, a plain boundary's HXT fill raised to
// kNearFair or more leaves Delaunay's out as well: there Delaunay's fill
// took 1.3 to 4 times HXT's (a cone of 62 k tetrahedra: 1.25 s against
// 0.37 s) and, over the corpus and the real parts at their box diagonal
// over 10, 20 and 40, was better once raised on 2 of 6 such boundaries
// (by 0.026 at most: a revolved B-spline solid, 0.192 against 0.166),
// while the kept fill's own raise mostly closes that gap (the screw at
// its diagonal over 160: 0.189 either way, 1.68 s against 0.54 s).
double const kNearFair = 0.15;
std::size_t const kNearFairTriangles = 2000;

// A plain boundary's HXT fill that stays under its bar once raised for the
// comparison, but at kAsKeptFrom or more, is raised as the kept fill is
// too, and leaves Delaunay's out where that reaches kAsKeptAlone (kFair
// from kNearFairTriangles on); elsewhere it is compared as it was raised
// for the comparison. On the 152 plain boundaries of the corpus and the
// real parts at their box diagonal over 5 to 60, 80 and 160 where both
// fills were read, Delaunay's was kept on 78; HXT's raised as kept reached
// those bars on 26 of them (none losing 0.01 of least shape where it ends
// under kFair, nor falling under Gmsh's own mesh), where Delaunay's fill
// took a median 1.7 times HXT's, up to 3.3 (mal_tige at a fortieth of its
// diagonal: 73 ms of the run's 113, HXT's 0.234 as kept against
// Delaunay's 0.229). Under kNearFairTriangles the bar stands higher: at
// kFair plus kNearBar two such rows kept less than Gmsh's own mesh (a box
// with a hole at a thirteenth, 0.226 against 0.242).
double const kAsKeptFrom = 0.1;
double const kAsKeptAlone = 0.23;

// From kNetgenCheap triangles on, a small boundary that is not plain and
// whose corners allow kLowFirstCorners to kLowFirstMostCorners is filled
// by HXT aiming low first, raised as the kept fill is (not again after),
// and that fill is kept alone where it holds no sliver: there Delaunay's
// fill, which decides whether HXT's is read, took 70 to 130 ms against
// HXT aiming low's 16 to 26 ms, and Netgen's, asked where both held
// slivers once raised, 180 ms. The link rods at a tenth of their diagonal
// take 0.23 s for the whole run where they took 0.41 s (least shape 0.072
// where it was 0.068; Gmsh's own 0.014), at a twentieth 0.32 s where
// 0.41 s (0.076 where 0.087; Gmsh's 0.035). Over the corpus and the real
// parts at their box diagonal over 5 to 60, on boundaries whose corners
// allow 0.175 to 0.25 (the link rods at a thirtieth and a fortieth, the
// torus and the helical sweep at a fifth, the drilled block at a tenth)
// the fill chosen among all was up to 0.055 better (the torus: 0.122
// against 0.067), and the thin shell at a tenth and a twentieth, whose
// corners allow 0.054 and 0.058, held slivers so (0.001 and 0.026) and
// paid the raise for nothing (0.2 s).
double const kLowFirstCorners = 0.075;
double const kLowFirstMostCorners = 0.175;

}  // namespace

// HXT's module serves the first fill of most boundaries and is read on
// nearly all; Delaunay's and Netgen's fill only some (none on a block of
// plain cells), and each worker started loads its libraries on a core of
// its own: one of each is started, so the first fill that asks for one
// finds it loaded, and the fills that find it busy start the others.
void tet_SimulogMesher::StartWorkers(int cells) {
  tet_StartWorkers(kAttempts[kHxt].module, cells);
  tet_StartWorkers(kAttempts[kDelaunay].module, std::min(cells, 1));
  tet_StartWorkers(kAttempts[kNetgen].module, std::min(cells, 1));
}

bool tet_SimulogMesher::Generate(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                 bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                 std::string& log) {
  double const seconds = TimeLimit(triangles.size());
  std::vector<Fill> fills(std::size(kAttempts));
  double const bound = std::min(BestLeastShape(xyz, triangles), BestLeastShape(xyz, Inside()));
  bool const forced = bound < kSliver;
  log += "the boundary's corners allow a least shape of " + std::to_string(bound) + "\n";
  bool const small = triangles.size() < kLarge;
  // A small plain boundary is filled by HXT first (see kPlainCorners).
  bool const hxtFirst = small && !forced && bound >= kPlainCorners && Thickness(xyz, triangles) >= kThick;
  // Whether HXT aiming low fills it first (see kLowFirstCorners).
  bool const lowFirst = small && !forced && triangles.size() >= kNetgenCheap && bound >= kLowFirstCorners &&
                        bound < kLowFirstMostCorners;
  // The least shape from which HXT's fill of it, raised for the
  // comparison, is raised as the kept fill is, and the one from which it
  // then leaves Delaunay's out (see kNearBar).
  double const bar = triangles.size() >= kNearFairTriangles ? kNearFair : kFair;
  double const aloneBar = bar + (triangles.size() >= kNearFairTriangles ? 0.0 : kNearBar);
  // The bar at which HXT's fill raised as kept from under `bar` leaves
  // Delaunay's out (see kAsKeptFrom).
  double const asKeptBar = triangles.size() >= kNearFairTriangles ? kFair : kAsKeptAlone;
  // Set once Delaunay's fill of a small boundary leaves HXT's out (never
  // where HXT aims low already), and once HXT's fill of a plain boundary
  // leaves Delaunay's out.
  std::atomic<bool> hxtLeftOut{false}, delaunayLeftOut{false};
  // Set where Netgen fills beside HXT aiming low only in case that fill
  // stays slivers, once it does not.
  std::atomic<bool> netgenLeftOut{false};
  bool netgenBeside = false;
  // Set where Netgen fills from the start beside Delaunay and HXT (see
  // ahead below): it is stopped once the fills before it decide.
  bool netgenAhead = false;
  // A fill raised for the comparison, raised again as the kept fill is.
  auto raiseAsKept = [&](Fill& f) {
    utl_TraceSpan raising("tet fill raise as kept");
    Raise(f.nodes, f.tets, int(xyz.size() / 3), Inside(), true, true);
    f.shape = f.asKept = LeastShape(f.nodes, f.tets);
    f.raisedAsKept = true;
  };
  // With `kept`, the fill is raised as the kept fill is (its slivers'
  // inner edges split too) rather than for a comparison.
  auto run = [&](std::size_t i, bool kept = false) {
    Attempt const& a = kAttempts[i];
    Fill& f = fills[i];
    f.ran = true;
    double const setting = a.lowAim || (i == kHxt && forced) ? kForcedSetting : a.real ? real_ : 0.0;
    utl_TraceSpan filling("tet fill");
    f.made = tet_RunBackend(a.module, xyz, triangles, Inside(), optimize, setting, seconds, f.nodes, f.tets, f.said,
                            i == kHxt                      ? &hxtLeftOut
                            : i == kDelaunay && hxtFirst   ? &delaunayLeftOut
                            : i == kNetgen && (netgenBeside || netgenAhead) ? &netgenLeftOut
                                                           : nullptr);
    filling.End();
    utl_TraceSpan keeping("tet fill keeps");
    f.made = f.made && Keeps(xyz, triangles, f.nodes, f.tets);
    keeping.End();
    utl_TraceSpan measuring("tet fill shape");
    f.shape = f.raw = f.made ? LeastShape(f.nodes, f.tets, kFair, &f.poor) : 0.0;
    measuring.End();
    if (i == kDelaunay && small && !forced && !hxtFirst && Stalling(f)) hxtLeftOut = true;
    // The fills are compared raised (their inner nodes moved, to the fixed
    // tries only: the search and the splits of other tetrahedra are the
    // kept fill's, and their slivers on the boundary's nodes split), as
    // the kept one is: a fill whose slivers
    // have inner nodes or a cap on the boundary rises further than one
    // whose slivers do not. Whether HXT's fill is read is judged by
    // Delaunay's as it came, whether the next meshers fill by the fills
    // before them raised. HXT's fill of a large boundary is kept alone
    // where it holds no sliver as it came (a raise never lowers the least
    // shape) or the corners force slivers: it is raised once, as the kept
    // fill, and not first for a comparison (the cube of 10^6 tetrahedra:
    // 0.16 s).
    bool const alone = i == kHxt && !small && (forced || f.raw >= kSliver);
    utl_TraceSpan raising("tet fill raise");
    if (f.made && optimize && !alone) {
      Raise(f.nodes, f.tets, int(xyz.size() / 3), Inside(), kept, kept);
      f.shape = f.compared = LeastShape(f.nodes, f.tets);
      f.raised = true;
    }
    raising.End();
    if (i == kHxt && hxtFirst && Fair(f, bar)) {
      if (optimize) raiseAsKept(f);
      if (!optimize || Fair(f, aloneBar)) delaunayLeftOut = true;
    } else if (i == kHxt && hxtFirst && optimize && Fair(f, kAsKeptFrom)) {
      raiseAsKept(f);
      if (Fair(f, asKeptBar)) delaunayLeftOut = true;
      else f.shape = f.compared;  // compared as Delaunay's is
    }
    if (i == kHxtLow && netgenBeside && f.made && f.shape >= kSliver) netgenLeftOut = true;
  };
  // The first of these fills, as many as the library's threads spare, at
  // once, each in its own worker; none where other cells' fills hold the
  // threads (they run in turn, as on one thread). A fill that throws there
  // (out of memory) is left unrun: the choice runs it again in its turn,
  // where it throws as one alone would.
  auto atOnce = [&](std::vector<std::size_t> which) {
    which.erase(std::remove_if(which.begin(), which.end(), [&](std::size_t i) { return fills[i].ran; }), which.end());
    if (int(which.size()) > utl_SpareThreads()) which.resize(std::size_t(utl_SpareThreads()));
    int const n = int(which.size());
    if (n < 2 || mem_FailAfterArmed()) return;
    utl_ParallelFor(n, n, [&](int k) {
      std::size_t const i = which[std::size_t(k)];
      try {
        run(i);
      } catch (...) {
        fills[i] = Fill();
      }
    });
  };
  bool kept = false;
  std::size_t keptFill = 0;
  double keptShape = 0.0, bestRaw = 0.0;
  std::string reasons;
  // The fill read in its turn (run now where it has not run yet); the best
  // one is kept.
  auto read = [&](std::size_t i) {
    Attempt const& a = kAttempts[i];
    Fill& f = fills[i];
    if (!f.ran) run(i);
    if (f.made) {
      std::string const after = f.raisedAsKept ? ", raised " + std::to_string(f.compared) + ", as kept " +
                                                     std::to_string(f.asKept)
                                : f.raised ? ", raised " + std::to_string(f.shape)
                                : forced   ? std::string(", kept alone: the corners force slivers")
                                           : std::string(", kept alone: no sliver");
      log += std::string(a.name) + " filled it (least shape " + std::to_string(f.raw) + after + "):\n" + f.said;
    } else {
      std::string const why = f.nodes.empty() ? Errors(f.said) : "its tetrahedra do not keep the boundary";
      log += std::string(a.name) + " refused the boundary:\n" + f.said;
      reasons += (reasons.empty() ? "" : "; ") + std::string(a.name) + ": " + why;
    }
    if (f.made) bestRaw = std::max(bestRaw, f.raw);
    if (f.made && (!kept || f.shape > keptShape)) {
      nodes.swap(f.nodes);
      tets.swap(f.tets);
      kept = true;
      keptFill = i;
      keptShape = f.shape;
    }
  };
  bool const netgenCheap = triangles.size() < kNetgenCheap;
  auto enough = [&] { return kept && (netgenCheap ? bestRaw : keptShape) >= kSliver; };
  // Where four threads and three workers are spare, Netgen fills from the
  // start beside Delaunay and HXT, and HXT aiming low as soon as
  // Delaunay's fill asks for it; each is stopped, or left unrun, once the
  // fills before it decide as the turns below do. The fills read and the
  // mesh kept are those of the turns below; Netgen's fill, where not
  // needed, costs only the time the others take to decide. Only where
  // the boundary's corners allow less than kPlainCorners or it is below
  // kNetgenCheap: there Netgen's fill is read wherever Delaunay's stalls
  // and its raise lifts nothing, and waiting for Delaunay's first put both
  // fills end to end (the screw at a tenth of its diagonal, 188 triangles
  // whose corners allow 0.27, Netgen's fill kept: 34 ms for the whole run
  // against 41; where Netgen's fill is stopped, the screw at a twentieth
  // and mal_tige at a tenth: 17.6 and 20.9 ms either way). Elsewhere on
  // the real parts Netgen's fill was never needed and is not started.
  auto ahead = [&] {
    int const n = 4;
    if (bound >= kPlainCorners && !netgenCheap) return;
    if (utl_SpareThreads() < n || tet_SpareWorkers() < n - 1 || mem_FailAfterArmed()) return;
    netgenAhead = true;
    netgenBeside = !netgenCheap;
    std::mutex lock;
    std::condition_variable decided;
    bool done[2] = {false, false};  // Delaunay's, HXT's
    bool lowWanted = false;
    // Whether the fills read so far (those of `which` that are made) stop
    // Netgen, as enough() judges after their turns.
    auto suffice = [&](std::initializer_list<std::size_t> which) {
      double best = -1.0;
      for (std::size_t i : which)
        if (fills[i].made) best = std::max(best, netgenCheap ? fills[i].raw : fills[i].shape);
      return best >= kSliver;
    };
    // Called once Delaunay's or HXT's fill ended, however it ended. A fill
    // that threw is run again in its turn: nothing is decided from it.
    auto judge = [&](std::size_t i) {
      std::lock_guard<std::mutex> hold(lock);
      done[i == kDelaunay ? 0 : 1] = true;
      if (!done[0]) return;
      if (fills[kDelaunay].ran) {
        if (hxtLeftOut) {
          if (suffice({kDelaunay}) && !Unlifted(fills[kDelaunay])) netgenLeftOut = true;
          else lowWanted = !netgenCheap;
        } else if (done[1] && fills[kHxt].ran && suffice({kHxt, kDelaunay})) {
          netgenLeftOut = true;
        }
      }
      decided.notify_all();
    };
    // Jobs are taken in this order: HXT aiming low waits only for one
    // taken before it.
    std::size_t const order[n] = {kDelaunay, kHxt, kNetgen, kHxtLow};
    utl_ParallelFor(n, n, [&](int k) {
      std::size_t const i = order[k];
      if (i == kHxtLow) {
        std::unique_lock<std::mutex> hold(lock);
        decided.wait(hold, [&] { return done[0]; });
        if (!lowWanted || fills[i].ran) return;
      }
      try {
        run(i);
      } catch (...) {
        fills[i] = Fill();
      }
      if (i == kDelaunay || i == kHxt) judge(i);
    });
  };
  // Netgen, often the slowest even on small boundaries (a helical tube of
  // 1,308 triangles: 1.8 s against 0.1 and 0.3 s), fills only where the
  // fills before it hold slivers. Where a small boundary's own corners
  // force slivers every fill is read, so all fill at once. Large
  // boundaries go one mesher at a time: HXT's fill that keeps the
  // boundary is kept alone where it holds no sliver once raised or where
  // the corners force slivers (every fill holds some there), Delaunay's
  // is read otherwise, and Netgen fills only where no fill before keeps
  // the boundary. There the others take many times HXT's time (the link
  // rods at their diagonal over 200, 96 k triangles whose corners allow
  // 0.018: HXT 5 s, Delaunay 22 s, Netgen 178 s and refused).
  if (!small) {
    read(kHxt);
    if (!kept || (!forced && !enough())) read(kDelaunay);
    if (!kept) read(kNetgen);
  } else {
    if (hxtFirst) {
      // Delaunay's fill stops as soon as HXT's leaves it out; HXT's runs
      // whole, as Delaunay's decides nothing before it. Delaunay fills
      // beside it only on a worker no other fill waits for: where cells
      // fill at once, its fill, mostly left out, would hold a worker the
      // next cell's HXT needs. Its fill is read the same either way.
      if (tet_SpareWorkers() >= 2)
        atOnce({kHxt, kDelaunay});
      if (!fills[kHxt].ran) run(kHxt);
      // Whether HXT's fill was raised as kept from under its bar (see
      // kAsKeptFrom). Unraised fills are kept by the bar alone.
      bool const under = fills[kHxt].raisedAsKept && fills[kHxt].compared < bar;
      double const leaves = !optimize ? bar : under ? asKeptBar : aloneBar;
      if (Fair(fills[kHxt], leaves)) {
        read(kHxt);
        raisedAsKept_ = fills[kHxt].raisedAsKept;
        char why[160];
        std::snprintf(why, sizeof why, " was left out: no tetrahedron of Gmsh's HXT measures below %g once raised\n",
                      leaves);
        log += kAttempts[kDelaunay].name + std::string(why);
        return true;
      }
      if (fills[kHxt].raisedAsKept && !under) {
        // Near the bar (see kNearBar): the others are raised as HXT's was.
        raisedAsKept_ = true;
        std::vector<std::size_t> near = {kHxt, kDelaunay};
        if (netgenCheap) near.push_back(kNetgen);
        atOnce(near);
        for (std::size_t i : near) {
          if (!fills[i].ran) run(i);
          if (fills[i].made && !fills[i].raisedAsKept) raiseAsKept(fills[i]);
        }
        char why[200];
        std::snprintf(why, sizeof why, "%s measures below %g once raised: %s%s%s raised alike\n",
                      kAttempts[kHxt].name, aloneBar, kAttempts[kDelaunay].name, netgenCheap ? " and " : "",
                      netgenCheap ? kAttempts[kNetgen].name : "");
        log += why;
        for (std::size_t i : near) read(i);
        return true;
      }
      if (!fills[kDelaunay].ran) run(kDelaunay);
      hxtLeftOut = Stalling(fills[kDelaunay]);
    } else {
      // HXT aiming low fills first where that is likely to be kept (see
      // kLowFirstCorners); a fill of it holding slivers is read in its
      // turn as it was raised.
      if (lowFirst) {
        run(kHxtLow, true);
        if (fills[kHxtLow].made && fills[kHxtLow].shape >= kSliver) {
          read(kHxtLow);
          char why[200];
          std::snprintf(why, sizeof why,
                        "%s, %s and %s were left out: no tetrahedron of %s measures below %g once raised\n",
                        kAttempts[kHxt].name, kAttempts[kDelaunay].name, kAttempts[kNetgen].name,
                        kAttempts[kHxtLow].name, kSliver);
          log += why;
          raisedAsKept_ = true;
          return true;
        }
      }
      // HXT's fill stops as soon as Delaunay's leaves it out.
      if (!forced) ahead();
      atOnce(forced ? std::vector<std::size_t>{kDelaunay, kHxt, kNetgen} : std::vector<std::size_t>{kDelaunay, kHxt});
      if (!fills[kDelaunay].ran) run(kDelaunay);
    }
    if (!hxtLeftOut) {
      read(kHxt);
      read(kDelaunay);
      if (!enough()) read(kNetgen);
    } else {
      char why[160];
      std::snprintf(why, sizeof why, " was left out: more than %g %% of Gmsh's tetrahedra measure below %g\n",
                    100 * kStalling, kFair);
      log += kAttempts[kHxt].name + std::string(why);
      read(kDelaunay);
      bool const unlifted = Unlifted(fills[kDelaunay]);
      if (unlifted) {
        std::snprintf(why, sizeof why, "%s and %s fill it too: %s's fill stays below %g, its raise lifting none\n",
                      kAttempts[kHxtLow].name, kAttempts[kNetgen].name, kAttempts[kDelaunay].name, kUnlifted);
        log += why;
      }
      if (netgenCheap && (unlifted || !enough())) {
        // Netgen alone (see kNetgenCheap).
        read(kNetgen);
      } else if (unlifted) {
        atOnce({kHxtLow, kNetgen});
        read(kHxtLow);
        read(kNetgen);
      } else if (!enough()) {
        // Netgen fills beside it, stopped once HXT's fill raised holds no
        // sliver (the fills before hold slivers, so only that decides):
        // the link rods at a tenth of their diagonal wait 40 ms less.
        netgenBeside = true;
        atOnce({kHxtLow, kNetgen});
        read(kHxtLow);
        if (!enough()) read(kNetgen);
      }
    }
  }
  // HXT's fill aiming low that filled first was raised as the kept one,
  // and so was a plain boundary's HXT fill raised from under its bar.
  raisedAsKept_ = kept && (fills[keptFill].raisedAsKept || (lowFirst && keptFill == kHxtLow));
  if (kept) return true;
  // Slabs of one cell fill at once: their reasons are set one at a time.
  static std::mutex reasonLock;
  std::lock_guard<std::mutex> lock(reasonLock);
  reason_ = reasons;
  return false;
}

bool tet_SimulogMesher::GenerateSlab(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const& triangles,
                                     bool optimize, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                     std::string& log) {
  nodes.clear();
  tets.clear();
  double const bound = BestLeastShape(xyz, triangles);
  char said[160];
  if (bound < kSliver) {
    std::snprintf(said, sizeof said, "the slab's corners allow a least shape of %g only\n", bound);
    log += said;
    return false;
  }
  Attempt const& a = kAttempts[kHxt];
  std::string out;
  utl_TraceSpan filling("tet fill");
  bool made =
      tet_RunBackend(a.module, xyz, triangles, {}, optimize, real_, TimeLimit(triangles.size()), nodes, tets, out) &&
      Keeps(xyz, triangles, nodes, tets);
  filling.End();
  log += out;
  double const raw = made ? LeastShape(nodes, tets) : 0.0;
  if (!made || raw < kSliver) {
    std::snprintf(said, sizeof said, "%s %s the slab (least shape %g)\n", a.name, made ? "filled" : "refused", raw);
    log += said;
    nodes.clear();
    tets.clear();
    return false;
  }
  // Raised as a whole cell's kept fill is, its slivers' inner edges split
  // too (never an edge on the slab's boundary, the sections' among them).
  utl_TraceSpan raising("tet fill raise");
  if (optimize) Raise(nodes, tets, int(xyz.size() / 3), {}, true, true);
  return true;
}
