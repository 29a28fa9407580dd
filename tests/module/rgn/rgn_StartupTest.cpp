// Library start-up: the order of the entry points, their counting and the
// caller's count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAE_Trevlin.h"
#include "omi_Singleton.h"
#include "plt_Libraries.h"
#include "mmgK_ModeFactory.h"
#include "pyo_Module.h"
#include "rgnK_RegionToolset.h"
#include "skcF_Placement.h"
#include "typ_ArchCompTable.h"

namespace {

std::vector<std::string> const libraries = {
    "UTI_CoreUtils", "Zav_API", "UTI_BasicUtils", "UTI_CaeUtils", "UTI_RfmInterface", "DDB_ROM",
    "DDB_CoreGeometry", "DDB_NonGeometricAttributes", "DDB_GeometricAttributes", "DDB_Core", "PyUtils",
    "Viewer_PyUtils", "ZavForZentroCom", "Viewer_SessionCom", "Viewer_Com", "Viewer_Command", "CAE_ModCom",
    "CAE_StableTime", "Graphics_and_Printing", "Viewer_Scene", "Model_Database", "Viewer_Ker", "Viewer_ModKer",
    "CAE_Module"};
std::vector<std::string> const modules = {"vtcF", "sktK", "skcF", "rgnK", "reinf", "rftK", "mms", "sptF", "skcK",
                                          "rnfF", "prtF", "mdp", "dgpK", "dbgK", "ftsK", "dtmK", "ptoK", "asoF",
                                          "sptK", "mgt", "vtcK", "qreK", "mgr", "edtK", "repK"};

// Entry-point calls of one kind ("_initialize" or "_finalize"), in order.
std::vector<std::string> Calls(std::string const& suffix) {
  std::vector<std::string> out;
  for (std::string const& c : plt_TracedCalls())
    if (c.size() > suffix.size() && c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
      out.push_back(c.substr(0, c.size() - suffix.size()));
  return out;
}

}  // namespace

TEST(CAE_Trevlin, InitialisesLibrariesThenModulesInOrderAndFinalisesInReverse) {
  int count = 0;
  plt_TraceCalls(true);
  CAE_Trevlin_initialize(count);
  std::vector<std::string> expected = {"CAE_Trevlin"};
  expected.insert(expected.end(), libraries.begin(), libraries.end());
  expected.insert(expected.end(), modules.begin(), modules.end());
  EXPECT_EQ(Calls("_initialize"), expected);
  // One for the library, one per in-house library and one per module.
  EXPECT_EQ(count, 1 + 24 + 25);

  plt_TraceCalls(true);
  CAE_Trevlin_finalize(count);
  std::vector<std::string> reversed = {"CAE_Trevlin"};
  reversed.insert(reversed.end(), modules.rbegin(), modules.rend());
  reversed.insert(reversed.end(), libraries.rbegin(), libraries.rend());
  EXPECT_EQ(Calls("_finalize"), reversed);
  EXPECT_EQ(count, 0);
  plt_TraceCalls(false);
}

TEST(CAE_Trevlin, OnlyBalancedCallsAct) {
  int count = 0;
  CAE_Trevlin_initialize(count);
  int afterFirst = count;
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, afterFirst);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(plt_LibraryUseCount("CAE_Module"), 1) << "still up after one of two finalises";
  EXPECT_EQ(count, afterFirst);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(plt_LibraryUseCount("UTI_CoreUtils"), 0);
}

TEST(CAE_Trevlin, StartStopStartSetsUpTwice) {
  int count = 0;
  plt_TraceCalls(true);
  CAE_Trevlin_initialize(count);
  CAE_Trevlin_finalize(count);
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, 50);
  std::size_t regionStarts = 0;
  for (auto const& c : plt_TracedCalls()) regionStarts += c == "rgnK_initialize";
  EXPECT_EQ(regionStarts, 2u);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
  plt_TraceCalls(false);
}

TEST(CAE_Trevlin, UnbalancedFinaliseOnlyMovesTheCounters) {
  // A finalise on a library never started counts down without tearing down;
  // set-up happens again only on the call that finds the counter at zero.
  int count = 0;
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CAE_Trevlin_UseCount(), -1);
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, 0) << "the counter was below zero: nothing starts";
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(count, 50);
  CAE_Trevlin_finalize(count);
  EXPECT_EQ(count, 0);
}

TEST(CAE_Trevlin, RegistersTheModulesComponents) {
  int count = 0;
  CAE_Trevlin_initialize(count);
  for (int component : {519, 597, 603, 607, 671, 709, 717, 771, 802, 804, 851})
    EXPECT_TRUE(typ_ArchCompTable::Instance().Has(component)) << component;
  auto const* region = typ_ArchCompTable::Instance().Find(597);
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->Entries().size(), 1u);
  EXPECT_EQ(region->Entries()[0].classNumber, 0);
  EXPECT_EQ(region->Entries()[0].name, nullptr);
  CAE_Trevlin_finalize(count);
}

// The sketcher's and the sketch features' type tables: (class, name, kind,
// base) after the empty entry.
TEST(CAE_Trevlin, SketchModulesRegisterTheirClasses) {
  int count = 0;
  CAE_Trevlin_initialize(count);
  struct Row {
    int component;
    std::vector<std::string> names;
    int base;
  };
  for (Row const& row : {Row{717, {"sktK_SketchRepository", "sktK_Sketch"}, 0xA0001}, Row{851, {"skcF_Placement"}, 1}}) {
    auto const* entry = typ_ArchCompTable::Instance().Find(row.component);
    ASSERT_NE(entry, nullptr) << row.component;
    ASSERT_EQ(entry->Entries().size(), row.names.size() + 1) << row.component;
    EXPECT_EQ(entry->Entries()[0].classNumber, 0);
    EXPECT_EQ(entry->Entries()[0].name, nullptr);
    for (std::size_t i = 0; i < row.names.size(); ++i) {
      typ_Entry const& e = entry->Entries()[i + 1];
      EXPECT_EQ(e.classNumber, int(i + 1));
      EXPECT_EQ(std::string(e.name), row.names[i]);
      EXPECT_EQ(e.flags, 7);
      EXPECT_EQ(e.baseTypeId, row.base);
    }
  }
  EXPECT_EQ(skcF_Placement::TypeId(), (851 << 16) + 1);
  EXPECT_EQ(skcF_Placement(0).Value(), 0);
  EXPECT_EQ(skcF_Placement(-3).Value(), -3);
  CAE_Trevlin_finalize(count);
}

TEST(CAE_Trevlin, RegionToolsetLivesFromTheFirstStartToTheBalancingStop) {
  int count = 0;
  CAE_Trevlin_initialize(count);
  ASSERT_TRUE(omi_Singleton<rgnK_RegionToolset>::Exists());
  rgnK_RegionToolset* first = omi_Singleton<rgnK_RegionToolset>::Peek();
  EXPECT_NE(pyo_Module::Find("regionToolset"), nullptr);
  CAE_Trevlin_initialize(count);
  EXPECT_EQ(omi_Singleton<rgnK_RegionToolset>::Peek(), first) << "a second start builds nothing";
  CAE_Trevlin_finalize(count);
  EXPECT_TRUE(omi_Singleton<rgnK_RegionToolset>::Exists());
  CAE_Trevlin_finalize(count);
  EXPECT_FALSE(omi_Singleton<rgnK_RegionToolset>::Exists());
  EXPECT_EQ(pyo_Module::Find("regionToolset"), nullptr);
  EXPECT_EQ(count, 0);
}

// The toolsets register the "rgn" mode factory and the highlighter paths
// (the region module's four, then those of skins and stringers), in their
// order, while the library runs; a stop takes every registration away and
// a new start makes each once again.
TEST(CAE_Trevlin, RegistrationsLastFromStartToStop) {
  cow_List<cow_String> const paths{"mdb.models.$.parts.$.allSets.?", "mdb.models.$.rootAssembly.allSets.?",
                                   "mdb.models.$.parts.$.allSurfaces.?", "mdb.models.$.rootAssembly.allSurfaces.?",
                                   "mdb.models.$.parts.$.skins.?", "mdb.models.$.parts.$.stringers.?"};
  for (int round = 0; round < 2; ++round) {
    int count = 0;
    CAE_Trevlin_initialize(count);
    EXPECT_TRUE(mmgK_GetModeFactories()->IsRegistered("rgn")) << round;
    EXPECT_EQ(rgnK_RegionHighlighter::RegisteredPaths(), paths) << round;
    for (cow_String const& path : paths) EXPECT_NE(rgnK_RegionHighlighter::HighlighterFor(path), nullptr);
    CAE_Trevlin_finalize(count);
    EXPECT_FALSE(omi_Singleton<mmgK_ModeFactory>::Exists() && mmgK_GetModeFactories()->IsRegistered("rgn")) << round;
    EXPECT_TRUE(rgnK_RegionHighlighter::RegisteredPaths().IsEmpty()) << round;
    EXPECT_EQ(rgnK_RegionHighlighter::HighlighterFor(paths[0]), nullptr);
  }
}
