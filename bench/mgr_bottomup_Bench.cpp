// Bottom-up runs end to end: a cube whose bottom the part mesh holds as
// 100 x 100 quadrilaterals, all but the last column of them picked and
// extruded up through the cube, or revolved a quarter turn about the edge
// x = 0, in 10, 30 and 100 layers (99 k, 297 k and 990 k solids), then
// meshed by the mesh generator in bottom-up mode: seeds, the region's run,
// the picked elements erased from the part mesh and the new mesh merged
// with the column left through the new-node map. Only the generator's run
// is timed. Reports solids per second; the cost should grow linearly with
// layers x nodes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cmdC_WIP.h"
#include "mgr_MeshGenerator.h"
#include "mgt_MeshPart.h"
#include "mms_BottomUpSweepFixtures.h"
#include "mms_MeshabilityMgr.h"
#include "msh_Mesh.h"
#include "mut_MeshOutcome.h"

namespace {

// The bottom's quadrilaterals but the last column.
std::unique_ptr<gdy_CompositeHitSet> AllButOneColumn(int k) {
  omi_BlkBitVect bits;
  for (int j = 0; j < k; ++j)
    for (int i = 0; i + 1 < k; ++i) bits.SetBit(uint32_t(j * k + i));
  auto hits = std::make_unique<gdy_CompositeHitSet>();
  hits->AddBitVecHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, 1000), bits);
  return hits;
}

template <class Build>
void Run(benchmark::State& state, Build build) {
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  int const layers = int(state.range(0));
  int const k = 100;
  long solids = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto box = std::make_unique<mms_MeshedBottomBox>(k, 1.0);
    mms_MeshabilityMgr manager;
    bool const valid = build(manager, *box, layers);
    mut_GetMeshOutcome()->Reset();
    std::vector<gml_GeometricComponent const*> one{box->cell};
    mgr_MeshGenerator generator(mgt_MeshPart(&box->object, 1000), one.data(), 1, true);
    state.ResumeTiming();
    std::unique_ptr<msh_Mesh> mesh(valid ? generator.GenerateMesh(mgr_GenerateOptions::UserGraph()) : nullptr);
    state.PauseTiming();
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    solids += mesh->NumElements();
    mesh.reset();
    box.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(solids);
  state.SetComplexityN(long(k) * k * layers);
}

void BM_BottomUpExtrudeRun(benchmark::State& state) {
  Run(state, [](mms_MeshabilityMgr& m, mms_MeshedBottomBox const& b, int layers) {
    return m.BuildBUExtrudeRegion(&b.object, b.cell, AllButOneColumn(b.k), gsl_Vector(0, 0, 1), layers);
  });
}

void BM_BottomUpRevolveRun(benchmark::State& state) {
  Run(state, [](mms_MeshabilityMgr& m, mms_MeshedBottomBox const& b, int layers) {
    return m.BuildBURevolveRegion(&b.object, b.cell, AllButOneColumn(b.k), gsl_Point(0, 1, 0), gsl_Point(0, 0, 0), 90.0,
                                  layers);
  });
}

}  // namespace

BENCHMARK(BM_BottomUpExtrudeRun)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_BottomUpRevolveRun)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();
