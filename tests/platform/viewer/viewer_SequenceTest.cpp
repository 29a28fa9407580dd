// Index and mask text of entity sequences, and reading a mask back.
#include <gtest/gtest.h>

#include <algorithm>

#include "gdy_CommandSequence.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "tst_Support.h"

namespace {

struct SequenceCase {
  std::vector<int> numbers;
  int offset;
  char const* index;
  char const* mask;
};

void PrintTo(SequenceCase const& c, std::ostream* os) { *os << c.index; }

class SequenceTextTest : public ::testing::TestWithParam<SequenceCase> {};

// The list and bit-vector forms agree; runs become slices; the mask reads
// back to the same indices.
TEST_P(SequenceTextTest, IndexAndMaskForms) {
  SequenceCase const& c = GetParam();
  cow_List<int> list;
  omi_BlkBitVect bits;
  for (int n : c.numbers) {
    list.Append(n);
    bits.SetBit(uint32_t(n));
  }
  EXPECT_STREQ(gdy_createCommandSequence("f1", list, c.offset).Text(), c.index);
  EXPECT_STREQ(gdy_createCommandSequence("f1", bits, c.offset).Text(), c.index);
  cow_String mask = gdy_createCommandSequenceInMask("f1", bits, c.offset);
  EXPECT_STREQ(mask.Text(), c.mask);
  EXPECT_STREQ(gdy_createCommandSequenceInMask("f1", list, c.offset).Text(), c.mask);
  std::vector<int> expected;
  for (int n : c.numbers)
    if (n + c.offset >= 0) expected.push_back(n + c.offset);
  std::sort(expected.begin(), expected.end());
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(gdy_ReadSequenceMask(mask.SubString(1, mask.Length() - 2)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceTextTest,
    ::testing::Values(SequenceCase{{3, 7}, -1, "f1[2:3]+f1[6:7]", "'#44'"},
                      SequenceCase{{1, 2, 3, 4}, -1, "f1[0:4]", "'#f'"},
                      SequenceCase{{0, 5, 6, 40}, 0, "f1[0:1]+f1[5:7]+f1[40:41]", "'#10000000061'"},
                      SequenceCase{{0, 2}, -1, "f1[1:2]", "'#2'"},
                      SequenceCase{{}, -1, "f1[0:0]", "'#0'"},
                      SequenceCase{{2, 2, 1}, 0, "f1[1:3]", "'#6'"}),
    [](auto const& i) { return tst_RowName(i.param.index, "offset", i.param.offset); });

TEST(SequenceMaskTest, MalformedMaskIsRefused) {
  EXPECT_THROW(gdy_ReadSequenceMask("44"), omu_ValueErrorException);
  EXPECT_THROW(gdy_ReadSequenceMask("#4g"), omu_ValueErrorException);
  EXPECT_THROW(gdy_ReadSequenceMask("#"), omu_ValueErrorException);
  EXPECT_EQ(gdy_ReadSequenceMask("#A0"), (std::vector<int>{5, 7}));
}

}  // namespace
