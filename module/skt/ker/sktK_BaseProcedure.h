#pragma once
// The base of the sketcher's procedures: the check that the sketcher is
// active, and the warning shown once per sketch before a procedure that may
// change geometry of a sketch whose feature has children.
#include <vector>

#include "modC_DependentWarning.h"
#include "modC_Procedure.h"
#include "modC_Step.h"
#include "ske_SketchPDO.h"
#include "sktK_SketchCmd.h"

class sktK_PointStep;

class sktK_BaseProcedure : public modC_PickProcedure {
public:
  ~sktK_BaseProcedure() override;
  void AddSpecialOptions() override {}

  // Shared by every sketcher procedure for the life of the process.
  static bool showChildFeatureWarning;
  static int lastWarnedSketchId;
  // The step id of the child-feature warning.
  static constexpr int warningStepId = modC_DependentWarning::stepId;
  // True for the modes that never show the child-feature warning.
  static bool IsExemptMode(cow_String const& modeName);
  // The sketcher has a current sketch and the model has sketches.
  static bool SketcherActive();

protected:
  sktK_BaseProcedure() : modC_PickProcedure(false) {}
  // True when the procedure must not go on now (the warning was shown
  // instead of the first step, or the sketcher is not active); false once
  // `firstStep` (if any) runs. The step is made by OwnedStep or kept by
  // KeepStep.
  bool CheckStart(char const* stepName, modC_Step* firstStep);
  // True when the finished step was the warning and has been dealt with,
  // or the sketcher is not active: the caller returns at once.
  bool CheckStepDone(modC_Step const& step);
  // Without a session sketch the mode ends: true then.
  bool EndedWithoutSketch();
  // The session's journal writer, copied.
  static sktK_SketchCmd Writer();
  // The finished step as the point step of id `id` that gave a point, or
  // null: another step, or one that ended without a point (which ends the
  // mode).
  sktK_PointStep* PointGiven(modC_Step* step, int id);
  static void Warn(int label);
  // A translated warning.
  static void Warn(char const* text);
  // Runs an error step on "modG_ErrorForm" showing `message`; with
  // `emptyPrompt` its prompt is cleared.
  modC_ErrorStep* ShowError(atr_String const& message, int id, bool emptyPrompt = true);
  // The display object's first selection record when it is of `kind`.
  static ske_SketchPDO::Component const* FirstSelected(int kind);
  // The mirror line of the finished pick step: a picked line gives its id
  // and the picked point, and the selection is cleared. With nothing
  // picked, warns, runs the step again and answers false.
  bool MirrorLinePicked(modC_Step* step, int& line, gsl_Point& point);
  // The identifiers of the display's selection records of either kind, in
  // selection order.
  static std::vector<int> SelectedIds(int kind, int otherKind = -1);
  // What a procedure leaves when it goes, with a session sketch: no group,
  // the selection cleared and shown at once; with `pointFilter` the
  // display picks points again.
  static void LeaveSketch(bool pointFilter);

  cow_String pendingStepName;
  modC_Step* pendingStep = nullptr;
  modC_DialogStep* warningStep = nullptr;
};
