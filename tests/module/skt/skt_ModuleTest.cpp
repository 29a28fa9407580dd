// The module entry points of the sketcher and its placement companion, run
// by hand in a program that never starts the library.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mmgK_ModeFactory.h"
#include "modC_Procedure.h"
#include "omi_Singleton.h"
#include "skcF_Module.h"
#include "skcF_Placement.h"
#include "sktK_Module.h"
#include "sktK_PytModule.h"
#include "sktK_Toolset.h"
#include "typ_ArchCompTable.h"

namespace {
std::string NameOf(int typeId) {
  typ_ArchCompEntry const* entry = typ_ArchCompTable::Instance().Find(typ_ArchCompTable::ComponentOf(typeId));
  if (!entry) return "no component";
  for (typ_Entry const& e : entry->Entries())
    if (e.classNumber == typ_ArchCompTable::ClassOf(typeId) && e.name) return e.name;
  return "no class";
}

TEST(skt_ModuleTest, InitialiseAndFinaliseCountOnceAndReleaseAtTheLast) {
  int count = 0;
  sktK_initialize(count);
  sktK_initialize(count);
  EXPECT_EQ(count, 1);
  ASSERT_NE(sktK_GetModelFragment(), nullptr);
  // The initialiser does not make the session.
  EXPECT_FALSE(omi_Singleton<sktK_Toolset>::Exists());
  EXPECT_EQ(NameOf((717 << 16) + 1), "sktK_SketchRepository");
  EXPECT_EQ(NameOf((717 << 16) + 2), "sktK_Sketch");
  for (typ_Entry const& e : typ_ArchCompTable::Instance().Find(717)->Entries())
    if (e.classNumber) {
      EXPECT_EQ(e.baseTypeId, 0xA0001) << e.name;
    }
  omi_Singleton<sktK_Toolset>::Instance();
  sktK_finalize(count);
  EXPECT_EQ(count, 1);
  EXPECT_NE(sktK_GetModelFragment(), nullptr);
  EXPECT_TRUE(omi_Singleton<sktK_Toolset>::Exists());
  sktK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sktK_GetModelFragment(), nullptr);
  EXPECT_FALSE(omi_Singleton<sktK_Toolset>::Exists());
  // The registry entry stays.
  EXPECT_EQ(NameOf((717 << 16) + 2), "sktK_Sketch");

  // A finalise with no session deletes the fragment only.
  sktK_initialize(count);
  EXPECT_NE(sktK_GetModelFragment(), nullptr);
  sktK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sktK_GetModelFragment(), nullptr);
  EXPECT_FALSE(omi_Singleton<sktK_Toolset>::Exists());
}

TEST(skt_ModuleTest, TheFirstSessionMakesThePythonModuleAndTheModeFactory) {
  omi_Singleton<sktK_Toolset>::Finalize();
  omi_Singleton<sktK_PytModule>::Finalize();
  EXPECT_FALSE(mmgK_GetModeFactories()->IsRegistered("skt"));
  omi_Singleton<sktK_Toolset>::Instance();
  EXPECT_TRUE(omi_Singleton<sktK_PytModule>::Exists());
  EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("skt"));
  std::unique_ptr<modC_Procedure> line(mmgK_GetModeFactories()->MakeProcedure("skt", "sktK_LineProc"));
  EXPECT_TRUE(line);
  // A later session keeps the one module.
  sktK_PytModule* module = omi_Singleton<sktK_PytModule>::Instance();
  omi_Singleton<sktK_Toolset>::Finalize();
  omi_Singleton<sktK_Toolset>::Instance();
  EXPECT_EQ(omi_Singleton<sktK_PytModule>::Instance(), module);
  omi_Singleton<sktK_Toolset>::Finalize();
  omi_Singleton<sktK_PytModule>::Finalize();
}

TEST(skt_ModuleTest, PlacementModuleInsertsItsEntryOnce) {
  int count = 0;
  typ_ArchCompTable::Instance().RemoveEntry(851);
  skcF_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NameOf((851 << 16) + 1), "skcF_Placement");
  EXPECT_EQ(typ_ArchCompTable::Instance().Find(851)->Entries()[1].baseTypeId, 1);
  EXPECT_EQ(skcF_Placement::TypeId(), (851 << 16) + 1);
  // The second call only counts: an entry removed meanwhile stays removed.
  typ_ArchCompTable::Instance().RemoveEntry(851);
  skcF_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(typ_ArchCompTable::Instance().Has(851));
  skcF_finalize(count);
  EXPECT_EQ(count, 1);
  skcF_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(skcF_Placement(0).Value(), 0);
}
}  // namespace
