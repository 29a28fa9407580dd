// Free and non-manifold element edges (gme_FreeNonManifoldEdges) on
// structured hexahedral blocks and quadrilateral sheets of 10^4, 10^5 and
// 10^6 elements: "Cold" on a fresh copy whose face keys the search builds,
// "Steady" on a mesh that already holds them. And the region copy after an
// instance mesh merge (mgt_CopyMeshSet) of a node set, an element set and an
// element-face surface of as many entities, renumbered through the cached
// merger's maps. Items are elements (entities for the copies) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gme_FreeEdges.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshMerger.h"
#include "mgt_RegionCopy.h"
#include "ome_Mesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// range(0) elements; range(1) 0 hexahedra, 1 quadrilaterals.
std::unique_ptr<ome_Mesh> MeshOf(int64_t elements, bool shell) {
  if (shell) {
    int const n = int(std::lround(std::sqrt(double(elements))));
    return tst_QuadBlock(n, n);
  }
  int const n = int(std::lround(std::cbrt(double(elements))));
  return tst_HexBlock(n, n, n);
}

void FreeEdges(benchmark::State& state, bool cold) {
  Up();
  std::unique_ptr<ome_Mesh> const mesh = MeshOf(state.range(0), state.range(1) != 0);
  int found = 0;
  if (!cold) {
    bme_FEMEdgeList warm(mesh.get());
    gme_FreeNonManifoldEdges(mesh.get(), warm);
  }
  for (auto _ : state) {
    std::unique_ptr<ome_Mesh> fresh;
    if (cold) {
      state.PauseTiming();
      fresh = std::make_unique<ome_Mesh>(*mesh);
      fresh->InvalidateMeshData();
      state.ResumeTiming();
    }
    bme_Mesh const* target = cold ? fresh.get() : mesh.get();
    bme_FEMEdgeList edges(target);
    found = gme_FreeNonManifoldEdges(target, edges);
    benchmark::DoNotOptimize(found);
    if (cold) {
      state.PauseTiming();
      fresh.reset();
      state.ResumeTiming();
    }
  }
  state.counters["edges"] = found;
  state.SetItemsProcessed(state.iterations() * mesh->NumElements());
}
void Cold(benchmark::State& state) { FreeEdges(state, true); }
void Steady(benchmark::State& state) { FreeEdges(state, false); }
// Wall time: the face keys of a cold run are built on the library's threads.
BENCHMARK(Cold)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Steady)->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// range(1): 0 a node set of every node, 1 an element set of every element,
// 2 a surface of every element's first face.
void CopyMeshSet(benchmark::State& state) {
  Up();
  std::unique_ptr<ome_Mesh> const block = MeshOf(state.range(0), false);
  cow_List<gsl_Matrix> placements{gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(1e3, 0, 0))};
  auto merger = std::make_unique<mgt_MeshMerger>(std::vector<bme_Mesh const*>{block.get(), block.get()},
                                                 std::vector<int>{1, 2}, placements);
  merger->MergeMeshes(gme_MERGE_NO_NODES, 1e-6, false);
  mgt_MeshMergerCache& cache = *omi_Singleton<mgt_MeshMergerCache>::Instance();
  cache.SetMerger(std::move(merger));
  int const kind = int(state.range(1));
  int const flags = kind == 0 ? rgnC_NODES : kind == 1 ? rgnC_ELEMENTS : (rgnC_ELEMENTS | rgnC_SURFACE);
  rgnF_MeshSet source(nullptr, "Source", flags);
  int const count = kind == 0 ? block->NumNodes() : block->NumElements();
  cow_List<rgnF_MeshRecord> records(count);
  for (int i = 0; i < count; ++i)
    records.Append(kind == 0   ? rgnF_MeshRecord{1000, 1000, i, 116}
                   : kind == 1 ? rgnF_MeshRecord{1003, 1000, i, 116}
                               : rgnF_MeshRecord{1002, 1000, i * 8, 100});
  source.ReplaceSetData(records);
  int copied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto part = std::make_unique<ftr_PrimaryObject>("Merged", ftr_ORPHAN_MESH_PART_KIND);
    state.ResumeTiming();
    rgnF_MeshSet const* copy = mgt_CopyMeshSet(part->GetFeatureList(), source, false, 1, "Copy");
    copied = copy ? copy->GetNumEntities() : 0;
    state.PauseTiming();
    part.reset();
    state.ResumeTiming();
  }
  cache.ClearData();
  state.counters["copied"] = copied;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(CopyMeshSet)->ArgsProduct({{10000, 100000, 1000000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
