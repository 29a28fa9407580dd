// Skin lofts through k circular wire sections (k = 2, 8, 32, 128), circles
// of radius 5 to 7 and back, 1 apart along z, taken in as the part's body.
// BM_SkinLoftFindEdges reports the time of finding the k section edges
// again by their descriptors; BM_SkinLoft the time to regenerate and append
// the loft (finding the edges, the loft, the removal of the wire edges and
// the union), on a fresh part each time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Circ.hxx>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_Blank.h"
#include "prtF_SkinLoft.h"

namespace {
double Radius(int i, int k) { return 5.0 + 2.0 * std::sin(M_PI * double(i) / double(k > 1 ? k - 1 : 1)); }

TopoDS_Shape Circles(int k) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (int i = 0; i < k; ++i)
    b.Add(c, BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(0, 0, i), gp::DZ()), Radius(i, k))).Edge());
  return c;
}

struct Part {
  std::unique_ptr<ftr_FeatureList> list;
  std::vector<cow_List<gml_InstanceGC>> sections;
};

Part Build(int k) {
  Part p;
  p.list = std::make_unique<ftr_FeatureList>();
  if (!p.list->RegenerateFeatureAndAppend(
          std::make_unique<prtF_Blank>(p.list.get(), cax_Body_CreateBody(Circles(k)), 1000, 1.0, cax_GM_SHELL)))
    return p;
  gml_GeometricModel const* m = brp_ConstGetGM(p.list->ConstEvaluatedRep(), ftr_OWNER_ID);
  for (int i = 0; i < k; ++i) {
    gml_GeometricComponent* e = m->FindAt(gml_EdgeKind, gsl_Point(Radius(i, k), 0, i));
    if (!e) break;
    p.sections.push_back({gml_InstanceGC(ftr_OWNER_ID, e)});
  }
  return p;
}

bool Ready(benchmark::State& state, Part const& p, int k) {
  if (int(p.sections.size()) == k) return true;
  state.SkipWithError("the sections could not be built");
  return false;
}

std::unique_ptr<prtF_SkinLoft> Loft(Part& p, int k) {
  auto f = std::make_unique<prtF_SkinLoft>(int(ftr_OWNER_ID), 71, k, p.list.get(), p.sections.data(), false);
  f->SetEndCondition(prtF_TANGENCY_NONE, 0, 0, prtF_TANGENCY_NONE, 0, 0);
  return f;
}

void BM_SkinLoftFindEdges(benchmark::State& state) {
  int k = int(state.range(0));
  Part p = Build(k);
  if (!Ready(state, p, k)) return;
  std::unique_ptr<prtF_SkinLoft> f = Loft(p, k);
  gml_GeometricModel const* m = brp_ConstGetGM(p.list->ConstEvaluatedRep(), ftr_OWNER_ID);
  for (auto _ : state) {
    int found = 0;
    std::vector<gml_EdgeGI*> edges;
    for (int i = 0; i < f->SectionCount(); ++i)
      if (f->Section(i).Find(*m, edges)) found += int(edges.size());
    if (found != k) state.SkipWithError("an edge was not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * k);
}

void BM_SkinLoft(benchmark::State& state) {
  int k = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Part p = Build(k);
    if (!Ready(state, p, k)) return;
    std::unique_ptr<prtF_SkinLoft> f = Loft(p, k);
    state.ResumeTiming();
    if (!p.list->RegenerateFeatureAndAppend(std::move(f))) state.SkipWithError("the loft failed");
    state.PauseTiming();
    p.list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * k);
}
}  // namespace

BENCHMARK(BM_SkinLoftFindEdges)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinLoft)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);
