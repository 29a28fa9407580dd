#include "modC_CompositeStep.h"

modC_CompositeStep::modC_CompositeStep(modC_Procedure* procedure, char const* name, int kind, int id)
    : modC_Step(procedure, id, name), compositeKind_(kind) {}

modC_CompositeStep::~modC_CompositeStep() = default;

void modC_CompositeStep::AddStep(std::unique_ptr<modC_Step> made, char const* name) {
  if (!made) return;
  modC_Step* step = made.get();
  if (name && *name) step->SetStepName(name);
  steps_.push_back(std::move(made));
  // Added while this step runs and nothing is current: it runs at once.
  if (active_ && current_ < 0) {
    current_ = int(steps_.size()) - 1;
    step->Execute(this);
  }
}

int modC_CompositeStep::IndexOf(modC_Step* step) const {
  for (std::size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].get() == step) return int(i);
  return -1;
}

void modC_CompositeStep::ReplaceStep(modC_Step* old, std::unique_ptr<modC_Step> made) {
  int i = IndexOf(old);
  if (i < 0) {
    AddStep(std::move(made));
    return;
  }
  modC_Step* step = made.get();
  old->Cancel();
  steps_[std::size_t(i)] = std::move(made);
  if (active_ && i == current_) step->Execute(this);
}

modC_Step* modC_CompositeStep::CurrentSubStep() const {
  return current_ >= 0 && current_ < int(steps_.size()) ? steps_[std::size_t(current_)].get() : nullptr;
}

void modC_CompositeStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  if (steps_.empty()) {
    current_ = -1;
    return;
  }
  if (current_ < 0 || current_ >= int(steps_.size())) current_ = 0;
  steps_[std::size_t(current_)]->Execute(this);
}

void modC_CompositeStep::Cancel() {
  if (modC_Step* s = CurrentSubStep()) s->Cancel();
  modC_Step::Cancel();
}

void modC_CompositeStep::Suspend() {
  if (modC_Step* s = CurrentSubStep()) s->Suspend();
  modC_Step::Suspend();
}

void modC_CompositeStep::Resume() {
  modC_Step::Resume();
  if (modC_Step* s = CurrentSubStep()) s->Resume();
}

int modC_CompositeStep::Backup() {
  modC_Step* s = CurrentSubStep();
  if (s && s->Backup()) return 1;
  if (current_ <= 0) return 0;
  if (s) s->Cancel();
  --current_;
  steps_[std::size_t(current_)]->Execute(this);
  return 1;
}

void modC_CompositeStep::ClearHighlights() {
  for (auto& s : steps_) s->ClearHighlights();
}

modC_Step* modC_CompositeStep::ActiveStep() {
  modC_Step* s = CurrentSubStep();
  return s ? s->ActiveStep() : this;
}

atr_String modC_CompositeStep::getPrompt() const {
  modC_Step* s = CurrentSubStep();
  return s ? s->getPrompt() : prompt_;
}

void modC_CompositeStep::MoveOn(modC_Step* step) {
  int i = IndexOf(step);
  if (i >= 0 && i + 1 < int(steps_.size())) {
    current_ = i + 1;
    steps_[std::size_t(current_)]->Execute(this);
    return;
  }
  Done();
}

void modC_CompositeStep::StepTerminated(modC_Step* step) { MoveOn(step); }

void modC_CompositeStep::EndMode() {
  if (receiver_) receiver_->EndMode();
}

bool modC_CompositeStep::FirstStep(modC_Step* step) {
  if (IndexOf(step) != 0) return false;
  return receiver_ ? receiver_->FirstStep(this) : true;
}

// Flip-flop ------------------------------------------------------------------

modC_FlipFlopStep::modC_FlipFlopStep(modC_Procedure* procedure, char const* firstName, char const* secondName,
                                     std::unique_ptr<modC_Step> first, std::unique_ptr<modC_Step> second, int id,
                                     bool, bool)
    : modC_Step(procedure, id, ""),
      first_(std::move(first)),
      second_(std::move(second)),
      firstName_(firstName ? firstName : ""),
      secondName_(secondName ? secondName : "") {}

modC_FlipFlopStep::~modC_FlipFlopStep() = default;

void modC_FlipFlopStep::SetSteps(std::unique_ptr<modC_Step> first, std::unique_ptr<modC_Step> second) {
  first_ = std::move(first);
  second_ = std::move(second);
  firstActive_ = true;
}

void modC_FlipFlopStep::SetStepNames(char const* first, char const* second) {
  firstName_ = first ? first : "";
  secondName_ = second ? second : "";
  if (first_ && first) first_->SetStepName(firstName_);
  if (second_ && second) second_->SetStepName(secondName_);
}

void modC_FlipFlopStep::setOptBtnLabels(atr_String const& firstLabel, cow_String const& firstName,
                                        atr_String const& secondLabel, cow_String const& secondName) {
  firstLabel_ = firstLabel;
  firstBtnName_ = firstName;
  secondLabel_ = secondLabel;
  secondBtnName_ = secondName;
}

void modC_FlipFlopStep::Flip() {
  if (!first_ || !second_) return;
  modC_Step* from = ActiveAlternative();
  if (active_ && from) from->Suspend();
  firstActive_ = !firstActive_;
  if (receiver_) receiver_->FlippingHook();
  if (active_) {
    if (from) from->Cancel();
    ActiveAlternative()->Execute(this);
  }
}

void modC_FlipFlopStep::Execute(modC_StepReceiver* receiver) {
  modC_Step::Execute(receiver);
  if (modC_Step* s = ActiveAlternative()) s->Execute(this);
}

void modC_FlipFlopStep::Cancel() {
  if (modC_Step* s = ActiveAlternative()) s->Cancel();
  modC_Step::Cancel();
}

void modC_FlipFlopStep::Suspend() {
  if (modC_Step* s = ActiveAlternative()) s->Suspend();
  modC_Step::Suspend();
}

void modC_FlipFlopStep::Resume() {
  modC_Step::Resume();
  if (modC_Step* s = ActiveAlternative()) s->Resume();
}

int modC_FlipFlopStep::Backup() {
  modC_Step* s = ActiveAlternative();
  return s ? s->Backup() : 0;
}

void modC_FlipFlopStep::ClearHighlights() {
  if (first_) first_->ClearHighlights();
  if (second_) second_->ClearHighlights();
}

modC_Step* modC_FlipFlopStep::ActiveStep() {
  modC_Step* s = ActiveAlternative();
  return s ? s->ActiveStep() : this;
}

atr_String modC_FlipFlopStep::getPrompt() const {
  modC_Step* s = ActiveAlternative();
  return s ? s->getPrompt() : prompt_;
}

void modC_FlipFlopStep::StepTerminated(modC_Step* step) {
  if (step == ActiveAlternative()) Done();
}

void modC_FlipFlopStep::EndMode() {
  if (receiver_) receiver_->EndMode();
}

bool modC_FlipFlopStep::FirstStep(modC_Step* step) {
  if (step != ActiveAlternative()) return false;
  return receiver_ ? receiver_->FirstStep(this) : true;
}
