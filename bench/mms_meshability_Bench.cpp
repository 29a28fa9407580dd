// The meshability manager over a whole model, as the mesh generator calls
// it before meshing: SetMeshability on a block partitioned into 10, 100 and
// 1,000 unit cells (10 x 1 x 1, 10 x 10 x 1, 10 x 10 x 10). Each run
// judges every cell afresh (structured block, face groups, revolve and
// sweep candidates) and leaves the chosen region active. Reports cells per
// second; the cost per cell should not grow with the model. A second
// benchmark judges slices of a tapered block (10, 100, 1,000), each a
// general sweep turned by a sweep-path property.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "cax_MeshControls.h"
#include "gml_GeometricModel.h"
#include "gml_SweepPathProp.h"
#include "mms_MRGenSweep2D.h"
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

// Forgets the last run and reports the cells and cells per second.
void Finish(benchmark::State& state, gml_GeometricModel const& model) {
  Forget(model);
  state.counters["cells"] = model.NumberOfCells();
  state.counters["cells_per_s"] =
      benchmark::Counter(double(model.NumberOfCells()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetItemsProcessed(state.iterations() * model.NumberOfCells());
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
  Finish(state, *model);
}
BENCHMARK(BM_SetMeshabilityOfPartitionedBlock)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A square tapering from half-width 1 to 0.6 over a height of 0.1 a cell,
// cut across into `cells` slices of height 0.1.
std::unique_ptr<gml_GeometricModel> SlicedTaperedBlock(int cells) {
  auto square = [](double half, double z) {
    BRepBuilderAPI_MakePolygon p(gp_Pnt(-half, -half, z), gp_Pnt(half, -half, z), gp_Pnt(half, half, z),
                                 gp_Pnt(-half, half, z), true);
    return p.Wire();
  };
  BRepOffsetAPI_ThruSections loft(true, true);
  loft.AddWire(square(1.0, 0.0));
  loft.AddWire(square(0.6, 0.1 * cells));
  loft.Build();
  TopTools_ListOfShape args, tools;
  args.Append(loft.Shape());
  for (int k = 1; k < cells; ++k)
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0.1 * k), gp_Dir(0, 0, 1)), -5, 5, -5, 5)
                     .Shape());
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return std::make_unique<gml_GeometricModel>(split.Shape());
}

// Every cell judged as a general sweep (the environment variable set, so
// that the manager never tries the uniform sweep) whose direction a
// sweep-path property on a slanted edge decides (wedge topology, so that
// the sweep is chosen over the block).
void BM_SetMeshabilityOfSweptSlices(benchmark::State& state) {
  int const cells = int(state.range(0));
  std::unique_ptr<gml_GeometricModel> model = SlicedTaperedBlock(cells);
  for (int i = 1; i <= model->NumberOfCells(); ++i) {
    gml_CellGI const* cell = model->GetCell(i);
    gml_SetMeshControlData(cell, cax_MeshControls(6, 0, 0, 0, 0));
    for (gml_FaceGI const* f : cell->Faces())
      for (gml_CoedgeGI const* c : f->Coedges()) {
        gsl_Point const a = c->StartVertex()->Point(), b = c->EndVertex()->Point();
        if (a.X() < 0 && a.Y() < 0 && b.X() < 0 && b.Y() < 0 && std::fabs(a.Z() - b.Z()) > 1e-9 &&
            !gml_GcHasASweepPathProp(cell))
          gml_SetSweepPathProp(cell, c, a.Z() > b.Z());
      }
  }
  setenv("ZTR_CAE_GENSWEEP", "1", 1);
  int swept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Forget(*model);
    state.ResumeTiming();
    mms_MeshabilityMgr().SetMeshability(model.get());
    state.PauseTiming();
    swept = 0;
    for (int i = 1; i <= model->NumberOfCells(); ++i)
      if (mms_MeshRegion const* r = mms_GetMeshRegion(model->GetCell(i)))
        swept += r->DynTypeId() == mms_MRGenSweep2D::TypeId() && gml_GcHasASweepPathProp(model->GetCell(i)) ? 1 : 0;
    state.ResumeTiming();
  }
  unsetenv("ZTR_CAE_GENSWEEP");
  if (swept != model->NumberOfCells()) state.SkipWithError("a slice is no general sweep along its path");
  Finish(state, *model);
}
BENCHMARK(BM_SetMeshabilityOfSweptSlices)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
