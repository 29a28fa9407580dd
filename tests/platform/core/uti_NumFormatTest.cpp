// Number formats: significant digits with the step of the last one, and
// the thread's named formats.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "uti_FormatMap.h"

namespace {
TEST(uti_NumFormatTest, DigitsAndStep) {
  struct Row {
    int digits, step;
    double value, shown;
  } const rows[] = {
      {2, 1, 0.0025, 0.0025}, {2, 1, 6.865, 6.9},   {2, 2, 274.6, 280.0}, {2, 2, 0.1, 0.1},
      {2, 2, 0.13, 0.14},     {2, 2, 0.11, 0.12},   {2, 5, 0.13, 0.15},   {2, 5, 0.12, 0.1},
      {1, 2, 0.3, 0.4},       {3, 0, 1234.5, 1230}, {2, 2, -274.6, -280}, {2, 2, 0.0, 0.0},
      {2, 2, 0.01, 0.01},     {15, 0, 0.1, 0.1},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.digits << " " << r.step << " " << r.value);
    EXPECT_DOUBLE_EQ(uti_NumFormat(r.digits, r.step).FormatDigits(r.value), r.shown);
  }
  double const inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(uti_NumFormat(2, 2).FormatDigits(inf), inf);
  EXPECT_TRUE(std::isnan(uti_NumFormat(2, 2).FormatDigits(std::nan(""))));
  // Out-of-range settings are refused.
  uti_NumFormat f(2, 1);
  f.SetStep(-1);
  f.SetStep(10);
  f.SetDigits(0);
  EXPECT_EQ(f.Step(), 1);
  EXPECT_EQ(f.Digits(), 2);
}

TEST(uti_NumFormatTest, NamedFormats) {
  uti_FormatMap map;
  uti_NumFormat const* step = map.Map().Find("floatStepFormat");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Digits(), 2);
  ASSERT_NE(map.Map().Find("geometryFormat"), nullptr);
  EXPECT_EQ(map.Map().Find("geometryFormat")->Digits(), 15);
}
}  // namespace
