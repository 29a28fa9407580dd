#pragma once
// The procedure that resets the sketch view: one statement, no step.
#include "sktK_BaseProcedure.h"

class sktK_ResetViewProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step*) override {}
};
