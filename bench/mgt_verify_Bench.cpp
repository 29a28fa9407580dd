// Mesh verification of an orphan-mesh part through mgt_MeshVerifyTool, as
// the verify-mesh procedure drives it (SetPart, then Compute of one
// criterion or the analysis checks), in elements per second:
//   every quality criterion and the analysis checks on structured hex and
//   tet meshes of about 10^5, 3 x 10^5 and 10^6 elements;
//   the stable time increment of the 10^6-element hex mesh with 1 section
//   assignment and with 1,000 (each on a slab of 1,000 elements).
// Each criterion is one sweep: the rate stays flat across the sizes, and
// the 1,000-assignment run stays within a small factor of the 1-assignment
// run.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "bas_Mdb.h"
#include "ftr_CmdClient.h"
#include "kmaC_Material.h"
#include "kseC_Section.h"
#include "mdl_MapString2ObjCow.h"
#include "mgt_MeshVerifyTool.h"
#include "ptoC_PartAttribute.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// "Model-1" with the orphan-mesh part "Mesh", a steel section and, with
// `assignments` > 0, that many element sets of equal slabs each assigned
// the section.
bas_Mdb Build(std::shared_ptr<gme_Mesh const> mesh, int assignments) {
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Mesh", ptoK_Part(ftr_Theory(), "Mesh", ftr_ORPHAN_MESH_PART_KIND));
  ptoK_Part& part = repo.Get("Mesh");
  ptoK_SetMesh(part, std::const_pointer_cast<gme_Mesh>(mesh));
  ftr_FeatureList& list = part.GetFeatureList();
  int const n = mesh->NumElements();
  for (int a = 0; a < assignments; ++a) {
    cow_String name = cow_String("Slab-") << cow_String(a + 1);
    auto set = std::make_unique<rgnF_MeshSet>(&list, name, rgnC_ELEMENTS);
    for (int e = int(long(n) * a / assignments); e < int(long(n) * (a + 1) / assignments); ++e)
      set->AddRecord(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
    list.RegenerateFeatureAndAppend(std::move(set));
    part.GetSectionAssignments().Append(
        std::make_unique<ptoC_SectionAssignment>(rgnC_Region(name, "Mesh", 0, rgnC_ELEMENTS, false), "Steel"));
  }
  bas_NewModel* model = mdb.GetModel("Model-1");
  auto sections = std::make_unique<mdl_MapString2ObjCow<kseC_Section>>();
  sections->Set("Steel", std::make_unique<kseC_SolidSection>("Steel"));
  model->SetExtension(bas_NewModel::sectionCmd(), std::move(sections));
  auto materials = std::make_unique<mdl_MapString2ObjCow<kmaC_Material>>();
  auto steel = std::make_unique<kmaC_Material>();
  steel->density = kmaC_Material::Make(0, {7.8e-9});
  steel->elastic = kmaC_Material::Make(0, {210000.0, 0.3});
  materials->Set("Steel", std::move(steel));
  model->SetExtension(bas_NewModel::materialCmd(), std::move(materials));
  bas_Basis::Replace(mdb);
  return bas_Basis::Fetch();
}

std::shared_ptr<gme_Mesh const> Hexes(int size) {
  switch (size) {
    case 0: return std::shared_ptr<gme_Mesh const>(tst_HexBlock(100, 100, 10));
    case 1: return std::shared_ptr<gme_Mesh const>(tst_HexBlock(100, 100, 30));
    default: return std::shared_ptr<gme_Mesh const>(tst_HexBlock(100, 100, 100));
  }
}

std::shared_ptr<gme_Mesh const> Tets(int size) {
  switch (size) {
    case 0: return std::shared_ptr<gme_Mesh const>(tst_TetBlock(26, 26, 25));
    case 1: return std::shared_ptr<gme_Mesh const>(tst_TetBlock(37, 37, 37));
    default: return std::shared_ptr<gme_Mesh const>(tst_TetBlock(55, 55, 55));
  }
}

// Arguments: mesh kind (0 hex, 1 tet), size (0, 1, 2), criterion (0-7; 5
// the analysis checks).
void BM_VerifyCriterion(benchmark::State& state) {
  Up();
  std::shared_ptr<gme_Mesh const> mesh = state.range(0) == 0 ? Hexes(int(state.range(1))) : Tets(int(state.range(1)));
  auto const criterion = gme_MQMType(state.range(2));
  bas_Mdb mdb = Build(mesh, 0);
  ftr_PrimaryObject const& part = *mdb.GetModel("Model-1")->ConstGetPart("Mesh");
  unsigned const n = unsigned(mesh->NumElements());
  for (auto _ : state) {
    mgt_MeshVerifyTool tool(part, false);
    tool.SetPart(mgt_MeshPart(&part, 1000));
    unsigned got = criterion == gme_MQM_SolverChecks ? tool.ComputeSolverChecks(false, false) : tool.Compute(criterion);
    if (tool.NumElements(1000) != n || got == 0) state.SkipWithError("not every element was verified");
    benchmark::DoNotOptimize(got);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["elements"] = n;
}
// The shape factor is a tri and tet measure: the hex meshes skip it.
void CriterionArgs(benchmark::internal::Benchmark* b) {
  for (int criterion = 0; criterion <= 7; ++criterion)
    for (int size = 0; size <= 2; ++size)
      for (int tet = 0; tet <= 1; ++tet)
        if (tet == 1 || criterion != gme_MQM_ShapeFactor) b->Args({tet, size, criterion});
}
BENCHMARK(BM_VerifyCriterion)->Apply(CriterionArgs)->ArgNames({"tet", "size", "criterion"})->Unit(benchmark::kMillisecond);

// The stable time increment of the 10^6-element hex mesh with 1 or 1,000
// section assignments.
void BM_VerifyStableTime(benchmark::State& state) {
  Up();
  std::shared_ptr<gme_Mesh const> mesh = Hexes(2);
  int const assignments = int(state.range(0));
  bas_Mdb mdb = Build(mesh, assignments);
  bas_NewModel const* model = mdb.GetModel("Model-1");
  ftr_PrimaryObject const& part = *model->ConstGetPart("Mesh");
  unsigned const n = unsigned(mesh->NumElements());
  for (auto _ : state) {
    mgt_MeshVerifyTool tool(part, false);
    tool.SetModel(model, "Model-1");
    tool.SetPart(mgt_MeshPart(&part, 1000));
    unsigned got = tool.Compute(gme_MQM_TimeIncrement);
    if (got != n) state.SkipWithError("not every element got an increment");
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["elements"] = n;
  state.counters["assignments"] = assignments;
}
BENCHMARK(BM_VerifyStableTime)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
