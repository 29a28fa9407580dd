#pragma once
// Procedures that edit the sketch without drawing: undo the last sketch
// operation (once, no step), and delete picked curves and dimensions, pick
// after pick.
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"

class sktK_UndoRedoProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  void Undo();
};

class sktK_DeleteProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PickStep* NewStep();
  sktK_PickStep* pickStep = nullptr;
};
