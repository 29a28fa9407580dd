#pragma once
// qreK_QueryProc: what the interactive query procedures share. Each one
// checks at start that the current scene has an editor and shows a part or
// the assembly, shows its errors in an error step (step 999 unless it says
// otherwise, which ends the mode when answered), adds no special options,
// and owns the command writer it issues commands through. A procedure
// implements its first step and what follows each finished step.
#include <memory>

#include "modC_ModeFactory.h"
#include "modC_Procedure.h"
#include "qreK_CommandObj.h"

class ftr_PrimaryObject;
class gdy_Editor;
class gdy_Scene;

class qreK_QueryProc : public modC_PickProcedure {
public:
  enum StepId { ERROR_STEP = 999 };
  qreK_QueryProc();
  ~qreK_QueryProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void AddSpecialOptions() override {}

  // The object that must be displayed before the procedure starts.
  modC_ModePreReq const& PreReq() const { return preReq_; }
  qreK_CommandObj& CommandWriter() { return *command_; }

protected:
  // The first step, run when the procedure starts.
  virtual void OnFirstStep() = 0;
  // A finished step other than the error step.
  virtual void OnStepDone(modC_Step* step) = 0;
  // True when there is a current scene with an editor showing a primary
  // object; otherwise a warning ("No gdy editor!" or "There is no part or
  // assembly in the current viewport."; none without a scene) and false.
  bool StartUpCheck();
  // The error step with the text of the message key.
  void ShowError(char const* key, int id = ERROR_STEP);

  gdy_Scene* Scene() const;
  gdy_Editor* Editor() const { return editor_; }
  ftr_PrimaryObject const* PrimaryObject() const;

private:
  modC_ModePreReq preReq_;
  gdy_Editor* editor_ = nullptr;
  std::unique_ptr<qreK_CommandObj> command_;
};
