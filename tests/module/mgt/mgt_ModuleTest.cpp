// The mesh tools' entry points and message table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "mgt_LabelMap.h"
#include "mgt_Module.h"
#include "omu_Atom.h"
#include "tst_Support.h"

namespace {

TEST(mgt_Module, OnlyTheFirstInitialiseAndTheLastFinaliseAct) {
  int count = 0;
  mgt_initialize(count);
  mgt_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(omu_Atom::FindAtom(mgt_QUERY_PROPERTY_EDITOR).IsEmpty());
  mgt_finalize(count);
  EXPECT_EQ(count, 1);
  mgt_finalize(count);
  EXPECT_EQ(count, 0);
  // The atom outlives the module's uses.
  EXPECT_EQ(omu_Atom::FindAtom(mgt_QUERY_PROPERTY_EDITOR), omu_Atom::CreateAtom("mgt_QueryPropertyEditor"));
}

struct LabelCase {
  char const* name;
  char const* key;
  char const* text;
};

class mgt_LabelMapTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(mgt_LabelMapTest, GivesTheTextOfTheWholeKey) {
  EXPECT_EQ(mgt_LabelMap::LabelString(GetParam().key).Std(), std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, mgt_LabelMapTest,
    ::testing::Values(
        LabelCase{"NoPart", "mgt_NoPart", "No part exists."},
        LabelCase{"NoPartOrAssy", "mgt_NoPartOrAssy", "No part or assembly exists."},
        LabelCase{"LowerCaseKeyIsUnknown", "mgt_nopart", ""}, LabelCase{"EmptyKeyIsUnknown", "", ""},
        LabelCase{"PrefixIsUnknown", "mgt_NoPar", ""}, LabelCase{"TrailingBlankIsUnknown", "mgt_NoPart ", ""},
        LabelCase{"TrailingBlankKept", "mgt_VerifyMesh_PartInst", "Part instance: "},
        LabelCase{"PartTrailingBlankKept", "mgt_VerifyMesh_Part", "Part: "},
        LabelCase{"LeadingBlankKept", "mgt_FlipNormal_CouldBeFlipped", " of the selected elements could be flipped."},
        LabelCase{"BlankBeforeLineBreak", "mgt_FlipNormal_CouldBeReached",
                  " of the selected elements could be reached \nfrom the reference element via the topology."},
        LabelCase{"EmptyLineKept", "mgt_NoPartInst",
                  "The assembly does not contain any part instances.\n\nYou must instance at least one part into "
                  "the\nassembly before you can access this function."},
        LabelCase{"PlaceholdersLeft", "mgt_VerifyMesh_Elems",
                  "   %SHAPE elements:  %NUM,  %CRITERIA %GTLT %THRESHOLD:  %DISTNUM (%PCT%)"},
        LabelCase{"ThreeLines", "mgt_VerifyMesh_Element_NoSF",
                  "   Min/Max angle: %MIN_ANG / %MAX_ANG,  Aspect ratio: %ASPECT_RATIO\n   Stable time increment: "
                  "%TIMEINC,  Max frequency: %MAXFREQ\n   Shortest/Longest edge: %SHORTEST_EDGE / %LONGEST_EDGE,  "
                  "Analysis checks: %SOLVER_CHECKS"},
        LabelCase{"NotSupported", "mgt_not_supported", "Not supported for element "},
        LabelCase{"LastRow", "mgt_error", "Error"},
        LabelCase{"FlipTangentError", "mgt_FlipTangent_Error", "Unexpected error while flipping element tangents."},
        LabelCase{"VerifyAssemblyNoElements", "mgt_VerifyAssy_NoElems",
                  "The selected part instances do not have any\nelements to verify."}),
    [](::testing::TestParamInfo<LabelCase> const& info) { return std::string(info.param.name); });

TEST(mgt_LabelMap, EveryRowHasAUniqueKeyAndAText) {
  ASSERT_EQ(mgt_LabelMap::Size(), 82);
  std::set<std::string> keys;
  for (int row = 1; row <= mgt_LabelMap::Size(); ++row) {
    char const* key = mgt_LabelMap::Key(row);
    ASSERT_NE(key, nullptr) << row;
    EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_FALSE(mgt_LabelMap::LabelString(key).IsEmpty()) << key;
  }
  EXPECT_EQ(std::string(mgt_LabelMap::Key(1)), "mgt_NoPartOrAssy");
  EXPECT_EQ(std::string(mgt_LabelMap::Key(36)), "mgt_VerifyMesh_PartInst");
  EXPECT_EQ(std::string(mgt_LabelMap::Key(80)), "mgt_error");
  EXPECT_EQ(mgt_LabelMap::Key(0), nullptr);
  EXPECT_EQ(mgt_LabelMap::Key(83), nullptr);
  EXPECT_TRUE(mgt_LabelMap::LabelString(nullptr).IsEmpty());
}

}  // namespace
