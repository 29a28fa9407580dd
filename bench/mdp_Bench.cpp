// Seed-propagation programs of quad-grid topologies (N x N mapped faces):
// build time and solve time against rows and nonzeros, the project's solve
// (the reduced program) beside lp_solve alone on the program as formulated.
#include <benchmark/benchmark.h>

#include <memory>

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Pln.hxx>

#include "dns_Density.h"
#include "gml_GeometricModel.h"
#include "mdp_GeomTopology.h"
#include "mdp_IntPro.h"
#include "mdp_TableTopology.h"
#include "mms_FaceTests.h"
#include "mms_MRTopRect.h"
#include "tst_SeedGrid.h"

namespace {

// An N x N grid of mapped quadrilaterals with an exact seed on about one
// edge in a hundred.
struct mdpGrid : tst_SeedGrid {
  explicit mdpGrid(int n) : tst_SeedGrid(n, 97) {}
};

void Counters(benchmark::State& state, mdp_LpProblem const& lp) {
  state.counters["rows"] = lp.Rows();
  state.counters["columns"] = lp.Columns();
  state.counters["nonzeros"] = double(lp.NonZeros());
}

void BM_SeedProgramBuild(benchmark::State& state) {
  mdpGrid grid(int(state.range(0)));
  long nonzeros = 0;
  for (auto _ : state) {
    mdp_LpProblem lp = grid.ip.BuildProblem();
    grid.ip.SetVariableBounds(lp, 0);
    nonzeros = lp.NonZeros();
    state.PauseTiming();
    Counters(state, lp);
    lp.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * nonzeros);
}
BENCHMARK(BM_SeedProgramBuild)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// The whole solve of the grid's program (linear rounds, integer rounds,
// write-back): the project's reduced program, and every round handed whole
// to lp_solve as formulated. Objective and round counts are counters, so
// the two can be read side by side.
void SolveGrid(benchmark::State& state, bool reduce) {
  long nonzeros = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<mdpGrid>(int(state.range(0)));
    {
      mdp_LpProblem lp = grid->ip.BuildProblem();
      nonzeros = lp.NonZeros();
      Counters(state, lp);
    }
    grid->ip.SetReduceProgram(reduce);
    state.ResumeTiming();
    grid->ip.SolveAndReport();
    state.PauseTiming();
    state.counters["solved"] = grid->ip.IsSolved() ? 1 : 0;
    state.counters["objective"] = grid->ip.LastObjective();
    state.counters["lp_rounds"] = grid->ip.LinearSolves();
    state.counters["ip_rounds"] = grid->ip.IntegerSolves();
    grid.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * nonzeros);
}

void BM_SeedSolveProject(benchmark::State& state) { SolveGrid(state, true); }
BENCHMARK(BM_SeedSolveProject)->Arg(10)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SeedSolveLpSolveAlone(benchmark::State& state) { SolveGrid(state, false); }
BENCHMARK(BM_SeedSolveLpSolveAlone)->Arg(10)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// One integer solve of the program at the widest bounds (those of the last
// integer attempt): lp_solve alone against the reduced program.
void FinalSolve(benchmark::State& state, bool reduce) {
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<mdpGrid>(int(state.range(0)));
    mdp_LpProblem lp = grid->ip.BuildProblem();
    grid->ip.SetVariableBounds(lp, 1000);
    lp.SetReduced(reduce);
    Counters(state, lp);
    state.ResumeTiming();
    int code = lp.Solve();
    state.PauseTiming();
    state.counters["code"] = code;
    state.counters["objective"] = lp.Objective();
    lp.Reset();
    grid.reset();
    state.ResumeTiming();
  }
}

void BM_SeedFinalSolveProject(benchmark::State& state) { FinalSolve(state, true); }
BENCHMARK(BM_SeedFinalSolveProject)->Arg(10)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SeedFinalSolveLpSolveAlone(benchmark::State& state) { FinalSolve(state, false); }
BENCHMARK(BM_SeedFinalSolveLpSolveAlone)->Arg(10)->Arg(30)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seed propagation on a part: a square sheet cut into N x N faces, each with
// a structured region, seeded on two edges. Timed: the part's topology,
// the problem of its faces (opposite sides equal, every edge a target), the
// solve and the write-back onto the part's edges.
void BM_SeedPropagationOnAPart(benchmark::State& state) {
  int n = int(state.range(0));
  TopTools_ListOfShape args, tools;
  args.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, n, 0, n).Shape());
  for (int i = 1; i < n; ++i) {
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i, 0, 0), gp_Dir(1, 0, 0)), -2.0 * n, 2.0 * n, -2.0 * n, 2.0 * n).Shape());
    tools.Append(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, i, 0), gp_Dir(0, 1, 0)), -2.0 * n, 2.0 * n, -2.0 * n, 2.0 * n).Shape());
  }
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.Build();
  gml_GeometricModel model(split.Shape());
  for (int f = 1; f <= model.NumberOfFaces(); ++f) {
    double aspect = 0, ratio = 0;
    if (mms_MRTopRect* r = mms_AttachToOwner(mms_MakeTopRectForFace(model.GetFace(f), aspect, ratio))) {
      r->SetActive(true);
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int e = 1; e <= model.NumberOfEdges(); ++e) model.GetEdge(e)->RemoveAttrib(dns_GetDensity(model.GetEdge(e)));
    dns_SetDensity(model.GetEdge(1))->SetNumElements(3);
    dns_SetDensity(model.GetEdge(2))->SetNumElements(5);
    state.ResumeTiming();
    mdp_GeomModel topology(model);
    mdp_IntPro ip(false);
    ip.SetModel(&topology);
    ip.CollectComponents(topology.AllCells(), topology.AllFaces());
    ip.PropagateFirstDensities();
    ip.CreateArrays(topology.CoedgeRange());
    for (mdp_Face const* f : ip.Faces()) {
      mdp_FaceRegion const* r = mdp_IntPro::GetStructuredRegion(f, false);
      if (!r || r->NumSides() != 4) continue;
      std::vector<mdp_CoedgeList> sides = r->Sides();
      for (mdp_CoedgeList const& side : sides) ip.EDs().AddAll(side, ip.GlobalVars());
      for (std::size_t k = 0; k < 2; ++k) {
        auto record = std::make_unique<mdp_EDCons>(sides[k], sides[k + 2], false);
        ip.EDCons().Add(record, true);
      }
    }
    ip.AddEdgeTargets();
    ip.SolveAndReport();
    benchmark::DoNotOptimize(ip.IsSolved());
  }
  state.counters["faces"] = model.NumberOfFaces();
  state.counters["edges"] = model.NumberOfEdges();
  state.SetItemsProcessed(state.iterations() * model.NumberOfEdges());
}
BENCHMARK(BM_SeedPropagationOnAPart)->Arg(10)->Arg(30)->Arg(60)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
