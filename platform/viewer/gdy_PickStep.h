#pragma once
// gdy_PickStep: the record of the viewport pick step now running. A pick
// step becomes current when it executes and stops being current when it is
// done, cancelled or destroyed; while pick steps are nested (a procedure
// started while another one picks), the one executed last and still active
// is current. Procedures that grow the user's selection read the current
// step's picks and hand their additions back to it.
#include "gdy_CompositeHit.h"

class modC_PickStep;
class modC_Step;

class gdy_PickStep {
public:
  // True while a pick step is running.
  static bool IsCurrentStepValid();
  // The pick step now running, or null.
  static modC_PickStep* GetCurrentStep();
  // Adds the hits to the running step's picks (hits of kinds the step does
  // not allow are left out; a pick-one step takes nothing). Returns the
  // number of entities added; 0 without a running step.
  static int UpdateDGSelections(gdy_CompositeHitSet const& added);

  // Bookkeeping of modC_Step: a pick step executes, or a step ends or goes.
  static void StepExecuted(modC_PickStep* step);
  static void StepEnded(modC_Step const* step);
};
