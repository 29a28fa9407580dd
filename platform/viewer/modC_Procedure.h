#pragma once
// Interactive procedures: a mode that runs a sequence of steps (pick in the
// viewport, choose from a list, type a value, fill a dialog, confirm) and at
// the end sends a scripting command.
//
// A procedure hands each step it builds to ExecuteStep; the framework owns
// the step from then on and keeps the steps run so far, the newest on top.
// When the step on top is answered, the framework calls StepDoneHook with
// it; the hook executes the next step or ends the mode (EndMode). Backup
// discards the step on top and makes the one below it current again, with
// its earlier answer. Cancel ends the mode without a command.
#include <memory>
#include <utility>
#include <vector>

#include "cow_String.h"
#include "mem_AllocationOperators.h"

class modC_Step;
class omu_Primitive;
class nex_Exception;

// A mode of the host's user interface, known by its name.
class modC_Mode : public mem_AllocationOperators {
public:
  modC_Mode() = default;
  modC_Mode(modC_Mode const&) = delete;
  modC_Mode& operator=(modC_Mode const&) = delete;
  virtual ~modC_Mode() = default;
  cow_String const& ModeName() const { return modeName_; }
  // Shares the given name (its count raised before the old one is released).
  void SetModeName(cow_String const& name) { modeName_ = name; }
protected:
  cow_String modeName_;
};

// What a step reports to the object that runs it (a procedure or an
// enclosing step).
class modC_StepReceiver {
public:
  virtual ~modC_StepReceiver() = default;
  virtual void StepTerminated(modC_Step* step) = 0;
  virtual void StepValueChanged(modC_Step*) {}
  virtual void StepAbort(modC_Step*) {}
  virtual void SuspendOption() {}
  virtual void ResumeOption() {}
  virtual void EndMode() = 0;
  // True when `step` is the first step of its sequence.
  virtual bool FirstStep(modC_Step* step) = 0;
  virtual void FlippingHook() {}
};

// The state of a procedure as the host sees it.
enum modC_ProcedureState { modC_NOT_STARTED, modC_RUNNING, modC_SUSPENDED, modC_ENDED, modC_CANCELLED };

class modC_Procedure : public modC_Mode, public modC_StepReceiver {
public:
  modC_Procedure();
  ~modC_Procedure() override;

  // Starts the mode: CheckPreRequisites, then Start with the argument that
  // came with the mode (null when none). A failed check ends the mode.
  virtual void Install(omu_Primitive const* argument = nullptr);
  virtual void Start(omu_Primitive const* argument) = 0;
  // Ends the mode without a command: CancelHook, then the steps are
  // cancelled and discarded.
  virtual void Cancel();
  virtual void Suspend();
  virtual void Resume();
  virtual bool CheckPrompt() { return true; }
  // Called by command writers when a command has been delivered.
  virtual void CommandIsSent() { ++commandsSent_; }
  virtual bool CheckPreRequisites() { return true; }
  virtual void ClearMB3Installers() {}
  virtual void ResetMB3Installers() {}
  // The user backs out of `step` (the step on top).
  virtual void BackupHook(modC_Step* step);
  virtual void CancelHook() {}
  virtual void SuspendHook() {}
  virtual void ResumeHook() {}
  virtual void OptionDataHook() {}
  virtual void ValueChangedHook(modC_Step*) {}
  virtual void AddSpecialOptions() {}
  virtual void removeSpecialOptions() {}
  // False refuses the user's cancel or backup.
  virtual bool CancelOKHook() { return true; }
  virtual bool BackupOKHook() { return true; }
  virtual void StepDoneHook(modC_Step* step) = 0;
  virtual void StepAbortHook(modC_Step*) {}
  // A step's hook threw; the default reports the error and ends the mode.
  virtual void onError(nex_Exception const& e);

  // Runs `step` as the new current step; the framework owns it. A step it
  // already holds runs again, and the steps above it are discarded.
  void ExecuteStep(modC_Step* step, bool = true, bool = true);
  // Runs a step made for it here; the framework owns it from then on.
  void ExecuteStep(std::unique_ptr<modC_Step> step, bool = true, bool = true);
  // Makes a step that a member of the procedure points at: the procedure
  // owns it until ExecuteStep runs it (then the framework does), and frees
  // it with itself if it never runs.
  template <class S, class... Args>
  S* OwnedStep(Args&&... args) {
    auto made = std::make_unique<S>(std::forward<Args>(args)...);
    S* step = made.get();
    made_.push_back(std::move(made));
    return step;
  }
  // Keeps a step made elsewhere (a helper's std::unique_ptr) as OwnedStep
  // keeps the steps it makes.
  template <class S>
  S* KeepStep(std::unique_ptr<S> made) {
    S* step = made.get();
    if (step) made_.push_back(std::move(made));
    return step;
  }
  // Frees at once a step made by OwnedStep that is not going to run; any
  // other step is left alone.
  void DiscardStep(modC_Step* step);
  // Backs up one step: BackupHook with the step on top, which is then
  // discarded; the step below becomes current again. At the first step the
  // procedure stays where it is. False when nothing changed.
  bool Backup();
  // Runs the step on top again, keeping what it holds.
  void Repeat();
  // Forgets the steps run so far, so that backing up cannot return to
  // them (a procedure that starts its sequence afresh). A step whose answer
  // is being handled when this is called (the one given to StepDoneHook)
  // stays alive until that answer is complete.
  void ClearStepStk();
  // Takes the step on top off the stack without running the one below (a
  // dialog whose answer is being handled); it stays alive until that answer
  // is complete.
  void PopStep();

  // modC_StepReceiver
  void StepTerminated(modC_Step* step) override;
  void StepValueChanged(modC_Step* step) override { ValueChangedHook(step); }
  void StepAbort(modC_Step* step) override { StepAbortHook(step); }
  void EndMode() override;
  bool FirstStep(modC_Step* step) override;

  modC_ProcedureState State() const { return state_; }
  bool IsRunning() const { return state_ == modC_RUNNING || state_ == modC_SUSPENDED; }
  bool IsEnded() const { return state_ == modC_ENDED || state_ == modC_CANCELLED; }
  // The step on top (null when none).
  modC_Step* CurrentStep() const { return steps_.empty() ? nullptr : steps_.back().get(); }
  int StepCount() const { return int(steps_.size()); }
  modC_Step* StepAt(int i) const { return steps_[std::size_t(i)].get(); }
  int CommandsSent() const { return commandsSent_; }
  // How many answered steps have reached the procedure so far.
  int StepsAnswered() const { return answered_; }
  // Enables or disables viewport picking (the set lists turn it off).
  virtual void EnablePicking(bool on) { pickingEnabled_ = on; }
  bool PickingEnabled() const { return pickingEnabled_; }

  // The step error dialog: a message about the answer of the current step,
  // which goes on waiting (no step of the procedure's own); the texts shown
  // are kept for tests.
  void showStepErrorDialog(atr_String const& text, bool = false, int = 1) { stepErrors_.push_back(text); }
  std::vector<atr_String> const& StepErrors() const { return stepErrors_; }

  // A message handed to what installed the procedure, for display (an
  // information line); the texts are kept for tests.
  void ShowInstallerMessage(atr_String const& text);
  std::vector<atr_String> const& InstallerMessages() const { return installerMessages_; }

  // A prompt option: a button beside the prompt that shows a form (a tip
  // form, say), by its number; setting a number again replaces it.
  void setPromptOption(int index, cow_String const& form, atr_String const& label, cow_String const& value);
  void UnsetPromptOption(int index);
  // The form of option `index`, empty when none is set.
  cow_String PromptOptionForm(int index) const;

private:
  void DiscardSteps();
  void FreeRetired(modC_Step* keep);
  std::vector<std::unique_ptr<modC_Step>> steps_;
  // Steps taken off the stack by ClearStepStk, freed once no answer of
  // theirs is in progress.
  std::vector<std::unique_ptr<modC_Step>> retired_;
  // Steps made by OwnedStep that have not run yet.
  std::vector<std::unique_ptr<modC_Step>> made_;
  int terminating_ = 0;
  int answered_ = 0;
  modC_ProcedureState state_ = modC_NOT_STARTED;
  int commandsSent_ = 0;
  bool pickingEnabled_ = true;
  struct PromptOption {
    int index;
    cow_String form;
    atr_String label;
    cow_String value;
  };
  std::vector<PromptOption> promptOptions_;
  std::vector<atr_String> stepErrors_;
  std::vector<atr_String> installerMessages_;
};

// A procedure that picks in the viewport; the flag says whether it keeps
// its picks highlighted across steps.
class modC_PickProcedure : public modC_Procedure {
public:
  explicit modC_PickProcedure(bool keepHighlights = false) : keepHighlights_(keepHighlights) {}
  void AddSpecialOptions() override { specialOptions_ = true; }
  void removeSpecialOptions() override { specialOptions_ = false; }
  bool KeepHighlights() const { return keepHighlights_; }
  bool SpecialOptions() const { return specialOptions_; }
private:
  bool keepHighlights_;
  bool specialOptions_ = false;
};
