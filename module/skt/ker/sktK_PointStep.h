#pragma once
// Asks for one point in the sketch plane: picked (a sketch point near the
// pick wins, with its snap id) or typed as grid coordinates. The kind sets
// the rubber band the display object draws from the anchors.
#include <memory>

#include "cow_List.h"
#include "gsl_Geometry.h"
#include "modC_PointInput.h"
#include "modC_Step.h"

class sktK_PointStep : public modC_Step, public modC_PointInput {
public:
  sktK_PointStep(int kind, int stepId, gsl_Point const* anchor1, gsl_Point const* anchor2, int value,
                 gsl_Vector const* direction, int doneRefused);
  // Kind 7: the next point of a spline through `points`.
  sktK_PointStep(int stepId, cow_List<gsl_Point> const& points, int value, int doneRefused);
  // Kind, step data, points, flags and results; the copy has not run and
  // takes no input until it does.
  sktK_PointStep(sktK_PointStep const& o);
  ~sktK_PointStep() override;

  modC_StepKind Kind() const override { return modC_PICK_STEP; }
  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;

  // modC_PointInput
  void PickPoint(double x, double y) override;
  void KeyInPoint(cow_String const& text) override;
  void CursorAt(double x, double y) override;
  bool TakesKeyIn() const override { return keyIn_; }
  // The step shows a "Done" button (kind 7 unless Done is refused).
  bool HasDoneButton() const { return doneButton_; }
  cow_List<atr_String> const& ButtonLabels() const { return buttonLabels_; }

  void GetPoint(gsl_Point& p) const { p = first_; }
  void GetPoints(gsl_Point& p1, gsl_Point& p2) const {
    p1 = first_;
    p2 = second_;
  }
  void GetDirection(gsl_Vector& v) const { v = direction_; }
  int PointKind() const { return kind_; }

  // The drag mode of the display for a point kind (-1: left as it is).
  static int DragModeOf(int kind);
  // The kinds whose steps switch the display's grid snap, or its
  // preselection, off (the others take the session's).
  static bool NoGridSnap(int kind);
  static bool NoPreselection(int kind);

  int snapId = 0;
  int doneRefused = 0;
  bool endedWithoutPoint = false;
  bool typedFirst = false;
  bool typedSecond = false;

private:
  void Finish();
  int kind_;
  int value_;
  gsl_Point first_;
  gsl_Point second_;
  cow_List<gsl_Point> points_;
  gsl_Vector direction_;
  bool hasFirst_ = false;
  bool hasSecond_ = false;
  bool hasDirection_ = false;
  bool keyIn_ = false;
  bool doneButton_ = false;
  cow_List<atr_String> buttonLabels_;
};
