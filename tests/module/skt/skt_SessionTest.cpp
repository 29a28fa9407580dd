// The sketcher session's initial state, options and the sheet and grid it
// derives from what is shown.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "omi_Singleton.h"
#include "ske_SketchPDO.h"
#include "sktK_Toolset.h"
#include "tst_Support.h"

namespace {
class skt_SessionTest : public tst_LibraryFixture {
protected:
  void SetUp() override {
    omi_Singleton<sktK_Toolset>::Finalize();
    oldSnap_ = ske_SketchPDO::getOldSnap();
  }
  void TearDown() override {
    ske_SketchPDO::setOldSnap(oldSnap_);
    omi_Singleton<sktK_Toolset>::Finalize();
  }
  static gsl_BBox Box(double dx, double dy) { return gsl_BBox(gsl_Point(0, 0, 0), gsl_Point(dx, dy, 0)); }
  bool oldSnap_ = false;
};

TEST_F(skt_SessionTest, FirstInstanceStartsWithTheSessionDefaults) {
  sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
  EXPECT_EQ(t.sheetSize, -100.0);
  EXPECT_EQ(t.gridSpacing, -1.0);
  EXPECT_EQ(t.decimalPlaces, 2);
  EXPECT_EQ(t.dimensionTextHeight, 12.0);
  EXPECT_EQ(t.gridFrequency, 1);
  EXPECT_TRUE(t.GetPreselection());
  EXPECT_TRUE(t.GetGridSnap());
  EXPECT_EQ(t.GetPreselectionBox(), 2.0f);
  EXPECT_EQ(t.animationTime, 1.0);
  EXPECT_TRUE(t.sheetAuto && t.gridAuto && t.grid && t.constructionGeometry && t.displayDimensions);
  EXPECT_TRUE(t.refreshPending && t.overlayRefresh);
  EXPECT_FALSE(t.started || t.inSketchView || t.keepView || t.cameraMoved);
  EXPECT_TRUE(t.sketchName.IsEmpty());
  EXPECT_TRUE(t.sessionBox.IsEmpty());
  ASSERT_NE(t.sketchCmd, nullptr);
  EXPECT_EQ(t.sketchCmd->GetSketch(), nullptr);
  EXPECT_EQ(&t, omi_Singleton<sktK_Toolset>::Instance());
  t.preselectionSuspended = true;
  t.SetPreselection(false);
  EXPECT_FALSE(t.GetPreselection());
  EXPECT_FALSE(t.preselectionSuspended);
}

TEST_F(skt_SessionTest, DecimalPlacesRule) {
  sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
  struct Row {
    double g;
    int before, after;
  } const rows[] = {
      {0.002, 2, 3}, {0.5, 2, 2},   {1e-6, 2, 6}, {1e-7, 2, 2}, {1e-8, 2, 2},
      {0.05, 4, 4},  {-1.0, 2, 2},  {0.0, 2, 2},  {std::numeric_limits<double>::infinity(), 2, 2},
      {std::numeric_limits<double>::quiet_NaN(), 2, 2},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.g);
    t.decimalPlaces = r.before;
    t.ApplyDecimalPlacesRule(r.g);
    EXPECT_EQ(t.decimalPlaces, r.after);
  }
}

TEST_F(skt_SessionTest, SheetAndGridWithoutASketchOnTheOldSnap) {
  ske_SketchPDO::setOldSnap(true);
  struct Row {
    char const* name;
    gsl_BBox box;
    double sheet, grid;
    int places;
  } const rows[] = {
      {"EmptyBox", gsl_BBox(), 200.0, 5.0, 2},
      {"PointBox", Box(0, 0), 200.0, 5.0, 2},
      // 0.1 / 40 = 0.0025 asks for 3 places before the rounding to 0.002.
      {"Small", Box(0.03, 0.04), 0.1, 0.002, 3},
      // A grid of 1e-8 leaves the places, and no scale rounds it.
      {"Tiny", Box(2e-7, 0), 4e-7, 1e-8, 2},
      {"Large", Box(300, 400), 1000.0, 25.0, 2},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    omi_Singleton<sktK_Toolset>::Finalize();
    sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
    t.UpdateSheetAndGrid(nullptr, r.box, true);
    EXPECT_DOUBLE_EQ(t.sheetSize, r.sheet);
    EXPECT_DOUBLE_EQ(t.gridSpacing, r.grid);
    EXPECT_EQ(t.decimalPlaces, r.places);
  }
}

TEST_F(skt_SessionTest, SheetAndGridFollowTheSketchsAutomaticFlags) {
  ske_SketchPDO::setOldSnap(true);
  struct Row {
    bool sheetAuto, gridAuto;
    double sheet, grid;
    int places;
  } const rows[] = {
      {false, false, 150.0, 3.0, 4},
      {false, true, 150.0, 0.5, 2},
      {true, false, 20.0, 3.0, 4},
      {true, true, 20.0, 0.5, 2},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.sheetAuto << " " << r.gridAuto);
    omi_Singleton<sktK_Toolset>::Finalize();
    sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
    ske_Sketch s;
    s.SetSheetSize(150.0);
    s.SetGridSize(3.0);
    s.SetDimensionPrecision(4);
    s.SetDimensionTextHeight(7.0);
    s.SetSheetAuto(r.sheetAuto);
    s.SetGridAuto(r.gridAuto);
    t.UpdateSheetAndGrid(&s, Box(10, 0), true);
    EXPECT_DOUBLE_EQ(t.sheetSize, r.sheet);
    EXPECT_DOUBLE_EQ(t.gridSpacing, r.grid);
    EXPECT_EQ(t.decimalPlaces, r.places);
    EXPECT_EQ(t.dimensionTextHeight, 7.0);
    EXPECT_EQ(t.sheetAuto, r.sheetAuto);
    // Applied to the sketch.
    EXPECT_DOUBLE_EQ(s.GetSheetSize(), r.sheet);
    EXPECT_DOUBLE_EQ(s.GetGridSize(), r.grid);
    EXPECT_EQ(s.GetDimensionPrecision(), r.places);
  }
  // Without apply the sketch keeps its own; an empty box with the grid
  // automatic gives a grid of 0, which leaves the places.
  omi_Singleton<sktK_Toolset>::Finalize();
  sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
  ske_Sketch s;
  s.SetSheetAuto(false);
  s.SetGridAuto(true);
  t.decimalPlaces = 3;
  t.UpdateSheetAndGrid(&s, gsl_BBox(), false);
  EXPECT_EQ(t.decimalPlaces, 3);
  EXPECT_EQ(s.GetGridSize(), 5.0);
}
TEST_F(skt_SessionTest, SheetAndGridRoundedByTheStepFormatWithoutTheOldSnap) {
  ske_SketchPDO::setOldSnap(false);
  // Two significant digits: the grid any last digit, the sheet an even one.
  struct Row {
    char const* name;
    bool sheetAuto, gridAuto;
    gsl_BBox box;
    double sheet, grid;
    int places;
  } const rows[] = {
      {"Small", true, true, Box(0.03, 0.04), 0.1, 0.0025, 3},
      {"Odd", true, true, Box(137.3, 0), 280.0, 6.9, 2},
      {"SheetFixed", false, true, Box(137.3, 0), 150.0, 6.9, 2},
      {"GridFixed", true, false, Box(137.3, 0), 280.0, 3.0, 4},
      {"NeitherAuto", false, false, Box(137.3, 0), 150.0, 3.0, 4},
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.name);
    omi_Singleton<sktK_Toolset>::Finalize();
    sktK_Toolset& t = *omi_Singleton<sktK_Toolset>::Instance();
    ske_Sketch s;
    s.SetSheetSize(150.0);
    s.SetGridSize(3.0);
    s.SetDimensionPrecision(4);
    s.SetSheetAuto(r.sheetAuto);
    s.SetGridAuto(r.gridAuto);
    t.UpdateSheetAndGrid(&s, r.box, true);
    EXPECT_DOUBLE_EQ(t.sheetSize, r.sheet);
    EXPECT_DOUBLE_EQ(t.gridSpacing, r.grid);
    EXPECT_EQ(t.decimalPlaces, r.places);
    EXPECT_DOUBLE_EQ(s.GetSheetSize(), r.sheet);
  }
}
}  // namespace
