// Mesh containers on structured hexahedral blocks of n^3 elements: building
// the block, its free faces, its inverse connectivity, and appending a
// touching copy with node merging. Each reports elements per second from
// 25^3 to 140^3 (2.7 million elements, 5.5 million in a merge) side by
// side, so that the rates show the growth is linear.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

#include "bme_Mesh.h"
#include "bme_StructuredBlock.h"
#include "omi_BlkBitVect.h"

namespace {

// Blocks of a 100^3 mesh exceed glibc's largest mmap threshold, so each
// iteration would map, fault in and unmap fresh pages; keep them on the
// heap so that 50^3 and 100^3 both measure the algorithms.
int const heapOnly = [] {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return 0;
}();

std::unique_ptr<bme_Mesh> Block(int n, double x0 = 0) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(n, n, n).Origin(x0, 0, 0).BuildHex("C3D8R", nodes, elements);
  return std::make_unique<bme_Mesh>(std::move(nodes), std::move(elements));
}

void BM_HexBlockBuild(benchmark::State& state) {
  int n = int(state.range(0));
  for (auto _ : state) {
    auto mesh = Block(n);
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void BM_HexBlockFreeFaces(benchmark::State& state) {
  int n = int(state.range(0));
  auto block = Block(n);
  for (auto _ : state) {
    bme_Mesh mesh = *block;  // shares the data, not the tables
    mesh.InvalidateMeshData();
    omi_BlkBitVect free;
    mesh.GetFreeFaces(free);
    benchmark::DoNotOptimize(free.BlockCount());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

void BM_HexBlockInverseConnectivity(benchmark::State& state) {
  int n = int(state.range(0));
  auto block = Block(n);
  for (auto _ : state) {
    bme_Mesh mesh = *block;
    mesh.InvalidateMeshData();
    benchmark::DoNotOptimize(mesh.CreateInverseConnectivity().NumNodes());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n * n);
}

// Appends a copy touching the block at x = n and joins the shared face's
// (n + 1)^2 nodes, every node of both blocks taking part.
void BM_HexBlockMergeTouchingCopy(benchmark::State& state) {
  int n = int(state.range(0));
  auto block = Block(n);
  auto copy = Block(n, double(n));
  for (auto _ : state) {
    bme_Mesh mesh = *block;
    mesh.AppendMesh(*copy);
    int joined = mesh.MergeCoincidentNodes(1e-6);
    if (joined != (n + 1) * (n + 1)) state.SkipWithError("wrong number of joined nodes");
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(n) * n * n);
}

// The same merge with only the nodes of free faces as candidates.
void BM_HexBlockMergeFreeFaceNodes(benchmark::State& state) {
  int n = int(state.range(0));
  auto block = Block(n);
  auto copy = Block(n, double(n));
  for (auto _ : state) {
    bme_Mesh mesh = *block;
    mesh.AppendMesh(*copy);
    omi_BlkBitVect free, candidates;
    mesh.GetFreeFaces(free);
    bme_ElementData const& el = mesh.ConstGetElementData();
    for (omi_BlkBitVectTrav t(free); t.More(); t.Next()) {
      int e = int(t.Current() >> 3), f = int(t.Current() & 7);
      shp_Topology const& top = el.Topology(e);
      int const* c = el.Connectivity(e);
      for (int i = 0; i < top.NumFaceNodes(f); ++i) candidates.SetBit(uint32_t(c[top.FaceNodes(f)[i]]));
    }
    int joined = mesh.MergeCoincidentNodes(1e-6, &candidates);
    if (joined != (n + 1) * (n + 1)) state.SkipWithError("wrong number of joined nodes");
  }
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(n) * n * n);
}

}  // namespace

BENCHMARK(BM_HexBlockBuild)->Arg(25)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBlockFreeFaces)->Arg(25)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBlockInverseConnectivity)->Arg(25)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBlockMergeTouchingCopy)->Arg(25)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HexBlockMergeFreeFaceNodes)->Arg(25)->Arg(50)->Arg(100)->Arg(140)->Unit(benchmark::kMillisecond);
