// Element orientation on orphan shell meshes of 10^5 and 10^6
// quadrilaterals (every fifth flipped): the edges where neighbouring
// normals disagree (gme_GetEdgesWhereNormalsFlip), flipping every element
// (gme_FlipElements) and spreading a reference element's normal over the
// sheet, and a whole-part mgt_FlipNormal through the part's feature list
// with and without a reference (its undo copy included); arrows for 10^6
// beam elements (mgt_QueryPropertyEditor); 10^4 rows beside them. "Cold"
// rows time one first run, the others the steady state. Items are elements
// per second of wall time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_Feature.h"
#include "gdy_Scene.h"
#include "gme_ElementFlip.h"
#include "gme_MeshUndo.h"
#include "mgt_ElementOrientationUtils.h"
#include "mgt_QueryPropertyEditor.h"
#include "ome_Mesh.h"
#include "omi_Singleton.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

std::unique_ptr<ome_Mesh> Sheet(int64_t elements) {
  int const n = int(std::lround(std::sqrt(double(elements))));
  std::unique_ptr<ome_Mesh> m = tst_QuadBlock(n, n);
  std::vector<int> flip;
  for (int e = 0; e < m->NumElements(); e += 5) flip.push_back(e);
  gme_FlipElements(*m, flip, false, gme_FLIP_NORMALS);
  return m;
}

std::vector<int> All(bme_Mesh const& m) {
  std::vector<int> out(std::size_t(m.NumElements()));
  for (int e = 0; e < m.NumElements(); ++e) out[std::size_t(e)] = e;
  return out;
}

void Conflicts(benchmark::State& state) {
  Up();
  std::unique_ptr<ome_Mesh> const m = Sheet(state.range(0));
  std::size_t found = 0;
  for (auto _ : state) found = gme_GetEdgesWhereNormalsFlip(*m).size();
  state.counters["conflicts"] = double(found);
  state.SetItemsProcessed(state.iterations() * m->NumElements());
}

void FlipAll(benchmark::State& state) {
  Up();
  std::unique_ptr<ome_Mesh> const m = Sheet(state.range(0));
  std::vector<int> const all = All(*m);
  for (auto _ : state) benchmark::DoNotOptimize(gme_FlipElements(*m, all, false, gme_FLIP_NORMALS).flipped);
  state.SetItemsProcessed(state.iterations() * m->NumElements());
}

void Spread(benchmark::State& state) {
  Up();
  std::unique_ptr<ome_Mesh> const m = Sheet(state.range(0));
  std::vector<int> const all = All(*m);
  for (auto _ : state) {
    // Half the sheet against the reference each run.
    state.PauseTiming();
    std::vector<int> half;
    for (int e = 1; e < m->NumElements(); e += 2) half.push_back(e);
    gme_FlipElements(*m, half, false, gme_FLIP_NORMALS);
    state.ResumeTiming();
    benchmark::DoNotOptimize(gme_FlipElements(*m, all, 0, false, gme_FLIP_NORMALS).flipped);
  }
  state.SetItemsProcessed(state.iterations() * m->NumElements());
}

// The whole orphan part through the feature list, as the scripting
// method runs it: a working copy of the database, the flip, the undo copy.
void PartFlip(benchmark::State& state, bool reference) {
  Up();
  std::shared_ptr<gme_Mesh const> const sheet(Sheet(state.range(0)));
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Sheet", ftr_ORPHAN_MESH_PART_KIND);
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), sheet));
  bas_Basis::Replace(mdb);
  omi_Singleton<gme_MeshUndoStack>::Instance()->EnableCache(true);
  gdy_CompositeHitSet all;
  auto hit = std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  for (int e = 0; e < sheet->NumElements(); ++e) hit->AddHit(e);
  all.AddCompositeHit(std::move(hit));
  gdy_BitVecCompHit first(gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, gdy_NO_SIDE, 1000);
  first.AddHit(0);
  for (auto _ : state) {
    bas_Mdb working = bas_Basis::Fetch();
    mgt_FlipNormal(working.GetModel("Model-1")->GetPart("Sheet"), all, reference ? &first : nullptr);
    bas_Basis::Replace(working);
  }
  state.SetItemsProcessed(state.iterations() * sheet->NumElements());
  omi_Singleton<gme_MeshUndoStack>::Instance()->Reset();
  bas_Basis::Reset();
}

// Beams along x, one arrow each.
void Arrows(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  auto nd = std::make_unique<bme_NodeData>();
  for (int i = 0; i <= n; ++i) nd->Append(double(i), 0, 0);
  std::vector<int> rows;
  for (int i = 0; i < n; ++i) {
    rows.push_back(i);
    rows.push_back(i + 1);
  }
  auto ed = std::make_unique<bme_ElementData>();
  ed->AddClass(bme_ElementClass::ConstructObject(n, "B31", rows));
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_PrimaryObject& part = tst_AddPart(mdb, "Beams", ftr_ORPHAN_MESH_PART_KIND);
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(
      &part.GetFeatureList(), std::make_shared<ome_Mesh>(1000, std::move(nd), std::move(ed))));
  bas_Basis::Replace(mdb);
  gdy_Scene scene;
  gcu_SetCurrentScene(&scene);
  scene.SetPrimaryObject(bas_Basis::Fetch().GetModel("Model-1")->GetPart("Beams"));
  scene.SetExtent(g3d_Sphere{g3d_Point{0.f, 0.f, 0.f}, float(n)});
  mgt_QueryPropertyEditor editor;
  editor.SetMode(mgt_QueryPropertyEditor::TANGENTS);
  std::size_t drawn = 0;
  for (auto _ : state) {
    scene.UpdateTimestamp();  // every run builds them again
    drawn = editor.Draw(scene).size();
  }
  state.counters["arrows"] = double(drawn);
  state.SetItemsProcessed(state.iterations() * n);
  gcu_SetCurrentScene(nullptr);
  bas_Basis::Reset();
}

}  // namespace

BENCHMARK(Conflicts)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Conflicts)->Name("Conflicts/Cold")->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FlipAll)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Spread)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Spread)->Name("Spread/Cold")->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PartFlip, All, false)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PartFlip, FromReference, true)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(PartFlip, ColdAll, false)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PartFlip, ColdFromReference, true)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Arrows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
