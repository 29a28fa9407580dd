// Projecting a whole part into a sketch, and the sketch following the part
// after it changed: parts of n boxes side by side (12 edges each), the
// sketch on their top plane, the top edges projected as references; and the
// patterned plate (12 edges per boss) projected from the plate's top, in
// edges of the part per second, "cold" with the part's model made again
// inside the timing.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <map>
#include <memory>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "bnc_PatternedPlate.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "sktF_Transform.h"
#include "sktK_Toolset.h"

namespace {
std::shared_ptr<gml_GeometricModel> Boxes(int n, double width) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (int i = 0; i < n; ++i) b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), width, 1, 1).Shape());
  return std::make_shared<gml_GeometricModel>(c);
}

std::unique_ptr<ske_Sketch> TopSketch() {
  auto s = std::make_unique<ske_Sketch>();
  skm_Matrix t;
  t.SetTranslation(gp_Vec(0, 0, 1));
  s->SetTransform(t);
  return s;
}

void BM_ProjectWholePart(benchmark::State& state) {
  int n = int(state.range(0));
  ftr_FeatureList list;
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Boxes(n, 1.0));
  for (auto _ : state) {
    auto s = TopSketch();
    sktK_GetToolset()->ProjectGeometry(s.get(), &list, sktK_Toolset::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0,
                                       nullptr, 0, nullptr);
    benchmark::DoNotOptimize(s->NmrGeoms());
  }
  state.SetItemsProcessed(state.iterations() * n * 4);
}
BENCHMARK(BM_ProjectWholePart)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FollowWidenedPart(benchmark::State& state) {
  int n = int(state.range(0));
  ftr_FeatureList list;
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Boxes(n, 1.0));
  auto projected = TopSketch();
  sktK_GetToolset()->ProjectGeometry(projected.get(), &list, sktK_Toolset::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0,
                                     0, nullptr, 0, nullptr);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Boxes(n, 1.5));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<gml_BaseSketch> s(projected->DeepCopy());
    state.ResumeTiming();
    benchmark::DoNotOptimize(sktF_RecalculateBackground(nullptr, &list, *s));
  }
  state.SetItemsProcessed(state.iterations() * n * 4);
}
BENCHMARK(BM_FollowWidenedPart)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
// The plate with k bosses, made once per k.
TopoDS_Shape const& Plate(int k) {
  static std::map<int, TopoDS_Shape> plates;
  auto it = plates.find(k);
  if (it == plates.end()) it = plates.emplace(k, bnc_PatternedPlate(k)).first;
  return it->second;
}

void ProjectPlate(benchmark::State& state, bool cold) {
  TopoDS_Shape const& plate = Plate(int(state.range(0)));
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(plate, TopAbs_EDGE, edges);
  ftr_FeatureList list;
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, std::make_shared<gml_GeometricModel>(plate));
  int made = 0;
  for (auto _ : state) {
    if (cold) brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, std::make_shared<gml_GeometricModel>(plate));
    auto s = std::make_unique<ske_Sketch>();
    skm_Matrix t;
    t.SetTranslation(gp_Vec(0, 0, 1));
    s->SetTransform(t);
    sktK_GetToolset()->ProjectGeometry(s.get(), &list, sktK_Toolset::PROJECT_REFERENCES, sktK_COPLANAR_EDGES, 0, 0,
                                       nullptr, 0, nullptr);
    made = s->NmrGeoms();
  }
  state.counters["edges"] = double(edges.Extent());
  state.counters["references"] = double(made);
  state.SetItemsProcessed(state.iterations() * edges.Extent());
}
void BM_ProjectPatternedPlate(benchmark::State& state) { ProjectPlate(state, false); }
void BM_ProjectPatternedPlateCold(benchmark::State& state) { ProjectPlate(state, true); }
// About 1,000, 10,000 and 20,000 edges.
BENCHMARK(BM_ProjectPatternedPlateCold)->Arg(83)->Arg(833)->Arg(1667)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectPatternedPlate)->Arg(83)->Arg(833)->Arg(1667)->Unit(benchmark::kMillisecond);
}  // namespace
