// The query methods over whole parts: getArea() and getVolume() without
// arguments at three relative accuracies, and getPerimeter over all faces,
// called through the part's scripting dispatch as a script calls them, on
// a plate of square cells with about 1,000 and 10,000 faces (and 4,000
// between, to show the slope). Reports faces per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Vec.hxx>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "bnc_Plate.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_PrimaryObjFragment.h"
#include "omu_Arguments.h"
#include "ptoK_PartShortcut.h"

namespace {
void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
}

// n x n unit cells of height 1 side by side: 4n^2 + 2n faces.
std::shared_ptr<gml_GeometricModel const> CellPlate(int n) {
  return std::make_shared<gml_GeometricModel const>(
      BRepPrimAPI_MakePrism(bnc_Plate(n), gp_Vec(0, 0, 1)).Shape());
}

int SideFor(int faces) {
  int n = 1;
  while (4 * (n + 1) * (n + 1) + 2 * (n + 1) <= faces) ++n;
  return n;
}

enum Query { kArea, kVolume, kPerimeter };
char const* const kNames[] = {"getArea()", "getVolume()", "getPerimeter(all faces)"};

void BM_Query(benchmark::State& state) {
  Up();
  int const n = SideFor(int(state.range(0)));
  auto const query = Query(state.range(1));
  double const accuracy = query == kPerimeter ? 0.0 : std::pow(10.0, -double(state.range(2)));
  bnc_FreshPart fresh("Plate", CellPlate(n));
  bas_Shortcut<ftr_PrimaryObject> shortcut =
      ptoK_MakePartShortcut(fresh.mdb, bas_MakeModelShortcut(fresh.mdb, "Model-1"), "Plate");
  int const faces = fresh.model->NumberOfFaces();
  bool found = false;
  std::unique_ptr<omu_Primitive> all(
      ftr_PrimaryObjFragment::DispatchMember(fresh.part, shortcut, "faces", found));
  double value = 0.0;
  for (auto _ : state) {
    omu_Arguments args;
    if (query == kPerimeter) {
      args.Put(*all, "faces");
    } else {
      args.Put(accuracy, "relativeAccuracy");
    }
    std::unique_ptr<omu_Primitive> result(ftr_PrimaryObjFragment::Dispatch(
        fresh.part, shortcut, query == kArea ? "getArea" : query == kVolume ? "getVolume" : "getPerimeter", args,
        found));
    value = static_cast<omu_PrimNumber const&>(*result).AsDouble();
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations() * faces);
  state.counters["faces"] = faces;
  state.counters["value"] = value;
  state.SetLabel(kNames[query]);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int faces : {1000, 4000, 10000}) {
    for (int digits : {2, 4, 6}) {
      b->Args({faces, kArea, digits});
      b->Args({faces, kVolume, digits});
    }
    b->Args({faces, kPerimeter, 0});
  }
  b->Unit(benchmark::kMillisecond);
}

// The first call, on a fresh part, beside the steady state above.
void Cold(benchmark::internal::Benchmark* b) {
  for (int query : {kArea, kVolume, kPerimeter}) b->Args({10000, query, 6});
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}
}  // namespace

BENCHMARK(BM_Query)->Apply(Sizes);
BENCHMARK(BM_Query)->Name("BM_QueryCold")->Apply(Cold);
BENCHMARK_MAIN();
