// Gmsh 4.8 revolving what mms_revolvedmesh_Bench revolves, beside its
// figures: the rectangle [1, 2] x [0, 1] of the xz plane (or [0, 1] x
// [0, 1], touching the axis) mapped N x N and recombined, revolved 90
// degrees about z in L layers with numElements = {L} and recombine
// (gmsh::model::occ::revolve, then gmsh::model::mesh::generate(3)), at
// about 10^4, 10^5 and 10^6 elements. Reports elements per second.
#include <benchmark/benchmark.h>
#include <gmsh.h>

#include <cmath>
#include <vector>

#include "bnc_Gmsh.h"

namespace {

// Gmsh on the same rectangle, mapped N x N and recombined, revolved 90
// degrees about z in L layers.
void Gmsh(benchmark::State& state, double x0) {
  int const n = int(state.range(0)), layers = int(state.range(1));
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  double elements = 0.0;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("revolved");
    int const p1 = gmsh::model::occ::addPoint(x0, 0, 0), p2 = gmsh::model::occ::addPoint(x0 + 1, 0, 0);
    int const p3 = gmsh::model::occ::addPoint(x0 + 1, 0, 1), p4 = gmsh::model::occ::addPoint(x0, 0, 1);
    std::vector<int> const lines{gmsh::model::occ::addLine(p1, p2), gmsh::model::occ::addLine(p2, p3),
                                 gmsh::model::occ::addLine(p3, p4), gmsh::model::occ::addLine(p4, p1)};
    int const surface = gmsh::model::occ::addPlaneSurface({gmsh::model::occ::addCurveLoop(lines)});
    gmsh::model::occ::synchronize();
    for (int line : lines) gmsh::model::mesh::setTransfiniteCurve(line, n + 1);
    gmsh::model::mesh::setTransfiniteSurface(surface);
    gmsh::model::mesh::setRecombine(2, surface);
    gmsh::vectorpair out;
    gmsh::model::occ::revolve({{2, surface}}, 0, 0, 0, 0, 0, 1, M_PI / 2, out, {layers}, {}, true);
    gmsh::model::occ::synchronize();
    gmsh::model::mesh::generate(3);
    elements = double(bnc_GmshSolidElements());
  }
  gmsh::finalize();
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_GmshQuarterRing(benchmark::State& state) { Gmsh(state, 1.0); }
void BM_GmshQuarterAtAxis(benchmark::State& state) { Gmsh(state, 0.0); }

}  // namespace

BENCHMARK(BM_GmshQuarterRing)->Args({20, 25})->Args({100, 10})->Args({100, 100})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmshQuarterAtAxis)->Args({20, 25})->Args({100, 10})->Args({100, 100})->Unit(benchmark::kMillisecond);
