// The meshability controller on the road of a meshing run: both graphs
// built through the model's proxy; the driver's questions about the target
// cells (compatibility and interfaces of half the cells, the meshing order
// of all, the faces to auto-partition of each, the neighbour test of half
// against the other half); the updates after meshing half of the cells and
// erasing a quarter; and the update after a partition changed one face.
// Stacks of n = 10, 100, 1,000 and 2,000 cells: pentagonal prisms meshed
// as wedges (a chain of sweeps) and unit cubes meshed as hexahedra. Reports
// cells per second, which stays flat when the cost is linear in the cells.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "cax_MeshControls.h"
#include "mgr_MGProxy.h"
#include "mgr_Stacks.h"

namespace {

enum Mix { Mapped, Swept };

std::unique_ptr<gml_GeometricModel> MakeModel(Mix mix, int n) {
  static std::map<std::pair<int, int>, TopoDS_Shape> shapes;
  TopoDS_Shape& shape = shapes[{int(mix), n}];
  if (shape.IsNull()) shape = mgr_PrismStackShape(mix == Swept ? mgr_Pentagon() : mgr_Square(), n);
  auto model = std::make_unique<gml_GeometricModel>(shape);
  for (int i = 1; i <= n; ++i)
    gml_SetMeshControlData(model->GetCell(i), cax_MeshControls(mix == Swept ? 6 : 7, 0, 0, 0, 0));
  return model;
}

std::vector<gml_CellGI const*> Cells(gml_GeometricModel const& model) {
  std::vector<gml_CellGI const*> cells;
  for (int i = 1; i <= model.NumberOfCells(); ++i) cells.push_back(model.GetCell(i));
  return cells;
}

void BM_Build(benchmark::State& state, Mix mix) {
  int const n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto model = MakeModel(mix, n);
    state.ResumeTiming();
    mgr_GetMGProxy(model.get())->Controller().BuildMeshabilityGraph(nullptr);
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_Queries(benchmark::State& state, Mix mix) {
  int const n = int(state.range(0));
  auto model = MakeModel(mix, n);
  mgr_MGController& mgc = mgr_GetMGProxy(model.get())->Controller();
  mgc.BuildMeshabilityGraph(nullptr);
  std::vector<gml_CellGI const*> const cells = Cells(*model);
  std::vector<gml_GeometricComponent const*> const components(cells.begin(), cells.end());
  int const half = n / 2;
  std::vector<gml_CellGI const*> order(cells.size());
  std::vector<gml_FaceGI const*> faces;
  long listed = 0;
  for (auto _ : state) {
    faces.clear();
    bool ok = mgc.IsCompatible(cells.data(), half, true);
    mgc.GetIncompatibleInterfaces(cells.data(), half, faces, true, false);
    mgc.GetShapeConflictInterfaces(cells.data(), half, faces, true);
    ok = mgc.CompatibleWithNgbrs(cells.data(), half, cells.data() + half, n - half, true, true) && ok;
    mgc.OrderRegionsForMeshing(cells.data(), order.data(), n, true);
    for (gml_CellGI const* c : order) mgc.GetFacesToAutoPartition(c, components.data(), n, faces, true);
    benchmark::DoNotOptimize(ok);
    listed = long(faces.size());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["faces"] = double(listed);
}

void BM_MeshedAndErased(benchmark::State& state, Mix mix) {
  int const n = int(state.range(0));
  auto model = MakeModel(mix, n);
  mgr_MGController& mgc = mgr_GetMGProxy(model.get())->Controller();
  mgc.BuildMeshabilityGraph(nullptr);
  std::vector<gml_CellGI const*> const cells = Cells(*model);
  for (auto _ : state) {
    mgc.UpdateGraphsAfterMeshing(cells.data(), n / 2);
    mgc.UpdateGraphsAfterMeshErasing(cells.data(), n / 4);
    state.PauseTiming();
    mgc.SetIsMeshed(false);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PartitionUpdate(benchmark::State& state, Mix mix) {
  // One face in the middle of the stack changed: its two cells rebuilt in
  // both graphs and the post-build passes run again.
  int const n = int(state.range(0));
  auto model = MakeModel(mix, n);
  mgr_MGController& mgc = mgr_GetMGProxy(model.get())->Controller();
  mgc.BuildMeshabilityGraph(nullptr);
  gml_CellGI const* a = mgr_CellAt(*model, 0.2, 0.2, n / 2 - 0.5);
  gml_CellGI const* b = mgr_CellAt(*model, 0.2, 0.2, n / 2 + 0.5);
  std::vector<gml_GeometricComponent const*> const changed{mgr_SharedFace(a, b)};
  std::vector<gml_CellGI const*> out;
  for (auto _ : state) {
    out.clear();
    mgc.UpdateGraphAfterPartition(changed, out);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

#define MGR_SIZES ->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_Build, swept, Swept) MGR_SIZES;
BENCHMARK_CAPTURE(BM_Build, mapped, Mapped) MGR_SIZES;
BENCHMARK_CAPTURE(BM_Queries, swept, Swept) MGR_SIZES;
BENCHMARK_CAPTURE(BM_Queries, mapped, Mapped) MGR_SIZES;
BENCHMARK_CAPTURE(BM_MeshedAndErased, swept, Swept) MGR_SIZES;
BENCHMARK_CAPTURE(BM_PartitionUpdate, swept, Swept) MGR_SIZES;
BENCHMARK_CAPTURE(BM_PartitionUpdate, mapped, Mapped) MGR_SIZES;
