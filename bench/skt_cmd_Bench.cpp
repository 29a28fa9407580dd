// The journal writer on big sketches: the delete statement of n geometries
// and the findAt references of n reference items (crossing pairs of lines
// sharing their midpoints, so occurrences count), as a delivery takes them.
// "Cold" makes the sketch's point index again inside the timing (the first
// reference after an edit); "Steady" reuses it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdK_CommandDeliveryRole.h"
#include "omi_Singleton.h"
#include "ske_Sketch.h"
#include "sktK_ReposUtils.h"
#include "sktK_SketchCmd.h"

namespace {
// Keeps the length of each text; a creating statement makes "B" the last
// created sketch, as the model's Sketch method would.
class CountingDelivery : public cmdK_CommandDeliveryRole {
public:
  CountingDelivery() : previous_(omi_Singleton<cmdK_CommandDeliveryRole>::Peek()) {
    if (previous_) SetCurrentModelSource(previous_->CurrentModelSource());
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(this);
  }
  ~CountingDelivery() override { omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(previous_); }
  void ProcessCommand(cow_String const& text) override {
    length += text.Length();
    if (text.View().find(".Sketch(") != std::string_view::npos)
      sktK_LastCreatedSketch() = sktK_SketchKey{sesK_SessionState::Instance().CurrentModelName(), "B"};
  }
  std::size_t length = 0;

private:
  cmdK_CommandDeliveryRole* previous_;
};

// Stores a sketch "B" of n lines (references with draw type 1) in the
// current model; the lines' ids.
std::vector<int> StoreLines(int n, int drawType) {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  bas_Basis::Reset();
  ske_Sketch sketch;
  sketch.SetIPCalculationsOn(false);
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    double x = double(i / 2) * 3.0;
    unsigned id = i % 2 ? sketch.CreateLine(gsl_Point(x + 1, -1, 0), gsl_Point(x + 1, 1, 0), drawType)
                        : sketch.CreateLine(gsl_Point(x, 0, 0), gsl_Point(x + 2, 0, 0), drawType);
    ids.push_back(int(id));
  }
  sktK_GetSketchRepos(bas_Basis::Changing(), sesK_SessionState::Instance().CurrentModelName())
      .Insert("B", gml_SketchWrapper(std::make_unique<ske_Sketch>(sketch)));
  return ids;
}

void BM_DeleteStatement(benchmark::State& state) {
  int n = int(state.range(0));
  std::vector<int> ids = StoreLines(n, 0);
  CountingDelivery delivery;
  sktK_SketchCmd cmd(cow_String("B"), cow_String("B"));
  cmd.CreateTempVars();
  for (auto _ : state) cmd.Delete(n, ids.data());
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["chars"] = double(delivery.length) / double(state.iterations());
}
BENCHMARK(BM_DeleteStatement)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void FindAtReferences(benchmark::State& state, bool cold) {
  int n = int(state.range(0));
  std::vector<int> ids = StoreLines(n, 1);
  unsetenv("VXM_USE_IDS");
  CountingDelivery delivery;
  sktK_SketchCmd cmd(cow_String("B"), cow_String("B"));
  cmd.CreateTempVars();
  cmd.CreateTempReferenceVars();
  ske_Sketch* sketch = cmd.GetSketch();
  std::array<double, 2> const vector{1.0, 0.0};
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      sketch->Touch();  // a new revision: the point index is made again
      state.ResumeTiming();
    }
    cmd.CopyMove(vector.data(), n, ids.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
void BM_FindAtReferencesCold(benchmark::State& state) { FindAtReferences(state, true); }
void BM_FindAtReferencesSteady(benchmark::State& state) { FindAtReferences(state, false); }
BENCHMARK(BM_FindAtReferencesCold)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAtReferencesSteady)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
}  // namespace
