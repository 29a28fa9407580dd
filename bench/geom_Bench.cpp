// The geometric model of a patterned plate: building the model and its
// component tables, and findAt on every face. Both should grow as n log n.
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "bnc_Plate.h"
#include "gml_GeometricModel.h"
#include "gml_ToolGeometry.h"

namespace {

void BM_BuildModel(benchmark::State& state) {
  int n = int(state.range(0));
  TopoDS_Shape plate = bnc_Plate(n);
  for (auto _ : state) {
    gml_GeometricModel model(plate);
    benchmark::DoNotOptimize(model.NumberOfCoedges());
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetComplexityN(n * n);
}
BENCHMARK(BM_BuildModel)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// findAt at the centre of every face (the box tree is built on the first call).
void BM_FindAtEveryFace(benchmark::State& state) {
  int n = int(state.range(0));
  TopoDS_Shape plate = bnc_Plate(n);
  for (auto _ : state) {
    gml_GeometricModel model(plate);
    int found = 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) found += model.FindAt(gml_FaceKind, gsl_Point(i + 0.5, j + 0.5, 0)) != nullptr;
    if (found != n * n) state.SkipWithError("a face was not found");
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetComplexityN(n * n);
}
BENCHMARK(BM_FindAtEveryFace)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The face-face check of a tool body: n x n faces that touch their
// neighbours and cross none.
void BM_HasFaceIntersections(benchmark::State& state) {
  int n = int(state.range(0));
  gml_ToolGeometry tool(bnc_Plate(n));
  for (auto _ : state)
    if (tool.HasFaceIntersections()) state.SkipWithError("touching faces were taken as crossing");
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetComplexityN(n * n);
}
BENCHMARK(BM_HasFaceIntersections)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}  // namespace
