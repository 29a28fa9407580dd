// The repair module's entry points and toolset: use counting (nothing made
// at start-up), what the toolset makes and in which order, the Fragment's
// command path, and the mesh-query-delete hook replaced and deleted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "brp_MeshQueryDelete.h"
#include "mmgK_ModeFactory.h"
#include "omi_Singleton.h"
#include "omu_Arguments.h"
#include "pyo_Module.h"
#include "repK_CellProcedures.h"
#include "repK_Module.h"
#include "repK_RepairProcedure.h"
#include "repK_ReplaceFacesProcedure.h"
#include "repK_SliverProcedure.h"
#include "repK_RepairFragment.h"
#include "repK_RepairToolset.h"

namespace {

TEST(rep_Module, StartUpOnlyCountsAndTheLastFinaliseDeletesTheToolset) {
  int count = 0;
  repK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(omi_Singleton<repK_RepairToolset>::Exists());
  repK_initialize(count);
  EXPECT_EQ(count, 1);
  repK_RepairToolset* toolset = repK_RepairToolset::Instance();
  ASSERT_NE(toolset, nullptr);
  EXPECT_EQ(repK_RepairToolset::Instance(), toolset);
  repK_finalize(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(omi_Singleton<repK_RepairToolset>::Peek(), toolset);
  repK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(omi_Singleton<repK_RepairToolset>::Exists());
  EXPECT_EQ(pyo_Module::Find("repair"), nullptr);
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("rep"));
}

// A hook that says when it is deleted.
class Hook : public brp_MeshQueryDelete {
public:
  explicit Hook(int& deleted) : deleted_(deleted) {}
  ~Hook() override { ++deleted_; }

private:
  int& deleted_;
};

TEST(rep_Module, TheToolsetHoldsItsPartsAndReplacesItsHook) {
  repK_RepairToolset* toolset = repK_RepairToolset::Instance();
  ASSERT_NE(toolset->Fragment(), nullptr);
  ASSERT_NE(toolset->PytModule(), nullptr);
  EXPECT_EQ(pyo_Module::Find("repair"), toolset->PytModule());
  EXPECT_EQ(toolset->PytModule()->ImportKind(), pyo_Module::ImportAll);
  EXPECT_EQ(toolset->PytModule()->Copy(), nullptr);
  EXPECT_TRUE(toolset->PytModule()->Constants().IsEmpty());
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("rep"));
  EXPECT_EQ(mmgK_GetModeFactories()->MakeProcedure("rep", "repK_RemoveFaces"), nullptr);
  // The default hook is the plain service.
  EXPECT_EQ(typeid(toolset->MeshQueryDelete()), typeid(brp_MeshQueryDelete));
  int first = 0, second = 0;
  toolset->RegisterMeshQueryDelete(std::make_unique<Hook>(first));
  EXPECT_EQ(first, 0);
  toolset->RegisterMeshQueryDelete(std::make_unique<Hook>(second));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  omi_Singleton<repK_RepairToolset>::Finalize();
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("rep"));
}

TEST(rep_Module, CommandsRunOnTheObjectsFeatures) {
  repK_RepairFragment fragment;
  omu_Arguments args;
  EXPECT_EQ(fragment.CommandPath("mdb.models['M'].parts['P']", "RemoveFaces", args).Std(),
            "mdb.models['M'].parts['P'].features");
  // A copy keeps the type and the methods, all seventeen in table order.
  std::unique_ptr<omu_Primitive> copy(fragment.Copy());
  ASSERT_NE(dynamic_cast<repK_RepairFragment*>(copy.get()), nullptr);
  std::vector<std::string> names;
  for (auto const* m = repK_RepairFragment::methods; m->name; ++m) names.push_back(m->name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "RemoveRedundantEntities", "RepairSmallEdges", "MergeEdges", "RemoveFaces",
                       "RemoveFacesAndStitch", "RemoveCells", "AddFaces", "AddCells", "Stitch", "RepairSliver",
                       "RepairSmallFaces", "RepairFaceNormals", "RepairInvalidEdges", "ConvertToPrecise",
                       "ConvertToAnalytical", "ReplaceFaces", "RemoveWireEdges"}));
}

// The factory makes each of the eighteen modes as its own class; the two
// wire-edge modes make one class, for a part and for the assembly.
TEST(rep_Module, TheFactoryMakesEveryModeByItsWholeName) {
  repK_RepairToolset::Instance();
  struct Row {
    char const* mode;
    std::type_info const& made;
  };
  Row const rows[] = {{"repK_RemoveEntitiesProc", typeid(repK_RemoveRedundantEntsProc)},
                      {"repK_RemoveCellsProc", typeid(repK_RemoveCellsProcedure)},
                      {"repK_ShellingProc", typeid(repK_ShellingProcedure)},
                      {"repK_AddFacesProc", typeid(repK_AddFacesProcedure)},
                      {"repK_AddCellsProc", typeid(repK_AddCellsProcedure)},
                      {"repK_StitchProcedure", typeid(repK_RepairProcedure)},
                      {"repK_FaceNormalsProcedure", typeid(repK_RepairProcedure)},
                      {"repK_InvalidEdgesProcedure", typeid(repK_InvalidEdgesProcedure)},
                      {"repK_ConvertToPreciseProcedure", typeid(repK_RepairProcedure)},
                      {"repK_ConvertToAnalyticalProcedure", typeid(repK_RepairProcedure)},
                      {"repK_RemoveSliverFacesProc", typeid(repK_RemoveSliverFacesProcedure)},
                      {"repK_SmallEdgesProc", typeid(repK_RemoveSmallEdgesProcedure)},
                      {"repK_SmallFacesProc", typeid(repK_RemoveSmallFacesProcedure)},
                      {"repK_MergeEdgesProc", typeid(repK_MergeEdgesProcedure)},
                      {"repK_ReplaceFacesProc", typeid(repK_ReplaceFacesProcedure)},
                      {"repK_AssemblyRemoveWireEdgesProc", typeid(repK_RemoveWireEdgesProc)},
                      {"repK_RemoveWireEdgesProc", typeid(repK_RemoveWireEdgesProc)},
                      {"repK_RemoveAttachmentsProc", typeid(repK_RemoveAttachmentsProc)}};
  int kind = 0;
  for (Row const& row : rows) {
    std::unique_ptr<modC_Procedure> made(mmgK_GetModeFactories()->MakeProcedure("rep", row.mode));
    ASSERT_NE(made, nullptr) << row.mode;
    EXPECT_EQ(typeid(*made), row.made) << row.mode;
    if (auto* repair = dynamic_cast<repK_RepairProcedure*>(made.get())) EXPECT_EQ(repair->GetKind(), kind++);
  }
  std::unique_ptr<modC_Procedure> part(mmgK_GetModeFactories()->MakeProcedure("rep", "repK_RemoveWireEdgesProc"));
  std::unique_ptr<modC_Procedure> assembly(
      mmgK_GetModeFactories()->MakeProcedure("rep", "repK_AssemblyRemoveWireEdgesProc"));
  EXPECT_FALSE(static_cast<repK_RemoveWireEdgesProc&>(*part).ForAssembly());
  EXPECT_TRUE(static_cast<repK_RemoveWireEdgesProc&>(*assembly).ForAssembly());
  EXPECT_EQ(mmgK_GetModeFactories()->MakeProcedure("rep", "repk_StitchProcedure"), nullptr);
}

}  // namespace
