// Attachment points projected onto a curved face: n dots (n = 100, 1000,
// 10000) on a helix around a cylinder of radius 5, projected by proximity
// onto its side face through the test host's callbacks, as a host regenerates
// and appends the feature. Reports the time per point (us_per_point), which
// stays flat as n grows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "prtF_AttachmentDots.h"
#include "prtF_AttachmentLines.h"
#include "prtF_Blank.h"
#include "tst_Mesh.h"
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
        std::make_unique<prtF_Blank>(&list, cax_Body_CreateBody(cylinder), ftr_OWNER_ID, 1.0, cax_GM_SOLID));
    gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
    int side = 0;
    for (int i = 1; i <= m->NumberOfFaces(); ++i)
      if (m->GetFace(i)->SurfaceKind() == gml_CylinderSurface) side = i;
    std::vector<std::unique_ptr<gsl_Dot>> dots;
    for (int i = 0; i < n; ++i) {
      double t = double(i) / n;
      double a = 2 * M_PI * 7 * t;
      dots.push_back(std::make_unique<gsl_Dot>(gsl_Point(8 * std::cos(a), 8 * std::sin(a), 0.5 + 19 * t)));
    }
    auto f = std::make_unique<prtF_AttachmentDots>(ftr_OWNER_ID, part.get(), std::move(dots));
    brp_HitRecord hit(brp_HitRecord::brp_FACE, ftr_OWNER_ID, side);
    omu_Varray<brp_HitRecord const*> targets{&hit};
    f->SetProjectionData(&list, targets, nullptr, PROJECT_BY_PROXIMITY, nullptr, nullptr);
    state.ResumeTiming();
    bool ok = list.RegenerateFeatureAndAppend(std::move(f));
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

// Attachment lines: n dots (n = 100, 1000, 10000) above a square face at
// z = 0, projected down onto it and then up through two layers: two
// parallel faces at z = 2.5 and z = 5, or the bottom and top element faces
// of a layer of hexahedra of an orphan mesh (z = 2 to 3). Each dot gives two
// lines. Reports the time per dot (us_per_dot), which stays flat as n grows.
namespace {
TopoDS_Shape Square(double z) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), 0, 10, 0, 10).Face();
}

void BM_AttachmentLinesThroughTwoLayers(benchmark::State& state) {
  int n = int(state.range(0));
  bool ontoMesh = state.range(1) != 0;
  tst_RegisterProjections();
  std::shared_ptr<gme_Mesh const> hexes(tst_HexBlock(10, 10, 1, 0, 0, 2).release());
  gdy_CompositeHitSet elementFaces;
  gdy_CompositeHitCTX ctx(gdy_ID_LIST, gdy_COMPOSITE_HITREC, gdy_ELEMFACE_HIT, gdy_FACE1, 7);
  for (unsigned e = 0; e < 100; ++e)
    for (unsigned face = 0; face < 6; ++face) elementFaces.AddHit(ctx, int(prtF_ElementFaceWord(e, face)));
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto part = std::make_unique<ftr_PrimaryObject>(cow_String("Part-1"), ftr_PART_KIND);
    ftr_FeatureList& list = part->GetFeatureList();
    BRep_Builder b;
    TopoDS_Compound plates;
    b.MakeCompound(plates);
    b.Add(plates, Square(0));
    if (!ontoMesh) {
      b.Add(plates, Square(2.5));
      b.Add(plates, Square(5));
    }
    list.RegenerateFeatureAndAppend(
        std::make_unique<prtF_Blank>(&list, cax_Body_CreateBody(plates), ftr_OWNER_ID, 1.0, cax_GM_SHELL));
    if (ontoMesh) list.SetMesh(7, std::make_shared<ftr_GmeMeshData>(hexes));
    gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
    std::vector<std::unique_ptr<brp_HitRecord>> hits;
    omu_Varray<brp_HitRecord const*> sources, targets;
    for (int i = 1; i <= m->NumberOfFaces(); ++i) {
      hits.push_back(std::make_unique<brp_HitRecord>(brp_HitRecord::brp_FACE, ftr_OWNER_ID, i));
      (m->GetFace(i)->Centroid().z() < 1 ? sources : targets).Add(hits.back().get());
    }
    // Quasi-random points of the square, off its edges and diagonals.
    prtF_DotList dots;
    for (int i = 0; i < n; ++i) {
      double x = std::fmod(0.1234 + i * 0.7548776662466927, 1.0), y = std::fmod(0.2345 + i * 0.5698402909980532, 1.0);
      dots.push_back(std::make_unique<gsl_Dot>(gsl_Point(0.05 + 9.9 * x, 0.05 + 9.9 * y, 1)));
    }
    gsl_Dot from(gsl_Point(0, 0, 1)), to(gsl_Point(0, 0, 0));
    auto f = std::make_unique<prtF_AttachmentLines>(ftr_OWNER_ID, part.get(), std::move(dots), sources, targets, false,
                                                    nullptr, ontoMesh ? &elementFaces : nullptr, ALL_LAYERS, 0, 0.0,
                                                    PROJECT_BY_DIRECTION, &from, &to);
    state.ResumeTiming();
    bool ok = list.RegenerateFeatureAndAppend(std::move(f));
    state.PauseTiming();
    made = ok ? int(brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->GetAttachments().size()) : 0;
    part.reset();
    tst_ReleaseProjections();
    state.ResumeTiming();
  }
  if (made != 2 * n) state.SkipWithError("not every line was made");
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["us_per_dot"] =
      benchmark::Counter(double(state.iterations()) * n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AttachmentLinesThroughTwoLayers)
    ->ArgNames({"dots", "mesh"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
}  // namespace
