#pragma once
// Save as: the open sketch copied into the model under a new name, the
// first free "Sketch-N" proposed.
#include "modC_Step.h"
#include "skcK_BaseProcedure.h"

class skcK_SaveAsProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // "Sketch-" N + 1 for N sketches not beginning with "_", the number
  // raised while the name is taken.
  static cow_String ProposedName(cow_List<cow_String> const& names);

private:
  modC_StringStep* name_ = nullptr;
};
