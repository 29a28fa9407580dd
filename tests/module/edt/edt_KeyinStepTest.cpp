// The node procedures' coordinate key-in step: the label of each system
// kind, the select button that only records the request, the widgets
// taken down by Done and Cancel, and the point typed or defaulted.
#include <gtest/gtest.h>

#include "edtK_CsysKeyinPointStep.h"
#include "nex_Exception.h"

namespace {

struct Receiver : modC_StepReceiver {
  void StepTerminated(modC_Step*) override { ++ended; }
  void EndMode() override {}
  bool FirstStep(modC_Step*) override { return true; }
  int ended = 0;
};

TEST(edt_KeyinStepTest, EachSystemKindNamesItsLabel) {
  struct Row {
    int kind;
    char const* label;
  } const rows[] = {{0, "Part CSYS"},         {1, "Local cartesian"}, {2, "Local cylindrical"},
                    {3, "Local spherical"},   {7, "Local spherical"}, {-1, "Local spherical"}};
  for (Row const& row : rows) {
    SCOPED_TRACE(row.kind);
    edtK_CsysKeyinPointStep step(nullptr, 1.0, 2.0, 3.0, row.kind, "Point", 4, -1e10, 1e10);
    EXPECT_EQ(step.SelectionLabel(), nullptr);
    Receiver receiver;
    step.Execute(&receiver);
    ASSERT_NE(step.SelectionLabel(), nullptr);
    EXPECT_STREQ(step.SelectionLabel()->text.Text(), row.label);
    EXPECT_STREQ(step.SelectionLabel()->name.Text(), "Selection Label");
    EXPECT_STREQ(step.CoordinatesLabel()->text.Text(), "Coordinates:");
    EXPECT_STREQ(step.CoordinatesLabel()->name.Text(), "Coordinates Label");
    ASSERT_EQ(step.SelectButton()->labels.Length(), 1);
    EXPECT_STREQ(step.SelectButton()->labels[0].Text(), "Select...");
    EXPECT_STREQ(step.SelectButton()->keys[0].Text(), "Select");
  }
}

TEST(edt_KeyinStepTest, SelectOnlyRecordsAndDoneTakesTheWidgetsDown) {
  edtK_CsysKeyinPointStep step(nullptr, 1.0, 2.0, 3.0, 2, "Point", 4, -10.0, 10.0);
  Receiver receiver;
  step.Execute(&receiver);
  EXPECT_FALSE(step.SelectRequested());
  step.SelectPressed();
  EXPECT_TRUE(step.SelectRequested());
  EXPECT_TRUE(step.IsActive());
  EXPECT_EQ(receiver.ended, 0);
  step.Suspend();
  EXPECT_TRUE(step.SelectionLabel()->suspended && step.SelectButton()->suspended && step.CoordinatesLabel()->suspended);
  step.Resume();
  EXPECT_FALSE(step.SelectionLabel()->suspended);
  // The defaults until an answer, the answer after; bounds refuse.
  EXPECT_EQ(step.Point(), (std::array<double, 3>{1.0, 2.0, 3.0}));
  EXPECT_THROW(step.SetText(cow_String("1, 2, 11")), nex_Exception);
  EXPECT_EQ(step.Point(), (std::array<double, 3>{1.0, 2.0, 3.0}));
  step.SetText(cow_String("4, -5, 6.5"));
  step.Done();
  EXPECT_EQ(receiver.ended, 1);
  EXPECT_EQ(step.SelectionLabel(), nullptr);
  EXPECT_EQ(step.SelectButton(), nullptr);
  EXPECT_EQ(step.CoordinatesLabel(), nullptr);
  EXPECT_EQ(step.Point(), (std::array<double, 3>{4.0, -5.0, 6.5}));
  EXPECT_TRUE(step.SelectRequested());
}

TEST(edt_KeyinStepTest, CancelTakesDownWhatExistsAndPlanarPointsHaveTwoValues) {
  edtK_CsysKeyinPointStep cancelled(nullptr, 0, "Point", 1, -1.0, 1.0);
  cancelled.Cancel();  // nothing shown yet
  Receiver receiver;
  cancelled.Execute(&receiver);
  cancelled.Cancel();
  EXPECT_EQ(cancelled.SelectionLabel(), nullptr);
  EXPECT_EQ(receiver.ended, 0);
  EXPECT_FALSE(cancelled.HasDefault());

  edtK_CsysKeyinPointStep planar(nullptr, 0.5, -0.5, 1, "Point", 2, -1.0, 1.0);
  EXPECT_EQ(planar.ValueCount(), 2);
  EXPECT_STREQ(planar.Default().Text(), "0.5, -0.5");
  planar.Execute(&receiver);
  EXPECT_THROW(planar.SetText(cow_String("1, 2, 3")), nex_Exception);
  planar.SetText(cow_String(""));
  EXPECT_EQ(planar.Point(), (std::array<double, 3>{0.5, -0.5, 0.0}));
}

}  // namespace
