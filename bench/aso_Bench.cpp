// Regenerating the root assembly: n instances of a part with 10,000 faces,
// all dependent (10, 100 and 1,000 instances) and all independent (10, 30
// and 100). Each reports instances per second and the memory the instances
// hold (resident megabytes taken by building the assembly), and the number
// of distinct geometric models the instances show: dependent instances
// share their part's model (1), independent ones copy it (n). Instances per
// second stay flat across the sizes when a regeneration costs what each
// instance copies.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <set>

#include "CAE_Trevlin.h"
#include "asoF_Utils.h"
#include "bnc_Sheet.h"
#include "bas_Mdb.h"
#include "cmdC_WIP.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "omu_History.h"
#include "ptoK_utils.h"

namespace {
std::shared_ptr<gml_GeometricModel const> Sheet() { return bnc_Sheet(); }

// Shows the sheet as the part's geometry.
class SheetFeature : public ftr_Feature {
public:
  explicit SheetFeature(ftr_FeatureList* list) : ftr_Feature(list) {}
  ftr_Feature* Copy() const override { return new SheetFeature(*this); }
  bool IsOk() const override { return true; }
  bool Regenerate(ftr_FeatureList& list) override {
    brp_SetGM(list.EvaluatedRep(), ftr_OWNER_ID, Sheet());
    return true;
  }
};

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// "Model-1" with the sheet part and n instances of it.
bas_Mdb Build(int n, bool dependent) {
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Sheet", ptoK_Part(ftr_Theory(), "Sheet"));
  ptoK_Part& part = repo.Get("Sheet");
  part.GetFeatureList().RegenerateFeatureAndAppend(new SheetFeature(&part.GetFeatureList()));
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (int i = 0; i < n; ++i)
    asoF_Utils::CreateInstance(list, cow_String("Sheet-") << cow_String(i + 1), "Model-1", repo.ConstGet("Sheet"), repo,
                               gsl_Matrix::Translation(gsl_Vector(0, 0, i)), dependent, true, false);
  omu_ChangeHistory::Instance().Clear();
  return mdb;
}

void BM_RegenerateAssembly(benchmark::State& state) {
  Up();
  int n = int(state.range(0));
  bool dependent = state.range(1) != 0;
  Sheet();
  double before = ResidentMB();
  bas_Mdb mdb = Build(n, dependent);
  double held = ResidentMB() - before;
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (auto _ : state) benchmark::DoNotOptimize(list.Regenerate());
  std::set<gml_GeometricModel const*> models;
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(list, false))
    models.insert(brp_ConstGetGM(list.ConstEvaluatedRep(), id));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["models"] = double(models.size());
  state.counters["MB"] = held;
  state.SetLabel(dependent ? "dependent" : "independent");
  cmdC_GetWIP()->ClearRecords();
}
}  // namespace

BENCHMARK(BM_RegenerateAssembly)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({30, 0})
    ->Args({100, 0})
    ->Unit(benchmark::kMillisecond);
