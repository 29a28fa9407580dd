// Structured meshing of a square face: the mapped grid of a plane square
// (the four-sided mesher, association with the face's edges, the test that
// no element folds) and the four-sided mesher alone, at 10 x 10, 100 x 100
// and 1000 x 1000 elements. Reports elements per second; the rates side by
// side show that the cost grows linearly with the count. A further size n
// (n x n elements) runs when given in the environment as
// TREVLIN_MAPPED_SIZE=n.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MRTopRect.h"
#include "mms_MappableRg2D.h"
#include "msh_Mesh.h"

namespace {

void BM_MappedSquareFace(benchmark::State& state) {
  int n = int(state.range(0));
  TopoDS_Shape square = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
  gml_GeometricModel model(square);
  gml_FaceGI* face = model.GetFace(1);
  for (gml_EdgeGI* e : face->Edges()) dns_SetDensity(e)->SetNumElements(n);
  mms_MRTopRect region(face, true, true, true, 60, 36, false, false, true, false, false, false);
  if (!region.IsValid()) {
    state.SkipWithError("the square is not a valid rectangle region");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

mms_MesherEdge Row(double ax, double ay, double bx, double by, int n, mms_MesherVertexPtr a, mms_MesherVertexPtr b) {
  std::vector<double> xyz, params;
  for (int i = 0; i <= n; ++i) {
    double t = double(i) / n;
    xyz.insert(xyz.end(), {ax + t * (bx - ax), ay + t * (by - ay), 0.0});
    params.push_back(t);
  }
  return mms_MesherEdge(xyz, params, a, b);
}

void BM_MappedGrid(benchmark::State& state) {
  int n = int(state.range(0));
  auto v = [](double x, double y) { return std::make_shared<mms_MesherVertex>(x, y, 0.0); };
  auto v0 = v(0, 0), v1 = v(1, 0), v2 = v(1, 1), v3 = v(0, 1);
  mms_MappableRg2D region(Row(0, 0, 1, 0, n, v0, v1), Row(1, 0, 1, 1, n, v1, v2), Row(0, 1, 1, 1, n, v3, v2),
                          Row(0, 0, 0, 1, n, v0, v3));
  for (auto _ : state) {
    std::unique_ptr<msh_Mesh2D> mesh(region.GenerateMesh());
    benchmark::DoNotOptimize(mesh->NumElements());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
  if (char const* extra = std::getenv("TREVLIN_MAPPED_SIZE")) {
    long n = std::strtol(extra, nullptr, 10);
    if (n >= 1 && n <= 20000) b->Arg(n);
  }
}
BENCHMARK(BM_MappedSquareFace)->Apply(Sizes);
BENCHMARK(BM_MappedGrid)->Apply(Sizes);

}  // namespace
