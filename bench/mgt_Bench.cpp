// The mesh-part handles of an assembly of 1,000, 3,000 and 10,000 instances
// of an orphan-mesh part: building the array of its active instances and
// asking it (HasMesh, HasNativeMesh, IsMember of every id, mgt_POHasMesh),
// in instances per second.
//
// The whole-mesh backup of an orphan mesh of 10^5, 3 x 10^5 and 10^6
// hexahedra with an element set of all its elements, after an edit that
// added 1,000 hexahedra: the backup's construction (a copy of the mesh and
// of the set), then undo and redo (the set put back, the newest nodes and
// elements found by label), in elements per second. Both stay flat across the sizes when
// the work is linear.
#include <benchmark/benchmark.h>

#include <memory>

#include "CAE_Trevlin.h"
#include "asoF_Utils.h"
#include "bas_Mdb.h"
#include "ftr_CmdClient.h"
#include "ftr_EvaluatedModels.h"
#include "mes_EvaluatedMesh.h"
#include "mgt_MeshBackup.h"
#include "mgt_MeshPartArray.h"
#include "mgt_Utils.h"
#include "omu_History.h"
#include "ptoK_utils.h"
#include "rgnF_Set.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

namespace {

void Up() {
  static int count = 0;
  if (count == 0) CAE_Trevlin_initialize(count);
  ftr_Toolset::TheToolset().GetCmdClient().SetModelName("Model-1");
}

// "Model-1" with an orphan-mesh part of nx x ny x nz hexahedra and n
// dependent instances of it.
bas_Mdb Build(int n, int nx, int ny, int nz) {
  bas_Basis::Reset();
  bas_Mdb mdb = bas_Basis::Fetch();
  ptoK_PartRepository& repo = ptoK_GetPartRepos(mdb, "Model-1");
  repo.Insert("Mesh", ptoK_Part(ftr_Theory(), "Mesh", ftr_ORPHAN_MESH_PART_KIND));
  ptoK_Part& part = repo.Get("Mesh");
  std::shared_ptr<gme_Mesh const> mesh(tst_HexBlock(nx, ny, nz));
  part.GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_MeshFeature>(&part.GetFeatureList(), mesh));
  bas_WorkingScope working(mdb);
  ftr_FeatureList& list = mdb.GetModel("Model-1")->GetRootAssembly().GetFeatureList();
  for (int i = 0; i < n; ++i)
    asoF_Utils::CreateInstance(list, cow_String("Mesh-") << cow_String(i + 1), "Model-1", repo.ConstGet("Mesh"), repo,
                               gsl_Matrix(), true, true, false);
  omu_ChangeHistory::Instance().Clear();
  return mdb;
}

void BM_MeshPartArrayOfAssembly(benchmark::State& state) {
  Up();
  int const n = int(state.range(0));
  bas_Mdb mdb = Build(n, 1, 1, 1);
  ftr_PrimaryObject const* assembly = &mdb.GetModel("Model-1")->GetRootAssembly();
  for (auto _ : state) {
    mgt_MeshPartArray parts(assembly, true);
    bool mesh = parts.HasMesh() && !parts.HasNativeMesh() && mgt_POHasMesh(assembly);
    int members = 0;
    for (int i = 0; i < parts.Count(); ++i) members += parts.IsMember(parts.ConstGet(i).GetID()) ? 1 : 0;
    benchmark::DoNotOptimize(mesh);
    benchmark::DoNotOptimize(members);
    if (members != n || !mesh) state.SkipWithError("wrong answer");
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["instances"] = n;
}
BENCHMARK(BM_MeshPartArrayOfAssembly)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MeshBackupUndoRedo(benchmark::State& state) {
  Up();
  int const nx = int(state.range(0));
  bas_Mdb mdb = Build(0, nx, 100, 10);
  ftr_FeatureList& list = ptoK_GetPartRepos(mdb, "Model-1").Get("Mesh").GetFeatureList();
  int const elements = ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->NumElements();
  // An element set of every element, saved and put back by each undo.
  auto set = std::make_unique<rgnF_MeshSet>(&list, "All", rgnC_ELEMENTS);
  for (int e = 0; e < elements; ++e) set->AddRecord(rgnF_MeshRecord{1003, ftr_OWNER_ID, e, 116});
  list.RegenerateFeatureAndAppend(std::move(set));
  // The edit added nodes and elements: the undo and the redo mark the newest
  // of them by label.
  std::shared_ptr<gme_Mesh> edited(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->Copy());
  edited->AppendMesh(*tst_HexBlock(10, 10, 10, -10, 0, 0));
  edited->UpdateMeshTimeStamp(gme_Mesh::NodesAdded, 1);
  edited->UpdateMeshTimeStamp(gme_Mesh::ElementsAdded, 1);
  auto original = std::make_shared<ftr_GmeMeshData>(
      std::shared_ptr<gme_Mesh const>(ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->Copy()));
  // The edit's road: the backup made before, handed over with the mesh to
  // the undo history, which undoes and redoes it within the part's scope.
  gme_MeshUndoStack& history = *omi_Singleton<gme_MeshUndoStack>::Instance();
  cow_List<int> const scope({ftr_OWNER_ID});
  for (auto _ : state) {
    list.SetMesh(ftr_OWNER_ID, original);
    gme_MeshUndoWrapper undo;
    undo.Set(std::make_unique<mgt_MeshBackup>(&list, ftr_OWNER_ID, "Edit", true));
    mes_SetMesh(list, ftr_OWNER_ID, edited, undo);
    bool ok = history.Undo(list, scope) && history.Redo(list, scope);
    if (!ok || ftr_ConstGetGmeMesh(list, ftr_OWNER_ID)->NewestElemIndices().size() != 1000)
      state.SkipWithError("not undone and redone");
    history.Reset();
  }
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["elements"] = elements;
}
BENCHMARK(BM_MeshBackupUndoRedo)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
