// Meshing by the general sweep, the way the mesh generator drives it: the
// region prepared and seeded once, then GenerateMesh timed whole (source
// and side meshes, least-squares layers, solids and discrete topology),
// and apart the layer nodes alone (GenerateLayerNodes: both least-squares
// passes, their blend and the smoothing). Cells: the unit box with its
// source meshed N x N and L layers, and the tapered block (half-width 1 at
// the bottom, 0.5 at the top), at 10^4 (20 x 20 x 25), 10^5
// (100 x 100 x 10) and 10^6 (100 x 100 x 100) hexahedra. Beside them Gmsh
// 4.8 extrudes the same box (gmsh::model::occ::extrude with numElements
// {L} and recombine, then gmsh::model::mesh::generate(3)), and our
// translational sweep (mms_MRSweep2D) meshes it.
//
// Reports elements per second; the least squares of a layer are linear in
// its nodes, so the rates should stay near-flat across the sizes.
#include <benchmark/benchmark.h>

#include <gmsh.h>

#include <memory>

#include "bnc_Gmsh.h"
#include "bnc_SweepSteps.h"
#include "cax_MeshControls.h"
#include "gme_GenSweepMesh.h"
#include "gme_RegularGrid2D.h"
#include "mms_GenSweepFixtures.h"
#include "mms_GeneralSweepSupport.h"
#include "mms_MRGenSweep2D.h"
#include "mms_MRSweep2D.h"

namespace {

mms_SweepSolid Cell(int which) { return which == 0 ? mms_SquarePrism(1.0) : mms_TaperedBlock(); }

// A prepared region of N x N source elements (at the bottom's edge length
// over N) and L layers.
struct Prepared {
  mms_SweepSolid solid;
  std::unique_ptr<mms_MRGenSweep2D> region;
  bool Make(int which, int n, int layers) {
    solid = Cell(which);
    region = std::make_unique<mms_MRGenSweep2D>(solid.cell, false);
    double edge = which == 0 ? 1.0 : 2.0;
    return mms_PrepareGeneralSweep(*region, edge / n, layers).empty();
  }
};

void BM_GenSweepGenerateMesh(benchmark::State& state) {
  int const which = int(state.range(0)), n = int(state.range(1)), layers = int(state.range(2));
  Prepared p;
  if (!p.Make(which, n, layers)) return state.SkipWithError("the cell could not be prepared");
  int64_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(p.region->GenerateMesh());
    if (!mesh) return state.SkipWithError("no mesh");
    elements = mesh->NumElements();
    state.PauseTiming();
    p.region->SetMesh(nullptr);
    mesh.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = double(elements);
  state.SetItemsProcessed(int64_t(state.iterations()) * elements);
}

void BM_GenSweepLayerNodes(benchmark::State& state) {
  int const which = int(state.range(0)), n = int(state.range(1)), layers = int(state.range(2));
  Prepared p;
  if (!p.Make(which, n, layers)) return state.SkipWithError("the cell could not be prepared");
  mms_MRGenSweep2D& r = *p.region;
  std::unique_ptr<msh_Mesh2D> source = r.MeshSourceFaces();
  std::unique_ptr<msh_Mesh2D> side = source ? r.MeshSideFaces() : nullptr;
  std::unique_ptr<std::vector<int>> map = side ? r.MapSourceToSideNodes(source.get(), side.get()) : nullptr;
  gme_RegularGrid2D grid;
  if (!map || !r.SetGridStartEdges(side.get(), grid)) return state.SkipWithError("no side grid");
  gme_GenSweepMesh kernel(source.get(), side.get(), map.get(), &grid.Rows(), grid.NumRows(), nullptr, false, false);
  int64_t const elements = int64_t(source->NumElements()) * kernel.NumLayers();
  for (auto _ : state) {
    std::unique_ptr<msh_NodeData> nodes = r.GenerateLayerNodes(source.get(), kernel, true);
    if (!nodes) return state.SkipWithError("no layer nodes");
    benchmark::DoNotOptimize(nodes->NumNodes());
  }
  state.counters["elements"] = double(elements);
  state.SetItemsProcessed(int64_t(state.iterations()) * elements);
}

void BM_TranslationSweepBox(benchmark::State& state) {
  int const n = int(state.range(1)), layers = int(state.range(2));
  mms_SweepSolid box = mms_SquarePrism(1.0);
  cax_MeshControls controls = gml_GetMeshControlData(box.cell);
  controls.SetAlgorithm(2);
  gml_SetMeshControlData(box.cell, controls);
  mms_MRSweep2D region(box.cell, false);
  if (!bnc_RunSweepSteps(state, region, 1.0 / n, layers)) return;
  int64_t elements = 0;
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) return state.SkipWithError("no mesh");
    elements = mesh->NumElements();
    state.PauseTiming();
    region.SetMesh(nullptr);
    mesh.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = double(elements);
  state.SetItemsProcessed(int64_t(state.iterations()) * elements);
}

void BM_GmshExtrudeBox(benchmark::State& state) {
  int const n = int(state.range(1)), layers = int(state.range(2));
  gmsh::initialize();
  gmsh::option::setNumber("General.Terminal", 0);
  int64_t elements = 0;
  for (auto _ : state) {
    gmsh::clear();
    gmsh::model::add("box");
    int square = gmsh::model::occ::addRectangle(0, 0, 0, 1, 1);
    gmsh::model::occ::synchronize();
    std::vector<std::pair<int, int>> curves;
    gmsh::model::getBoundary({{2, square}}, curves, false, false, false);
    for (auto const& c : curves) gmsh::model::mesh::setTransfiniteCurve(c.second, n + 1);
    gmsh::model::mesh::setTransfiniteSurface(square);
    gmsh::model::mesh::setRecombine(2, square);
    gmsh::vectorpair out;
    gmsh::model::occ::extrude({{2, square}}, 0, 0, 1, out, {layers}, {}, true);
    gmsh::model::occ::synchronize();
    for (auto const& c : curves) gmsh::model::mesh::setTransfiniteCurve(c.second, n + 1);
    gmsh::model::mesh::setTransfiniteSurface(square);
    gmsh::model::mesh::setRecombine(2, square);
    gmsh::model::mesh::generate(3);
    elements = bnc_GmshSolidElements();
  }
  gmsh::finalize();
  state.counters["elements"] = double(elements);
  state.SetItemsProcessed(int64_t(state.iterations()) * elements);
}

// {cell (0 box, 1 tapered block), N, L}.
void Sizes(benchmark::internal::Benchmark* b, bool both) {
  for (int which : {0, 1}) {
    if (!both && which == 1) continue;
    b->Args({which, 20, 25})->Args({which, 100, 10})->Args({which, 100, 100});
  }
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_GenSweepGenerateMesh)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_GenSweepLayerNodes)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(BM_TranslationSweepBox)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });
BENCHMARK(BM_GmshExtrudeBox)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });
