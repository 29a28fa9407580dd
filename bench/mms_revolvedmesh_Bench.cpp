// Revolved mesh generation of the revolved cell region, a whole meshing
// run through the mesh generator's steps:
// - the rectangle [1, 2] x [0, 1] of the xz plane turned 90 degrees about
//   z, its source mapped N x N and turned in L layers, at about 10^4
//   (20 x 20 x 25), 10^5 (100 x 100 x 10) and 10^6 (100 x 100 x 100)
//   hexahedra;
// - the rectangle [0, 1] x [0, 1] touching the axis, turned the same way:
//   wedges along the axis, hexahedra elsewhere;
// - a full revolution: the square of side 1/sqrt 2 standing on its corner
//   at x = 1 (four cones), its cut mapped N x N, at the same counts; and
//   again in 10 layers at N = 32, 100 and 316, where the cut's share of the
//   work stays the same, to show the whole run's cost linear in its size.
//   (A rectangle turned 360 degrees, bounded by annuli square to the axis,
//   is not a revolved cell: it is refused at its set-up.)
// Each times GenerateMesh and, apart, the layer nodes (BuildLayerNodes) and
// the discrete topology (BuildRevolvedDiscreteTopology), in elements per
// second. Gmsh's figures for the 90-degree cases are those of
// mms_revolvegmsh_Bench, a binary of its own: Gmsh carries its own build of
// the linear algebra our circle fits use, and one process cannot hold both.
// mms_revolve_vs_gmsh.py runs the two and prints their rates side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bnc_SweepSteps.h"
#include "cax_MeshControls.h"
#include "gme_Sweep2D.h"
#include "mms_MRRevolve2D.h"
#include "mms_RevolveFixtures.h"
#include "mms_SweepDriver.h"

namespace {

enum Shape { kRing = 0, kAtAxis = 1, kFull = 2 };
enum Part { kWhole = 0, kLayers = 1, kTopology = 2 };

mms_SweepSolid Make(Shape shape) {
  if (shape == kFull) return mms_RevolvedPolygon({{1, 0}, {1.5, -0.5}, {2, 0}, {1.5, 0.5}}, 360);
  double const x0 = shape == kRing ? 1.0 : 0.0;
  return mms_RevolvedRectangle(x0, x0 + 1.0, 0, 1, 90);
}

// The region after the mesh generator's steps, its source pieces seeded.
std::unique_ptr<mms_MRRevolve2D> Prepared(mms_SweepSolid const& solid, double size, int layers,
                                          benchmark::State& state, int algorithm) {
  cax_MeshControls controls;
  controls.SetAlgorithm(algorithm);
  gml_SetMeshControlData(solid.cell, controls);
  auto region = std::make_unique<mms_MRRevolve2D>(solid.cell, false);
  if (!bnc_RunSweepSteps(state, *region, size, layers)) return nullptr;
  mms_SeedAuxPieces(*region, size);
  return region;
}

// Arguments: N (source divisions), L (layers), part. Algorithm 2 meshes
// the source by the advancing front, 0 by the medial axis.
void Run(benchmark::State& state, Shape shape, int algorithm = 2) {
  mms_SweepSolid const solid = Make(shape);
  int const n = int(state.range(0)), layers = int(state.range(1));
  double const side = shape == kFull ? std::sqrt(0.5) : 1.0;
  std::unique_ptr<mms_MRRevolve2D> region = Prepared(solid, side / double(n), layers, state, algorithm);
  if (!region) return;
  Part const part = Part(state.range(2));
  double elements = 0.0;
  if (part == kWhole) {
    for (auto _ : state) {
      std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
      region->SetMesh(nullptr);
      if (!mesh) {
        state.SkipWithError("no mesh");
        return;
      }
      elements = mesh->NumElements();
    }
  } else {
    std::unique_ptr<msh_Mesh2D> source = region->MeshSourceFaces();
    if (!source) {
      state.SkipWithError("no source mesh");
      return;
    }
    gme_NumberElementsByClass(*source);
    unsigned const count = unsigned(source->NumNodes());
    std::vector<char> onAxis(count, 0), elementOnAxis(std::size_t(source->NumElements()), 0);
    region->MarkAxisNodesAndElements(source.get(), onAxis.data(), elementOnAxis.data());
    unsigned const t = unsigned(std::count(onAxis.begin(), onAxis.end(), 0));
    std::vector<unsigned> const offsets = mms_MRRevolve2D::GetLayerOffsets(onAxis.data(), count);
    std::unique_ptr<msh_Mesh3D> mesh = region->BuildRevolvedMesh(source.get(), onAxis.data(), offsets.data(), t);
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    elements = mesh->NumElements();
    for (auto _ : state) {
      if (part == kLayers) {
        std::unique_ptr<msh_NodeData> nodes = region->BuildLayerNodes(&source->ConstGetNodeData(), onAxis.data());
        benchmark::DoNotOptimize(nodes.get());
      } else {
        region->BuildRevolvedDiscreteTopology(mesh.get(), source.get(), t, onAxis.data(), offsets.data(),
                                              elementOnAxis.data());
        benchmark::DoNotOptimize(mesh->Dfl());
      }
    }
  }
  state.counters["elements"] = elements;
  state.counters["elements/s"] = benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_QuarterRing(benchmark::State& state) { Run(state, kRing); }
void BM_QuarterAtAxis(benchmark::State& state) { Run(state, kAtAxis); }
void BM_FullRing(benchmark::State& state) { Run(state, kFull); }
void BM_FullRingMedialAxis(benchmark::State& state) { Run(state, kFull, 0); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int part : {kWhole, kLayers, kTopology})
    for (auto const& s : std::vector<std::pair<int, int>>{{20, 25}, {100, 10}, {100, 100}})
      b->Args({s.first, s.second, part});
  b->ArgNames({"n", "layers", "part"})->Unit(benchmark::kMillisecond);
}

// The same number of layers at every size: N x N x 10 for N = 32, 100 and
// 316.
void TenLayers(benchmark::internal::Benchmark* b) {
  for (int part : {kWhole, kLayers, kTopology})
    for (int n : {32, 100, 316}) b->Args({n, 10, part});
  b->ArgNames({"n", "layers", "part"})->Unit(benchmark::kMillisecond);
}

void WholeRuns(benchmark::internal::Benchmark* b) {
  for (auto const& s : std::vector<std::pair<int, int>>{{20, 25}, {100, 10}, {100, 100}})
    b->Args({s.first, s.second, kWhole});
  b->ArgNames({"n", "layers", "part"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_QuarterRing)->Apply(Sizes);
BENCHMARK(BM_QuarterAtAxis)->Apply(Sizes);
BENCHMARK(BM_FullRing)->Apply(Sizes);
BENCHMARK(BM_FullRing)->Apply(TenLayers);
BENCHMARK(BM_FullRingMedialAxis)->Apply(WholeRuns);
