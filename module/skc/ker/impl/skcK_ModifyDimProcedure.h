#pragma once
// Edits a picked dimension in the dialog "sktG_ModifyDimForm": every
// change of its value or reference flag is sent at once as the dimension's
// own setValues text, and once more when the dialog ends.
#include <memory>
#include <vector>

#include "GKTCommand.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

class skcK_ModifyDimProcedure : public skcK_BaseProcedure {
public:
  ~skcK_ModifyDimProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;
  void StepAbortHook(modC_Step* step) override;

private:
  skcK_PickStep* NewPick();
  // Sends what the dialog changed; false when a radius of zero was refused.
  bool Apply(bool fromChange);
  skcK_PickStep* pickStep_ = nullptr;
  modC_DialogStep* dialogStep_ = nullptr;
  int dimension_ = 0;
  std::unique_ptr<GKTCommand> command_;
  std::vector<std::unique_ptr<GKTKeyword>> keywords_;
};
