// The constrained sketch's Python road, run as a script runs it in the
// embedded interpreter: 2,000 calls of s.geometry.findAt on a sketch of n
// lines (the steady state, and "cold" with the stored sketch made again
// inside the timing, so the first call builds the box index), beside the
// same calls answered by walking every geometry; and the sequence reader
// of the sketch object's methods over n geometry and vertex objects; and
// Line then CoincidentConstraint, 1,000 calls each, on sketches of 100 and
// 2,000 lines (time and resident memory per call); and autoConstrain then
// autoDimension on sketches of 50, 200 and 800 rectangles (lines a second);
// the sketch's delete reading its object list from Python; linearPattern
// of 10 curves into 10 x 10 up to 100 x 100 instances.
// Calls (objects, instances) per second: flat across sizes.
#include <benchmark/benchmark.h>

#include <pybind11/embed.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bnc_Interpreter.h"
#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "omu_Arguments.h"
#include "pyt_InterpreterRole.h"
#include "skcK_EntityIntObj.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skc_Factories.h"
#include "skm_SolverLink.h"

namespace {
constexpr int kCalls = 2000;

void Start() { bnc_StartWithInterpreter(); }

void Run(std::string const& text) { pyt_InterpreterRole::Instance().RunCommand(text.c_str()); }

skc_Sketch& Stored() {
  return *skcK_GetSketchById(bas_Basis::Changing(), "B", skcK_ConstGetSketchRepos("B").GetID("S"));
}

// A stored sketch of n short lines on a square grid, every third a
// construction line segment of draw type 2, and the search points: the
// middle of kCalls lines spread over it.
void StoreLines(int n) {
  Run("m = mdb.Model(name='B')\ns = m.ConstrainedSketch(name='S', sheetSize=1000.0)");
  sesK_SessionState::Instance().SetCurrent("B", "");
  skc_Sketch& s = Stored();
  skc_GeomFactory draw(&s, 0);
  int const side = int(std::ceil(std::sqrt(double(n))));
  for (int i = 0; i < n; ++i) {
    double const x = 2.0 * (i % side), y = 2.0 * (i / side);
    int const g = draw.CreateLine(gsl_Point(x, y, 0), gsl_Point(x + 1.0, y + 0.5, 0));
    if (i % 3 == 2) s.GetGeom(g)->SetDrawType(2);
  }
  std::string text = "points = [";
  int const step = std::max(1, n / kCalls);
  for (int i = 0, made = 0; i < n && made < kCalls; i += step, ++made) {
    double const x = 2.0 * (i % side), y = 2.0 * (i / side);
    text += "(" + std::to_string(x + 0.5) + ", " + std::to_string(y + 0.25) + "),";
  }
  Run(text + "]");
  Run("g = s.geometry\nassert len(points) == min(" + std::to_string(kCalls) + ", " + std::to_string(n) +
      ")\nassert all(g.findAt(p) is not None for p in points)");
}

void FindAt(benchmark::State& state, bool cold) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      skc_Sketch copy(Stored());
      state.ResumeTiming();
      // A new engine sketch in place of the old one: no box index yet.
      Stored() = copy;
    }
    Run("for p in points:\n  g.findAt(p)");
  }
  state.SetItemsProcessed(state.iterations() * std::min(kCalls, n));
}
void BM_ScriptFindAtSteady(benchmark::State& state) { FindAt(state, false); }
void BM_ScriptFindAtCold(benchmark::State& state) { FindAt(state, true); }
BENCHMARK(BM_ScriptFindAtCold)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFindAtSteady)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The same answers by the walk over every geometry (what the index saves).
void BM_WalkFindAt(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n);
  skc_Sketch const& s = Stored();
  int const side = int(std::ceil(std::sqrt(double(n))));
  int const step = std::max(1, n / kCalls);
  for (auto _ : state) {
    int found = 0;
    for (int i = 0, made = 0; i < n && made < kCalls; i += step, ++made) {
      skm_Point const p(2.0 * (i % side) + 0.5, 2.0 * (i / side) + 0.25, 0.0);
      for (auto const& e : s.Geoms())
        if (static_cast<skc_Geom const&>(*e).IsPointOn(p)) {
          ++found;
          break;
        }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * std::min(kCalls, n));
}
BENCHMARK(BM_WalkFindAt)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The sequence reader over n geometry and vertex objects (half each), as
// the edit methods take their object lists.
void BM_EntitySets(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n / 2);
  skc_Sketch const& s = Stored();
  unsigned const id = skcK_ConstGetSketchRepos("B").GetID("S");
  omu_PrimTuple list;
  cow_List<int> const geoms = s.GetGeomIds(false);
  cow_List<int> const vertices = s.GetVertexIds();
  for (int i = 0; i < n / 2; ++i) {
    list.Put(skcK_GeomIntObj("B", id, geoms.ConstGet(i % geoms.Length())));
    list.Put(skcK_VertIntObj("B", id, vertices.ConstGet(i % vertices.Length())));
  }
  omu_Arguments args;
  args.Bind("objectList", std::shared_ptr<omu_Primitive>(list.Copy()));
  skcK_SketchIntObj const object(omu_Shortcut(omu_SimpleTermShortcutImpl("s")), "B", id);
  for (auto _ : state) {
    omi_BlkBitVect g, spots, dims, constraints;
    benchmark::DoNotOptimize(object.GetEntitySets(args, "objectList", g, spots, dims, constraints));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EntitySets)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The same sequence read from Python by the sketch's delete: n objects,
// geometry and end vertices of other lines in turn on a sketch of n lines
// (end vertices are no spots, so they are read and passed over), or only
// such vertices, n of them taken in turn from a sketch of 2,500 lines, when
// the call is the reading and the edit sequence on a sketch of one size.
// The stored sketch is put back before each round, outside the timing; the
// first round is the cold one.
void ScriptDelete(benchmark::State& state, bool geometryToo) {
  Start();
  int const n = int(state.range(0));
  StoreLines(geometryToo ? n : 2500);
  skc_Sketch const initial(Stored());
  Run("import sketcher1\ns.setPrimaryObject(option=sketcher1.REGULAR)\n"
      "lines = list(s.geometry.values())\n"
      "ends = [lines[(i + 1) % len(lines)].getVertices()[0] for i in range(len(lines))]\n" +
      std::string(geometryToo ? "objs = [x for i in range(" + std::to_string(n / 2) +
                                    ") for x in (lines[i], ends[i])]\n"
                              : "objs = [ends[i % len(ends)] for i in range(" + std::to_string(n) + ")]\n") +
      "assert len(objs) == " + std::to_string(geometryToo ? n - n % 2 : n));
  for (auto _ : state) {
    state.PauseTiming();
    Stored() = initial;
    state.ResumeTiming();
    Run("s.delete(objectList=objs)");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_ScriptDeleteGeometryAndVertices(benchmark::State& state) { ScriptDelete(state, true); }
void BM_ScriptDeleteReadsVertices(benchmark::State& state) { ScriptDelete(state, false); }
BENCHMARK(BM_ScriptDeleteGeometryAndVertices)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ScriptDeleteReadsVertices)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// linearPattern from Python: 10 curves into side x side instances (the
// sketch put back before each round, outside the timing); instances a
// second. The cold row runs once on a sketch no pattern touched yet.
void LinearPattern(benchmark::State& state) {
  Start();
  int const side = int(state.range(0));
  Run("m = mdb.Model(name='P')\np = m.ConstrainedSketch(name='S', sheetSize=1000.0)\n"
      "for i in range(10):\n  p.Line(point1=(0.0, 0.5 * i), point2=(0.8, 0.5 * i + 0.3))\n"
      "curves = list(p.geometry.values())");
  sesK_SessionState::Instance().SetCurrent("P", "");
  skc_Sketch& stored =
      *skcK_GetSketchById(bas_Basis::Changing(), "P", skcK_ConstGetSketchRepos("P").GetID("S"));
  skc_Sketch const initial(stored);
  std::string const call = "p.linearPattern(number1=" + std::to_string(side) + ", spacing1=1.0, angle1=0.0, number2=" +
                           std::to_string(side) + ", spacing2=6.0, geomList=curves)";
  for (auto _ : state) {
    state.PauseTiming();
    skcK_GetSketchById(bas_Basis::Changing(), "P", skcK_ConstGetSketchRepos("P").GetID("S"))->operator=(initial);
    state.ResumeTiming();
    Run(call);
  }
  Run("assert len(p.geometry) == " + std::to_string(10 * side * side));
  state.SetItemsProcessed(state.iterations() * side * side);
}
void BM_ScriptLinearPatternCold(benchmark::State& state) { LinearPattern(state); }
void BM_ScriptLinearPattern(benchmark::State& state) { LinearPattern(state); }
BENCHMARK(BM_ScriptLinearPatternCold)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptLinearPattern)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// Resident memory in bytes.
long Resident() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096;
}

// 1,000 calls of Line, then 1,000 of CoincidentConstraint joining each new
// line's start to the end of the one before, on a sketch that already
// holds n lines (made again before each round, outside the timing).
void BM_ScriptLineThenCoincident(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  StoreLines(n);
  skc_Sketch const initial(Stored());
  long grown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Stored() = initial;
    Run("import sketcher1\ns.setPrimaryObject(option=sketcher1.REGULAR)\nmade = []");
    long const before = Resident();
    state.ResumeTiming();
    Run("for i in range(1000):\n"
        "  made.append(s.Line(point1=(3.0 * i, -50.0), point2=(3.0 * i + 2.0, -49.0)))\n"
        "for i in range(1, 1000):\n"
        "  s.CoincidentConstraint(entity1=made[i - 1].getVertices()[1], entity2=made[i].getVertices()[0])\n");
    state.PauseTiming();
    grown += Resident() - before;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1999);
  state.counters["bytes_per_call"] = double(grown) / double(state.iterations() * 1999);
}
BENCHMARK(BM_ScriptLineThenCoincident)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

// autoConstrain, then autoDimension, on n rectangles of slightly different
// heights, each side a little off its axis (made again before each round,
// outside the timing): the first round is the cold one.
void BM_ScriptAutomatic(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  std::string const make = "m = mdb.Model(name='A')\n"
                           "a = m.ConstrainedSketch(name='R', sheetSize=4000.0)\n"
                           "for i in range(" + std::to_string(n) + "):\n"
                           "  x, y = (i % 30) * 10.0, (i // 30) * 10.0\n"
                           "  a.rectangle(point1=(x, y), point2=(x + 4.0, y + 2.0 + 0.001 * i))\n";
  for (auto _ : state) {
    state.PauseTiming();
    Run(make);
    state.ResumeTiming();
    Run("assert a.autoConstrain() and a.autoDimension()");
  }
  state.SetItemsProcessed(state.iterations() * 4 * n);
}
BENCHMARK(BM_ScriptAutomatic)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond)->Iterations(3);

// removeGapsAndOverlaps on a chain of n segments, each 1e-4 short of the
// next (made again before each round, outside the timing: the first round
// is the cold one), every gap closed; the solver's calls per round.
void BM_ScriptRemoveGaps(benchmark::State& state) {
  Start();
  int const n = int(state.range(0));
  std::string const make = "m = mdb.Model(name='G')\n"
                           "c = m.ConstrainedSketch(name='C', sheetSize=" + std::to_string(20.0 * n) + ")\n"
                           "for i in range(" + std::to_string(n) + "):\n"
                           "  c.Line(point1=(i * 10.0 + (1e-4 if i else 0.0), 0.0), point2=(i * 10.0 + 10.0, 0.0))\n";
  long calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Run(make);
    long const before = skm_SolverLink::SolveCount();
    state.ResumeTiming();
    Run("c.removeGapsAndOverlaps(tolerance=1e-3, geomList=c.geometry)\nassert len(c.constraints) == " +
        std::to_string(n - 1));
    calls = skm_SolverLink::SolveCount() - before;
  }
  state.counters["solver_calls"] = double(calls);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScriptRemoveGaps)->Arg(500)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace
