#include "modC_Procedure.h"

#include "cmdC_WIP.h"
#include "modC_Step.h"
#include "nex_Exception.h"

modC_Procedure::modC_Procedure() = default;

modC_Procedure::~modC_Procedure() {
  DiscardSteps();
  made_.clear();
}

void modC_Procedure::DiscardSteps() {
  // Newest first, as they were stacked.
  while (!steps_.empty()) steps_.pop_back();
  while (!retired_.empty()) retired_.pop_back();
}

void modC_Procedure::ClearStepStk() {
  for (auto& s : steps_) retired_.push_back(std::move(s));
  steps_.clear();
}

void modC_Procedure::PopStep() {
  if (steps_.empty()) return;
  retired_.push_back(std::move(steps_.back()));
  steps_.pop_back();
}

void modC_Procedure::FreeRetired(modC_Step* keep) {
  std::vector<std::unique_ptr<modC_Step>> kept;
  for (auto& s : retired_)
    if (s.get() == keep) kept.push_back(std::move(s));
  retired_ = std::move(kept);
}

void modC_Procedure::Install(omu_Primitive const* argument) {
  state_ = modC_RUNNING;
  try {
    if (!CheckPreRequisites()) {
      EndMode();
      return;
    }
    Start(argument);
  } catch (nex_Exception const& e) {
    onError(e);
  }
}

void modC_Procedure::Cancel() {
  if (IsEnded()) return;
  if (!CancelOKHook()) return;
  CancelHook();
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)->Cancel();
  state_ = modC_CANCELLED;
  DiscardSteps();
}

void modC_Procedure::Suspend() {
  if (state_ != modC_RUNNING) return;
  SuspendHook();
  if (modC_Step* s = CurrentStep()) s->Suspend();
  state_ = modC_SUSPENDED;
}

void modC_Procedure::Resume() {
  if (state_ != modC_SUSPENDED) return;
  state_ = modC_RUNNING;
  if (modC_Step* s = CurrentStep()) s->Resume();
  ResumeHook();
}

void modC_Procedure::BackupHook(modC_Step*) {}

void modC_Procedure::setPromptOption(int index, cow_String const& form, atr_String const& label,
                                     cow_String const& value) {
  UnsetPromptOption(index);
  promptOptions_.push_back({index, form, label, value});
}

void modC_Procedure::UnsetPromptOption(int index) {
  for (std::size_t i = 0; i < promptOptions_.size(); ++i)
    if (promptOptions_[i].index == index) {
      promptOptions_.erase(promptOptions_.begin() + std::ptrdiff_t(i));
      return;
    }
}

cow_String modC_Procedure::PromptOptionForm(int index) const {
  for (PromptOption const& o : promptOptions_)
    if (o.index == index) return o.form;
  return cow_String();
}

void modC_Procedure::ShowInstallerMessage(atr_String const& text) {
  installerMessages_.push_back(text);
  cmdC_GetWIP()->Verbose(text);
}

void modC_Procedure::onError(nex_Exception const& e) {
  cmdC_GetWIP()->Error(e.AsString(), wip_ERROR);
  for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)->Cancel();
  state_ = modC_CANCELLED;
}

namespace {
// Takes `step` out of `from`: its owner, or null when `from` does not hold
// it.
std::unique_ptr<modC_Step> TakeOut(std::vector<std::unique_ptr<modC_Step>>& from, modC_Step* step) {
  for (auto it = from.begin(); it != from.end(); ++it) {
    if (it->get() != step) continue;
    std::unique_ptr<modC_Step> taken = std::move(*it);
    from.erase(it);
    return taken;
  }
  return nullptr;
}
}  // namespace

void modC_Procedure::ExecuteStep(modC_Step* step, bool, bool) {
  if (!step) return;
  // A step forgotten by ClearStepStk runs again, or one made by OwnedStep
  // runs for the first time: the framework holds it.
  std::unique_ptr<modC_Step> held = TakeOut(retired_, step);
  if (!held) held = TakeOut(made_, step);
  if (held) {
    steps_.push_back(std::move(held));
    step->Execute(this);
    return;
  }
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].get() != step) continue;
    // A step run again: the steps above it are discarded.
    while (steps_.size() > i + 1) steps_.pop_back();
    step->Execute(this);
    return;
  }
  steps_.emplace_back(step);
  step->Execute(this);
}

void modC_Procedure::DiscardStep(modC_Step* step) { TakeOut(made_, step); }

void modC_Procedure::ExecuteStep(std::unique_ptr<modC_Step> step, bool a, bool b) { ExecuteStep(step.release(), a, b); }

bool modC_Procedure::Backup() {
  if (!IsRunning() || steps_.size() < 2) return false;
  if (!BackupOKHook()) return false;
  modC_Step* top = steps_.back().get();
  BackupHook(top);
  top->Cancel();
  // A step backed out of while its own answer is being handled stays alive
  // until that answer is complete.
  if (terminating_ > 0) retired_.push_back(std::move(steps_.back()));
  steps_.pop_back();
  if (modC_Step* back = CurrentStep()) back->Execute(this);
  return true;
}

void modC_Procedure::StepTerminated(modC_Step* step) {
  if (IsEnded()) return;
  ++answered_;
  // Outside any other answer, no forgotten step is still at work (except
  // the one answering now).
  if (terminating_ == 0) FreeRetired(step);
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(d) { ++n; }
    ~Depth() { --n; }
  } depth(terminating_);
  try {
    StepDoneHook(step);
  } catch (nex_Exception const& e) {
    onError(e);
  }
}

void modC_Procedure::EndMode() {
  if (IsEnded()) return;
  state_ = modC_ENDED;
  for (auto& s : steps_) s->Cancel();
}

bool modC_Procedure::FirstStep(modC_Step* step) { return !steps_.empty() && steps_.front().get() == step; }

void modC_Procedure::Repeat() {
  if (modC_Step* top = CurrentStep()) ExecuteStep(top, true, true);
}
