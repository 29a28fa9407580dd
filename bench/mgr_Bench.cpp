// The meshability graph of a model as a meshing run builds it: a node per
// cell (candidates from the cell's meshability, worked out on first use),
// the choice against the neighbours, the post-build passes, and every
// choice written back to its cell. Stacks of n = 10, 100, 1,000 and 2,000
// cells: unit cubes meshed as hexahedra (mapped everywhere), the same with
// every third cell tetrahedral (free against mapped), and pentagonal prisms
// meshed as wedges (a chain of sweeps). Reports cells per second and the
// PropagateChoice calls per cell, which stay flat when the cost is linear.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cax_MeshControls.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_Stacks.h"

namespace {

enum Mix { Mapped, FreeAndMapped, Swept };

std::unique_ptr<gml_GeometricModel> MakeModel(Mix mix, int n) {
  auto model = mix == Swept ? mgr_PentagonStack(n) : mgr_BoxStack(n);
  for (int i = 1; i <= n; ++i) {
    int topology = mix == Swept ? 6 : 7;
    if (mix == FreeAndMapped && i % 3 == 0) topology = 5;
    gml_SetMeshControlData(model->GetCell(i), cax_MeshControls(topology, 0, 0, 0, 0));
  }
  return model;
}

void BM_BuildAndActivate(benchmark::State& state, Mix mix) {
  int const n = int(state.range(0));
  long propagations = 0;
  long edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = MakeModel(mix, n);
    state.ResumeTiming();
    mgr_MeshabilityGraph graph(mgr_MeshabilityGraph::System, n <= 7 ? 16 : 2 * n);
    for (int i = 1; i <= n; ++i) graph.AddNode(model->GetCell(i));
    graph.FinishBuild();
    std::vector<gml_CellGI const*> changed;
    graph.ActivateAllChoices(changed);
    benchmark::DoNotOptimize(changed.data());
    propagations = graph.PropagationCount();
    edges = graph.NumEdges();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["propagations/cell"] = double(propagations) / n;
  state.counters["edges"] = double(edges);
}

void BM_Rebuild(benchmark::State& state, Mix mix) {
  // The graph again on cells whose meshability is known: the graph's own cost.
  int const n = int(state.range(0));
  auto model = MakeModel(mix, n);
  {
    mgr_MeshabilityGraph first(mgr_MeshabilityGraph::System, 2 * n);
    for (int i = 1; i <= n; ++i) first.AddNode(model->GetCell(i));
  }
  long propagations = 0;
  for (auto _ : state) {
    mgr_MeshabilityGraph graph(mgr_MeshabilityGraph::System, n <= 7 ? 16 : 2 * n);
    for (int i = 1; i <= n; ++i) graph.AddNode(model->GetCell(i));
    graph.FinishBuild();
    std::vector<gml_CellGI const*> changed;
    graph.ActivateAllChoices(changed);
    propagations = graph.PropagationCount();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["propagations/cell"] = double(propagations) / n;
}

}  // namespace

BENCHMARK_CAPTURE(BM_BuildAndActivate, mapped, Mapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, free_and_mapped, FreeAndMapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, swept, Swept)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, mapped, Mapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, free_and_mapped, FreeAndMapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, swept, Swept)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
