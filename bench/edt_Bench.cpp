// Deleting elements of an orphan mesh of hexahedra (10^4, 10^5 and 10^6
// elements, with an element set of every tenth element) through the edit
// frame, as deleteElement does: the working copy, the backup, the removal
// from the set, the deletion, the renumbering of the set and the hand-back
// with its undo record. One element and 1 per cent of the elements, with
// the undo cache on and off; the mesh is put back between runs (not
// timed). Reported: the time per edit and the mesh's elements per second,
// which stays flat across the sizes when each edit is a few linear sweeps.
// "Cold" is the first edit on a freshly stored mesh, the rest the steady
// state.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "edtK_MeshEditWork.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gme_MeshUndo.h"
#include "mes_EvaluatedMesh.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
}

// A row of n x 10 x 10 hexahedra.
std::shared_ptr<gme_Mesh const> Hexes(int elements) {
  return std::shared_ptr<gme_Mesh const>(tst_HexBlock(elements / 100, 10, 10));
}

void Delete(benchmark::State& state, bool percent, bool undo, bool cold) {
  Up();
  int const size = int(state.range(0));
  std::shared_ptr<gme_Mesh const> mesh = Hexes(size);
  ftr_PrimaryObject object(cow_String("Hexes"), ftr_ORPHAN_MESH_PART_KIND);
  ftr_FeatureList& list = object.GetFeatureList();
  mes_SetMesh(list, ftr_OWNER_ID, mesh);
  auto* set = new rgnF_MeshSet(nullptr, cow_String("Tenth"), rgnC_ELEMENTS);
  for (int e = 0; e < size; e += 10) set->AddRecord(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
  list.RegenerateFeatureAndAppend(set);
  gme_MeshUndoStack* history = omi_Singleton<gme_MeshUndoStack>::Instance();
  history->Reset();
  history->EnableCache(undo);
  history->SetMaxCacheSize(std::size_t(1) << 26);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, ftr_OWNER_ID);
  int const count = percent ? size / 100 : 1;
  for (int i = 0; i < count; ++i) hits.AddHit(ctx, int((long long)i * size / count) + 3);
  for (auto _ : state) {
    state.PauseTiming();
    mes_SetMesh(list, ftr_OWNER_ID, cold ? std::shared_ptr<gme_Mesh const>(mesh->Copy()) : mesh);
    history->Reset();
    edtK_MeshEditWork work(&list);
    work.SetHits(hits);
    state.ResumeTiming();
    work.DeleteElements(&object, false);
  }
  state.SetItemsProcessed(state.iterations() * size);
  state.counters["deleted"] = count;
  history->EnableCache(true);
  history->Reset();
}

void OneElementUndoOn(benchmark::State& s) { Delete(s, false, true, false); }
void OneElementUndoOff(benchmark::State& s) { Delete(s, false, false, false); }
void OnePercentUndoOn(benchmark::State& s) { Delete(s, true, true, false); }
void OnePercentUndoOff(benchmark::State& s) { Delete(s, true, false, false); }
void OnePercentUndoOnCold(benchmark::State& s) { Delete(s, true, true, true); }

}  // namespace

BENCHMARK(OneElementUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OneElementUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOn)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOff)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePercentUndoOnCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
