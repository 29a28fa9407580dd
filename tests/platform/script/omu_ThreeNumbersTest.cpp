// Reading three numbers from a value: every tuple of up to four items
// drawn from five kinds of value.
#include <gtest/gtest.h>

#include <vector>

#include "omu_PrimTuple.h"
#include "omu_Primitive.h"
#include "omu_ThreeNumbers.h"

namespace {

enum Kind { Int, Real, Unsigned, Text, None, KindCount };

void PutItem(omu_PrimTuple& t, Kind k, int i) {
  switch (k) {
    case Int:
      t.Put(std::make_unique<omu_PrimNumber>(-i - 1));
      break;
    case Real:
      t.Put(std::make_unique<omu_PrimNumber>(0.5 + i));
      break;
    case Unsigned:
      t.Put(std::make_unique<omu_PrimNumber>(4000000000u + unsigned(i)));
      break;
    case Text:
      t.Put(std::make_unique<omu_PrimString>("1.0"));
      break;
    default:
      t.Put(std::make_unique<omu_PrimNone>());
      break;
  }
}

double ValueOf(Kind k, int i) {
  return k == Int ? double(-i - 1) : k == Real ? 0.5 + i : 4000000000.0 + i;
}

}  // namespace

TEST(omu_ReadThreeNumbers, ReadsExactlyThreeNumbersOfAnyKind) {
  for (int length = 0; length <= 4; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= KindCount;
    for (int code = 0; code < combinations; ++code) {
      std::vector<Kind> kinds;
      for (int i = 0, c = code; i < length; ++i, c /= KindCount) kinds.push_back(Kind(c % KindCount));
      bool numbers = length == 3;
      for (Kind k : kinds) numbers = numbers && (k == Int || k == Real || k == Unsigned);
      for (bool asList : {false, true}) {
        omu_PrimList list;
        omu_PrimTuple tuple;
        omu_PrimTuple& t = asList ? list : tuple;
        for (int i = 0; i < length; ++i) PutItem(t, kinds[std::size_t(i)], i);
        double out[3] = {7, 8, 9};
        SCOPED_TRACE(t.AsString(0).Std());
        ASSERT_EQ(omu_ReadThreeNumbers(&t, out), numbers);
        for (int i = 0; i < 3; ++i)
          EXPECT_EQ(out[i], numbers ? ValueOf(kinds[std::size_t(i)], i) : 7.0 + i);  // untouched on refusal
      }
    }
  }
}

TEST(omu_ReadThreeNumbers, RefusesValuesThatAreNotSequences) {
  double out[3] = {1, 2, 3};
  omu_PrimNumber n(3.0);
  omu_PrimString s("(1, 2, 3)");
  EXPECT_FALSE(omu_ReadThreeNumbers(nullptr, out));
  EXPECT_FALSE(omu_ReadThreeNumbers(&n, out));
  EXPECT_FALSE(omu_ReadThreeNumbers(&s, out));
  omu_PrimTuple nested;
  omu_PrimTuple inner;
  for (double v : {1.0, 2.0, 3.0}) inner.Put(v);
  nested.Put(inner);
  nested.Put(1.0);
  nested.Put(2.0);
  EXPECT_FALSE(omu_ReadThreeNumbers(&nested, out));
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[2], 3.0);
}
