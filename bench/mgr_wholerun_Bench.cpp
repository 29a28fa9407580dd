// Whole meshing runs through the public GenerateMesh, the road every
// meshing request takes: a unit cube part of free tetrahedra at element
// sizes 1/12, 1/25 and 1/50 (0.02), and a 4 x 4 x 4 block of structured
// hexahedral cells seeded with 6, 12 and 25 elements an edge (14 k, 110 k
// and 1 M bricks), its first run beside the steady state, on one thread
// and on eight (threads: the cells are meshed on that many), and one cell of
// as many bricks; the same block of free tetrahedral cells at 3, 6 and 10
// elements an edge. The blocks' times are wall-clock times, their
// processor times those of the whole process (all its threads, not the
// volume meshers' worker processes).
//
// Reported: elements per second of the whole run (elements/s) and the
// shares of its processor time spent resolving seeds (seeds), meshing the
// regions (regions) and merging (merge); the rest is technique application,
// seeds from the mesh and the clean-up. The shares come from a profiling
// timer that samples which of the generator's milestones was the last one
// posted: "Resolving seed constraints...", the counted region milestones,
// the merge milestone.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <array>
#include <atomic>
#include <csignal>
#include <memory>
#include <vector>

#include "CAE_Trevlin.h"
#include "bnc_FreshPart.h"
#include "cmdC_WIP.h"
#include "mgr_GeneratorFixtures.h"
#include "mgr_MeshGeneratorSteps.h"
#include "ptoK_utils.h"
#include "utl_Threads.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  utl_SetThreads(1);
  cmdC_GetWIP()->GetWipReporter()->SetEcho(false);
}

// Profiling samples by the number of work-in-progress records posted when
// the sample was taken.
constexpr std::size_t kSlots = 1 << 16;
std::array<std::atomic<long>, kSlots> samples;

void Sample(int) {
  std::size_t const n = cmdC_GetWIP()->Records().size();
  samples[n < kSlots ? n : kSlots - 1].fetch_add(1, std::memory_order_relaxed);
}

// Samples every millisecond of processor time while it lives.
class Profile {
public:
  Profile() {
    for (auto& s : samples) s.store(0);
    std::signal(SIGPROF, Sample);
    itimerval t{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_PROF, &t, nullptr);
  }
  ~Profile() {
    itimerval t{};
    setitimer(ITIMER_PROF, &t, nullptr);
    std::signal(SIGPROF, SIG_DFL);
  }
};

struct Shares {
  double seeds = 0, regions = 0, merge = 0, all = 0;
};

// The samples of one run by the phase of the last milestone before them.
void AddShares(Shares& shares) {
  std::vector<wip_Record> const& records = cmdC_GetWIP()->Records();
  cow_String const merging(mgr_MeshLabel("msh_MergeProgress"));
  cow_String const meshing(mgr_MeshLabel("msh_RgnMeshProgress"));
  enum Phase { Other, Seeds, Regions, Merge } phase = Other;
  for (std::size_t n = 0; n < kSlots; ++n) {
    if (n > 0 && n <= records.size()) {
      wip_Record const& r = records[n - 1];
      if (r.kind == wip_Record::MILESTONE) {
        if (r.text == cow_String("Resolving seed constraints..."))
          phase = Seeds;
        else if (r.count > 0 && r.text == meshing)
          phase = Regions;
        else if (r.text == merging)
          phase = Merge;
        else if (r.text.IsEmpty() && phase == Seeds)
          phase = Other;
      }
    }
    double const k = double(samples[n].load());
    shares.all += k;
    if (phase == Seeds) shares.seeds += k;
    if (phase == Regions) shares.regions += k;
    if (phase == Merge) shares.merge += k;
  }
}

// One run of the part's whole meshing, its mesh dropped: the steady state
// of the runs that follow.
void WarmUp(bnc_FreshPart& part) {
  cmdC_GetWIP()->ClearRecords();
  mgr_MeshGenerator generator(part.handle);
  std::unique_ptr<msh_Mesh> mesh = generator.GenerateMesh(mgr_GenerateOptions::SystemOrder());
}

void Run(benchmark::State& state, bnc_FreshPart& part, bool steady = false) {
  int64_t elements = 0;
  Shares shares;
  if (steady) WarmUp(part);
  for (auto _ : state) {
    cmdC_GetWIP()->ClearRecords();
    std::unique_ptr<msh_Mesh> mesh;
    {
      Profile profile;
      mgr_MeshGenerator generator(part.handle);
      mesh = generator.GenerateMesh(mgr_GenerateOptions::SystemOrder());
    }
    if (!mesh) {
      state.SkipWithError("no mesh");
      break;
    }
    // Counting and dropping the mesh are the reader's, not the run's.
    state.PauseTiming();
    elements += mesh->NumElements();
    AddShares(shares);
    state.counters["C3D4"] = mgr_CountElements(*mesh, "C3D4");
    state.counters["C3D8R"] = mgr_CountElements(*mesh, "C3D8R");
    mesh.reset();
    state.ResumeTiming();
  }
  double const runs = double(state.iterations());
  state.counters["elements"] = double(elements) / runs;
  state.counters["elements/s"] = benchmark::Counter(double(elements), benchmark::Counter::kIsRate);
  double const all = shares.all > 0 ? shares.all : 1.0;
  state.counters["seeds"] = shares.seeds / all;
  state.counters["regions"] = shares.regions / all;
  state.counters["merge"] = shares.merge / all;
}

void TetCube(benchmark::State& state) {
  Up();
  bnc_FreshPart part("Block", std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape()));
  double const size = 1.0 / double(state.range(0));
  for (int i = 1; i <= part.model->NumberOfEdges(); ++i) dns_SetDensity(part.model->GetEdge(i))->SetElementSize(size);
  mgr_UseTet(part.model->GetCell(1));
  Run(state, part);
}
BENCHMARK(TetCube)->ArgName("per_unit")->Arg(12)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

// The block's first run (cold), and runs after one more (steady), its
// cells structured bricks or free tetrahedra, meshed on `threads` threads.
void Block(benchmark::State& state, bool steady, bool tets) {
  Up();
  utl_SetThreads(int(state.range(1)));
  bnc_FreshPart part("Block", std::shared_ptr<gml_GeometricModel const>(mgr_BoxBlock(4, 4, 4)));
  mgr_SeedAll(*part.model, int(state.range(0)));
  for (int i = 1; i <= part.model->NumberOfCells(); ++i)
    tets ? mgr_UseTet(part.model->GetCell(i)) : mgr_UseHex(part.model->GetCell(i));
  Run(state, part, steady);
  utl_SetThreads(1);
}
void HexBlock(benchmark::State& state) { Block(state, false, false); }
void HexBlockSteady(benchmark::State& state) { Block(state, true, false); }
void TetBlock(benchmark::State& state) { Block(state, false, true); }
void TetBlockSteady(benchmark::State& state) { Block(state, true, true); }
// One thread and eight side by side at each size, the machine's load alike.
template <int A, int B, int C>
void BlockRows(benchmark::internal::Benchmark* b) {
  b->ArgNames({"per_edge", "threads"});
  for (int perEdge : {A, B, C})
    for (int threads : {1, 8}) b->Args({perEdge, threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(HexBlock)->Apply(BlockRows<6, 12, 25>)->Iterations(1);
BENCHMARK(HexBlockSteady)->Apply(BlockRows<6, 12, 25>)->Iterations(3);
BENCHMARK(TetBlock)->Apply(BlockRows<3, 6, 10>)->Iterations(1);
BENCHMARK(TetBlockSteady)->Apply(BlockRows<3, 6, 10>)->Iterations(2);

// The anchor of the block: one cell of as many bricks (24, 48 and 100 an
// edge: 14 k, 110 k and 1 M), steady.
void HexCellSteady(benchmark::State& state) {
  Up();
  bnc_FreshPart part("Block", std::make_shared<gml_GeometricModel>(BRepPrimAPI_MakeBox(4.0, 4.0, 4.0).Shape()));
  mgr_SeedAll(*part.model, int(state.range(0)));
  mgr_UseHex(part.model->GetCell(1));
  Run(state, part, true);
}
BENCHMARK(HexCellSteady)->ArgName("per_edge")->Arg(24)->Arg(48)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
