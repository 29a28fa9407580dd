// The mesh-edit options' command-history entries: lowering the undo cache
// or switching undo off names the current model's parts and assembly;
// raising the cache does not.
#include <gtest/gtest.h>

#include "edtK_MeshEditOptions.h"
#include "gme_MeshUndo.h"
#include "omu_Arguments.h"
#include "omu_History.h"
#include "omu_Shortcut.h"
#include "tst_Support.h"

namespace {

class edt_OptionsTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    size = omi_Singleton<gme_MeshUndoStack>::Instance()->MaxCacheSize();
    omu_CmdHistory::Instance().Clear();
  }
  void TearDown() override {
    omi_Singleton<gme_MeshUndoStack>::Instance()->SetMaxCacheSize(size);
    omi_Singleton<gme_MeshUndoStack>::Instance()->EnableCache(true);
    omu_CmdHistory::Instance().Clear();
  }
  int Set(char const* keyword, omu_Owned value) {
    omu_Arguments args;
    args.Put(std::move(value), keyword);
    edtK_MeshEditOptionsIntObj options{omu_Shortcut()};
    bool found = false;
    options.CallMethod(cow_String("setValues"), args, found);
    EXPECT_TRUE(found);
    return omu_CmdHistory::Instance().Entries().Length();
  }
  std::size_t size = 0;
};

TEST_F(edt_OptionsTest, LoweringOrSwitchingOffNamesTheModelsPartsAndAssembly) {
  EXPECT_EQ(Set("maxUndoCacheElements", std::make_unique<omu_PrimNumber>(1.0)), 2);
  cow_List<cow_String> const& entries = omu_CmdHistory::Instance().Entries();
  EXPECT_EQ(entries.ConstGet(0).Std(), "mdb.models['Model-1'].parts");
  EXPECT_EQ(entries.ConstGet(1).Std(), "mdb.models['Model-1'].rootAssembly");
  EXPECT_EQ(omi_Singleton<gme_MeshUndoStack>::Instance()->MaxCacheSize(), 1000000u);
  omu_CmdHistory::Instance().Clear();
  EXPECT_EQ(Set("maxUndoCacheElements", std::make_unique<omu_PrimNumber>(2.0)), 0);
  EXPECT_EQ(Set("maxUndoCacheElements", std::make_unique<omu_PrimNumber>(2.0)), 0);
  EXPECT_EQ(Set("enableUndo", std::make_unique<omu_PrimBoolean>(true)), 0);
  EXPECT_EQ(Set("enableUndo", std::make_unique<omu_PrimBoolean>(false)), 2);
  EXPECT_FALSE(omi_Singleton<gme_MeshUndoStack>::Instance()->CacheEnabled());
  EXPECT_TRUE(edtK_UndoSettingsCmdReceived());
  edtK_MeshEditOptionsIntObj::OnSaveDatabase();
  EXPECT_FALSE(edtK_UndoSettingsCmdReceived());
}

}  // namespace
