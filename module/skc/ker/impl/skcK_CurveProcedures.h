#pragma once
// The curve procedures of the constrained sketcher: a curve split where a
// second curve locates the split (break), trimmed or extended up to a
// second curve (extend), or its picked segment deleted (trim). A failing
// statement shows its report in the error form and the pick goes back.
#include "modC_Step.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

// Break and extend: two curves picked, then one statement.
class skcK_TwoCurveProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  virtual char const* StartName() const = 0;
  virtual char const* FirstPrompt() const = 0;
  virtual char const* SecondPrompt() const = 0;
  virtual int SecondMode() const = 0;
  // The warning of a first curve refused (null: taken).
  virtual char const* Refusal(skc_Geom const& curve) const = 0;
  // A same curve picked twice asks with a new second step (else again).
  virtual bool NewSecondStep() const { return false; }
  virtual void Issue(skcK_SketchCmd const& cmd) const = 0;
  skcK_PickStep* FirstPick(unsigned filter);
  skcK_PickStep* SecondPick();
  skcK_PickStep* first_ = nullptr;
  skcK_PickStep* second_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
  int geom1_ = 0, geom2_ = 0;
  gsl_Point point1_, point2_;
};

class skcK_BreakCurveProcedure : public skcK_TwoCurveProcedure {
protected:
  char const* StartName() const override { return "breakStep"; }
  char const* FirstPrompt() const override { return "Select a curve to split"; }
  char const* SecondPrompt() const override { return "Select another curve to locate the split"; }
  int SecondMode() const override { return 39; }
  char const* Refusal(skc_Geom const& curve) const override;
  void Issue(skcK_SketchCmd const& cmd) const override { cmd.BreakCurve(geom1_, geom2_, point1_, point2_); }
};

class skcK_ExtendCurveProcedure : public skcK_TwoCurveProcedure {
protected:
  char const* StartName() const override { return "extendStep"; }
  char const* FirstPrompt() const override {
    return "Select a curve to trim/extend (Select a curve near the portion to be kept/extended)";
  }
  char const* SecondPrompt() const override { return "Select a curve up to which to trim/extend"; }
  int SecondMode() const override { return 38; }
  char const* Refusal(skc_Geom const& curve) const override;
  bool NewSecondStep() const override { return true; }
  void Issue(skcK_SketchCmd const& cmd) const override { cmd.TrimExtendCurve(geom1_, geom2_, point1_, point2_); }
};

// The picked segment of a curve deleted.
class skcK_TrimCurveProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  skcK_PickStep* NewPick();
  skcK_PickStep* pick_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
};
