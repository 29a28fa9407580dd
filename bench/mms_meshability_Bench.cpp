// The meshability manager over a whole model, as the mesh generator calls
// it before meshing: SetMeshability on a block partitioned into 10, 100 and
// 1,000 unit cells (10 x 1 x 1, 10 x 10 x 1, 10 x 10 x 10). Each run
// judges every cell afresh (structured block, face groups, revolve and
// sweep candidates) and leaves the chosen region active. Reports cells per
// second; the cost per cell should not grow with the model.
#include <benchmark/benchmark.h>

#include <memory>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "gml_GeometricModel.h"
#include "mms_MeshabilityAttribs.h"
#include "mms_MeshabilityMgr.h"

namespace {

std::unique_ptr<gml_GeometricModel> PartitionedBlock(int nx, int ny, int nz) {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(double(nx), double(ny), double(nz)).Shape());
  double const big = 4.0 * (nx + ny + nz);
  auto plane = [&](gp_Pnt p, gp_Dir d) {
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(p, d), -big, big, -big, big).Shape());
  };
  for (int i = 1; i < nx; ++i) plane(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0));
  for (int j = 1; j < ny; ++j) plane(gp_Pnt(0, j, 0), gp_Dir(0, 1, 0));
  for (int k = 1; k < nz; ++k) plane(gp_Pnt(0, 0, k), gp_Dir(0, 0, 1));
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

// Back to a model nothing was judged on.
void Forget(gml_GeometricModel const& model) {
  for (int i = 1; i <= model.NumberOfCells(); ++i) {
    mms_ClearMeshRegions(model.GetCell(i));
    delete mms_GetMeshabilityAttribs(model.GetCell(i));
  }
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_FaceGI const* f = model.GetFace(i);
    for (mms_MeshRegion* r = mms_GetFirstMeshRegion(f); r; r = mms_GetFirstMeshRegion(f)) delete r;
    while (mms_GeomAcceptAttrib* a = mms_FindGeomAcceptAttrib(f)) delete a;
  }
}

void BM_SetMeshabilityOfPartitionedBlock(benchmark::State& state) {
  int const cells = int(state.range(0));
  int const nz = cells >= 1000 ? 10 : 1;
  int const ny = cells >= 100 ? 10 : 1;
  std::unique_ptr<gml_GeometricModel> model = PartitionedBlock(10, ny, nz);
  for (auto _ : state) {
    state.PauseTiming();
    Forget(*model);
    state.ResumeTiming();
    mms_MeshabilityMgr().SetMeshability(model.get());
  }
  Forget(*model);
  state.counters["cells"] = model->NumberOfCells();
  state.counters["cells_per_s"] =
      benchmark::Counter(double(model->NumberOfCells()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * model->NumberOfCells());
}
BENCHMARK(BM_SetMeshabilityOfPartitionedBlock)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
