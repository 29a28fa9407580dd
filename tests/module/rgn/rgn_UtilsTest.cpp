// Command-text line functions, hit-record utilities and the surface-side
// enumeration of the region scripting module.
#include <gtest/gtest.h>

#include <string>

#include "brp_HitRecord.h"
#include "omu_CommandException.h"
#include "omu_PrimEnum.h"
#include "rgnK_Enums.h"
#include "rgnK_Entities.h"
#include "rgnK_Utils.h"
#include "tst_Support.h"

namespace {

TEST(rgnK_GetLastLine, TwoLinesEndingInNewlines) {
  unsigned int start = 99;
  EXPECT_EQ(rgnK_GetLastLine("abcde\nfghij\n", start).Std(), "\nfghij\n");
  EXPECT_EQ(start, 6u);
}

TEST(rgnK_GetLastLine, OnlyNewlineAtTheEndGivesStartZero) {
  unsigned int start = 99;
  EXPECT_EQ(rgnK_GetLastLine("abcde\n", start).Std(), "abcde\n");
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(rgnK_GetLastLine("", start).Std(), "");
  EXPECT_EQ(start, 0u);
}

struct KeywordCase {
  char const* text;
  char const* keyword;
};
class rgnK_GetStartKeywordTest : public ::testing::TestWithParam<KeywordCase> {};
TEST_P(rgnK_GetStartKeywordTest, NameBeforeBlankOrEquals) {
  EXPECT_EQ(rgnK_GetStartKeyword(GetParam().text).Std(), GetParam().keyword);
}
INSTANTIATE_TEST_SUITE_P(Cases, rgnK_GetStartKeywordTest,
                         ::testing::Values(KeywordCase{"faces = f1[0:1]", "faces"}, KeywordCase{"faces=f1", "faces"},
                                           KeywordCase{"plain", "plain"},
                                           KeywordCase{"a=b c", "a"}),
    [](auto const& i) { return tst_RowName(i.param.text); });

TEST(rgnK_ReplaceKeywordLastLine, ReplacesTheLeadingNameOfTheLastLine) {
  EXPECT_EQ(rgnK_ReplaceKeywordLastLine("a = 1\nb = 2", "c").Std(), "a = 1\nc = 2");
  EXPECT_EQ(rgnK_ReplaceKeywordLastLine("p = mdb\nx = 1\nfaces = f[0:2]", "region").Std(),
            "p = mdb\nx = 1\nregion = f[0:2]");
  // Only the leading keyword changes, not a later occurrence of the text.
  EXPECT_EQ(rgnK_ReplaceKeywordLastLine("a = 1\nb = b + 1", "c").Std(), "a = 1\nc = b + 1");
}

TEST(rgnK_CreateTempGCString, SeveralInstancesBindTheArgumentsVariable) {
  EXPECT_EQ(rgnK_CreateTempGCString("f1 = a.faces\n", "Region(faces=f1)", "region", false).Std(),
            "f1 = a.faces\nregion = f1");
  // Without a keyword argument the whole expression is bound.
  EXPECT_EQ(rgnK_CreateTempGCString("", "someRegion", "r", false).Std(), "r = someRegion");
}

TEST(rgnK_CreateTempGCString, OneInstanceRenamesTheLastLine) {
  EXPECT_EQ(rgnK_CreateTempGCString("p = mdb\nf1 = p.faces[0:1]", "Region(faces=f1)", "region", true).Std(),
            "p = mdb\nregion = p.faces[0:1]");
}

struct DuplicateCase {
  char const* text;
  char const* other;
  char const* kept;
};
class rgnK_RemoveDuplicateLinesTest : public ::testing::TestWithParam<DuplicateCase> {};
TEST_P(rgnK_RemoveDuplicateLinesTest, ComparesWholeLines) {
  EXPECT_EQ(rgnK_RemoveDuplicateLines(GetParam().text, GetParam().other).Std(), GetParam().kept);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, rgnK_RemoveDuplicateLinesTest,
    ::testing::Values(
        DuplicateCase{"", "a = 1\n", ""},
        DuplicateCase{"a = 1\nb = 2\nc = 3\n", "b = 2\n", "a = 1\nc = 3\n"},
        DuplicateCase{"c = 3\na = 1\nb = 2\n", "", "c = 3\na = 1\nb = 2\n"},
        // A line held only as the end of a longer line is still needed.
        DuplicateCase{"f1 = p.faces\ng = 2\n", "xf1 = p.faces\n", "f1 = p.faces\ng = 2\n"},
        DuplicateCase{"a = 1\nf1", "xf1 = 2\n", "a = 1\nf1"},
        // A final line without its newline matches the same line with one.
        DuplicateCase{"a = 1\nb = 2", "b = 2\n", "a = 1\n"},
        DuplicateCase{"a = 1\nb = 2\n", "q = 0\nb = 2", "a = 1\n"}),
    [](auto const& i) { return tst_RowName(i.param.text, "less", i.param.other); });

TEST(rgnK_RemoveHitRecordsFoundIn, RemovesEqualRecordsAndCountsThem) {
  gdy_HitRecordList records, others;
  records.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 1000, 1);
  records.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 1000, 2);
  records.Emplace<brp_HitRecord>(brp_HitRecord::brp_EDGE, 1000, 2);
  records.Emplace<rgnK_RefHitRecord>(7, 1000);
  EXPECT_EQ(rgnK_RemoveHitRecordsFoundIn(records, others), 0);
  others.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 1000, 2);
  others.Emplace<brp_HitRecord>(brp_HitRecord::brp_FACE, 5, 1);  // another instance
  others.Emplace<rgnK_RefHitRecord>(7, 1000);
  EXPECT_EQ(rgnK_RemoveHitRecordsFoundIn(records, others), 2);
  ASSERT_EQ(records.Length(), 2);
  auto const& first = dynamic_cast<brp_HitRecord const&>(records[0]);
  auto const& second = dynamic_cast<brp_HitRecord const&>(records[1]);
  EXPECT_EQ(first.EntityType(), brp_HitRecord::brp_FACE);
  EXPECT_EQ(first.EntityNumber(), 1);
  EXPECT_EQ(second.EntityType(), brp_HitRecord::brp_EDGE);
  EXPECT_EQ(others.Length(), 3);
}

// ---------------------------------------------------------------- surface sides

using SurfaceSide = omu_PrimEnum<rgnK_SurfaceEnm, 1>;
std::string const permissible = "S1, S2, S3, S4, S5, S6, SPOS, SNEG, END1, END2, CIRCUMF";

class SurfaceSideValueTest : public ::testing::TestWithParam<int> {};

TEST_P(SurfaceSideValueTest, ValuesOutsideTheTableAreRefusedWithThePermissibleTexts) {
  try {
    SurfaceSide bad(static_cast<rgnK_SurfaceEnm>(GetParam()));
    FAIL() << GetParam();
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(Enum) - Enum value not allowed: " + std::to_string(GetParam()) +
                                      "  Permissible: " + permissible);
  }
}
INSTANTIATE_TEST_SUITE_P(Values, SurfaceSideValueTest, ::testing::Values(-1, 11),
    [](auto const& i) { return tst_RowName(i.param); });

TEST(SurfaceSide, TextsAreFoundExactlyAndWithCase) {
  EXPECT_EQ(SurfaceSide(cow_String("S1")).NumericValue(), 0);
  EXPECT_EQ(SurfaceSide(rgnK_SurfaceEnm(7)).GetString(), "SNEG");
  try {
    SurfaceSide bad(cow_String("s1"));
    FAIL();
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(const cow_String&) - str not allowed: s1  Permissible: " + permissible);
  }
  SurfaceSide side(cow_String("END2"));
  EXPECT_FALSE(side.SetValue("CIRCUM"));
  EXPECT_EQ(side.NumericValue(), 9) << "a miss leaves the value";
  EXPECT_EQ(SurfaceSide(static_cast<omu_PrimEnumBase const&>(side)).GetString(), "END2");
}

}  // namespace
