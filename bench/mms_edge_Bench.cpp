// Edge meshing: a spline wire edge meshed from its seeds into 10^4, 10^5
// and 10^6 line elements, each run making a new edge region and
// generating its line mesh with its discrete vertices, as the mesh
// generator does. Reports elements per second; equal rates across the
// sizes show the cost grows linearly.
#include <benchmark/benchmark.h>

#include <memory>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Edge.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mms_MREdge.h"
#include "msh_Mesh.h"

namespace {
// A cubic B-spline through 40 poles zig-zagging along x.
TopoDS_Shape SplineEdge() {
  int const poles = 40, degree = 3;
  TColgp_Array1OfPnt p(1, poles);
  for (int i = 1; i <= poles; ++i) p(i) = gp_Pnt(i, (i % 2) * 0.5, 0.1 * i);
  TColStd_Array1OfReal knots(1, poles - degree + 1);
  TColStd_Array1OfInteger mult(1, poles - degree + 1);
  for (int i = 1; i <= poles - degree + 1; ++i) {
    knots(i) = i - 1;
    mult(i) = i == 1 || i == poles - degree + 1 ? degree + 1 : 1;
  }
  return BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(p, knots, mult, degree)).Edge();
}

void BM_MeshSplineWireEdge(benchmark::State& state) {
  gml_GeometricModel model(SplineEdge());
  gml_EdgeGI* edge = model.GetWireEdges().at(0);
  dns_SetDensity(edge)->SetNumElements(int(state.range(0)));
  int64_t elements = 0;
  for (auto _ : state) {
    mms_MREdge region(edge);
    std::unique_ptr<msh_Mesh> mesh(region.GenerateMesh());
    if (!mesh) {
      state.SkipWithError("no mesh");
      return;
    }
    elements += mesh->NumElements();
    benchmark::DoNotOptimize(mesh.get());
  }
  state.SetItemsProcessed(elements);
}
}  // namespace

BENCHMARK(BM_MeshSplineWireEdge)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
