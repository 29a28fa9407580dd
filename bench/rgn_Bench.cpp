// Sets of a part with 10,000 faces: creating 1,000 and 10,000 one-face sets
// through the set creation of the region commands, and looking them up by
// name. Each reports sets per second; the two sizes side by side show that
// creation and lookups stay near-constant per set (a linear scan per set
// would drop the rate tenfold). Lookups go through the list's name index
// (rgnK_FindSet), and through regions built from a set's description.
// The neighbour selection grows a selected layer of a hexahedral block of
// 25^3, 50^3 and 100^3 elements; elements per second stay flat when the
// growth follows the mesh's inverse connectivity.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bme_StructuredBlock.h"
#include "bnc_Sheet.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_OwnerId.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "ome_Mesh.h"
#include "rgnK_FindNeighborsProc.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "omu_History.h"
#include "rgnF_Set.h"
#include "rgnK_Owner.h"
#include "rgnK_Region.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionToSet.h"

namespace {
constexpr int kFaces = bnc_SheetFaces;

std::shared_ptr<gml_GeometricModel const> Sheet() { return bnc_Sheet(); }

std::unique_ptr<ftr_PrimaryObject> SheetPart() {
  auto part = std::make_unique<ftr_PrimaryObject>("Part-1", ftr_PART_KIND);
  brp_SetGM(part->GetFeatureList().EvaluatedRep(), ftr_OWNER_ID, Sheet());
  return part;
}

std::vector<cow_String> Names(int n) {
  std::vector<cow_String> names;
  for (int i = 0; i < n; ++i) names.push_back(cow_String("Set-") << i);
  return names;
}

// One set per face, appended as the set commands append them.
void Fill(ftr_PrimaryObject& part, std::vector<cow_String> const& names) {
  ftr_FeatureList& list = part.GetFeatureList();
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto set = std::make_unique<rgnF_GeomSet>(nullptr, names[i]);
    rgnF_GeomEntry e;
    e.kind = gml_FaceKind;
    e.index = int(i % kFaces) + 1;
    e.sideCode = 116;
    set->AddEntity(ftr_OWNER_ID, e);
    rgnK_AppendReplacingSet(list, std::move(set), names[i]);
  }
}

void BM_CreateSets(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)));
  Sheet();  // the model is built once, outside the timing
  for (auto _ : state) {
    std::unique_ptr<ftr_PrimaryObject> part = SheetPart();
    Fill(*part, names);
    benchmark::DoNotOptimize(part->ConstGetFeatureList().Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LookUpSetsByName(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)));
  std::unique_ptr<ftr_PrimaryObject> part = SheetPart();
  Fill(*part, names);
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  for (auto _ : state)
    for (cow_String const& name : names) benchmark::DoNotOptimize(rgnK_FindSet(list, name));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One-node mesh sets made by the region fragment's set creation.
void BM_CreateMeshSetsFromIds(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)));
  rgnK_RegionFragment fragment;
  for (auto _ : state) {
    std::unique_ptr<ftr_PrimaryObject> part = SheetPart();
    for (std::size_t i = 0; i < names.size(); ++i) {
      omu_Varray<int> records;
      records.Add(1000);
      records.Add(ftr_OWNER_ID);
      records.Add(int(i) + 1);
      records.Add(gdy_NO_SIDE);
      fragment.CreateMeshSetFromIds(*part, names[i], records, false, false, false);
    }
    benchmark::DoNotOptimize(part->ConstGetFeatureList().Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Regions resolved from their descriptions (the set found by name).
void BM_LookUpSetsThroughRegions(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)));
  std::unique_ptr<ftr_PrimaryObject> part = SheetPart();
  Fill(*part, names);
  ftr_FeatureList const& list = part->ConstGetFeatureList();
  std::vector<rgnC_Region> descriptions;
  for (cow_String const& name : names)
    descriptions.emplace_back(name, cow_String("Part-1"), 0, rgnC_GEOMETRY, false);
  for (auto _ : state)
    for (rgnC_Region const& d : descriptions) benchmark::DoNotOptimize(rgnK_Region(list, list, d).GetSet());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A part holding an n x n x n block of hexahedra.
std::unique_ptr<ftr_PrimaryObject> BlockPart(int n) {
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(n, n, n).BuildHex("C3D8", nodes, elements);
  auto mesh = std::make_shared<ome_Mesh const>(1000, std::move(nodes), std::move(elements), 3);
  auto part = std::make_unique<ftr_PrimaryObject>("Block-1", ftr_ORPHAN_MESH_PART_KIND);
  part->GetFeatureList().SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(mesh));
  return part;
}

// The elements of the bottom layer selected; each run grows them by one
// layer of neighbours.
void BM_GrowSelectedLayer(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<ftr_PrimaryObject> part = BlockPart(n);
  gdy_Scene scene;
  scene.SetPrimaryObject(part.get());
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  gdy_CompositeHitSet layer;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, ftr_OWNER_ID);
  for (int e = 0; e < n * n; ++e) hit->AddHit(e);
  layer.AddCompositeHit(std::move(hit));
  {
    // The mesh's inverse connectivity is built once, on first use.
    scene.Selections() = layer;
    modC_Driver d;
    d.Start(std::make_unique<rgnK_FindNeighborsProc>());
  }
  for (auto _ : state) {
    scene.Selections() = layer;
    modC_Driver d;
    d.Start(std::make_unique<rgnK_FindNeighborsProc>());
    benchmark::DoNotOptimize(scene.Selections().HitCount());
  }
  if (scene.Selections().HitCount() != 2 * n * n) state.SkipWithError("the layer did not grow by one layer");
  cmdC_GetWIP()->ClearRecords();
  cmdC_GetWIP()->GetWipReporter()->SetEcho(true);
  gcu_SetCurrentScene(before);
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

}  // namespace

BENCHMARK(BM_GrowSelectedLayer)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateSets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpSetsByName)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CreateMeshSetsFromIds)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpSetsThroughRegions)->Arg(1000)->Arg(10000);
