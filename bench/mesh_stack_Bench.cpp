// Stack orientation on hexahedral blocks of 10^4, 10^5 and 10^6 elements
// (every seventh hexahedron upside down): the colour table of element
// roles, and the flip search (faces and edges) on the mesh's face keys,
// "Cold" with the face keys built in the run, the others on the keys the
// mesh keeps. Items are elements per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_StructuredBlock.h"
#include "gme_StackOrientation.h"
#include "ome_Mesh.h"

namespace {

std::unique_ptr<ome_Mesh> Block(int64_t elements) {
  int const n = int(std::lround(std::cbrt(double(elements))));
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> data;
  bme_StructuredBlock(n, n, n).BuildHex("SC8R", nodes, data);
  auto m = std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(data), 3);
  bme_ElementData& ed = m->GetElementData();
  int const order[8] = {4, 7, 6, 5, 0, 3, 2, 1};
  for (int e = 0; e < m->NumElements(); e += 7) {
    int* row = ed.MutableClass(0).MutableConnectivity(e);
    int const old[8] = {row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]};
    for (int k = 0; k < 8; ++k) row[k] = old[order[k]];
  }
  m->InvalidateMeshData();
  return m;
}

void Colours(benchmark::State& state) {
  std::unique_ptr<ome_Mesh> const m = Block(state.range(0));
  int stacked = 0;
  for (auto _ : state) stacked = gme_CompColorCodedElementOrientations(*m)->NumStacked();
  state.counters["stacked"] = double(stacked);
  state.SetItemsProcessed(state.iterations() * m->NumElements());
}

// Both searches: in one shared sweep, or as the two functions one after
// the other.
void Flips(benchmark::State& state, bool cold, bool shared) {
  std::unique_ptr<ome_Mesh> const m = Block(state.range(0));
  int faces = 0, edges = 0;
  m->GetFaceKeys();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      m->InvalidateMeshData();
      state.ResumeTiming();
    }
    bme_FEMFaceList f(m.get());
    bme_FEMEdgeList e(m.get());
    if (shared) {
      gme_OrientationFlips const found = gme_GetTopFacesAndEdgesWhereOrientationFlips(*m, f, e);
      faces = found.faces;
      edges = found.edges;
    } else {
      faces = gme_GetTopFacesWhereOrientationFlips(*m, f);
      edges = gme_GetTopEdgesWhereOrientationFlips(*m, e);
    }
  }
  state.counters["flipFaces"] = double(faces);
  state.counters["flipEdges"] = double(edges);
  state.SetItemsProcessed(state.iterations() * m->NumElements());
}

}  // namespace

BENCHMARK(Colours)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Flips, SharedSteady, false, true)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Flips, SharedCold, true, true)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Flips, TwoSweepsSteady, false, false)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
