// Replaying the partitions of a part, n = 10, 100 and 1,000: a plate
// 0..n x 0..1 x 0..0.1 with n datum planes x = i + 0.5 and, after each, a
// datum-plane partition of the top face's piece there; and a block
// 0..n x 1 x 1 cut into n + 1 cells by datum-plane cell partitions at the
// same places. Each run replays the whole feature list; it reports
// partitions per second, the descriptor lookups one replay makes (one per
// partition target: lookups / n stays 1) and the faces or cells made.
// Also the ordering of a profile's picked coedges into a loop, n = 10 to
// 10,000 sides of a polygon face picked out of order: quadratic by design
// (each step searches the coedges left), reported as coedges per second.
// And partitioning a face by a sketch of k circles, k = 1, 10, 100 and
// 1,000: the top of a plate with a circle at the centre of each unit cell
// of a square grid, split by a sketch partition on the target face (the
// sketch built through the engine, the feature regenerated and appended as
// the command does), and the tool alone, every profile swept and united
// into one body; both in profiles per second, which stays near flat when
// the union grows near k log k. The top's faces are counted (k + 1).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <algorithm>
#include <cmath>
#include <random>

#include <memory>

#include "CAE_Trevlin.h"
#include "bnc_Datums.h"
#include "dtu_Datum.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "sptF_CellPartitions.h"
#include "sptF_EdgeChains.h"
#include "sptF_FacePartitions.h"
#include "skc_Factories.h"
#include "sptF_SketchPartitions.h"
#include "tst_Region.h"

namespace {
// A box n long, width wide and thickness thick from the origin.
std::shared_ptr<gml_GeometricModel const> Plate(int n, double thickness = 0.1, double width = 1.0) {
  return std::make_shared<gml_GeometricModel const>(
      BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), double(n), width, thickness).Shape());
}

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
}

std::unique_ptr<ftr_FeatureList> Build(int n) {
  auto list = std::make_unique<ftr_FeatureList>();
  list->RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(list.get(), Plate(n)));
  for (int i = 0; i < n; ++i) {
    list->RegenerateFeatureAndAppend(std::make_unique<bnc_DatumPlaneFeature>(list.get(), i + 0.5));
    int datum = list->LastActiveId();
    gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
    auto* top = gml_Cast<gml_FaceGI>(model->FindAt(gml_FaceKind, gsl_Point(i + 0.5, 0.5, 0.1)));
    cow_List<gml_BaseIGC<gml_FaceGI>> faces;
    faces.Append(gml_BaseIGC<gml_FaceGI>(ftr_OWNER_ID, top));
    list->RegenerateFeatureAndAppend(
        std::make_unique<sptF_FacePlnDtmPlane>(list.get(), faces, dtmF_Plane(*dtmF_Plane::Find(*list, datum))));
  }
  return list;
}

std::unique_ptr<ftr_FeatureList> BuildCells(int n) {
  auto list = std::make_unique<ftr_FeatureList>();
  list->RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(list.get(), Plate(n, 1.0)));
  for (int i = 0; i < n; ++i) {
    list->RegenerateFeatureAndAppend(std::make_unique<bnc_DatumPlaneFeature>(list.get(), i + 0.5));
    int datum = list->LastActiveId();
    gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
    auto* cell = gml_Cast<gml_CellGI>(model->FindAt(gml_CellKind, gsl_Point(i + 0.5, 0.5, 0.5)));
    cow_List<gml_BaseIGC<gml_CellGI>> cells;
    cells.Append(gml_BaseIGC<gml_CellGI>(ftr_OWNER_ID, cell));
    list->RegenerateFeatureAndAppend(
        std::make_unique<sptF_CellPlnDtmPlane>(list.get(), cells, dtmF_Plane(*dtmF_Plane::Find(*list, datum))));
  }
  return list;
}

void Replay(benchmark::State& state, std::unique_ptr<ftr_FeatureList> list, int n, bool cells) {
  long long lookups = 0;
  bool ok = true;
  for (auto _ : state) {
    long long before = sptF_DescriptorLookups();
    ok = list->Regenerate() && ok;
    lookups = sptF_DescriptorLookups() - before;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["lookups"] = double(lookups);
  state.counters["lookups_per_n"] = double(lookups) / n;
  gml_GeometricModel const* model = brp_ConstGetGM(list->ConstEvaluatedRep(), ftr_OWNER_ID);
  state.counters[cells ? "cells" : "faces"] = cells ? model->NumberOfCells() : model->NumberOfFaces();
  state.SetLabel(ok ? "replayed" : "a partition failed");
}

void BM_ReplayDatumPlanePartitions(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, Build(n), n, false);
}

void BM_ReplayCellPlanePartitions(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  Replay(state, BuildCells(n), n, true);
}

// A polygon face of n sides on the unit circle.
TopoDS_Shape Polygon(int n) {
  BRepBuilderAPI_MakePolygon polygon;
  for (int i = 0; i < n; ++i) {
    double a = 2.0 * M_PI * i / n;
    polygon.Add(gp_Pnt(std::cos(a), std::sin(a), 0.0));
  }
  polygon.Close();
  return BRepBuilderAPI_MakeFace(polygon.Wire(), true).Shape();
}

void BM_FormEdgeChainOrLoop(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  gml_GeometricModel model(Polygon(n));
  std::vector<gml_CoedgeGI*> const sides = model.GetFace(1)->Coedges();
  std::vector<gml_CoedgeGI const*> picked(sides.begin(), sides.end());
  std::shuffle(picked.begin(), picked.end(), std::mt19937(7));
  bool ok = true;
  for (auto _ : state) {
    std::vector<gml_CoedgeGI const*> coedges = picked;
    ok = sptF_FormEdgeChainOrLoop(n, coedges.data(), true) && ok;
    benchmark::DoNotOptimize(coedges.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(ok ? "loop" : "no loop");
}
// The side of the grid of k circles: one circle of radius 0.3 per unit cell.
int GridSide(int k) { return int(std::ceil(std::sqrt(double(k)))); }

// k circles at the centres of the unit cells of the plate's top (z = 1),
// the sketch's origin at the plate's corner.
std::unique_ptr<skc_Sketch> Circles(int k) {
  auto s = std::make_unique<skc_Sketch>();
  skc_GeomFactory f(s.get());
  int side = GridSide(k);
  for (int i = 0; i < k; ++i) {
    double x = i % side + 0.5, y = i / side + 0.5;
    f.CreateCircle(gsl_Point(x, y, 0), gsl_Point(x + 0.3, y, 0));
  }
  gp_Trsf t;
  t.SetTranslation(gp_Vec(0, 0, 1));
  s->SetTransform(t);
  return s;
}

void BM_PartitionFaceBySketchOfCircles(benchmark::State& state) {
  Up();
  int k = int(state.range(0));
  std::unique_ptr<skc_Sketch> sketch = Circles(k);
  bool ok = true;
  int faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ftr_FeatureList list;
    list.RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&list, Plate(GridSide(k), 1.0, GridSide(k))));
    gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID);
    cow_List<gml_BaseIGC<gml_FaceGI>> top;
    top.Append(gml_BaseIGC<gml_FaceGI>(
        ftr_OWNER_ID, gml_Cast<gml_FaceGI>(model->FindAt(gml_FaceKind, gsl_Point(0.05, 0.05, 1)))));
    state.ResumeTiming();
    ok = list.RegenerateFeatureAndAppend(
             std::make_unique<sptF_FaceSketch>(&list, top, nullptr, gml_RIGHT, sketch.get())) &&
         ok;
    state.PauseTiming();
    faces = brp_ConstGetGM(list.ConstEvaluatedRep(), ftr_OWNER_ID)->NumberOfFaces() - 5;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * k);
  state.counters["top_faces"] = faces;
  state.SetLabel(ok ? "partitioned" : "failed");
}

void BM_SweptProfilesUnited(benchmark::State& state) {
  Up();
  int k = int(state.range(0));
  std::unique_ptr<skc_Sketch> sketch = Circles(k);
  bool ok = true;
  for (auto _ : state) {
    std::unique_ptr<gml_ToolGeometry> tool =
        sptF_SweptProfiles(*sketch, gsl_Vector(0, 0, 0.1), gsl_Vector(0, 0, -0.2));
    ok = tool != nullptr && ok;
    benchmark::DoNotOptimize(tool.get());
  }
  state.SetItemsProcessed(state.iterations() * k);
  state.SetLabel(ok ? "one tool" : "failed");
}
}  // namespace

BENCHMARK(BM_SweptProfilesUnited)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartitionFaceBySketchOfCircles)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormEdgeChainOrLoop)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayDatumPlanePartitions)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayCellPlanePartitions)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
