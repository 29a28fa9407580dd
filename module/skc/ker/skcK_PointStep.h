#pragma once
// Takes one position in the sketch plane: picked in the viewport (snapped
// to vertices, geometry and grid) or typed as coordinates, with the entity
// it lies on. The sketch mode chooses the display object's preview.
#include <memory>

#include "cls_xo1DArrayList.h"
#include "cow_List.h"
#include "gsl_Geometry.h"
#include "modC_PickMethod.h"
#include "modC_PointInput.h"
#include "modC_Step.h"
#include "skcK_SketchModeType.h"
#include "skc_PDO.h"

class skcK_BaseProcedure;

// The sketch given to the constructors is not kept: every edit replaces
// the database it lives in, so the step reads the session's sketch at each
// use.
class skcK_PointStep : public modC_PickStep, public modC_PointInput, public modC_PickMethodInput {
public:
  // 0: Done without a point ends the procedure on its first step; other
  // values make it warn.
  enum MB2Status { MB2_ENDS = 0, MB2_WARNS = 1 };
  skcK_PointStep(SketchModeType mode, int stepId, gsl_Point const* anchor1, gsl_Point const* anchor2,
                 skc_Sketch const* sketch, gsl_Vector const* direction, MB2Status mb2 = MB2_ENDS);
  // The next point of a spline through `points` (mode 7).
  skcK_PointStep(int stepId, cls_xo1DArrayList<gsl_Point> const& points, skc_Sketch const* sketch,
                 MB2Status mb2 = MB2_ENDS);
  skcK_PointStep(skcK_PointStep const& o);
  ~skcK_PointStep() override;

  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  bool getPickData(omu_PrimTuple& data) override;
  // The point taken (the second when anchored), as it was taken.
  bool getG3dPoint(g3d_Point& out) const override;

  // modC_PointInput: a pick at (x, y) in the sketch plane, typed
  // coordinates, cursor motion.
  void PickPoint(double x, double y) override;
  void KeyInPoint(cow_String const& text) override;
  void CursorAt(double x, double y) override;
  bool TakesKeyIn() const override { return keyIn_; }
  // modC_PickMethodInput: viewport picks and motion at screen points, and
  // the "Pick Options" list.
  modC_PickMethod* PickMethod() override { return pick_.get(); }
  void PickChanged() override;
  void CursorMoved() override;
  bool ChooseOption(int item) override;

  bool GetPoint(gsl_Point& out) const;
  bool GetPoints(gsl_Point& first, gsl_Point& second) const;
  skc_HitRecord const& GetHitRecord() const { return hit_; }
  int GetHitGeometry() const { return hit_.geometry; }
  void SetPickOptions(cow_List<atr_String> const& labels) { pickOptionLabels_ = labels; }
  void SetHookProcedure(skcK_BaseProcedure* p) { hook_ = p; }

  // The display's rubber-band mode for a sketch mode (-1: left as it is).
  static int RubberModeOf(int mode);
  int Mode() const { return mode_; }
  bool HasDoneButton() const { return doneButton_; }
  bool OptionsShown() const { return optionsShown_; }
  // The typed or picked (x, y) as recorded.
  double PickedX() const { return picked_[0]; }
  double PickedY() const { return picked_[1]; }
  // The key-in's label and limits (empty label: no key-in).
  atr_String const& KeyInLabel() const { return keyInLabel_; }
  static constexpr double keyInLower = -1000000.0;
  static constexpr double keyInUpper = 1000000.0;

  // Done without a point on the first step (MB2Status 0) ends the
  // procedure when set; cleared, it finishes the step without a point.
  bool endOnDone = true;
  MB2Status mb2Status;

private:
  void Anchor();
  void DropMethods();
  void Terminate();
  int mode_;
  gsl_Point firstPoint_, secondPoint_;
  cls_xo1DArrayList<gsl_Point> points_;
  gsl_Vector direction_;
  bool hasFirst_ = false, hasSecond_ = false, hasDirection_ = false;
  bool firstTaken_ = false, secondTaken_ = false;
  bool keyIn_ = false;
  bool doneButton_ = false;
  bool optionsShown_ = false;
  atr_String keyInLabel_;
  cow_List<atr_String> buttonLabels_;
  cow_List<atr_String> pickOptionLabels_;
  skcK_BaseProcedure* hook_ = nullptr;
  std::unique_ptr<modC_PickMethod> pick_;
  skc_HitRecord hit_;
  double picked_[2] = {0.0, 0.0};
};
