// Projecting a whole part into a constrained sketch: parts of n boxes side
// by side (12 edges each) with the sketch on their top plane; every edge
// (ALL_EDGES: the eight not along the sketch normal are made, the four along
// it fail and are counted) and the top edges alone (COPLANAR_EDGES) with a
// cap of half of them; in edges of the part per second, "cold" with the
// part's model made again inside the timing.
#include <benchmark/benchmark.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <memory>

#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "skcK_ProjectGeometry.h"

namespace {
std::shared_ptr<gml_GeometricModel> Boxes(int n) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (int i = 0; i < n; ++i) b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), 1, 1, 1).Shape());
  return std::make_shared<gml_GeometricModel>(c);
}

std::unique_ptr<skc_Sketch> TopSketch() {
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 0, 1));
  return skc_CreateSketchWithXYAxis(&t);
}

void Project(benchmark::State& state, skcK_ProjectionFilterEnm filter, bool cold) {
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
  int const edges = int(state.range(0));
  int const boxes = edges / 12;
  ftr_FeatureList list;
  if (!cold) brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Boxes(boxes));
  int const cap = filter == skcK_COPLANAR_EDGES ? boxes * 2 : 0;
  for (auto _ : state) {
    if (cold) brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Boxes(boxes));
    std::unique_ptr<skc_Sketch> s = TopSketch();
    skcK_ProjectGeometry p(s.get(), &list, skcK_ProjectGeometry::PROJECT_REFERENCE, filter, 0, cap, 0, nullptr, 0,
                           nullptr);
    benchmark::DoNotOptimize(s->NmrGeoms());
    state.counters["made"] = s->NmrGeoms();
  }
  state.SetItemsProcessed(state.iterations() * boxes * 12);
}

void BM_ProjectAllEdges(benchmark::State& state) { Project(state, skcK_ALL_EDGES, false); }
void BM_ProjectAllEdgesCold(benchmark::State& state) { Project(state, skcK_ALL_EDGES, true); }
void BM_ProjectCoplanarCapped(benchmark::State& state) { Project(state, skcK_COPLANAR_EDGES, false); }
BENCHMARK(BM_ProjectAllEdges)->Arg(1200)->Arg(3600)->Arg(10008)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectAllEdgesCold)->Arg(1200)->Arg(3600)->Arg(10008)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectCoplanarCapped)->Arg(1200)->Arg(3600)->Arg(10008)->Unit(benchmark::kMillisecond);
}  // namespace
