// The constrained sketch writer's delete of every geometry of a sketch of
// n lines, written by position (the journal's geometry option 0) as the
// delete procedure writes it: each line's middle lies on a crossing rung,
// so every geometry needs probes beyond its representative point. The
// cold run stores the sketch again inside the timing (the first probe
// builds the box index); geometries per second, flat across sizes.
#include <benchmark/benchmark.h>

#include <pybind11/embed.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bnc_Interpreter.h"
#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "omi_Singleton.h"
#include "sesC_JournalOptions.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchCmd.h"
#include "skc_Factories.h"

namespace {
// Delivers nothing: the text's length is kept so the writing is not lost.
class CountingDelivery : public cmdK_CommandDeliveryRole {
public:
  void ProcessCommand(cow_String const& text) override { characters += text.Length(); }
  long characters = 0;
};

CountingDelivery& Delivery() {
  static CountingDelivery* role = [] {
    // The library as the host starts it (the model's sketches come with it).
    bnc_StartWithInterpreter();
    auto* made = new CountingDelivery;
    made->SetCurrentModelSource([] { return cow_String("mdb.models['B']"); });
    omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(made);
    return made;
  }();
  return *role;
}

// n lines: rails of length 10 on a grid, and through each rail's middle a
// short rung; every one is deleted.
skc_Sketch Ladder(int n, cow_List<int>& ids) {
  skc_Sketch s;
  skc_GeomFactory draw(&s, 0);
  int const side = int(std::ceil(std::sqrt(n / 2.0)));
  for (int i = 0; i < n / 2; ++i) {
    double const x = 12.0 * (i % side), y = 2.0 * (i / side);
    ids.Append(draw.CreateLine(gsl_Point(x, y, 0), gsl_Point(x + 10.0, y, 0)));
    ids.Append(draw.CreateLine(gsl_Point(x + 5.0, y - 0.5, 0), gsl_Point(x + 5.0, y + 0.5, 0)));
  }
  return s;
}

void Store(skc_Sketch const& s) {
  bas_Mdb& mdb = bas_Basis::Changing();
  if (!mdb.ConstGetModel("B")) mdb.Models().Insert("B", std::make_unique<bas_NewModel>("B"));
  sktK_SketchRepository& repos = skcK_GetSketchRepos(mdb, "B");
  auto made = std::make_unique<skc_Sketch>(s);
  made->SetID(repos.LastID() + 1);
  repos.Insert("S", gml_SketchWrapper(std::move(made)));
}

void DeleteByPosition(benchmark::State& state, bool cold) {
  Delivery();
  sesK_SessionState::Instance().SetCurrent("B", "");
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_COORDINATE);
  cow_List<int> ids;
  skc_Sketch const ladder = Ladder(int(state.range(0)), ids);
  Store(ladder);
  skcK_SketchCmd cmd("S", "S");
  cmd.CreateTempVars();
  for (auto _ : state) {
    if (cold) Store(ladder);
    cmd.Delete(ids, cow_List<int>(), cow_List<int>(), cow_List<int>());
  }
  benchmark::DoNotOptimize(Delivery().characters);
  state.SetItemsProcessed(state.iterations() * ids.Length());
  omi_Singleton<sesC_JournalOptions>::Instance()->SetReplayGeometry(sesC_MASK);
}
void BM_DeleteByPositionCold(benchmark::State& state) { DeleteByPosition(state, true); }
void BM_DeleteByPositionSteady(benchmark::State& state) { DeleteByPosition(state, false); }
BENCHMARK(BM_DeleteByPositionCold)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteByPositionSteady)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
}  // namespace
