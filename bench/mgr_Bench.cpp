// The meshability graph of a model as a meshing run builds it: a node per
// cell (candidates from the cell's meshability, worked out on first use),
// the choice against the neighbours, the post-build passes, and every
// choice written back to its cell. Stacks of n = 10, 100, 1,000 and 2,000
// cells: unit cubes meshed as hexahedra (mapped everywhere), the same with
// every third cell tetrahedral (free against mapped), and pentagonal prisms
// meshed as wedges (a chain of sweeps), and cubes alternately hexahedral
// and wedge-meshed with the wedges added first (each block then has its
// two neighbours turned, the searches' road). Reports cells per second and the
// PropagateChoice calls per cell, which stay flat when the cost is linear.
// The two swept stacks are also run on to their meshes: after the graph's
// choice every cell whose active region sweeps goes through the region's
// steps and is meshed by it, reporting the time and elements per cell.
// Revolved stacks, sectors of a ring cut from one revolution and meshed as
// wedges (a chain of revolves), go the same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>

#include <cmath>

#include "cax_MeshControls.h"
#include "mgr_MeshabilityGraph.h"
#include "mgr_RegionKinds.h"
#include "mgr_Stacks.h"
#include "mms_MRBasicSweep2D.h"
#include "mms_SweepDriver.h"
#include "msh_Mesh.h"

namespace {

enum Mix { Mapped, FreeAndMapped, Swept, BlocksAroundSweeps, Revolved };

// The triangle (1, 0), (2, 0), (1.5, 1) of the xz plane turned 300
// degrees about z (30 degrees per cell at most) and cut into n sectors by
// meridian rectangles clear of the axis. One cut keeps every location
// single: sectors revolved one from the other would pile them up.
TopoDS_Shape RevolvedStackShape(int n) {
  double const total = std::min(300.0, 30.0 * n) * M_PI / 180.0, step = total / n;
  TopoDS_Face const profile =
      BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(1, 0, 0), gp_Pnt(2, 0, 0), gp_Pnt(1.5, 0, 1), true).Wire(),
                              true)
          .Face();
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), total, true).Shape());
  for (int k = 1; k < n; ++k) {
    double const a = k * step, c = std::cos(a), s = std::sin(a);
    BRepBuilderAPI_MakePolygon cut(gp_Pnt(0.5 * c, 0.5 * s, -1), gp_Pnt(2.5 * c, 2.5 * s, -1), gp_Pnt(2.5 * c, 2.5 * s, 2),
                                   gp_Pnt(0.5 * c, 0.5 * s, 2), true);
    tools.Append(BRepBuilderAPI_MakeFace(cut.Wire(), true).Face());
  }
  if (tools.IsEmpty()) return args.First();
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  return split.Shape();
}

// A fresh model of the stack; the kernel's solids are made once per size.
std::unique_ptr<gml_GeometricModel> MakeModel(Mix mix, int n) {
  static std::map<std::pair<int, int>, TopoDS_Shape> shapes;
  int const kind = mix == Revolved ? 2 : mix == Swept ? 1 : 0;
  TopoDS_Shape& shape = shapes[{kind, n}];
  if (shape.IsNull())
    shape = mix == Revolved ? RevolvedStackShape(n) : mgr_PrismStackShape(mix == Swept ? mgr_Pentagon() : mgr_Square(), n);
  auto model = std::make_unique<gml_GeometricModel>(shape);
  for (int i = 1; i <= n; ++i) {
    int topology = mix == Swept || mix == Revolved ? 6 : 7;
    if (mix == FreeAndMapped && i % 3 == 0) topology = 5;
    if (mix == BlocksAroundSweeps && i % 2 == 0) topology = 6;
    gml_SetMeshControlData(model->GetCell(i), cax_MeshControls(topology, 0, 0, 0, 0));
  }
  return model;
}

// The order the cells join the graph: for blocks around sweeps the wedge
// cubes first, so that each block joining later finds its neighbours
// sweeping into it and has them turned across.
std::vector<gml_CellGI const*> AdditionOrder(gml_GeometricModel const& model, Mix mix) {
  std::vector<gml_CellGI const*> cells;
  int const n = model.NumberOfCells();
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 1; i <= n; ++i)
      if (mix != BlocksAroundSweeps ? pass == 0 : (pass == 0) == (i % 2 == 0)) cells.push_back(model.GetCell(i));
  return cells;
}

// A graph over the cells in the given order, built, passed over and with
// every choice written back to its cell, as a meshing run starts.
std::unique_ptr<mgr_MeshabilityGraph> ChooseTechniques(std::vector<gml_CellGI const*> const& order) {
  int const n = int(order.size());
  auto graph = std::make_unique<mgr_MeshabilityGraph>(mgr_MeshabilityGraph::System, n <= 7 ? 16 : 2 * n);
  for (gml_CellGI const* cell : order) graph->AddNode(cell);
  graph->FinishBuild();
  std::vector<gml_CellGI const*> changed;
  graph->ActivateAllChoices(changed);
  benchmark::DoNotOptimize(changed.data());
  return graph;
}

void BM_BuildAndActivate(benchmark::State& state, Mix mix) {
  int const n = int(state.range(0));
  long propagations = 0;
  long edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = MakeModel(mix, n);
    std::vector<gml_CellGI const*> const order = AdditionOrder(*model, mix);
    state.ResumeTiming();
    std::unique_ptr<mgr_MeshabilityGraph> const graph = ChooseTechniques(order);
    propagations = graph->PropagationCount();
    edges = graph->NumEdges();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["propagations/cell"] = double(propagations) / n;
  state.counters["edges"] = double(edges);
}

void BM_Rebuild(benchmark::State& state, Mix mix) {
  // The graph again on cells whose meshability is known: the graph's own cost.
  int const n = int(state.range(0));
  auto model = MakeModel(mix, n);
  std::vector<gml_CellGI const*> const order = AdditionOrder(*model, mix);
  {
    mgr_MeshabilityGraph first(mgr_MeshabilityGraph::System, 2 * n);
    for (gml_CellGI const* cell : order) first.AddNode(cell);
  }
  long propagations = 0;
  for (auto _ : state) {
    propagations = ChooseTechniques(order)->PropagationCount();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["propagations/cell"] = double(propagations) / n;
}

void BM_BuildActivateAndSweep(benchmark::State& state, Mix mix) {
  // The choice as above, then the swept cells meshed one after the other
  // by their active regions, as a meshing run does: each mesh is kept (the
  // region refers to it and its neighbours look at it) and the cell marked
  // meshed in the graph.
  int const n = int(state.range(0));
  double elements = 0.0;
  int swept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = MakeModel(mix, n);
    std::vector<gml_CellGI const*> const order = AdditionOrder(*model, mix);
    std::vector<std::unique_ptr<msh_Mesh>> meshes;
    meshes.reserve(std::size_t(n));
    state.ResumeTiming();
    std::unique_ptr<mgr_MeshabilityGraph> const graph = ChooseTechniques(order);
    elements = 0.0;
    for (int i = 1; i <= n; ++i) {
      gml_CellGI const* cell = model->GetCell(i);
      mms_MRBasicSweep2D* region = mgr_SweptRegion(mms_GetMeshRegion(cell));
      if (!region) continue;
      std::string const failed = mms_RunSweepSteps(*region);
      if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
      }
      meshes.emplace_back(region->GenerateMesh());
      if (!meshes.back()) {
        state.SkipWithError("no swept mesh");
        return;
      }
      elements += meshes.back()->NumElements();
      graph->SetIsMeshed(&cell, 1, true);
    }
    swept = int(meshes.size());
    state.PauseTiming();
    model.reset();
    meshes.clear();
    state.ResumeTiming();
  }
  if (swept == 0) {
    state.SkipWithError("no swept cell");
    return;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["swept cells"] = swept;
  state.counters["elements/swept cell"] = elements / swept;
  state.counters["s/cell"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK_CAPTURE(BM_BuildAndActivate, mapped, Mapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, free_and_mapped, FreeAndMapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, swept, Swept)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, blocks_around_sweeps, BlocksAroundSweeps)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, mapped, Mapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, free_and_mapped, FreeAndMapped)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, swept, Swept)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rebuild, blocks_around_sweeps, BlocksAroundSweeps)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildActivateAndSweep, swept, Swept)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildAndActivate, revolved, Revolved)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildActivateAndSweep, revolved, Revolved)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildActivateAndSweep, blocks_around_sweeps, BlocksAroundSweeps)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
