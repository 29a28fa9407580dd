// The parts repository with 1,000 and 10,000 parts: inserting, renaming,
// and looking parts up by name and names up by identifier. Each reports
// operations per second; the two sizes side by side show that lookups stay
// logarithmic (a linear scan would drop the rate tenfold). And the
// compression of a part's section assignments, which compares regions pairwise.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "omu_History.h"
#include "ptoK_PartRepository.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"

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
    auto* set = new rgnF_GeomSet(&list, name, rgnC_GEOMETRY, 0);
    rgnF_GeomEntry e;
    e.kind = gml_FaceKind;
    e.index = model->FindAt(gml_FaceKind, gsl_Point(2.0 * i + 0.5, 0.5, 1.0))->GetGCIndex();
    set->AddEntity(ftr_OWNER_ID, e);
    list.RegenerateFeatureAndAppend(set);
    assignments.Append(new ptoC_SectionAssignment(rgnC_Region(name, "Part", 0, rgnC_GEOMETRY, false), "Steel", 1.0));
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
