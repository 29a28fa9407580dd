#pragma once
// Steps made of steps. A composite step runs a short sequence of sub-steps
// and is done after the last; a flip-flop step offers two alternatives and
// lets the user flip between them (a viewport pick or a list of sets).
#include <memory>
#include <vector>

#include "modC_Step.h"

class modC_CompositeStep : public modC_Step, public modC_StepReceiver {
public:
  modC_CompositeStep(modC_Procedure* procedure, char const* name, int kind, int id);
  ~modC_CompositeStep() override;
  modC_StepKind Kind() const override { return modC_COMPOSITE_STEP; }

  // Appends a sub-step, which it owns; a non-empty name becomes its step
  // name.
  void AddStep(std::unique_ptr<modC_Step> step, char const* name = nullptr);
  // Replaces `old` by `step`, which it owns; `old` is discarded. When `old`
  // was the current sub-step, `step` runs in its place.
  void ReplaceStep(modC_Step* old, std::unique_ptr<modC_Step> step);
  int SubStepCount() const { return int(steps_.size()); }
  modC_Step* SubStep(int i) const { return steps_[std::size_t(i)].get(); }
  modC_Step* CurrentSubStep() const;
  int CompositeKind() const { return compositeKind_; }

  void Execute(modC_StepReceiver* receiver) override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  // Goes back to the sub-step before the current one (1), or 0 at the first.
  int Backup() override;
  void ClearHighlights() override;
  modC_Step* ActiveStep() override;
  atr_String getPrompt() const override;

  // modC_StepReceiver: by default a finished sub-step moves on to the next,
  // and the last one finishes this step.
  void StepTerminated(modC_Step* step) override;
  void StepValueChanged(modC_Step*) override { ValueChanged(); }
  void EndMode() override;
  bool FirstStep(modC_Step* step) override;

protected:
  // Runs the sub-step after `step`, or finishes this step after the last.
  void MoveOn(modC_Step* step);

private:
  int IndexOf(modC_Step* step) const;
  std::vector<std::unique_ptr<modC_Step>> steps_;
  int current_ = -1;
  int compositeKind_;
};

class modC_FlipFlopStep : public modC_Step, public modC_StepReceiver {
public:
  modC_FlipFlopStep(modC_Procedure* procedure, char const* firstName, char const* secondName,
                    std::unique_ptr<modC_Step> first, std::unique_ptr<modC_Step> second, int id, bool = false,
                    bool = false);
  ~modC_FlipFlopStep() override;
  modC_StepKind Kind() const override { return modC_FLIPFLOP_STEP; }

  // Sets the two alternatives; the first becomes the active one.
  void SetSteps(std::unique_ptr<modC_Step> first, std::unique_ptr<modC_Step> second);
  modC_Step* First() const { return first_.get(); }
  modC_Step* Second() const { return second_.get(); }
  modC_Step* ActiveAlternative() const { return firstActive_ ? first_.get() : second_.get(); }
  bool FirstActive() const { return firstActive_; }
  void SetFirstActive(bool first) { firstActive_ = first; }
  virtual void SetStepNames(char const* first, char const* second);
  cow_String const& FirstName() const { return firstName_; }
  cow_String const& SecondName() const { return secondName_; }
  // Labels and names of the option button, for flipping away from the
  // first and from the second alternative.
  virtual void setOptBtnLabels(atr_String const& firstLabel, cow_String const& firstName,
                               atr_String const& secondLabel, cow_String const& secondName);
  atr_String OptionButtonLabel() const { return firstActive_ ? firstLabel_ : secondLabel_; }
  cow_String OptionButtonName() const { return firstActive_ ? firstBtnName_ : secondBtnName_; }
  // The user presses the option button.
  void Flip();

  void Execute(modC_StepReceiver* receiver) override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  int Backup() override;
  void ClearHighlights() override;
  modC_Step* ActiveStep() override;
  atr_String getPrompt() const override;

  void StepTerminated(modC_Step* step) override;
  void StepValueChanged(modC_Step*) override { ValueChanged(); }
  void EndMode() override;
  bool FirstStep(modC_Step* step) override;

private:
  std::unique_ptr<modC_Step> first_;
  std::unique_ptr<modC_Step> second_;
  cow_String firstName_;
  cow_String secondName_;
  atr_String firstLabel_, secondLabel_;
  cow_String firstBtnName_, secondBtnName_;
  bool firstActive_ = true;
};
