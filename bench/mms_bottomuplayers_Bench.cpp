// The layered bottom-up builders on a cube's bottom of 100 x 100 picked
// quadrilaterals: extruded up through the cube and revolved a quarter turn
// about its edge x = 0 (wedges along the axis), through 10, 100 and 1,000
// layers, each run as the bottom-up region drives it. Reports solids per
// second; the cost should grow linearly with layers x nodes.
#include <benchmark/benchmark.h>

#include <memory>

#include "mms_MRBottomUp3D.h"
#include "msh_Mesh.h"
#include "../tests/module/mms/mms_BottomUpSweepFixtures.h"

namespace {

std::unique_ptr<msh_Mesh> RunRegion(mms_MRBottomUp3D& region) {
  region.AutoPartition();
  region.UpdateAfterAutoPartition();
  region.UpdateAfterIntPro();
  return std::unique_ptr<msh_Mesh>(region.GenerateMesh());
}

template <class Build>
void Layered(benchmark::State& state, Build build) {
  int const layers = int(state.range(0));
  int const k = 100;
  mms_ElementDuct duct(k, 1);
  long elements = 0;
  for (auto _ : state) {
    mms_MRBottomUp3D region(duct.cell, false);
    if (!build(region, duct, layers)) {
      state.SkipWithError("invalid builder");
      return;
    }
    std::unique_ptr<msh_Mesh> mesh = RunRegion(region);
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    elements += mesh->NumElements();
  }
  state.SetItemsProcessed(elements);
  state.SetComplexityN(long(k) * k * layers);
}

void BM_ExtrudePickedElements(benchmark::State& state) {
  Layered(state, [](mms_MRBottomUp3D& r, mms_ElementDuct const& d, int layers) {
    return r.BuildExtrude(&d.object, d.SourceElements(), gsl_Vector(0, 0, 1), layers);
  });
}

void BM_RevolvePickedElements(benchmark::State& state) {
  Layered(state, [](mms_MRBottomUp3D& r, mms_ElementDuct const& d, int layers) {
    return r.BuildRevolve(&d.object, d.SourceElements(), gsl_Point(0, 1, 0), gsl_Point(0, 0, 0), 90.0, layers);
  });
}

}  // namespace

BENCHMARK(BM_ExtrudePickedElements)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RevolvePickedElements)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
