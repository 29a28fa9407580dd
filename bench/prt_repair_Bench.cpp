// Repair features on a patterned plate: a plate with k square bosses
// (k = 100, 400, 1000; about 5 k faces), written to STEP and read back as
// the part's body, and 20 face removals, each taking the top face of one
// boss. BM_RepairLookups
// reports the time of finding the 20 faces again by their descriptors;
// BM_RepairRegenerate the time to replay the part (the body and the 20
// repairs), with the first (cold) replay beside the steady ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bnc_PatternedPlate.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "prtF_Blank.h"
#include "prtF_RepairFeatures.h"

namespace {
int const repairs = 20;

// The plate of k bosses as read from the STEP file it was written to,
// once per size; null when either step failed.
TopoDS_Shape PlateFromStep(int k) {
  static std::map<int, TopoDS_Shape> read;
  auto found = read.find(k);
  if (found != read.end()) return found->second;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec) / ("prt_repair_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir, ec);
  std::string path = (dir / ("plate_" + std::to_string(k) + ".step")).string();
  TopoDS_Shape body;
  if (!ec && cax_WriteStepFile(bnc_PatternedPlate(k), path)) body = cax_ReadBodyFile(path);
  fs::remove_all(dir, ec);
  return read[k] = body;
}

// The part with its body and the repairs appended; null when it failed.
std::unique_ptr<ftr_FeatureList> Build(int k) {
  auto list = std::make_unique<ftr_FeatureList>();
  TopoDS_Shape body = PlateFromStep(k);
  if (body.IsNull() || !list->RegenerateFeatureAndAppend(std::make_unique<prtF_Blank>(
                           list.get(), cax_Body_CreateBody(body), 1000, 1.0, cax_GM_SOLID)))
    return nullptr;
  for (int i = 0; i < repairs && i < k; ++i) {
    gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
    double x, y;
    bnc_BossCorner(k, i, x, y);
    auto* f = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(x + bnc_BossSide / 2, y + bnc_BossSide / 2, 3)));
    if (!f || !list->RegenerateFeatureAndAppend(
                  std::make_unique<prtF_DeleteFaces>(
                      list.get(), prtF_Own(geu_FaceDescriptor(*f)), false)))
      return nullptr;
  }
  return list;
}

void BM_RepairLookups(benchmark::State& state) {
  int k = int(state.range(0));
  std::unique_ptr<ftr_FeatureList> list = Build(k);
  if (!list) return state.SkipWithError("the part could not be built");
  // The descriptors of the last repair's neighbours: the bottom faces of
  // the bosses' plate under each removed top, found in the repaired model.
  gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
  std::vector<geu_FaceDescriptor> faces;
  for (int i = 0; i < repairs; ++i) {
    double x, y;
    bnc_BossCorner(k, i, x, y);
    if (auto* f = gml_Cast<gml_FaceGI>(m->FindAt(gml_FaceKind, gsl_Point(x, y + bnc_BossSide / 2, 2))))
      faces.emplace_back(*f);
  }
  if (int(faces.size()) != repairs) return state.SkipWithError("a boss side was not found");
  for (auto _ : state) {
    int found = 0;
    for (geu_FaceDescriptor const& d : faces) found += d.FindFaceUnique(m) ? 1 : 0;
    if (found != repairs) state.SkipWithError("a face was not found");
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * repairs);
  state.counters["faces"] = double(m->NumberOfFaces());
  state.counters["lookups_per_s"] = benchmark::Counter(double(state.iterations() * repairs), benchmark::Counter::kIsRate);
}

void BM_RepairRegenerate(benchmark::State& state) {
  int k = int(state.range(0));
  std::unique_ptr<ftr_FeatureList> list = Build(k);
  if (!list) return state.SkipWithError("the part could not be built");
  auto t0 = std::chrono::steady_clock::now();
  bool cold = list->Regenerate();
  double coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  if (!cold) return state.SkipWithError("the replay failed");
  for (auto _ : state)
    if (!list->Regenerate()) state.SkipWithError("the replay failed");
  gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
  state.counters["faces"] = double(m->NumberOfFaces());
  state.counters["cold_ms"] = coldMs;
  state.counters["features_per_s"] = benchmark::Counter(double(state.iterations() * repairs), benchmark::Counter::kIsRate);
}
}  // namespace

BENCHMARK(BM_RepairLookups)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepairRegenerate)->Arg(100)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
