#pragma once
// Hands control to the sketcher's GUI toolset ("sktG_ToolsetGui"). When
// it is finished, the step ends normally only while the session has a
// sketch and the check callback (if any) agrees; else it is cancelled.
#include "modC_Step.h"

class sktK_SketchToolsetStep : public modC_ToolsetStep {
public:
  using Check = bool (*)(modC_Procedure*, int);
  sktK_SketchToolsetStep(modC_Procedure* procedure, int value, Check check);
  void Done() override;
  int Value() const { return value_; }

private:
  modC_Procedure* procedure_;
  int value_;
  Check check_;
};
