#pragma once
// Procedures that grow the scene's current selection: by neighbours
// (rgnK_FindNeighborsProc) and by curvature (rgnK_CurvatureProc). Each runs
// to its end in Start.
#include "modC_Procedure.h"

class rgnK_FindNeighborsProc : public modC_PickProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step*) override {}
};

class rgnK_CurvatureProc : public modC_PickProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step*) override {}
};
