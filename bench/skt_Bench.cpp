// Projecting a whole part into a sketch, and the sketch following the part
// after it changed: parts of n boxes side by side (12 edges each), the
// sketch on their top plane, the top edges projected as references.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <memory>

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
}  // namespace
