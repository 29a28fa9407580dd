#pragma once
// The interactive set procedures: create a set (dialog, pick, report) and
// re-pick the entities of an existing geometry, node, element or mixed
// node-and-element set. Each ends by sending a "Set" command through the
// region command writer and reporting the result.
#include "modC_Step.h"
#include "rgnK_RegionProc.h"

class rgnF_Set;

// Pick filters of the set procedures.
void rgnK_ApplyGeometryPickSettings(modC_PickStep& step);
void rgnK_ApplyNodePickSettings(modC_PickStep& step, bool nativePick);
void rgnK_ApplyElementPickSettings(modC_PickStep& step, bool nativePick);
// The picks of the set of that name whose kind is one of `kinds` (all
// kinds when empty).
gdy_CompositeHitSet rgnK_SetHits(ftr_FeatureList const& list, cow_String const& name, std::vector<int> const& kinds);
// Splits a set's picks into the entities it holds and the lower-dimensional
// entities it excludes (marked ignored in the set's hits); the excluded
// ones come out unmarked, as a pick step's excluded picks are.
void rgnK_SplitExcludedHits(gdy_CompositeHitSet const& hits, gdy_CompositeHitSet& kept,
                            gdy_CompositeHitSet& excluded);
// True when a geometry pick on an analytic rigid instance holds only
// reference points and edges (point-to-point wires).
bool rgnK_ValidAnalyticalRigidSelection(ftr_FeatureList const& list, gdy_CompositeHitSet const& hits);

// Creates a set: dialog 0 (name and type: 0 geometry, 1 nodes, 2
// elements), pick 1, error 900 (back to the pick).
class rgnK_CreateSetProc : public rgnK_RegionProc {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  int SetType() const { return setType_; }

private:
  void ExecutePickStep();
  void ExecuteErrorStep(atr_String const& message, int id);
  int setType_ = -1;
  modC_DialogStep* dialog_ = nullptr;
  modC_PickStep* pick_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
};

// Shared part of the edit procedures: the set named by the argument.
class rgnK_EditSetProcBase : public rgnK_RegionProc {
protected:
  // Takes the name and checks the prerequisites and the set; false ends.
  bool Begin(omu_Primitive const* argument);
  modC_PickStep* pick_ = nullptr;
};

class rgnK_EditGeomSetProc : public rgnK_EditSetProcBase {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
};

class rgnK_EditNodeSetProc : public rgnK_EditSetProcBase {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
};

class rgnK_EditElementSetProc : public rgnK_EditSetProcBase {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
};

// Asks whether to edit the nodes (button 0) or the elements, then re-picks
// those and keeps the set's entities of the other kind.
class rgnK_EditElementAndNodeSetProc : public rgnK_EditSetProcBase {
public:
  ~rgnK_EditElementAndNodeSetProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  modC_YesNoStep* choice_ = nullptr;
  bool nodes_ = true;
};
