#pragma once
// qreK_FindContactProc: asks in four steps for what the assembly's contact
// search needs (geometry or mesh based, the part instances, a separation
// tolerance, an angle to extend the selection by) and issues "_findContact"
// through the command writer; then ends.
#include "cow_List.h"
#include "cow_String.h"
#include "qreK_QueryProc.h"

class modC_ComboStep;
class modC_FloatStep;
class psl_BasicPickStep;

class qreK_FindContactProc : public qreK_QueryProc {
public:
  enum StepId { MODE_STEP = 1, PICK_STEP = 2, TOLERANCE_STEP = 3, ANGLE_STEP = 4 };

protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  int mode_ = 1;
  cow_List<cow_String> names_;
  double tolerance_ = 0.1;
  double angle_ = 0.0;
};
