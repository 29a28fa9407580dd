#pragma once
// rgnK_RefPointProc: creates a reference point on the part or the assembly
// in the viewport from a picked vertex or node, or from typed coordinates
// (point step 2). A part keeps one reference point: an existing one is
// replaced after the confirm step (1), with a "del" command sent just
// before the new "ReferencePoint" call. On the assembly one reference point
// is made per pick until the user ends the mode.
#include "gsl_Geometry.h"
#include "modC_Procedure.h"
#include "modC_Step.h"

class gdy_Editor;
class psl_BasicPickStep;

class rgnK_RefPointProc : public modC_PickProcedure {
public:
  rgnK_RefPointProc() : modC_PickProcedure(false) {}
  void Start(omu_Primitive const* argument) override;
  bool CheckPreRequisites() override;
  void StepDoneHook(modC_Step* step) override;
  // A change of the point step's values other than a pick (or typed
  // point) ends the mode.
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}
  cow_String const& PendingDeletion() const { return pending_; }

private:
  void ExecutePointStep();
  void CreateFromPoint(gsl_Point const& point);
  void CreateFromHit(gdy_CompositeHitCTX const& ctx, int number);
  // Sends the pending deletion first, once.
  void SendPendingDeletion(cow_String const& variable);
  modC_YesNoStep* confirm_ = nullptr;
  psl_BasicPickStep* point_ = nullptr;
  gdy_Editor* editor_ = nullptr;
  int existing_ = -1;
  cow_String pending_;
  bool repeat_ = true;
};
