// The parts repository with 1,000 and 10,000 parts: inserting, renaming,
// and looking parts up by name and names up by identifier. Each reports
// operations per second; the two sizes side by side show that lookups stay
// logarithmic (a linear scan would drop the rate tenfold). And the
// compression of a part's section assignments, which compares regions pairwise.
// And unlocking an older part whose analytic rigid surface holds an old
// sketch of 1,000 to 10,000 lines and arcs: the sketch is converted to a
// constrained one and its orientation checked (items per second; the
// identifier tables keep it near-linear).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "bas_NewModel.h"
#include "ftr_EvaluatedModels.h"
#include "prtF_AnalyticRigidSurf.h"
#include "ptoK_SketchConverter.h"
#include "gml_GeometricModel.h"
#include "omu_History.h"
#include "ptoK_PartRepository.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "ske_Sketch.h"

namespace {

ptoK_Part const& Prototype() {
  static ptoK_Part const* part = new ptoK_Part(ftr_Theory(), "Part");
  return *part;
}

std::vector<cow_String> Names(int n, char const* stem) {
  std::vector<cow_String> names;
  names.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) names.push_back(cow_String(stem) << cow_String(i));
  return names;
}

ptoK_PartRepository Filled(std::vector<cow_String> const& names) {
  ptoK_PartRepository repo;
  for (cow_String const& name : names) repo.Insert(name, Prototype());
  omu_ChangeHistory::Instance().Clear();
  return repo;
}

// An old sketch of n curves: a zig-zag chain of lines and quarter arcs,
// every fourth line dimensioned.
std::unique_ptr<ske_Sketch> OldChain(int n) {
  auto s = std::make_unique<ske_Sketch>();
  gsl_Point at(0, 0, 0);
  for (int i = 0; i < n; ++i) {
    if (i % 2 == 0) {
      gsl_Point next(at.x() + 2, at.y(), 0);
      unsigned line = s->CreateLine(at, next);
      if (i % 8 == 0) {
        skm_Geom const* g = s->GetGeom(line);
        s->CreateDimObl(g->Vertex(0), g->Vertex(1), gsl_Point(at.x() + 1, at.y() - 1, 0));
      }
      at = next;
    } else {
      gsl_Point centre(at.x(), at.y() + 1, 0), end(at.x() + 1, at.y() + 1, 0);
      s->CreateArcCSE(centre, at, end, gsl_Vector(1, 0, 0));
      at = end;
    }
  }
  return s;
}

void BM_UnLockConvertsAnOldSketch(benchmark::State& state) {
  int n = int(state.range(0));
  std::unique_ptr<ske_Sketch> old = OldChain(n);
  bas_NewModel model("Model-1");
  ftr_Theory planar;
  planar.space = ftr_Theory::TWO_D_PLANAR;
  ptoK_Part part(planar, "Old");
  ftr_FeatureList& list = part.GetFeatureList();
  if (!list.RegenerateFeatureAndAppend(
          std::make_unique<prtF_AnalyticRigidSurf>(ftr_OWNER_ID, &list, *old, bdo_TWO_D_PLANAR))) {
    state.SkipWithError("the surface was not made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ptoK_Part copy = part;
    copy.Lock();
    state.ResumeTiming();
    atr_String message;
    benchmark::DoNotOptimize(copy.UnLock(model, "Model-1", message));
    state.PauseTiming();
    if (ptoK_SketchConverter::HasOldSketches(&copy)) state.SkipWithError("the sketch was not converted");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnLockConvertsAnOldSketch)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_InsertParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  for (auto _ : state) {
    ptoK_PartRepository repo;
    for (cow_String const& name : names) repo.Insert(name, Prototype());
    benchmark::DoNotOptimize(repo.Size());
    omu_ChangeHistory::Instance().Clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenameParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  std::vector<cow_String> renamed = Names(int(state.range(0)), "Renamed-");
  ptoK_PartRepository repo = Filled(names);
  bool forward = true;
  for (auto _ : state) {
    std::vector<cow_String> const& from = forward ? names : renamed;
    std::vector<cow_String> const& to = forward ? renamed : names;
    for (std::size_t i = 0; i < from.size(); ++i) repo.Rename(from[i], to[i]);
    forward = !forward;
    omu_ChangeHistory::Instance().Clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LookUpParts(benchmark::State& state) {
  std::vector<cow_String> names = Names(int(state.range(0)), "Part-");
  ptoK_PartRepository repo = Filled(names);
  for (auto _ : state) {
    for (cow_String const& name : names) {
      unsigned id = repo.GetID(name);
      benchmark::DoNotOptimize(&repo.ConstGet(name));
      benchmark::DoNotOptimize(repo.GetKey(id).Length());
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}


// Compression of n section assignments on n disjoint one-face sets of a
// part (n boxes side by side): every pair of regions is compared once, the
// worst case, as no assignment hides another.
void BM_CompressDisjointAssignments(benchmark::State& state) {
  int n = int(state.range(0));
  BRep_Builder b;
  TopoDS_Compound boxes;
  b.MakeCompound(boxes);
  for (int i = 0; i < n; ++i) b.Add(boxes, BRepPrimAPI_MakeBox(gp_Pnt(2.0 * i, 0, 0), 1, 1, 1).Shape());
  ptoK_Part part(ftr_Theory(), "Part");
  ftr_FeatureList& list = part.GetFeatureList();
  auto model = std::make_shared<gml_GeometricModel const>(boxes);
  brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, model);
  ptoC_PartAttributeList assignments;
  for (int i = 0; i < n; ++i) {
    cow_String name = cow_String("Face-") << cow_String(i);
    auto set = std::make_unique<rgnF_GeomSet>(&list, name, rgnC_GEOMETRY, 0);
    rgnF_GeomEntry e;
    e.kind = gml_FaceKind;
    e.index = model->FindAt(gml_FaceKind, gsl_Point(2.0 * i + 0.5, 0.5, 1.0))->GetGCIndex();
    set->AddEntity(ftr_OWNER_ID, e);
    list.RegenerateFeatureAndAppend(std::move(set));
    assignments.Append(
        std::make_unique<ptoC_SectionAssignment>(rgnC_Region(name, "Part", 0, rgnC_GEOMETRY, false), "Steel", 1.0));
  }
  for (auto _ : state) {
    ptoC_PartAttributeList list = assignments;
    ptoK_CompressAttributeList(list, "Model-1", part);
    benchmark::DoNotOptimize(list.Length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
}  // namespace

BENCHMARK(BM_InsertParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenameParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpParts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressDisjointAssignments)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
