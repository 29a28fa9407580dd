// The node merger on two touching structured hexahedral blocks of 10^4,
// 10^5 and 10^6 elements in total, through the roads users take:
//
// - MergeAllNodes: one orphan mesh holding both blocks with their interface
//   nodes duplicated, every node merged in place by mgt_MergeNodes (what the
//   mesh-edit merge of all nodes runs), duplicates removed;
// - MergeInstances/0 and /1: the two blocks as instance meshes, the second
//   placed by a translation, merged into one orphan mesh on boundary nodes
//   (mode 0) or on all nodes (mode 1).
//
// Besides the whole merge in elements per second, each pass is reported in
// elements per second (M/s) of the processor time it took: boundary
// (finding the boundary nodes of a mode-0 merge, through the free faces),
// bins (filling the bins), groups (the bin sweep that forms the groups),
// renumber (node maps, node data and element rows), elements (the new
// classes of a mesh merge) and duplicates (finding and removing duplicate
// elements). A linear pass keeps its rate across the sizes.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "mgt_MergeOperations.h"
#include "mgt_MeshMerger.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// Each block is nx x ny x nz; the second starts at x = nx.
struct Size {
  int nx, ny, nz;
};

Size SizeOf(int64_t elements) {
  switch (elements) {
    case 10000: return {25, 20, 10};
    case 100000: return {50, 40, 25};
    default: return {100, 100, 50};
  }
}

void Report(benchmark::State& state, mgt_MergePassTimes const& t, int64_t elements) {
  double const work = double(elements) * double(state.iterations());
  auto rate = [&](double seconds) { return seconds > 0 ? work / seconds / 1e6 : 0.0; };
  if (t.boundary > 0) state.counters["boundary"] = rate(t.boundary);
  state.counters["bins"] = rate(t.binning);
  state.counters["groups"] = rate(t.merging);
  state.counters["renumber"] = rate(t.renumbering);
  if (t.elements > 0) state.counters["elements"] = rate(t.elements);
  state.counters["duplicates"] = rate(t.duplicates);
  state.SetItemsProcessed(state.iterations() * elements);
}

void Add(mgt_MergePassTimes& sum, mgt_MergePassTimes const& t) {
  sum.boundary += t.boundary;
  sum.binning += t.binning;
  sum.merging += t.merging;
  sum.renumbering += t.renumbering;
  sum.elements += t.elements;
  sum.duplicates += t.duplicates;
}

void MergeAllNodes(benchmark::State& state) {
  Up();
  Size const s = SizeOf(state.range(0));
  std::unique_ptr<ome_Mesh> mesh = tst_HexBlock(s.nx, s.ny, s.nz);
  mesh->AppendMesh(*tst_HexBlock(s.nx, s.ny, s.nz, s.nx, 0, 0));
  int64_t const elements = mesh->NumElements();
  cow_List<int> nodes(mesh->NumNodes());
  for (int n = 0; n < mesh->NumNodes(); ++n) nodes.Append(n);
  ftr_PrimaryObject part("Blocks", ftr_ORPHAN_MESH_PART_KIND);
  mgt_MergePassTimes sum;
  int merged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<gme_Mesh> work(mesh->Copy());
    work->GetNodeData();
    work->GetElementData();
    cmdC_GetWIP()->ClearRecords();
    state.ResumeTiming();
    mgt_MergeNodes(&part, work.get(), nodes, 1e-6, true, nullptr);
    state.PauseTiming();
    merged = mesh->NumNodes() - work->NumNodes();
    Add(sum, omi_Singleton<mgt_MeshMergerCache>::Instance()->GetMerger()->PassTimes());
    omi_Singleton<mgt_MeshMergerCache>::Instance()->ClearData();
    work.reset();
    state.ResumeTiming();
  }
  state.counters["merged"] = merged;
  Report(state, sum, elements);
}
BENCHMARK(MergeAllNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void MergeInstances(benchmark::State& state) {
  Up();
  Size const s = SizeOf(state.range(0));
  std::unique_ptr<ome_Mesh> left = tst_HexBlock(s.nx, s.ny, s.nz), right = tst_HexBlock(s.nx, s.ny, s.nz);
  cow_List<gsl_Matrix> placements{gsl_Matrix(), gsl_Matrix::Translation(gsl_Vector(s.nx, 0, 0))};
  auto const mode = gme_MergeNodesEnm(state.range(1));
  int64_t const elements = left->NumElements() + right->NumElements();
  mgt_MergePassTimes sum;
  int nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cmdC_GetWIP()->ClearRecords();
    // Fresh instance meshes: their face keys and inverse connectivity are
    // built by the merge, as for meshes that were never asked.
    ome_Mesh a(*left), b(*right);
    a.InvalidateMeshData();
    b.InvalidateMeshData();
    state.ResumeTiming();
    mgt_MeshMerger merger({&a, &b}, {1, 2}, placements);
    std::unique_ptr<ome_Mesh> mesh = merger.MergeMeshes(mode, 1e-6, true);
    state.PauseTiming();
    nodes = mesh->NumNodes();
    Add(sum, merger.PassTimes());
    mesh.reset();
    state.ResumeTiming();
  }
  state.counters["merged"] = left->NumNodes() + right->NumNodes() - nodes;
  Report(state, sum, elements);
}
BENCHMARK(MergeInstances)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
