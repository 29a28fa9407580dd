// Rounds of a patterned plate: a plate with k square bosses (k = 10, 100,
// 1000) made in one fuse and taken in as the part's body, and a prtF_Round
// of one top edge of every boss. BM_FindRoundEdges reports the time of
// finding the k edges again by their descriptors; BM_RoundEdges the time to
// regenerate and append the round (finding the edges and the blend).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>

#include "bnc_PatternedPlate.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_Blank.h"
#include "prtF_Round.h"

namespace {
double const pitch = bnc_PlatePitch, side = bnc_BossSide;
int Columns(int k) { return bnc_PlateColumns(k); }
TopoDS_Shape PatternedPlate(int k) { return bnc_PatternedPlate(k); }

struct Plate {
  std::unique_ptr<ftr_FeatureList> list;
  std::vector<gml_CoedgeGI const*> edges;
};

// The part and, for each boss, the coedge of its top edge along x at its front.
Plate Build(int k) {
  Plate p;
  p.list = std::make_unique<ftr_FeatureList>();
  TopoDS_Shape body = PatternedPlate(k);
  if (body.IsNull() || !p.list->RegenerateFeatureAndAppend(std::make_unique<prtF_Blank>(
                           p.list.get(), cax_Body_CreateBody(body), 1000, 1.0, cax_GM_SOLID)))
    return p;
  gml_GeometricModel const* m = brp_ConstGetGM(p.list->ConstEvaluatedRep(), ftr_OWNER_ID);
  int c = Columns(k);
  for (int i = 0; i < k; ++i) {
    double x = (i % c) * pitch + 1.0, y = (i / c) * pitch + 1.0;
    auto* e = gml_Cast<gml_EdgeGI>(m->FindAt(gml_EdgeKind, gsl_Point(x + side / 2, y, 3)));
    if (e) p.edges.push_back(m->EdgeToCoedge(e));
  }
  return p;
}

// False (the benchmark stopped) when the plate or one of its edges is missing.
bool Ready(benchmark::State& state, Plate const& p, int k) {
  if (int(p.edges.size()) == k) return true;
  state.SkipWithError("the plate could not be built");
  return false;
}

void BM_FindRoundEdges(benchmark::State& state) {
  int k = int(state.range(0));
  Plate p = Build(k);
  if (!Ready(state, p, k)) return;
  prtF_Round round(ftr_OWNER_ID, p.list.get(), k, p.edges.data(), 0.2, cax_ROUND_BLEND);
  gml_GeometricModel const* m = brp_ConstGetGM(p.list->ConstEvaluatedRep(), ftr_OWNER_ID);
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < round.Descriptors().Count(); ++i) found += round.Descriptors().At(i)->FindEdgeUnique(m) ? 1 : 0;
    if (found != k) state.SkipWithError("an edge was not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * k);
  state.counters["edges"] = double(k);
  state.counters["faces"] = double(m->NumberOfFaces());
}

void BM_RoundEdges(benchmark::State& state) {
  int k = int(state.range(0));
  Plate p = Build(k);
  if (!Ready(state, p, k)) return;
  std::unique_ptr<ftr_FeatureList> list;
  for (auto _ : state) {
    state.PauseTiming();
    list.reset();
    list = std::make_unique<ftr_FeatureList>(*p.list);  // shares the plate
    auto round = std::make_unique<prtF_Round>(ftr_OWNER_ID, list.get(), k, p.edges.data(), 0.2, cax_ROUND_BLEND);
    state.ResumeTiming();
    if (!list->RegenerateFeatureAndAppend(std::move(round))) state.SkipWithError("the round failed");
  }
  state.SetItemsProcessed(state.iterations() * k);
  state.counters["edges"] = double(k);
}
}  // namespace

BENCHMARK(BM_FindRoundEdges)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundEdges)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
