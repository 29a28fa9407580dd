// Structured meshing of a square face: the mapped grid of a plane square
// (the four-sided mesher, association with the face's edges) at 10 x 10,
// 100 x 100 and 1000 x 1000 elements. Reports elements per second; the
// rates side by side show that the cost grows linearly with the count.
#include <benchmark/benchmark.h>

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
BENCHMARK(BM_MappedSquareFace)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
