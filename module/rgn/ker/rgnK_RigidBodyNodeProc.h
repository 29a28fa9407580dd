#pragma once
// rgnK_RefPointProc: creates a reference point on the part or the assembly
// in the viewport from typed coordinates (step 2). A part keeps one
// reference point: an existing one is replaced after the confirm step (1)
// with a "del" command sent before the new "ReferencePoint" call.
#include "modC_Procedure.h"
#include "modC_Step.h"

class rgnK_RefPointProc : public modC_PickProcedure {
public:
  rgnK_RefPointProc() : modC_PickProcedure(false) {}
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}
  cow_String const& PendingDeletion() const { return pending_; }

private:
  void ExecutePointStep();
  void CreateFromPoint(double const xyz[3]);
  modC_YesNoStep* confirm_ = nullptr;
  modC_KeyInStep* point_ = nullptr;
  int existing_ = -1;
  cow_String pending_;
  bool repeat_ = true;
};
