// The orphan-mesh feature on hexahedral blocks of N elements (N = 10^4,
// 10^5, 10^6): BM_ScaleAndMirror scales and mirrors the part's mesh through
// an oblique plane (nodes moved, every element turned, the mesh handed back
// to the feature list); BM_AssignDefaultLabels labels a held mesh's nodes
// and elements. Both report elements per second, which stays flat as N
// grows when the work is linear.
#include <benchmark/benchmark.h>

#include <memory>

#include "bme_StructuredBlock.h"
#include "ftr_FeatureList.h"
#include "prtF_OrphanMesh.h"

namespace {
// 100 x 100 x nz hexahedra.
ome_Mesh* Block(int elements) {
  bme_NodeData* nodes = nullptr;
  bme_ElementData* data = nullptr;
  bme_StructuredBlock(100, 100, elements / 10000).BuildHex("C3D8R", nodes, data);
  return new ome_Mesh(1000, nodes, data, 3);
}

void BM_ScaleAndMirror(benchmark::State& state) {
  int n = int(state.range(0));
  ftr_FeatureList list;
  auto* f = new prtF_OrphanMesh(1000, &list, 1, Block(n));
  if (!list.RegenerateFeatureAndAppend(f)) state.SkipWithError("the orphan mesh did not regenerate");
  auto* held = static_cast<prtF_OrphanMesh*>(list.Get(list.Ids()[0]));
  gsl_Plane const plane(gsl_Point(10, 20, 3), gsl_Vector(1, 2, 3));
  for (auto _ : state)
    if (!held->ScaleAndMirror(1.0, plane, true)) state.SkipWithError("refused");
  state.SetItemsProcessed(state.iterations() * n);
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
BENCHMARK_MAIN();
