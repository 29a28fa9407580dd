#pragma once
// Changes the value of a picked dimension: the engine judges whether the
// dimension can be driven as it stands, else the user names the vertices
// that may move; one statement sends the new value, and the session's
// result of it decides what is asked next.
#include <vector>

#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"

class sktK_ModifyDimProcedure : public sktK_BaseProcedure {
public:
  ~sktK_ModifyDimProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override;
  void CancelHook() override;
  void BackupHook(modC_Step* step) override;

private:
  sktK_PickStep* NewDimensionStep();
  void NextDimension();
  void AskValue(bool pair);
  // The engine's judgement of the dimension with the vertex group.
  bool Judge();
  sktK_PickStep* dimensionStep = nullptr;
  sktK_PickStep* vertexStep = nullptr;
  modC_FloatStep* valueStep = nullptr;
  modC_KeyinPointStep* pairStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  int dimension = 0;
  double current = 0.0, second = -1.0;
  double newValue = 0.0, newSecond = 0.0;
  std::vector<int> vertices;
};
