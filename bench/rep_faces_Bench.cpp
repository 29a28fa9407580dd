// The replace-faces procedure's two searches on the patterned plate of
// 2,000 bosses (10,006 faces, one solid): the connectivity test of a
// picked patch (the faces of the first 20 or 200 bosses: 100 or 1,000
// faces) and the search for the further faces whose removal would let the
// patch's neighbours meet (each neighbour tried with the patch, then all
// of them, faces with holes left out: a kernel face removal on the whole
// body per trial). The search runs on plates of 100, 200 and 400 bosses,
// 506 / 1,006 / 2,006 faces, with the four sides of one boss picked: its
// top is found. Reported: patch faces per second (plate faces per second
// for the search); the search runs once a size (cold), the connectivity
// test steady.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "bnc_PatternedPlate.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "gml_Repair.h"
#include "omu_Varray.h"
#include "rgnK_Connectivity.h"

namespace {
int const bosses = 2000;

// Made once per size.
gml_GeometricModel const& Plate(int k = bosses) {
  static std::map<int, std::unique_ptr<gml_GeometricModel>> made;
  auto& plate = made[k];
  if (!plate) plate = std::make_unique<gml_GeometricModel>(bnc_PatternedPlate(k));
  return *plate;
}

// The five faces of each of the first `count` bosses.
std::vector<gml_FaceGI*> Patch(int count, int k = bosses) {
  gml_GeometricModel const& m = Plate(k);
  std::vector<gml_FaceGI*> faces;
  for (int i = 0; i < count; ++i) {
    double x, y;
    bnc_BossCorner(k, i, x, y);
    double const h = bnc_BossSide / 2;
    gsl_Point const points[] = {{x + h, y + h, 3},     {x, y + h, 2}, {x + 2 * h, y + h, 2},
                                {x + h, y, 2},         {x + h, y + 2 * h, 2}};
    for (gsl_Point const& p : points)
      if (auto* f = gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, p))) faces.push_back(f);
  }
  return faces;
}

void Connectivity(benchmark::State& state) {
  std::vector<gml_FaceGI*> const faces = Patch(int(state.range(0)) / 5);
  if (int(faces.size()) != state.range(0)) return state.SkipWithError("the patch was not found");
  for (auto _ : state) {
    omu_Varray<gml_GeometricComponent*> components;
    for (gml_FaceGI* f : faces) components.Add(f);
    rgnK_Entities entities;
    entities.SetData(&Plate(), components);
    benchmark::DoNotOptimize(entities.IsDisjoint());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["faces"] = Plate().NumberOfFaces();
}

void ExtensionSearch(benchmark::State& state) {
  int const k = int(state.range(0));
  std::vector<gml_FaceGI*> faces = Patch(1, k);
  if (faces.size() != 5) return state.SkipWithError("the patch was not found");
  faces.erase(faces.begin());  // the sides, not the top
  std::vector<gml_FaceGI*> extra;
  bool found = false;
  for (auto _ : state) found = gml_Repair::FindExtensionFaces(&Plate(k), faces, extra);
  state.SetItemsProcessed(state.iterations() * Plate(k).NumberOfFaces());
  state.counters["faces"] = Plate(k).NumberOfFaces();
  state.counters["found"] = found ? double(extra.size()) : -1.0;
}
}  // namespace

BENCHMARK(Connectivity)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExtensionSearch)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
