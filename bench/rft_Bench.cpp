// Rebuilding the reinforcement elements of an orphan mesh, as every skin or
// stringer command does through the part's reinforcement manager: hexahedral
// blocks of 10^5, 3 x 10^5 and 10^6 elements with 10 mesh skins, each on one
// face of a tenth of the elements (10^5 skin elements at the largest size).
// Each iteration takes the previous elements out and builds them again.
// Reports mesh elements per second; equal rates at the three sizes show
// that the rebuild stays linear. Then the names the skin procedures give new
// layers beside many existing ones.
#include <benchmark/benchmark.h>

#include <memory>

#include "bme_StructuredBlock.h"
#include "ftr_EvaluatedModels.h"
#include "ome_Mesh.h"
#include "ptoK_Part.h"
#include "rftK_CommandObj.h"
#include "rgnF_Set.h"

namespace {

std::unique_ptr<ptoK_Part> MeshPart(int nz) {
  auto part = std::make_unique<ptoK_Part>(ftr_Theory(), "Mesh", ftr_ORPHAN_MESH_PART_KIND);
  std::unique_ptr<bme_NodeData> nodes;
  std::unique_ptr<bme_ElementData> elements;
  bme_StructuredBlock(100, 100, nz).BuildHex("C3D8R", nodes, elements);
  auto mesh = std::make_shared<ome_Mesh>(ftr_OWNER_ID, std::move(nodes), std::move(elements), 3);
  ftr_FeatureList& list = part->GetFeatureList();
  list.SetMesh(ftr_OWNER_ID, std::make_shared<ftr_GmeMeshData>(mesh));
  int count = mesh->NumElements();
  for (int s = 0; s < 10; ++s) {
    cow_String name = cow_String("_Skin-") << cow_String(s);
    auto set = std::make_unique<rgnF_MeshSet>(nullptr, name, rgnC_ELEMENTS | rgnC_SKIN, 1);
    for (int e = s; e < count; e += 10) set->AddRecord(rgnF_MeshRecord{1002, ftr_OWNER_ID, e * 8 + s % 6, 116});
    list.RegenerateFeatureAndAppend(std::move(set));
    part->GetReinfManager()->AppendReinforcement(part.get(), list.GetId(name, ftr_NAMES_SET), name, true);
  }
  return part;
}

void BM_RebuildOrphanMeshReinforcements(benchmark::State& state) {
  std::unique_ptr<ptoK_Part> part = MeshPart(int(state.range(0)));
  ptoK_ReinforcementMgr& manager = *part->GetReinfManager();
  manager.UpdateMeshForReinforcements(part.get());
  int elements = 100 * 100 * int(state.range(0));
  for (auto _ : state) {
    manager.UpdateMeshForReinforcements(part.get());
    benchmark::DoNotOptimize(part->ConstGetFeatureList().ConstGetMesh(ftr_OWNER_ID));
  }
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["skin elements"] = double(elements / 10);
}
BENCHMARK(BM_RebuildOrphanMeshReinforcements)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// The names a skin procedure gives three new layers on a part that already
// has n skins "Skin-1" ... "Skin-n" and their layers "Skin-i_0" ... (the
// worst case: every candidate up to n + 1 is taken). Reports existing
// names per second; equal rates at the three sizes show that the search
// stays near-linear.
void BM_UniqueNamesOverExistingSkins(benchmark::State& state) {
  int n = int(state.range(0));
  ftr_FeatureList list;
  cow_List<gdy_Reinforcement> entries;
  for (int i = 1; i <= n; ++i) {
    cow_String name = cow_String("Skin-") << cow_String(i);
    entries.Append(gdy_Reinforcement{i, name, true});
    entries.Append(gdy_Reinforcement{n + i, cow_String(name) << "_1", true});
  }
  list.SetReinforcements(ftr_OWNER_ID, entries);
  for (auto _ : state) benchmark::DoNotOptimize(rftK_CommandObj::UniqueNames(list, "Skin", 3));
  state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_UniqueNamesOverExistingSkins)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
