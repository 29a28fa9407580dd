// The mesh-edit procedures' sweeps at 10^4, 10^5 and 10^6 elements: the
// delete-nodes highlight hook (1 per cent of the nodes of a block of
// hexahedra highlighted, the elements and orphaned nodes added), the
// offset face check (every face of a sheet of quadrilaterals), the
// shells' normal test of the mesh editor (every element of the sheet,
// half of them turned against the rest), and the command writer turning picked elements into the deletion command (the
// pick step's lines and region, then the call; delivery records the text
// instead of running it). Reported: mesh elements (or picked elements)
// per second. "Cold" runs on a fresh copy of the mesh (its inverse data
// not yet built), the rest the steady state.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CAE_Trevlin.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "edtK_CommandObj.h"
#include "edtK_HighlightOptions.h"
#include "edtK_OffsetFaceSelection.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_MeshEditor.h"
#include "mes_EvaluatedMesh.h"
#include "omu_Shortcut.h"
#include "rgnK_CommandObj.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// Delivery that keeps the text's length only.
class CountingDelivery : public cmdK_CommandDeliveryRole {
public:
  void ProcessCommand(cow_String const& text) override { characters += text.Length(); }
  std::size_t characters = 0;
};

// A mesh-only part holding the mesh, shown in a scene of its own.
struct Shown {
  explicit Shown(std::shared_ptr<gme_Mesh const> mesh)
      : object(cow_String("Bench"), ftr_ORPHAN_MESH_PART_KIND),
        command(&object, omu_Shortcut(omu_SimpleTermShortcutImpl("part"))) {
    mes_SetMesh(object.GetFeatureList(), ftr_OWNER_ID, std::move(mesh));
    scene.SetPrimaryObject(&object);
    scene.SetCommandObject(&command);
    gcu_SetCurrentScene(&scene);
  }
  ~Shown() { gcu_SetCurrentScene(nullptr); }
  ftr_PrimaryObject object;
  gcu_GeomCommandObj command;
  gdy_Scene scene;
};

void HighlightHook(benchmark::State& state, bool cold) {
  Up();
  int const size = int(state.range(0));
  std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(size / 100, 10, 10));
  Shown shown(mesh);
  gdy_GeomEditor* editor = shown.scene.GetGdyEditor()->GetGeomEditorByType("bmg_MeshEditor");
  edtK_HighLightElementOptions options(editor);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_NODE_HIT, 116, ftr_OWNER_ID);
  for (int n = 0; n < mesh->NumNodes(); n += 100) hits.AddHit(ctx, n);
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      mes_SetMesh(shown.object.GetFeatureList(), ftr_OWNER_ID, std::shared_ptr<gme_Mesh const>(mesh->Copy()));
      state.ResumeTiming();
    }
    options.HighlightHook(hits, true, 1);
    state.PauseTiming();
    editor->ClearAllHighlights();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * size);
}

void OffsetCheck(benchmark::State& state) {
  Up();
  int const size = int(state.range(0));
  int const side = size == 10000 ? 100 : size == 100000 ? 316 : 1000;
  std::unique_ptr<gme_Mesh> mesh(tst_QuadBlock(side, size / side));
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, 116, ftr_OWNER_ID);
  for (int e = 0; e < mesh->NumElements(); ++e) hits.AddHit(ctx, e * 8);
  for (auto _ : state) {
    edtK_OffsetFaceSelection selection(mesh.get(), &hits, nullptr);
    edtK_LabelEnm error = edtK_NoPartOrAssemblyMsg;
    if (!selection.Validate(error)) state.SkipWithError("the sheet was refused");
    benchmark::DoNotOptimize(selection.NumFaces());
  }
  state.SetItemsProcessed(state.iterations() * mesh->NumElements());
}

// Every other row of the sheet reversed: the edges between rows disagree.
void ShellNormals(benchmark::State& state) {
  Up();
  int const size = int(state.range(0));
  int const side = size == 10000 ? 100 : size == 100000 ? 316 : 1000;
  std::unique_ptr<gme_Mesh> mesh(tst_QuadBlock(side, size / side));
  std::vector<int> reversed;
  for (int e = 0; e < mesh->NumElements(); ++e)
    if (e / side % 2) reversed.push_back(e);
  mesh->GetElementData().InvertElements(reversed);
  std::vector<int> elements(std::size_t(mesh->NumElements()));
  for (int e = 0; e < mesh->NumElements(); ++e) elements[std::size_t(e)] = e;
  std::vector<int> offending;
  for (auto _ : state) {
    offending.clear();
    if (gme_MeshEditor::ShellsHaveConsistentNormals(*mesh, elements, offending) || offending.empty())
      state.SkipWithError("no disagreement found");
  }
  state.SetItemsProcessed(state.iterations() * mesh->NumElements());
}

void WriteDeletion(benchmark::State& state) {
  Up();
  int const picked = int(state.range(0));
  std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(picked * 2 / 100, 10, 10));
  Shown shown(mesh);
  CountingDelivery delivery;
  cmdK_CommandDeliveryRole* const before = omi_Singleton<cmdK_CommandDeliveryRole>::Instance();
  omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(&delivery);
  gdy_CompositeHitSet hits;
  gdy_CompositeHitCTX const ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, gdy_ELEMENT_HIT, 116, ftr_OWNER_ID);
  for (int e = 0; e < mesh->NumElements(); e += 2) hits.AddHit(ctx, e);
  edtK_CommandObj writer;
  for (auto _ : state) {
    cow_String lines, region;
    rgnK_CommandObj().CreateSetBasedRegion(&hits, nullptr, shown.command, lines, region);
    writer.DeleteElementCmd(lines, region, true, false);
  }
  omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(before);
  state.SetItemsProcessed(state.iterations() * picked);
  state.counters["characters"] = double(delivery.characters) / double(state.iterations());
}

void HighlightHookSteady(benchmark::State& state) { HighlightHook(state, false); }
void HighlightHookCold(benchmark::State& state) { HighlightHook(state, true); }

}  // namespace

BENCHMARK(HighlightHookSteady)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(HighlightHookCold)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The check works on several threads: rates by the clock, processor time
// that of all the process's threads.
BENCHMARK(OffsetCheck)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(OffsetCheck)->Name("OffsetCheck/Cold")->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(ShellNormals)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShellNormals)->Name("ShellNormals/Cold")->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteDeletion)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
