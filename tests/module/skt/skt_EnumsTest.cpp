// The sketcher's enumerations and numbered messages, as scripting and the
// journal see them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "omu_CommandException.h"
#include "sktK_Enums.h"
#include "sktK_LabelMap.h"
#include "tst_Support.h"

namespace {
using Arc = omu_PrimEnum<sktK_ArcDirectionEnm, 1>;
using Filter = omu_PrimEnum<sktK_ProjectionFilterEnm, 1>;

std::string Failure(std::function<void()> const& f) {
  try {
    f();
  } catch (omu_ValueErrorException const& e) {
    return e.AsString().Std();
  }
  return "no failure";
}

TEST(skt_EnumsTest, ValuesFromNumbersAndTexts) {
  struct Row {
    char const* name;
    std::function<void()> make;
    std::string failure;
  } const rows[] = {
      {"Number0", [] { Arc a(sktK_ArcDirectionEnm(0)); },
       "omu_PrimEnum(Enum) - Enum value not allowed: 0  Permissible: CLOCKWISE, COUNTERCLOCKWISE"},
      {"Number1", [] { Arc a(sktK_ArcDirectionEnm(1)); },
       "omu_PrimEnum(Enum) - Enum value not allowed: 1  Permissible: CLOCKWISE, COUNTERCLOCKWISE"},
      {"Number50", [] { EXPECT_EQ(Arc(sktK_ArcDirectionEnm(50)).GetString(), "CLOCKWISE"); }, "no failure"},
      {"Number51", [] { EXPECT_EQ(Arc(sktK_ArcDirectionEnm(51)).GetString(), "COUNTERCLOCKWISE"); }, "no failure"},
      {"LowerCaseText", [] { Arc a(cow_String("clockwise")); },
       "omu_PrimEnum(const cow_String&) - str not allowed: clockwise  Permissible: CLOCKWISE, COUNTERCLOCKWISE"},
      {"Text", [] { EXPECT_EQ(Arc(cow_String("CLOCKWISE")).Value(), sktK_CLOCKWISE); }, "no failure"},
      {"OtherValue",
       [] {
         Filter f(sktK_ALL_EDGES);
         Arc a(static_cast<omu_PrimEnumBase const&>(f));
       },
       "omu_PrimEnum(const omu_PrimEnumBase&) - str not allowed: ALL_EDGES"},
      {"OtherValueSameText",
       [] {
         using Type = omu_PrimEnum<sktK_SketchTypeEnm, 1>;
         Type axisym(sktK_AXISYM);
         EXPECT_EQ(Type(static_cast<omu_PrimEnumBase const&>(axisym)).Value(), sktK_AXISYM);
       },
       "no failure"},
      {"StoredTextLeftTheTable", [] { Arc::FromStoredText("ANTICLOCKWISE"); },
       "omu_PrimEnum(const cls_ReadVisitor&) - str not allowed: ANTICLOCKWISE  Permissible: CLOCKWISE, "
       "COUNTERCLOCKWISE"},
      {"StoredText", [] { EXPECT_EQ(Arc::FromStoredText("COUNTERCLOCKWISE").Value(), sktK_COUNTERCLOCKWISE); },
       "no failure"},
  };
  for (auto const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Failure(row.make), row.failure);
  }
}

TEST(skt_EnumsTest, SetValueCopyAndPermissibleValues) {
  Arc a(sktK_COUNTERCLOCKWISE);
  EXPECT_FALSE(a.SetValue("clockwise"));
  EXPECT_FALSE(a.SetValue(sktK_ArcDirectionEnm(7)));
  EXPECT_EQ(a.GetString(), "COUNTERCLOCKWISE");
  EXPECT_EQ(a.Value(), sktK_COUNTERCLOCKWISE);
  // Copies keep their value when the source changes.
  Arc copy(a);
  std::unique_ptr<omu_Primitive> cloned(a.Copy());
  ASSERT_TRUE(a.SetValue("CLOCKWISE"));
  EXPECT_EQ(a.AsString(0), "CLOCKWISE");
  EXPECT_EQ(copy.GetString(), "COUNTERCLOCKWISE");
  EXPECT_EQ(copy.Value(), sktK_COUNTERCLOCKWISE);
  EXPECT_EQ(cloned->AsString(0), "COUNTERCLOCKWISE");
  EXPECT_TRUE(*cloned == copy);
  EXPECT_FALSE(*cloned == a);

  cow_Map<cow_String, unsigned int> filter = Filter().PermissibleValues();
  EXPECT_EQ(filter.Count(), 2);
  EXPECT_EQ(filter.ConstGet("ALL_EDGES", 99u), 0u);
  EXPECT_EQ(filter.ConstGet("COPLANAR_EDGES", 99u), 1u);
}

TEST(skt_EnumsTest, SixTablesInFull) {
  auto texts = [](omu_PrimEnumBase const& e) {
    std::string out;
    for (auto const* r = e.Table(); r->text; ++r) out += std::string(r->text) + "=" + std::to_string(r->value) + " ";
    return out;
  };
  EXPECT_EQ(texts(omu_PrimEnum<sktK_SketchTypeEnm, 1>()),
            "STANDALONE=0 SUPERIMPOSE=1 REGULAR=2 AXISYM=3 STANDALONENOSHOW=4 ");
  EXPECT_EQ(texts(omu_PrimEnum<sktK_TrimCurveEnm, 1>()), "DEFAULT=0 PARAMETRIC_DATA=1 THREED_DATA=2 ");
  EXPECT_EQ(texts(omu_PrimEnum<sktK_IgesFlavorEnm, 1>()), "STANDARD=0 AUTOCAD=1 SOLIDWORKS=2 JAMA=3 MSBO=4 ");
  EXPECT_EQ(texts(Filter()), "ALL_EDGES=0 COPLANAR_EDGES=1 ");
  EXPECT_EQ(texts(omu_PrimEnum<sktK_OrientationEnm, 1>()), "RIGHT=0 LEFT=1 TOP=2 BOTTOM=3 ");
  EXPECT_EQ(texts(Arc()), "CLOCKWISE=50 COUNTERCLOCKWISE=51 ");
}

TEST(skt_LabelMapTest, TextsAsStored) {
  auto text = [](int n) { return sktK_LabelMap::LabelString(sktK_LabelEnm(n)).Std(); };
  EXPECT_EQ(text(0), "Cannot continue yet--complete the step or cancel the procedure.");
  EXPECT_EQ(text(9), "Sketch does not exist.\n");
  EXPECT_EQ(text(13), "Sketch does not exist");
  EXPECT_EQ(text(22), "Sketch already started");
  EXPECT_EQ(text(23), "Up direction is parallel to plane normal");
  EXPECT_EQ(text(24), "Failed to create second axis from selected point");
  EXPECT_EQ(text(8), "Info: %1$d entities copied from %2$s");
  EXPECT_EQ(text(18), "Sketch \"%1$s\" has been written to \"%2$s\".");
  std::string three = text(3);
  EXPECT_NE(three.find("\n         to the sketch.\n"), std::string::npos);
  EXPECT_NE(three.find("editing,sets"), std::string::npos);
  EXPECT_NE(three.find("%d child feature(s)"), std::string::npos);
  for (int n = 0; n <= 24; ++n) EXPECT_FALSE(text(n).empty()) << n;
  for (int n : {25, 26, 100, -1}) {
    atr_String s = sktK_LabelMap::LabelString(sktK_LabelEnm(n));
    EXPECT_TRUE(s.IsEmpty()) << n;
  }
}
}  // namespace
