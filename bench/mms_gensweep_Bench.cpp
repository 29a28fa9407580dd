// Validation of general sweeps, the way the meshability manager asks for
// one: a new region on the cell and IsValid. The cells are prisms over
// regular polygons of 10, 100 and 1,000 sides, tapered (the top smaller
// than the bottom) so that no translation carries the source onto the
// target. Reports side faces per second; the fitted complexity should be no
// worse than n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "gml_GeometricModel.h"
#include "mms_MRGenSweep2D.h"

namespace {

TopoDS_Wire Polygon(int n, double radius, double z) {
  BRepBuilderAPI_MakePolygon polygon;
  for (int k = 0; k < n; ++k) {
    double const a = 2.0 * M_PI * k / n;
    polygon.Add(gp_Pnt(radius * std::cos(a), radius * std::sin(a), z));
  }
  polygon.Close();
  return polygon.Wire();
}

std::unique_ptr<gml_GeometricModel> TaperedPrism(int n) {
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(Polygon(n, 1.0, 0.0));
  loft.AddWire(Polygon(n, 0.8, 1.0));
  loft.Build();
  return std::make_unique<gml_GeometricModel>(loft.Shape());
}

void BM_ValidateTaperedPrism(benchmark::State& state) {
  int const n = int(state.range(0));
  std::unique_ptr<gml_GeometricModel> model = TaperedPrism(n);
  gml_CellGI* cell = model->GetCell(1);
  for (auto _ : state) {
    mms_MRGenSweep2D region(cell, false);
    bool const valid = region.IsValid();
    benchmark::DoNotOptimize(valid);
    if (!valid || region.SideFaces()->NumFaces() != n) state.SkipWithError("the prism is no general sweep");
    // The side rectangles stay on their faces; the next round makes its own.
    state.PauseTiming();
    for (gml_FaceGI* f : cell->Faces()) mms_ClearMeshRegions(f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_ValidateTaperedPrism)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();
