// The replace-faces procedure's two searches on the patterned plate of
// 2,000 bosses (10,006 faces, one solid): the connectivity test of a
// picked patch (the faces of the first 20 or 200 bosses: 100 or 1,000
// faces) and the search for the further faces whose removal would let the
// patch's neighbours meet (each neighbour tried with the patch, then all
// of them, faces with holes left out: a kernel face removal on the piece
// of the body round the patch per trial). The search runs on plates of
// 100, 400 and 2,000 bosses, 506 / 2,006 / 10,006 faces, with the four
// sides of one boss picked (its top is found), and on the plate of 10,006
// faces with the sides of 25 and 250 bosses picked (100 and 1,000 faces:
// every top is found). Reported: plate faces per second for the one boss,
// patch faces per second for the patches; the search runs once a size
// (cold, the size of 400 once more after the others), the connectivity
// test steady. The same search on the repair tests' bored row of 10, 30
// and 100 bosses with the sides of every boss picked (every top is found)
// and with the plate's bottom picked as well (nothing is found): row faces
// per second, each size once (cold), the row of 30 once more (steady).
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
#include "tst_BossRow.h"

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

// The four sides of each of the first `count` bosses of the plate of k.
std::vector<gml_FaceGI*> Sides(int count, int k) {
  std::vector<gml_FaceGI*> faces = Patch(count, k), sides;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (i % 5) sides.push_back(faces[i]);
  return sides;
}

void Search(benchmark::State& state, int k, int count) {
  std::vector<gml_FaceGI*> const faces = Sides(count, k);
  if (int(faces.size()) != 4 * count) return state.SkipWithError("the patch was not found");
  std::vector<gml_FaceGI*> extra;
  bool found = false;
  for (auto _ : state) found = gml_Repair::FindExtensionFaces(&Plate(k), faces, extra);
  state.counters["faces"] = Plate(k).NumberOfFaces();
  state.counters["patch"] = double(faces.size());
  // Every boss top is found: one alone, all of them together.
  state.counters["found"] = found ? double(extra.size()) : -1.0;
  if (!found || int(extra.size()) != count) state.SkipWithError("the tops were not found");
}

// One boss's sides on plates of growing size: plate faces per second.
void ExtensionSearch(benchmark::State& state) {
  int const k = int(state.range(0));
  Search(state, k, 1);
  state.SetItemsProcessed(state.iterations() * Plate(k).NumberOfFaces());
}

// The sides of 25 or 250 bosses (100 or 1,000 faces) on the plate of
// 10,006 faces: patch faces per second.
void ExtensionSearchOfPatch(benchmark::State& state) {
  Search(state, bosses, int(state.range(0)) / 4);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The row of k bosses, made once per size.
gml_GeometricModel const& Row(int k) {
  static std::map<int, std::unique_ptr<gml_GeometricModel>> made;
  auto& row = made[k];
  if (!row) row = std::make_unique<gml_GeometricModel>(tst_BossRow(k));
  return *row;
}

// The sides of every boss of the row of k, and its bottom when asked.
std::vector<gml_FaceGI*> RowPatch(int k, bool bottom) {
  gml_GeometricModel const& m = Row(k);
  auto face = [&](double x, double y, double z) {
    return gml_Cast<gml_FaceGI>(m.FindAt(gml_FaceKind, gsl_Point(x, y, z)));
  };
  std::vector<gml_FaceGI*> faces;
  for (int i = 0; i < k; ++i) {
    double const x = 3 * i + 1.5;
    for (gml_FaceGI* f : {face(x - 0.5, 1.5, 2), face(x + 0.5, 1.5, 2), face(x, 1, 2), face(x, 2, 2)})
      if (f) faces.push_back(f);
  }
  if (bottom)
    if (gml_FaceGI* f = face(1.5, 2.5, 0)) faces.push_back(f);
  return faces;
}

// Rows of bosses, the sides picked (range 1: 0) or the sides and the
// bottom (1): row faces per second.
void ExtensionSearchOfRow(benchmark::State& state) {
  int const k = int(state.range(0));
  bool const bottom = state.range(1) != 0;
  std::vector<gml_FaceGI*> const faces = RowPatch(k, bottom);
  if (int(faces.size()) != 4 * k + (bottom ? 1 : 0)) return state.SkipWithError("the patch was not found");
  std::vector<gml_FaceGI*> extra;
  bool found = false;
  for (auto _ : state) found = gml_Repair::FindExtensionFaces(&Row(k), faces, extra);
  state.counters["faces"] = Row(k).NumberOfFaces();
  state.counters["found"] = found ? double(extra.size()) : -1.0;
  if (found == bottom || (!bottom && int(extra.size()) != k)) state.SkipWithError("the search went wrong");
  state.SetItemsProcessed(state.iterations() * Row(k).NumberOfFaces());
}
}  // namespace

BENCHMARK(Connectivity)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
// Run once a size (cold), then the size of 400 again (steady).
BENCHMARK(ExtensionSearch)->Arg(100)->Arg(400)->Arg(2000)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExtensionSearchOfPatch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExtensionSearchOfRow)
    ->ArgsProduct({{10, 30, 100}, {0, 1}})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
