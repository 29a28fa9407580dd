// The contact proximity evaluator on two facing hexahedral blocks and on
// two facing shell sheets, 0.5 apart with a search distance of 1 (unit
// cells), of about 10^5, 3 x 10^5 and 10^6 elements in all; the second
// mesh is the first placed by a translation, as instances are.
//
// - preparation: the triangulation and the binning of the search faces,
//   each timed alone (faces per second; a single sweep each);
// - the edge search in collect mode (contact pairs) and in separation mode
//   (the smallest separation, with its refinement): edges per second and
//   candidate triangles per edge.
// One cold run (first in the process, one iteration) of the 10^5 blocks
// beside the steady state. Gmsh has no counterpart of these searches.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "bme_ElementData.h"
#include "bme_FEMList.h"
#include "bme_NodeData.h"
#include "bme_StructuredBlock.h"
#include "bnc_ContactPreparation.h"
#include "mgt_ContactProximityEvaluator.h"
#include "ome_Mesh.h"

namespace {

using Evaluator = bnc_ContactPreparation;

enum Kind { kBlocks, kSheets };

// One of the two meshes: a block of n x n x m unit cells, or a sheet of
// n x n unit quadrilaterals, of about half the elements.
std::unique_ptr<ome_Mesh> Half(Kind kind, int elements) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> data;
  if (kind == kBlocks) {
    int const n = int(std::cbrt(double(elements) / 2.0 * 4.0));  // n x n x n / 4
    int const m = std::max(1, elements / 2 / (n * n));
    bme_StructuredBlock(n, n, m).BuildHex("C3D8R", nodes, data);
  } else {
    int const n = int(std::sqrt(double(elements) / 2.0));
    bme_StructuredBlock(n, n, 0).BuildQuad("S4R", nodes, data);
  }
  return std::make_unique<ome_Mesh>(1000, std::move(nodes), std::move(data), 3);
}

// The mesh and its copy 0.5 beyond it along z.
struct Scene {
  std::unique_ptr<ome_Mesh> mesh;
  cow_List<gsl_Matrix> transforms;
  Scene(Kind kind, int elements) : mesh(Half(kind, elements)) {
    bme_BBox const& box = mesh->GetBoundingBox();
    transforms.Append(gsl_Matrix());
    transforms.Append(gsl_Matrix::Translation(gsl_Vector(0, 0, box.max[2] - box.min[2] + 0.5)));
  }
  std::unique_ptr<Evaluator> Make() {
    bme_Mesh const* meshes[] = {mesh.get(), mesh.get()};
    unsigned const ids[] = {1, 2};
    return std::make_unique<Evaluator>(meshes, 2, ids, transforms, 1.0, false, 0.0);
  }
};

// The working sets of the scene's two meshes.
struct Sets : mgt_ContactProximityEvaluator::WorkingSets {
  Sets() : WorkingSets(2) {}
  double FaceCount() { return double(Faces()[0]->Count() + Faces()[1]->Count()); }
  double EdgeCount() { return double(Edges()[0]->Count() + Edges()[1]->Count()); }
};

char const* Name(Kind kind) { return kind == kBlocks ? "hex blocks" : "shell sheets"; }

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Triangulation and binning, each timed by hand over fresh evaluators
// (the triangles are built once per evaluator).
void BM_Preparation(benchmark::State& state) {
  auto const kind = Kind(state.range(1));
  Scene scene(kind, int(state.range(0)));
  double triangulate = 0, bin = 0, faces = 0;
  for (auto _ : state) {
    std::unique_ptr<Evaluator> e = scene.Make();
    Sets s;
    e->BuildSearchFaces(s, true, true, false, nullptr);
    e->SizeBinsForMeshes(s.Faces(), false);
    auto t0 = std::chrono::steady_clock::now();
    e->BuildFaceTriangles(s.Faces());
    double const t1 = Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    e->BinFaceTriangles(s.Faces());
    double const t2 = Seconds(t0);
    triangulate += t1;
    bin += t2;
    faces = s.FaceCount();
    state.SetIterationTime(t1 + t2);
  }
  double const n = double(state.iterations());
  state.counters["faces"] = faces;
  state.counters["triangulate_faces/s"] = faces * n / triangulate;
  state.counters["bin_faces/s"] = faces * n / bin;
  state.counters["elements"] = 2.0 * scene.mesh->NumElements();
  state.SetLabel(Name(kind));
}

void BM_EdgeSearch(benchmark::State& state) {
  auto const kind = Kind(state.range(1));
  bool const separation = state.range(2) != 0;
  Scene scene(kind, int(state.range(0)));
  std::unique_ptr<Evaluator> e = scene.Make();
  Sets s;
  e->SetEdgesAtProximity(s, true, true, false, nullptr);
  double result = 0;
  uint64_t candidates = 0;
  for (auto _ : state) {
    uint64_t const before = e->CandidatesTested();
    if (separation) {
      bme_FEMFaceList none0(scene.mesh.get()), none1(scene.mesh.get());
      e->VerifySeperationDistance(*s.Faces()[0], *s.Faces()[1], result, 0, 1, none0, none1, nullptr, nullptr, 0, 0, 1.0);
    } else {
      e->IdentifyEdgesAtProximity(s.Edges(), s.Faces(), false, nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, 0, 0);
      result = double(e->PairRecords(0).size() + e->PairRecords(1).size());
    }
    candidates = e->CandidatesTested() - before;
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(s.EdgeCount()));
  state.counters["edges"] = s.EdgeCount();
  state.counters["candidates/edge"] = double(candidates) / s.EdgeCount();
  state.counters[separation ? "separation" : "pairs"] = result;
  state.counters["elements"] = 2.0 * scene.mesh->NumElements();
  state.SetLabel(std::string(Name(kind)) + (separation ? ", separation" : ", collect"));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int kind : {kBlocks, kSheets})
    for (int n : {100000, 300000, 1000000}) b->Args({n, kind});
  b->Unit(benchmark::kMillisecond);
}

void SearchSizes(benchmark::internal::Benchmark* b) {
  for (int separation : {0, 1})
    for (int kind : {kBlocks, kSheets})
      for (int n : {100000, 300000, 1000000}) b->Args({n, kind, separation});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Preparation)->Name("BM_PreparationCold")->Args({100000, kBlocks})->Iterations(1)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeSearch)->Name("BM_EdgeSearchCold")->Args({100000, kBlocks, 0})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preparation)->Apply(Sizes)->UseManualTime();
BENCHMARK(BM_EdgeSearch)->Apply(SearchSizes);

BENCHMARK_MAIN();
