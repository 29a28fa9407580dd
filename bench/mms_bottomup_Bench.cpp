// The bottom-up general sweep of a cube's bottom, 100 x 100 picked
// quadrilaterals, along its picked wall elements through 10, 100 and 1,000
// layers: the builder made as the region makes it, then its run. Reports
// hexahedra per second; the cost should grow linearly with layers x nodes.
#include <benchmark/benchmark.h>

#include <memory>

#include "mms_BUGenSweep2D.h"
#include "../tests/module/mms/mms_BottomUpSweepFixtures.h"

namespace {

void BM_SweepPickedElements(benchmark::State& state) {
  int const layers = int(state.range(0));
  int const k = 100;
  mms_ElementDuct duct(k, layers);
  long elements = 0;
  for (auto _ : state) {
    mms_BUGenSweep2D b(&duct.object, duct.cell, duct.SourceElements(), duct.WallElements(), nullptr);
    b.AutoPartition();
    b.UpdateAfterAutoPartition();
    b.UpdateAfterIntPro();
    std::unique_ptr<msh_Mesh> mesh(b.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    elements += mesh->NumElements();
  }
  state.SetItemsProcessed(elements);
  state.SetComplexityN(long(k) * k * layers);
}

}  // namespace

BENCHMARK(BM_SweepPickedElements)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
