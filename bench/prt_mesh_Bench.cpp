// The orphan-mesh feature on hexahedral blocks of N elements (N = 10^4,
// 10^5, 10^6): BM_ScaleAndMirror scales and mirrors the part's mesh through
// an oblique plane (nodes moved, every element turned, the mesh handed back
// to the feature list); BM_AssignDefaultLabels labels a held mesh's nodes
// and elements. The meshes made from other meshes: BM_Section cuts a block
// by a generic plane and by a plane through a layer of nodes, BM_Extrude
// extrudes a 100 x 100 shell into N hexahedra, BM_Mirror mirrors a block of
// N hexahedra. Each reports elements per second, which stays flat as N
// grows when the work is linear, and the process's peak memory (run one
// case a process for the peak of that case alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "bme_StructuredBlock.h"
#include "ftr_FeatureList.h"
#include "prtF_OrphanMesh.h"

namespace {
// 100 x 100 x nz hexahedra.
std::unique_ptr<ome_Mesh> Block(int elements) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> data;
  bme_StructuredBlock(100, 100, elements / 10000).BuildHex("C3D8R", nodes, data);
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(data), 3);
}

void BM_ScaleAndMirror(benchmark::State& state) {
  int n = int(state.range(0));
  ftr_FeatureList list;
  if (!list.RegenerateFeatureAndAppend(std::make_unique<prtF_OrphanMesh>(1000, &list, 1, Block(n))))
    state.SkipWithError("the orphan mesh did not regenerate");
  auto* held = static_cast<prtF_OrphanMesh*>(list.Get(list.Ids()[0]));
  gsl_Plane const plane(gsl_Point(10, 20, 3), gsl_Vector(1, 2, 3));
  for (auto _ : state)
    if (!held->ScaleAndMirror(1.0, plane, true)) state.SkipWithError("refused");
  state.SetItemsProcessed(state.iterations() * n);
}

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// A generic plane (0) or the plane through the node layer z = 5 (1).
void BM_Section(benchmark::State& state) {
  int n = int(state.range(1));
  bool layer = state.range(0) != 0;
  std::unique_ptr<ome_Mesh> block = Block(n);
  int nz = n / 10000;
  gsl_Point a = layer ? gsl_Point(0, 0, nz / 2) : gsl_Point(50.3, 49.7, nz * 0.51);
  gsl_Point b = layer ? gsl_Point(0, 0, nz / 2 + 1) : a + gsl_Vector(0.13, 0.07, 1.0);
  int64_t made = 0;
  prtF_SectionLists nodes, elements;
  for (auto _ : state) {
    prtF_OrphanMesh f(1000, nullptr, *block, a, b, gsl_Point(0, 0, 0), 1, &nodes, &elements);
    if (!f.GetMesh()) state.SkipWithError("nothing was cut");
    else made += f.GetMesh()->NumElements();
    state.PauseTiming();
    nodes.clear();
    elements.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["section_elements"] = double(made) / double(state.iterations());
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Extrude(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> data;
  bme_StructuredBlock(100, 100, 0).BuildQuad("S4R", nodes, data);
  ome_Mesh shell(1000, std::move(nodes), std::move(data), 3);
  for (auto _ : state) {
    prtF_OrphanMesh f(1000, nullptr, shell, unsigned(n / 10000), 0.5, 1);
    benchmark::DoNotOptimize(f.GetMesh());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_Mirror(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<ome_Mesh> block = Block(n);
  std::vector<int> mirror(std::size_t(block->NumNodes()));
  gsl_Plane const plane(gsl_Point(0, 0, 0), gsl_Vector(1, 0, 0));
  for (auto _ : state) {
    prtF_OrphanMesh f(1000, nullptr, *block, plane, 1, mirror.data());
    benchmark::DoNotOptimize(f.GetMesh());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["peak_MB"] = PeakMegabytes();
}

void BM_AssignDefaultLabels(benchmark::State& state) {
  int n = int(state.range(0));
  prtF_OrphanMesh f(1000, nullptr, 1, Block(n));
  for (auto _ : state) f.AssignDefaultLabels();
  state.SetItemsProcessed(state.iterations() * n);
}
}  // namespace

BENCHMARK(BM_ScaleAndMirror)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignDefaultLabels)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Section)
    ->ArgsProduct({{0, 1}, {10000, 100000, 1000000}})
    ->ArgNames({"layer", "n"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extrude)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mirror)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
