// The linear pattern dialog on the users' road: ten curves picked through
// the headless driver, then ten value changes of the dialog, each building
// the preview of n x n instances of the ten curves. Preview builds per
// second at 10 x 10, 20 x 20 and 30 x 30; "Cold" runs once, the first
// dialog of its session.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "omi_Singleton.h"
#include "ske_Sketch.h"
#include "sktK_PatternProcedures.h"
#include "sktK_ReposUtils.h"
#include "sktK_Toolset.h"

namespace {
// Makes the sketch of the creating statement; runs nothing else.
class SketchDelivery : public cmdK_CommandDeliveryRole {
public:
  SketchDelivery() : previous_(omi_Singleton<cmdK_CommandDeliveryRole>::Peek()) {
    if (previous_) SetCurrentModelSource(previous_->CurrentModelSource());
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(this);
  }
  ~SketchDelivery() override { omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(previous_); }
  void ProcessCommand(cow_String const& text) override {
    if (text.Std().find(".Sketch(name='A'") == std::string::npos) return;
    sktK_GetSketchRepos(bas_Basis::Changing(), "M").Insert("A", gml_SketchWrapper(std::make_unique<ske_Sketch>()));
    sktK_LastCreatedSketch() = sktK_SketchKey{"M", "A"};
  }

private:
  cmdK_CommandDeliveryRole* previous_;
};

// A fresh session on sketch "A" holding ten short lines, shown.
void Fresh() {
  static int count = 0;
  if (count++ == 0) CAE_Trevlin_initialize(count);
  omi_Singleton<sktK_Toolset>::Finalize();
  bas_Basis::Reset();
  bas_Basis::Changing().Models().Insert("M", std::make_unique<bas_NewModel>("M"));
  sesK_SessionState::Instance().SetCurrent("M", "");
  sktK_LinearPatternProcedure::remembered = {};
  sktK_Toolset* t = sktK_GetToolset();
  t->StartUpClean("A", 200.0, ske_VIEW_PLANAR);
  ske_Sketch* s = sktK_GetNamedSketchForChange("A");
  for (int i = 0; i < 10; ++i) s->CreateLine(gsl_Point(i, 0, 0), gsl_Point(i + 0.5, 1, 0));
  t->Orgasm(t->sketchName, false);
  t->LoadSketchPDO(sktK_DO_REFRESH);
}

void PatternDialog(benchmark::State& state) {
  int const n = int(state.range(0));
  gdy_Scene scene;
  gdy_Scene* before = gcu_SetCurrentScene(&scene);
  SketchDelivery delivery;
  long builds = 0;
  double geoms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    modC_Driver d;
    d.SetPlane(sktK_GetToolset()->GetSketch()->GetTransform());
    d.StartMode("skt", "sktK_LinearPatternProc");
    d.DragArea(-1, -1, 11, 2);
    d.Done();
    d.SetKeyword("nmrInstancesDir1", n);
    auto* p = static_cast<sktK_PatternProcedure*>(d.Procedure());
    int const first = p->PreviewsBuilt();
    state.ResumeTiming();
    d.SetKeyword("nmrInstancesDir2", n);
    for (int i = 0; i < 9; ++i) d.SetKeyword("spacingDir1", 2.0 + 0.1 * (i % 2));
    state.PauseTiming();
    builds += p->PreviewsBuilt() - first;
    ske_Sketch const* shown = sktK_GetToolset()->previewSketch.get();
    geoms = shown ? shown->NmrGeoms() : 0;
    d.Cancel();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(builds);
  state.counters["instances"] = double(n) * n;
  state.counters["previewCurves"] = geoms;
  omi_Singleton<sktK_Toolset>::Finalize();
  gcu_SetCurrentScene(before);
}
void BM_LinearPatternDialogCold(benchmark::State& state) { PatternDialog(state); }
void BM_LinearPatternDialogSteady(benchmark::State& state) { PatternDialog(state); }
BENCHMARK(BM_LinearPatternDialogCold)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LinearPatternDialogSteady)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);
}  // namespace
