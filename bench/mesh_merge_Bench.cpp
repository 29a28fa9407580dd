// The mesh mergers and the eraser on the meshes that meshing a block of
// cells produces, at three sizes each:
//
// - Merge3D/n: the hexahedral meshes of the 2 x 2 x 2 cells of a block,
//   n^3 bricks each (n = 50: 1 M bricks), joined by the solid merger
//   (Merge3DClosed: only their boundary nodes compared);
// - Merge2D/n: the quadrilateral meshes of the 100 faces of a 10 x 10
//   plate, n x n each, joined by the face merger;
// - Erase/n: one cell erased from the merged block of Merge3D;
// - MergeWithExisting/n: that cell's new mesh joined back to what is left
//   (the final merge of a remeshed cell).
//
// Nodes per second count the input nodes (all pieces' nodes; the erased
// mesh's nodes for Erase). A linear step keeps its rate across the sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "msh_MergeFixtures.h"
#include "msh_MeshEraser.h"
#include "msh_MeshMerger.h"
#include "msh_MeshMerger2D.h"
#include "msh_MeshMerger3D.h"

namespace {

struct Block {
  explicit Block(int n) : model(tst_CellBlockModel(2, 2, 2)) {
    for (int c = 1; c <= model->NumberOfCells(); ++c) {
      pieces.emplace_back(tst_BoxCellMesh(model->GetCell(c), n));
      raw.push_back(pieces.back().get());
      cells.push_back(model->GetCell(c));
      nodes += pieces.back()->NumNodes();
    }
  }
  std::unique_ptr<gml_GeometricModel> model;
  std::vector<std::unique_ptr<msh_Mesh3D>> pieces;
  std::vector<msh_Mesh const*> raw;
  std::vector<gml_CellGI const*> cells;
  int64_t nodes = 0;
};

// One block a size, built once: building is not what is measured.
Block const& BlockOf(int n) {
  static std::vector<std::pair<int, std::unique_ptr<Block>>> made;
  for (auto const& [size, block] : made)
    if (size == n) return *block;
  made.emplace_back(n, std::make_unique<Block>(n));
  return *made.back().second;
}

void Merge(benchmark::State& state, bool closed) {
  Block const& block = BlockOf(int(state.range(0)));
  for (auto _ : state) {
    msh_MeshMerger3D merger(1e-5);
    if (closed) merger.SetClosedMeshes(std::vector<char>(block.raw.size(), 1));
    std::unique_ptr<msh_Mesh3D> merged(
        merger.MergeMeshes(block.raw, block.cells, true, false, mut_MergeByDistance, false));
    benchmark::DoNotOptimize(merged.get());
  }
  state.counters["nodes/s"] = benchmark::Counter(double(block.nodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = double(block.nodes);
}
void Merge3D(benchmark::State& state) { Merge(state, false); }
// The same, the cells' meshes known to hold their whole boundary in their
// discrete faces (as the generator knows of structured hexahedra).
void Merge3DClosed(benchmark::State& state) { Merge(state, true); }
BENCHMARK(Merge3D)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(Merge3DClosed)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

void Merge2D(benchmark::State& state) {
  int const n = int(state.range(0));
  auto model = tst_FacePlateModel(10, 10);
  std::vector<std::unique_ptr<msh_Mesh2D>> faces;
  std::vector<msh_Mesh const*> raw;
  int64_t nodes = 0;
  for (int f = 1; f <= model->NumberOfFaces(); ++f) {
    faces.emplace_back(tst_PlanarFaceMesh(model->GetFace(f), n));
    raw.push_back(faces.back().get());
    nodes += faces.back()->NumNodes();
  }
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh2D> merged(msh_MeshMerger2D(1e-6).MergeMeshes(raw, true, false, mut_MergeByDistance, false));
    benchmark::DoNotOptimize(merged.get());
  }
  state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = double(nodes);
}
BENCHMARK(Merge2D)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

void Erase(benchmark::State& state) {
  Block const& block = BlockOf(int(state.range(0)));
  std::unique_ptr<msh_Mesh3D> merged(
      msh_MeshMerger3D(1e-5).MergeMeshes(block.raw, block.cells, true, false, mut_MergeByDistance, false));
  for (auto _ : state) {
    msh_MeshEraser eraser;
    std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(merged.get(), {block.cells[0]}));
    benchmark::DoNotOptimize(rest.get());
  }
  state.counters["nodes/s"] =
      benchmark::Counter(double(merged->NumNodes()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = double(merged->NumNodes());
}
BENCHMARK(Erase)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

void MergeWithExisting(benchmark::State& state) {
  Block const& block = BlockOf(int(state.range(0)));
  std::unique_ptr<msh_Mesh3D> merged(
      msh_MeshMerger3D(1e-5).MergeMeshes(block.raw, block.cells, true, false, mut_MergeByDistance, false));
  msh_MeshEraser eraser;
  std::unique_ptr<msh_Mesh> rest(eraser.DeleteSubMesh(merged.get(), {block.cells[0]}));
  msh_Mesh const* fresh = block.pieces[0].get();
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> joined(msh_MeshMerger(1e-5).MergeMeshes(fresh, rest.get(), {}, false));
    benchmark::DoNotOptimize(joined.get());
  }
  double const nodes = double(rest->NumNodes() + fresh->NumNodes());
  state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes"] = nodes;
}
BENCHMARK(MergeWithExisting)->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
