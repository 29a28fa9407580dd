// The constrained sketcher's drag procedure on the users' road: a sketch
// of n rectangles, each with its width and height dimensioned (free to
// move as a whole), opened through the session; the headless driver grabs
// one corner and moves it through 100 motions with the button down, each
// solved on the procedure's working copy and redrawn. Motions per second
// at 100, 300 and 1,000 rectangles; "Cold" times the first 100 motions of
// a fresh procedure. The counter "clusters" is the clusters each motion
// solved (1: only the touched rectangle). A whole drag adds the statement
// and the next pass's copy.
#include <benchmark/benchmark.h>

#include <pybind11/embed.h>

#include <memory>
#include <string>

#include "bnc_SketchSession.h"
#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "skcK_DragProcedure.h"
#include "skcK_ModeFactory.h"
#include "skcK_ReposUtils.h"
#include "skcK_Toolset.h"
#include "skc_Factories.h"
#include "skc_PDO.h"
#include "skc_Sketch.h"
#include "skm_SolverLink.h"

namespace {
constexpr int kMotions = 100;
void Start() { bnc_StartSketchSession(); }

// A new sketch of n dimensioned rectangles 10 by 5 on a grid, opened
// through the session and shown.
void Open(int n) {
  skcK_Toolset* t = skcK_GetToolset();
  std::string const name = bnc_OpenSessionSketch("D", 100000.0);
  skc_Sketch& s = *skcK_GetNamedSketch(cow_String(name.c_str()));
  skc_GeomFactory draw(&s);
  skc_DimFactory dims(&s);
  for (int i = 0; i < n; ++i) {
    double const x = 20.0 * (i % 40), y = 10.0 * (i / 40);
    draw.CreateRectangle(gsl_Point(x, y, 0), gsl_Point(x + 10.0, y + 5.0, 0));
    skc_Vertex const* a = s.ConstGetVertex(s.FindVertex(gsl_Point(x, y, 0)));
    skc_Vertex const* b = s.ConstGetVertex(s.FindVertex(gsl_Point(x + 10.0, y, 0)));
    skc_Vertex const* c = s.ConstGetVertex(s.FindVertex(gsl_Point(x + 10.0, y + 5.0, 0)));
    dims.CreateHorizontalDimension(a, b, gsl_Point(x + 5.0, y - 2.0, 0), false);
    dims.CreateVerticalDimension(b, c, gsl_Point(x + 12.0, y + 2.5, 0), false);
  }
  s.Evaluate(0);
  t->RefreshSketchPDO(cow_String("M"), s.GetID());
}

// The scene, the sketch of n rectangles and the drag procedure running on
// it, for one benchmark; gone with it.
struct DragRun {
  explicit DragRun(int n) : before(gcu_SetCurrentScene(&scene)) {
    Start();
    Open(n);
    d.StartMode("skc", "skcK_DragProc");
  }
  ~DragRun() {
    d.Cancel();
    skcK_GetToolset()->ShutDown();
    skcK_GetToolset()->Disappear();
    gcu_SetCurrentScene(before);
  }
  gdy_Scene scene;
  gdy_Scene* before;
  skcK_ModeFactory factory;
  modC_Driver d;
};

void Drag(benchmark::State& state) {
  int const n = int(state.range(0));
  DragRun run(n);
  modC_Driver& d = run.d;
  auto const* proc = dynamic_cast<skcK_DragProcedure const*>(d.Procedure());
  skcK_GetToolset()->SketchPDO()->gridSnap = false;
  // The corner of the last rectangle, grabbed.
  double const x0 = 20.0 * ((n - 1) % 40), y0 = 10.0 * ((n - 1) / 40);
  d.MoveCursor(x0, y0);
  d.DragTo(x0, y0);
  long clusters = 0, motions = 0;
  for (auto _ : state) {
    for (int i = 1; i <= kMotions; ++i) {
      double const k = 0.01 * double(i % 50);
      d.DragTo(x0 + k, y0 + 0.5 * k);
      clusters += proc->WorkingCopy()->SolverLink().System().LastStatistics().clustersSolved;
      ++motions;
    }
  }
  if (proc->Path().Length() < kMotions) state.SkipWithError("the corner did not follow the cursor");
  state.SetItemsProcessed(motions);
  state.counters["clusters"] = double(clusters) / double(motions);
}
void BM_DragMotionCold(benchmark::State& state) { Drag(state); }
void BM_DragMotionSteady(benchmark::State& state) { Drag(state); }
BENCHMARK(BM_DragMotionCold)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DragMotionSteady)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// A whole drag of 100 motions: the grab, the motions, and the button let
// go (the dragEntity statement run on the open sketch, and the next pass's
// fresh working copy, solved whole).
void BM_DragWhole(benchmark::State& state) {
  int const n = int(state.range(0));
  DragRun run(n);
  modC_Driver& d = run.d;
  double const x0 = 20.0 * ((n - 1) % 40) + 5.0, y0 = 10.0 * ((n - 1) / 40);
  long const mark = cmdK_CommandDeliveryRole::Instance().Journalled().Length();
  double x = x0;
  for (auto _ : state) {
    skcK_GetToolset()->SketchPDO()->gridSnap = false;
    // The bottom edge grabbed at its middle, moved 1 to the right.
    d.MoveCursor(x, y0);
    d.DragTo(x, y0);
    for (int i = 1; i <= kMotions; ++i) d.DragTo(x + 0.01 * i, y0);
    x += 0.01 * kMotions;
    d.LetGo(x, y0);
  }
  long const statements = cmdK_CommandDeliveryRole::Instance().Journalled().Length() - mark;
  if (statements != long(state.iterations())) state.SkipWithError("one statement a drag was not sent");
  state.SetItemsProcessed(state.iterations() * kMotions);
}
BENCHMARK(BM_DragWhole)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace
