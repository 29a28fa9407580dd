// The geometry quality scans on a part's handle, a plate patterned into
// 50 x 50, 100 x 100 and 200 x 200 square faces (2,500 to 40,000 faces):
// short edges, small faces, redundant entities and small-radius blends, in
// faces per second; one cold run of each scan on the 10,000-face plate (a
// single iteration, first in the process) beside the steady state.
//
// The shortest element edge of hexahedral blocks of 10^5, 3 x 10^5 and
// 10^6 elements, over all edges and over the boundary, in elements per
// second. Both stay flat across the sizes when the work is linear.
// Gmsh has no counterpart of these queries, so it is not run here.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>


#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "bnc_Plate.h"
#include "brp_EvaluatedGeom.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_Feature.h"
#include "gml_GeometricModel.h"
#include "mgt_ElemEdgeLength.h"
#include "mgt_GeomQuality.h"
#include "mgt_MeshPart.h"
#include "ptoK_utils.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// "Model-1" with a part "Plate" of n x n faces.
bas_Mdb PlatePart(int n) {
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Plate", ptoK_Part(ftr_Theory(), "Plate", ftr_PART_KIND));
  ptoK_Part& part = repo.Get("Plate");
  auto model = std::make_shared<gml_GeometricModel const>(bnc_Plate(n));
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&part.GetFeatureList(), model));
  return mdb;
}

enum Scan { kShortEdges, kSmallFaces, kRedundantEntities, kSmallRadiusBlends };
char const* const kScanNames[] = {"short edges", "small faces", "redundant entities", "small-radius blends"};

void BM_QualityScan(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  auto const scan = Scan(state.range(1));
  bas_Mdb mdb = PlatePart(n);
  mgt_MeshPart part(&ptoK_GetPartRepos(mdb, "Model-1").ConstGet("Plate"));
  long hits = 0;
  for (auto _ : state) {
    mgt_GCList out;
    switch (scan) {
      case kShortEdges: mgt_GetShortEdges(part, 0.5, out); break;
      case kSmallFaces: mgt_GetSmallFaces(part, 0.5, out); break;
      case kRedundantEntities: mgt_GetRedundantEntities(part, out); break;
      case kSmallRadiusBlends: mgt_GetSmallRadiusBlends(part, 0.5, out); break;
    }
    hits = out.Length();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
  state.counters["faces"] = double(n) * n;
  state.counters["hits"] = double(hits);
  state.SetLabel(kScanNames[scan]);
}

void QualitySizes(benchmark::internal::Benchmark* b) {
  for (int scan = kShortEdges; scan <= kSmallRadiusBlends; ++scan)
    for (int n : {50, 100, 200}) b->Args({n, scan});
  b->Unit(benchmark::kMillisecond);
}

void ColdScans(benchmark::internal::Benchmark* b) {
  for (int scan = kShortEdges; scan <= kSmallRadiusBlends; ++scan) b->Args({100, scan});
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// Elements of about the given number as a block n x n x m.
std::unique_ptr<ome_Mesh> Block(int elements) {
  int n = 1;
  while ((n + 1) * (n + 1) * (n + 1) <= elements) ++n;
  return tst_HexBlock(n, n, elements / (n * n));
}

void BM_ShortestElemEdge(benchmark::State& state) {
  std::unique_ptr<ome_Mesh> mesh = Block(int(state.range(0)));
  bool const boundary = state.range(1) != 0;
  double shortest = 0;
  for (auto _ : state) {
    bool found = false;
    shortest = boundary ? mgt_GetShortestBoundaryElemEdge(mesh.get(), found) : mgt_GetShortestElemEdge(mesh.get(), found);
    benchmark::DoNotOptimize(shortest);
  }
  state.SetItemsProcessed(state.iterations() * mesh->NumElements());
  state.counters["elements"] = mesh->NumElements();
  state.SetLabel(boundary ? "boundary" : "all edges");
}

void EdgeSizes(benchmark::internal::Benchmark* b) {
  for (int boundary : {0, 1})
    for (int n : {100000, 300000, 1000000}) b->Args({n, boundary});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_QualityScan)->Name("BM_QualityScanCold")->Apply(ColdScans);
BENCHMARK(BM_QualityScan)->Apply(QualitySizes);
BENCHMARK(BM_ShortestElemEdge)->Name("BM_ShortestElemEdgeCold")->Args({1000000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortestElemEdge)->Name("BM_ShortestBoundaryElemEdgeCold")->Args({1000000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortestElemEdge)->Apply(EdgeSizes);

BENCHMARK_MAIN();
