#include "gdy_PickStep.h"

#include <algorithm>
#include <vector>

#include "modC_Step.h"

namespace {
// The pick steps executed and not yet ended, the latest last. Kept for the
// whole run (steps may outlive static destruction).
std::vector<modC_Step const*>& Running() {
  static auto* steps = new std::vector<modC_Step const*>;
  return *steps;
}
}  // namespace

modC_PickStep* gdy_PickStep::GetCurrentStep() {
  std::vector<modC_Step const*> const& steps = Running();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    if ((*it)->IsActive()) return static_cast<modC_PickStep*>(const_cast<modC_Step*>(*it));
  return nullptr;
}

bool gdy_PickStep::IsCurrentStepValid() { return GetCurrentStep() != nullptr; }

int gdy_PickStep::UpdateDGSelections(gdy_CompositeHitSet const& added) {
  modC_PickStep* step = GetCurrentStep();
  if (!step || step->PickOne()) return 0;
  gdy_CompositeHitSet taken;
  for (int i = 0; i < added.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = added.GetCompositeHit(i);
    if (h->HitCount() > 0 && step->IsKindAllowed(h->Kind())) taken.AddCompositeHit(h->Copy());
  }
  if (taken.HitCount() == 0) return 0;
  step->AddPicks(taken);
  return taken.HitCount();
}

void gdy_PickStep::StepExecuted(modC_PickStep* step) {
  StepEnded(step);
  Running().push_back(step);
}

void gdy_PickStep::StepEnded(modC_Step const* step) {
  std::vector<modC_Step const*>& steps = Running();
  steps.erase(std::remove(steps.begin(), steps.end(), step), steps.end());
}
