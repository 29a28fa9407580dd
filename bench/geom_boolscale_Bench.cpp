// What one more boss costs the kernel on a plate that already holds k
// (k = 10, 100, 1,000; bnc_PatternedPlate), the figures behind the replay's
// growth: the kernel's fuse of one boss with the whole body; the kernel's
// split of the boss against only the body faces whose boxes meet it (the
// plate's top, which holds every boss's footprint as a hole), as a local
// Boolean would run it; one fuse of all k bosses at once, as a batch of
// disjoint features would; and our model of the fused body, which a replay
// rebuilds after each feature. "cold_ms" is the first run beside the steady
// time; "per_boss_ms" divides the batch by k.
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shell.hxx>

#include <chrono>
#include <map>

#include "bnc_PatternedPlate.h"
#include "gml_GeometricModel.h"

namespace {
// The plate of k bosses, made once per size.
TopoDS_Shape const& Plate(int k) {
  static std::map<int, TopoDS_Shape> plates;
  auto it = plates.find(k);
  if (it == plates.end()) it = plates.emplace(k, bnc_PatternedPlate(k)).first;
  return it->second;
}

// A boss in the plate's free corner, clear of the others.
TopoDS_Shape NewBoss() { return BRepPrimAPI_MakeBox(gp_Pnt(0.1, 0.1, 1), gp_Pnt(0.6, 0.6, 3)).Shape(); }

int Faces(TopoDS_Shape const& s) {
  int n = 0;
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) ++n;
  return n;
}

// The faces of `body` whose boxes meet the tool's, as one shell.
TopoDS_Shape FacesMeeting(TopoDS_Shape const& body, TopoDS_Shape const& tool) {
  Bnd_Box toolBox;
  BRepBndLib::Add(tool, toolBox);
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (TopExp_Explorer e(body, TopAbs_FACE); e.More(); e.Next()) {
    Bnd_Box box;
    BRepBndLib::Add(e.Current(), box);
    if (!box.IsOut(toolBox)) b.Add(shell, e.Current());
  }
  return shell;
}

double Fuse(TopoDS_Shape const& a, TopoDS_Shape const& b, int& faces) {
  auto t = std::chrono::steady_clock::now();
  BRepAlgoAPI_Fuse fuse(a, b);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  faces = fuse.IsDone() && !fuse.HasErrors() ? Faces(fuse.Shape()) : -1;
  return ms;
}

// The faces split against each other (a shell and a solid do not fuse):
// what a local Boolean runs before it keeps the pieces outside each other.
double Split(TopoDS_Shape const& a, TopoDS_Shape const& b, int& faces) {
  auto t = std::chrono::steady_clock::now();
  TopTools_ListOfShape args;
  args.Append(a);
  args.Append(b);
  BRepAlgoAPI_BuilderAlgo split;
  split.SetArguments(args);
  split.Build();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  faces = split.IsDone() && !split.HasErrors() ? Faces(split.Shape()) : -1;
  return ms;
}

// Times `run` (which answers its milliseconds) once cold, then per iteration.
template <class F>
void Timed(benchmark::State& state, F const& run) {
  double cold = run();
  for (auto _ : state) state.SetIterationTime(run() / 1000.0);
  state.counters["cold_ms"] = cold;
}

void BM_FuseOneBossWithTheWholeBody(benchmark::State& state) {
  int k = int(state.range(0));
  TopoDS_Shape const& plate = Plate(k);
  TopoDS_Shape boss = NewBoss();
  int faces = 0;
  Timed(state, [&] { return Fuse(plate, boss, faces); });
  state.counters["body_faces"] = Faces(plate);
  state.counters["result_faces"] = faces;
}

void BM_FuseOneBossWithTheFacesItMeets(benchmark::State& state) {
  int k = int(state.range(0));
  TopoDS_Shape const& plate = Plate(k);
  TopoDS_Shape boss = NewBoss();
  TopoDS_Shape local = FacesMeeting(plate, boss);
  int faces = 0;
  Timed(state, [&] { return Split(local, boss, faces); });
  state.counters["faces_taking_part"] = Faces(local);
  state.counters["result_faces"] = faces;
}

void BM_FuseAllBossesAtOnce(benchmark::State& state) {
  int k = int(state.range(0));
  int faces = 0;
  double last = 0;
  Timed(state, [&] {
    auto t = std::chrono::steady_clock::now();
    TopoDS_Shape fused = bnc_PatternedPlate(k);
    last = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    faces = Faces(fused);
    return last;
  });
  state.counters["result_faces"] = faces;
  state.counters["per_boss_ms"] = last / k;
}

void BM_ModelOfTheFusedBody(benchmark::State& state) {
  int k = int(state.range(0));
  TopoDS_Shape const& plate = Plate(k);
  Timed(state, [&] {
    auto t = std::chrono::steady_clock::now();
    gml_GeometricModel model(plate);
    benchmark::DoNotOptimize(model.NumberOfFaces());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  });
  state.counters["body_faces"] = Faces(plate);
}
}  // namespace

BENCHMARK(BM_FuseOneBossWithTheWholeBody)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuseOneBossWithTheFacesItMeets)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FuseAllBossesAtOnce)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelOfTheFusedBody)->Arg(10)->Arg(100)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
