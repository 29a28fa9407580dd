// Attachment points projected onto a curved face: n dots (n = 100, 1000,
// 10000) on a helix around a cylinder of radius 5, projected by proximity
// onto its side face through the test host's callbacks, as a host regenerates
// and appends the feature. Reports the time per point (us_per_point), which
// stays flat as n grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepPrimAPI_MakeCylinder.hxx>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "prtF_AttachmentDots.h"
#include "prtF_Blank.h"
#include "tst_Projection.h"

namespace {
void BM_AttachmentPointsOnACylinder(benchmark::State& state) {
  int n = int(state.range(0));
  tst_RegisterProjections();
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto part = std::make_unique<ftr_PrimaryObject>(cow_String("Part-1"), ftr_PART_KIND);
    ftr_FeatureList& list = part->GetFeatureList();
    TopoDS_Shape cylinder = BRepPrimAPI_MakeCylinder(5.0, 20.0).Shape();
    list.RegenerateFeatureAndAppend(
        new prtF_Blank(&list, cax_Body_CreateBody(cylinder), ftr_OWNER_ID, 1.0, cax_GM_SOLID));
    gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
    int side = 0;
    for (int i = 1; i <= m->NumberOfFaces(); ++i)
      if (m->GetFace(i)->SurfaceKind() == gml_CylinderSurface) side = i;
    std::vector<gsl_Dot*> dots;
    for (int i = 0; i < n; ++i) {
      double t = double(i) / n;
      double a = 2 * M_PI * 7 * t;
      dots.push_back(new gsl_Dot(gsl_Point(8 * std::cos(a), 8 * std::sin(a), 0.5 + 19 * t)));
    }
    auto* f = new prtF_AttachmentDots(ftr_OWNER_ID, part.get(), dots.data(), n);
    brp_HitRecord hit(brp_HitRecord::brp_FACE, ftr_OWNER_ID, side);
    omu_Varray<brp_HitRecord const*> targets{&hit};
    f->SetProjectionData(&list, targets, nullptr, PROJECT_BY_PROXIMITY, nullptr, nullptr);
    state.ResumeTiming();
    bool ok = list.RegenerateFeatureAndAppend(f);
    state.PauseTiming();
    if (ok) made = int(brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->GetAttachments().size());
    part.reset();
    tst_ReleaseProjections();
    state.ResumeTiming();
  }
  if (made != n) state.SkipWithError("not every point was made");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["us_per_point"] =
      benchmark::Counter(double(state.iterations()) * n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AttachmentPointsOnACylinder)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
