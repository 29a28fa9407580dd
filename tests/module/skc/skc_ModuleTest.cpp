// The constrained sketch module's entry points, message tables, range
// checks and enumerations, in a program that never starts the library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "omi_Singleton.h"
#include "omu_CommandException.h"
#include "sesK_SessionIntObj.h"
#include "skcK_Enums.h"
#include "skcK_LabelMap.h"
#include "skcK_Module.h"
#include "skcK_ReposUtils.h"
#include "skcK_SketchIntObj.h"
#include "skcK_Toolset.h"

namespace {
bool SessionFragmentRegistered() {
  for (sesK_SessionFragment* f : sesK_SessionFragment::Fragments())
    if (f->IsMethod("setAnimationPeriod")) return true;
  return false;
}

TEST(skc_ModuleTest, InitialiseAndFinaliseCountOnceAndReleaseAtTheLast) {
  int count = 0;
  skcK_initialize(count);
  skcK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_NE(skcK_GetModelFragment(), nullptr);
  EXPECT_NE(skcK_GetSessionFragment(), nullptr);
  EXPECT_TRUE(SessionFragmentRegistered());
  EXPECT_FALSE(omi_Singleton<skcK_Toolset>::Exists()) << "the session comes on first use";
  skcK_GetToolset()->SetAnimationPeriod(3.0);

  skcK_finalize(count);
  EXPECT_EQ(count, 1);
  EXPECT_NE(skcK_GetModelFragment(), nullptr);
  EXPECT_NE(skcK_GetSessionFragment(), nullptr);
  EXPECT_TRUE(omi_Singleton<skcK_Toolset>::Exists());

  skcK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(skcK_GetModelFragment(), nullptr);
  EXPECT_EQ(skcK_GetSessionFragment(), nullptr);
  EXPECT_FALSE(SessionFragmentRegistered());
  EXPECT_FALSE(omi_Singleton<skcK_Toolset>::Exists());

  // Again from the start: a fresh session, and the option defaults that
  // outlive the module are the same object.
  sesK_OptionDefaults* defaults = &skcK_OptionDefaults::SketcherOptions();
  skcK_initialize(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(skcK_GetToolset()->GetAnimationPeriod(), 1.0);
  skcK_finalize(count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(&skcK_OptionDefaults::SketcherOptions(), defaults);
  EXPECT_EQ(defaults->Path().Std(), "session.sketcherOptions");
  ASSERT_EQ(defaults->Names().size(), 2u);
  EXPECT_EQ(defaults->Names()[0].Std(), "gridSnap");
  EXPECT_EQ(defaults->Names()[1].Std(), "preselection");
  // A finalise too many changes nothing.
  skcK_finalize(count);
  EXPECT_EQ(count, 0);
}

TEST(skc_ModuleTest, LabelsAreRawAndKeysWithoutTextAreEmpty) {
  std::string const gone = "Sketch does not exist.";
  EXPECT_EQ(skcK_LabelMap::LabelString(9).Std(), gone);
  EXPECT_EQ(skcK_LabelMap::LabelString(13).Std(), gone);
  for (int key : {-1, 27, 28, 30, 1000}) EXPECT_EQ(skcK_LabelMap::LabelString(key).Std(), "") << key;
  EXPECT_EQ(skcK_LabelMap::LabelString(0).Std(), "Cannot continue yet--complete the step or cancel the procedure.");
  EXPECT_EQ(skcK_LabelMap::LabelString(8).Std(), "Info: %1$d entities copied from %2$s.");
  EXPECT_EQ(skcK_LabelMap::LabelString(29).Std(), "Axis of symmetry was selected.");
  std::string const notActive = skcK_LabelMap::LabelString(2).Std();
  EXPECT_NE(notActive.find("\n\nThe Sketcher may be invoked by selecting \"Sketch->Create\""), std::string::npos);
  for (int key = 0; key < 30; ++key)
    if (key != 27 && key != 28) EXPECT_FALSE(skcK_LabelMap::LabelString(key).IsEmpty()) << key;

  EXPECT_EQ(skcK_SketchIntObj::MessageString(0).Std(), "Geom from different sketch not allowed.");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(5).Std(), "Dimension from different sketch not allowed.");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(6).Std(), "Vertex from different sketch not allowed.");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(15).Std(), "%s1 value out of valid range: %s2 to %s3");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(20).Std(), "Nothing to redo.");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(21).Std(), "");
  EXPECT_EQ(skcK_SketchIntObj::MessageString(-1).Std(), "");
}

std::string RangeFailure(double value, double min, double max) {
  try {
    skcK_SketchIntObj::CheckRealRange("radius", value, min, max);
  } catch (nex_TextException const& e) {
    EXPECT_NE(e.File().Std().find("skcK_SketchIntObj"), std::string::npos) << e.File().Std();
    return e.Message().Std();
  }
  return "";
}

TEST(skc_ModuleTest, RangeChecksTakeTheirBoundsAndRefuseWhatIsNotANumber) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  std::string const refused = "radius value out of valid range: 0.0 to 10.0";
  struct Row {
    double value;
    bool passes;
  } const rows[] = {{0.0, true}, {10.0, true}, {5.0, true}, {-1e-12, false}, {10.000001, false},
                    {nan, false}, {std::numeric_limits<double>::infinity(), false}};
  for (Row const& r : rows) EXPECT_EQ(RangeFailure(r.value, 0.0, 10.0), (r.passes ? "" : refused)) << r.value;

  for (int v = -1; v <= 11; ++v) {
    std::string thrown;
    try {
      skcK_SketchIntObj::CheckIntRange("number", v, 0, 10);
    } catch (nex_TextException const& e) {
      thrown = e.Message().Std();
    }
    EXPECT_EQ(thrown, (v >= 0 && v <= 10 ? "" : "number value out of valid range: 0 to 10")) << v;
  }
}

template <class E>
std::string EnumFailure(E value) {
  try {
    omu_PrimEnum<E, 1> made(value);
  } catch (omu_ValueErrorException const& e) {
    return e.AsString().Std();
  }
  return "";
}

TEST(skc_ModuleTest, EachEnumerationSearchesItsOwnTable) {
  // The arc's sense is numbered 50 and 51.
  omu_PrimEnum<skcK_ArcDirectionEnm, 1> const fifty(skcK_CLOCKWISE);
  EXPECT_EQ(fifty.GetString().Std(), "CLOCKWISE");
  for (int v : {0, 1})
    EXPECT_EQ(EnumFailure(skcK_ArcDirectionEnm(v)),
              "omu_PrimEnum(Enum) - Enum value not allowed: " + std::to_string(v) +
                  "  Permissible: CLOCKWISE, COUNTERCLOCKWISE");
  // A shared text stands for each table's own value.
  omu_PrimEnum<skcK_IgesFlavorEnm, 1> flavor;
  omu_PrimEnum<skc_SolutionType, 1> solution;
  omu_PrimEnum<skcK_SketchTypeEnm, 1> view;
  omu_PrimEnum<skcK_SketchGeomTypeEnm, 1> geom;
  ASSERT_TRUE(flavor.SetValue("STANDARD") && solution.SetValue("STANDARD"));
  ASSERT_TRUE(view.SetValue("REGULAR") && geom.SetValue("REGULAR"));
  EXPECT_EQ(flavor.NumericValue(), 0);
  EXPECT_EQ(solution.NumericValue(), 0);
  EXPECT_EQ(view.NumericValue(), 2);
  EXPECT_EQ(geom.NumericValue(), 0);
  // Texts compare with case; a failed set keeps the value and its text.
  omu_PrimEnum<skcK_ArcDirectionEnm, 1> sense(skcK_COUNTERCLOCKWISE);
  EXPECT_FALSE(sense.SetValue("clockwise"));
  EXPECT_FALSE(sense.SetValue(skcK_ArcDirectionEnm(0)));
  EXPECT_EQ(sense.Value(), skcK_COUNTERCLOCKWISE);
  EXPECT_EQ(sense.GetString().Std(), "COUNTERCLOCKWISE");
  try {
    omu_PrimEnum<skcK_ArcDirectionEnm, 1> text(cow_String("clockwise"));
    ADD_FAILURE() << "lower case taken";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(),
              "omu_PrimEnum(const cow_String&) - str not allowed: clockwise  Permissible: CLOCKWISE, COUNTERCLOCKWISE");
  }
  // One enumeration's value converts into another by its text only.
  try {
    omu_PrimEnum<skcK_IgesFlavorEnm, 1> other(static_cast<omu_PrimEnumBase const&>(view));
    ADD_FAILURE() << "REGULAR taken as a flavour";
  } catch (omu_ValueErrorException const& e) {
    EXPECT_EQ(e.AsString().Std(), "omu_PrimEnum(const omu_PrimEnumBase&) - str not allowed: REGULAR");
  }
  omu_PrimEnum<skcK_IgesFlavorEnm, 1> const byText(static_cast<omu_PrimEnumBase const&>(solution));
  EXPECT_EQ(byText.Value(), skcK_STANDARD);

  using Curve = omu_PrimEnum<skcK_SketchCurveTypeEnm, 1>;
  Curve const curve;
  EXPECT_EQ(curve.PermissibleValues().Count(), 5);
  EXPECT_EQ(curve.PermissibleValuesAsString().Std(), "ARC, CIRCLE, ELLIPSE, LINE, SPLINE");
}

// Every table in full: its texts in order with their numbers.
TEST(skc_ModuleTest, TheElevenTablesHoldTheirValuesInOrder) {
  struct Row {
    std::string texts;
    omu_PrimEnumBase::PrimEnumTableEl const* table;
    std::string numbers;
  } const rows[] = {
      {"STANDALONE SUPERIMPOSE REGULAR AXISYM STANDALONENOSHOW", omu_PrimEnum<skcK_SketchTypeEnm, 1>::table,
       "0 1 2 3 4"},
      {"DEFAULT PARAMETRIC_DATA THREED_DATA", omu_PrimEnum<skcK_TrimCurveEnm, 1>::table, "0 1 2"},
      {"STANDARD AUTOCAD SOLIDWORKS JAMA MSBO", omu_PrimEnum<skcK_IgesFlavorEnm, 1>::table, "0 1 2 3 4"},
      {"ALL_EDGES COPLANAR_EDGES", omu_PrimEnum<skcK_ProjectionFilterEnm, 1>::table, "0 1"},
      {"RIGHT LEFT TOP BOTTOM", omu_PrimEnum<skcK_OrientationEnm, 1>::table, "0 1 2 3"},
      {"CLOCKWISE COUNTERCLOCKWISE", omu_PrimEnum<skcK_ArcDirectionEnm, 1>::table, "50 51"},
      {"STANDARD WEIGHTED MINIMUM_MOVE RELAXATION", omu_PrimEnum<skc_SolutionType, 1>::table, "0 1 2 3"},
      {"PARALLEL PERPENDICULAR IDENTICAL TANGENT CONCENTRIC EQUALRADIUS",
       omu_PrimEnum<skcK_ConstrainOptionsEnm, 1>::table, "0 1 2 3 4 5"},
      {"POINTPOINTDIST POINTLINEDIST LINELINEDIST ANGLE RADIUS", omu_PrimEnum<skcK_DimensionOptionsEnm, 1>::table,
       "0 1 2 3 4"},
      {"REGULAR REFERENCE CONSTRUCTION", omu_PrimEnum<skcK_SketchGeomTypeEnm, 1>::table, "0 1 2"},
      {"ARC CIRCLE ELLIPSE LINE SPLINE", omu_PrimEnum<skcK_SketchCurveTypeEnm, 1>::table, "0 1 2 3 4"},
  };
  for (Row const& r : rows) {
    std::string texts, numbers;
    for (auto const* e = r.table; e->text; ++e) {
      texts += (texts.empty() ? "" : " ") + std::string(e->text);
      numbers += (numbers.empty() ? "" : " ") + std::to_string(e->value);
    }
    EXPECT_EQ(texts, r.texts);
    EXPECT_EQ(numbers, r.numbers) << r.texts;
  }
}
}  // namespace
