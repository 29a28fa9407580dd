// The mesh-edit module's entry points: use counting, what the first call
// makes and the last removes, and the mode factory's names.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "edtK_MeshEditToolset.h"
#include "edtK_Module.h"
#include "mmgK_ModeFactory.h"
#include "modC_Procedure.h"
#include "omi_Singleton.h"

namespace {

TEST(edt_Module, OnlyTheFirstInitialiseAndTheLastFinaliseAct) {
  int count = 0;
  edtK_formalize();
  edtK_initialize(count);
  edtK_MeshEditToolset* toolset = omi_Singleton<edtK_MeshEditToolset>::Peek();
  ASSERT_NE(toolset, nullptr);
  edtK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(omi_Singleton<edtK_MeshEditToolset>::Peek(), toolset);
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("edt"));
  edtK_finalize(count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(edtK_IsUp());
  edtK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(edtK_IsUp());
  EXPECT_FALSE(omi_Singleton<edtK_MeshEditToolset>::Exists());
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("edt"));
  // Up again, everything is built anew.
  edtK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(edtK_IsUp());
  edtK_finalize(count);
  EXPECT_EQ(count, 0);
}

// Built procedures come by their exact names, carrying the name; other
// names, near misses included, make nothing.
TEST(edt_Module, TheFactoryMakesBuiltProceduresByExactName) {
  int count = 0;
  edtK_initialize(count);
  ASSERT_EQ(edtK_ModeFactory::NumModeNames(), 18);
  EXPECT_STREQ(edtK_ModeFactory::ModeName(0), "edtK_CreateNode");
  EXPECT_STREQ(edtK_ModeFactory::ModeName(16), "edtK_OffsetShellMesh");
  EXPECT_STREQ(edtK_ModeFactory::ModeName(17), "edtK_OffsetSolidMesh");
  EXPECT_EQ(edtK_ModeFactory::ModeName(18), nullptr);
  edtK_ModeFactory& factory = edtK_MeshEditToolset::Instance()->ModeFactory();
  // Every mode of the table makes its procedure.
  for (int i = 0; i < edtK_ModeFactory::NumModeNames(); ++i) {
    std::string const name = edtK_ModeFactory::ModeName(i);
    std::unique_ptr<modC_Procedure> made(factory.MakeProcedure(name.c_str()));
    EXPECT_NE(made, nullptr) << name;
    if (made) EXPECT_EQ(made->ModeName().Std(), name);
  }
  for (char const* name : {"edtK_createNode", "edtK_CreateNode ", "", "edt", "edtK_deleteNode", "edtK_DeleteElement "})
    EXPECT_EQ(std::unique_ptr<modC_Procedure>(mmgK_GetModeFactories()->MakeProcedure("edt", name)), nullptr) << name;
  edtK_finalize(count);
}

}  // namespace
