// The scripting sketch object's numbered texts, its thrown failures (with
// the object's source file as the place) and the argument range checks.
#include <gtest/gtest.h>

#include <string>

#include "nex_Exception.h"
#include "skt_SketchObjectThrown.h"
#include "sktK_SketchIntObjMessage.h"

namespace {
std::string Text(int n) { return sktK_SketchIntObjMessage(n).Std(); }

TEST(skt_SketchObjectTexts, NumberedTextsAndNothingBeyond) {
  EXPECT_EQ(Text(0), "Geom from different sketch not allowed");
  EXPECT_EQ(Text(1), "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
  EXPECT_EQ(Text(7), "Refresh was called %d times since last visit.");
  EXPECT_EQ(Text(15), "No section was found.\n");
  EXPECT_EQ(Text(16), "%s1 value out of valid range: %s2 to %s3");
  EXPECT_EQ(Text(19), "Cannot break the curve");
  for (int n = 0; n < 20; ++n) EXPECT_FALSE(Text(n).empty()) << n;
  for (int n : {-1, 20, 1000}) EXPECT_TRUE(Text(n).empty()) << n;
}

template <typename F>
std::string Thrown(F&& f) {
  return skt_SketchObjectThrown(f);
}

TEST(skt_SketchObjectTexts, FailuresCarryTheirTextAndPlace) {
  EXPECT_EQ(Thrown([] { sktK_ThrowReadOnly(); }),
            "Sketch object belongs to a feature.\nCannot change this Sketch object.\n");
  EXPECT_EQ(Thrown([] { sktK_ThrowText(atr_String("Spline must have at least two points")); }),
            "Spline must have at least two points");
}

// Inclusive bounds: every count from 0 to 14 against 2..12, and the real
// bounds the sketch methods use, just inside and just outside.
TEST(skt_SketchObjectTexts, RangeChecksKeepTheirBoundsAndNameThem) {
  for (int v = 0; v <= 14; ++v) {
    std::string const got = Thrown([&] { sktK_CheckIntRange("number", v, 2, 12); });
    EXPECT_EQ(got, v >= 2 && v <= 12 ? "" : "number value out of valid range: 2 to 12") << v;
  }
  struct Row {
    char const* name;
    double value, min, max;
    char const* thrown;
  } const rows[] = {
      {"angle", 360.0, -360.0, 360.0, ""},
      {"angle", -360.0, -360.0, 360.0, ""},
      {"angle", 360.5, -360.0, 360.0, "angle value out of valid range: -360.0 to 360.0"},
      {"angle", -360.5, -360.0, 360.0, "angle value out of valid range: -360.0 to 360.0"},
      {"radius", 0.00001, 0.00001, 1000.0, ""},
      {"radius", 0.0, 0.00001, 1000.0, "radius value out of valid range: 1e-05 to 1000.0"},
      {"spacing1", 1000.5, 0.00001, 1000.0, "spacing1 value out of valid range: 1e-05 to 1000.0"},
  };
  for (Row const& r : rows)
    EXPECT_EQ(Thrown([&] { sktK_CheckRealRange(r.name, r.value, r.min, r.max); }), r.thrown) << r.value;
}
}  // namespace
