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
#include "repK_Module.h"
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
  toolset->RegisterMeshQueryDelete(new Hook(first));
  EXPECT_EQ(first, 0);
  toolset->RegisterMeshQueryDelete(new Hook(second));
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

}  // namespace
