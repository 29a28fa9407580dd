// Crack fronts of element edges in hexahedral blocks: the picked front
// validated and its layers built by the contour-integral manager, as the
// pre-processor's libraries call them. Fronts of 10^3 and 10^4 edges along
// a line inside blocks of L x 10 x 10 elements (10^5 and 10^6 elements);
// front edges per second and the elements ringed. One cold run (the block's inverse connectivity
// built in the run) beside the steady state. Gmsh has no counterpart.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "bme_FEMList.h"
#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gme_RegularGrid.h"
#include "mgt_ContourIntegralMgr.h"
#include "mgt_CrackValidation.h"
#include "ome_Mesh.h"
#include "tst_Mesh.h"
#include "tst_Model.h"
#include "tst_Region.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// The part "Block" of an L x 10 x 10 block, and the hits of the first
// `front` element edges along the line y = z = 5.
struct Scene {
  gdy_CompositeHitSet hits;
  int elements = 0;
  Scene(int length, int front) {
    Up();
    std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(length, 10, 10).release());
    elements = mesh->NumElements();
    bas_Basis::Reset();
    bas_Mdb mdb = bas_Basis::Fetch();
    ftr_PrimaryObject& part = tst_AddPart(mdb, "Block", ftr_ORPHAN_MESH_PART_KIND);
    part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh));
    bas_Basis::Replace(mdb);
    bme_FEMNodeList line(mesh.get());
    for (int n = 0; n < mesh->NumNodes(); ++n) {
      double const* p = mesh->ConstGetNodeData().Coords(n);
      if (p[1] == 5.0 && p[2] == 5.0 && p[0] <= front) line.AddNode(unsigned(n));
    }
    bme_FEMEdgeList edges(mesh.get());
    edges.SetFromNodeList(line);
    edges.SetUnique();  // one element edge a segment, as picked
    auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMEDGE_HIT, gdy_NO_SIDE, 1000);
    for (int64_t b = edges.Bits().NextSet(0); b >= 0; b = edges.Bits().NextSet(uint64_t(b) + 1)) hit->AddHit(int(b));
    hits.AddCompositeHit(std::move(hit));
  }
  ~Scene() { bas_Basis::Reset(); }
};

void BM_CrackFrontLayers(benchmark::State& state) {
  Scene scene(int(state.range(0)), int(state.range(1)));
  ftr_PrimaryObject const& po = *bas_Basis::Current().ConstGetModel("Model-1")->ConstGetPart("Block");
  std::size_t entities = 0;
  for (auto _ : state) {
    mgt_CrackErrorType error = mgt_CRACK_INVALID_SELECTION;
    if (!mgt_IsValidCrackFront(&po, false, &scene.hits, error, false)) state.SkipWithError("front refused");
    mgt_ContourIntegralMgr manager;
    std::unique_ptr<gme_RegularGrid> grid = manager.BuildCrackFrontLayers(po, &scene.hits, nullptr);
    if (!grid) {
      state.SkipWithError("no layers");
      break;
    }
    entities = 0;
    for (int r = 0; r < grid->NumRings(); ++r) entities += grid->Ring(r).size();
  }
  state.SetItemsProcessed(state.iterations() * scene.hits.HitCount());
  state.counters["front_edges"] = scene.hits.HitCount();
  state.counters["elements"] = scene.elements;
  state.counters["ringed"] = double(entities);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1000, 1000})->Args({3000, 3000})->Args({10000, 1000})->Args({10000, 10000});
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_CrackFrontLayers)->Name("BM_CrackFrontLayersCold")->Args({10000, 10000})->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrackFrontLayers)->Apply(Sizes);

BENCHMARK_MAIN();
