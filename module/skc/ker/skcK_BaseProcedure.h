#pragma once
// The base of the constrained sketcher's procedures: the warning shown
// once per sketch before a mode that may change a sketch whose feature has
// dependent features, the midpoint constraint of a vertex placed on the
// middle of a line or arc, the hooks through which the pick and point
// steps report to their procedure, and a viewport expose when it goes.
#include <memory>

#include "gsl_Geometry.h"
#include "modC_DependentWarning.h"
#include "modC_Procedure.h"
#include "modC_Step.h"
#include "skcK_SketchCmd.h"

class skc_Geom;
class skc_Sketch;
class skc_Vertex;

class skcK_BaseProcedure : public modC_PickProcedure {
public:
  skcK_BaseProcedure() : modC_PickProcedure(false) {}
  ~skcK_BaseProcedure() override;
  void AddSpecialOptions() override {}

  // Runs `step` (when given) unless the warning applies; then shows the
  // warning dialog instead, holds the step back and answers true.
  bool ExecuteStartStep(char const* stepName, modC_Step* step);
  // True when `ended` was the warning dialog (its answer is taken and the
  // held step runs); the step handler then does nothing else.
  bool WarningStepDone(modC_Step const& ended);
  // EqualDistanceConstraint of the geometry's end vertices about the
  // vertex when it lies on the middle of a line or arc.
  void AddMidpointConstraint(skc_Vertex const* vertex, skc_Geom const* geometry);

  // Hooks of the pick and point steps.
  virtual void PointerMotionHook(gsl_Point const&, bool) {}
  virtual void PickMadeHook() {}
  virtual bool SuppressRubberBandHook() { return false; }
  virtual void PickOptionHook(int) {}

  // Shows the sketch (or a procedure's working copy of it) in the
  // viewport: the display rebuilt, the viewport exposed.
  static void ShowSketch(skc_Sketch const* sketch, bool workingCopy);
  // A working copy of the session's sketch (looked up by name), solved
  // when asked, and shown; null (the named sketch shown) without one.
  static std::unique_ptr<skc_Sketch> ShowNewWorkingCopy(bool evaluate);
  // The in-plane rotation of the open sketch's placement, in degrees.
  static double SketchRotation();
  // The 29 modes that never show the warning.
  static bool IsExemptMode(cow_String const& mode);
  static constexpr int warningStepId = modC_DependentWarning::stepId;
  // Shared by every procedure of the process.
  static bool showDependentWarning;
  static int acknowledgedSketchStamp;

protected:
  // The session's command object, copied.
  static skcK_SketchCmd Writer();
  static void Warn(int label);
  // A translated warning.
  static void Warn(char const* text);
  // Clears the session's per-command flag before a constraint of the
  // procedure's own.
  static void ClearCommandFlag();

  cow_String pendingStepName;
  modC_Step* pendingStep = nullptr;
  modC_DialogStep* warningStep = nullptr;

private:
  bool WarningApplies() const;
};
