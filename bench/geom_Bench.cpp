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

#include "gml_GeometricModel.h"
#include "gml_ToolGeometry.h"

namespace {
// A sheet of n x n unit squares in z = 0 sharing their edges.
TopoDS_Shape Plate(int n) {
  std::vector<TopoDS_Vertex> v(std::size_t((n + 1) * (n + 1)));
  auto vi = [&](int i, int j) { return std::size_t(j * (n + 1) + i); };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) v[vi(i, j)] = BRepBuilderAPI_MakeVertex(gp_Pnt(i, j, 0)).Vertex();
  std::vector<TopoDS_Edge> ex(std::size_t(n * (n + 1))), ey(std::size_t((n + 1) * n));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i < n; ++i) ex[std::size_t(j * n + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i + 1, j)]).Edge();
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= n; ++i) ey[std::size_t(j * (n + 1) + i)] = BRepBuilderAPI_MakeEdge(v[vi(i, j)], v[vi(i, j + 1)]).Edge();
  gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      BRepBuilderAPI_MakeWire w;
      w.Add(ex[std::size_t(j * n + i)]);
      w.Add(ey[std::size_t(j * (n + 1) + i + 1)]);
      w.Add(TopoDS::Edge(ex[std::size_t((j + 1) * n + i)].Reversed()));
      w.Add(TopoDS::Edge(ey[std::size_t(j * (n + 1) + i)].Reversed()));
      b.Add(shell, BRepBuilderAPI_MakeFace(plane, w.Wire(), true).Face());
    }
  return shell;
}

void BM_BuildModel(benchmark::State& state) {
  int n = int(state.range(0));
  TopoDS_Shape plate = Plate(n);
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
  TopoDS_Shape plate = Plate(n);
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
  gml_ToolGeometry tool(Plate(n));
  for (auto _ : state)
    if (tool.HasFaceIntersections()) state.SkipWithError("touching faces were taken as crossing");
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetComplexityN(n * n);
}
BENCHMARK(BM_HasFaceIntersections)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
}  // namespace
