#pragma once
// rgnK_SelectRegionStep: the step through which procedures ask for a
// region. Two alternatives on a flip-flop: pick entities in the viewport
// (rgnK_PickRegionStep, "pickStep") or choose existing sets or surfaces
// from a list (rgnK_SelectSetStep, "setStep"); the option button flips
// between them. The alternative in front when a step ends is the one the
// next select region step puts first (the list only when it has sets to
// offer). The queries answer from the alternative in front.
//
// rgnK_BasicSelectRgnStep adds an options area (a modC_BasicStep of
// toggles and combo boxes the procedure fills), shown with the region step
// and reporting to the same owner.
#include "cow_List.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "gdy_HitRecordList.h"
#include "modC_CompositeStep.h"
#include "omu_Varray.h"
#include "rgnK_Region.h"

class ftr_FeatureList;
class gdy_Scene;
class rgnK_PickRegionStep;
class rgnK_SelectSetStep;

// Which alternative is in front: 1 the viewport pick, 2 the set list.
enum rgnK_RegionStepEnm { rgnK_PICK_STEP = 1, rgnK_SET_STEP = 2 };

class rgnK_SelectRegionStep : public modC_FlipFlopStep {
public:
  rgnK_SelectRegionStep(modC_Procedure* procedure, int id, int regionType, bool flipA, bool flipB, bool askType,
                        bool extraPicks);
  ~rgnK_SelectRegionStep() override;

  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  int Backup() override;
  void StepValueChanged(modC_Step* step) override;
  void setOptBtnLabels(atr_String const& firstLabel, cow_String const& firstName, atr_String const& secondLabel,
                       cow_String const& secondName) override;
  void SetStepNames(char const* first, char const* second) override;
  virtual void Unhighlight(rgnK_Region::rgnK_DoRefreshEnm refresh);
  virtual void Highlight(rgnK_Region::rgnK_DoRefreshEnm refresh);
  // Clears the pick step's transient display and unhighlights.
  virtual void ClearAll();

  // Settings, forwarded to the alternatives.
  void SetUnhighlightOnConfirm(bool on);
  void SetNativePickPermission(bool on);
  void BypassSurfaceSideStep(bool bypass);
  void AllowAnalyticRigidPicks(bool on);
  void SetPickOne(bool on);
  void SetHighlightLevel(int level);
  void SetComputeSeq(bool on);
  void SetCircumferentialButton(bool on);
  void AllowPickFacesByAngle(bool on);
  void setPrompts(atr_String const& pick, atr_String const& list);
  void setPrompts(atr_String const& geometry, atr_String const& mesh, atr_String const& list);
  void setGeomMeshPrompt(atr_String const& prompt);
  // Names the alternatives; the list's name is "errorStep" when it has
  // nothing to offer.
  void SetStepPickSetNames(char const* pickName, char const* setName);

  // Queries, answered by the alternative in front.
  rgnK_RegionStepEnm GetFlipped() const;
  bool PickStepSelected() const { return GetFlipped() == rgnK_PICK_STEP; }
  static rgnK_RegionStepEnm FlipPrimaryStep() { return primaryStep_; }
  bool RegionsExist() const;
  modC_PickStep* GetPickEntityStep() const;
  gdy_HitRecordList const& GetSelections() const;
  gdy_CompositeHitSet const* ConstPickHitSet() const;
  int HitCount() const;
  cow_String GetCommandString() const;
  cow_String GetTempCommandString() const;
  cow_String RegionName() const;
  int RegionSpace() const;
  int RegionDim() const;
  int GetParentDim() const;
  cow_List<int> GetUniqueInstanceIds() const;
  bool IsDisjoint() const;
  bool HasBeamHit() const;

  // Earlier selections: geometric hit records (brp_HitRecord or reference
  // point records) for the pick, or a set name for the list.
  void AddPrevSelections(gdy_HitRecordList const& records, cow_String const& setName, bool useRecords);
  void AddPrevSelections(rgnK_Region const& region);

  rgnK_PickRegionStep* PickStep() const { return pickStep_; }
  rgnK_SelectSetStep* SetStep() const { return setStep_; }

  // For tests: the remembered alternative, as a new session starts it.
  static void ResetPrimaryStep() { primaryStep_ = rgnK_PICK_STEP; }

protected:
  void BringToFront(modC_Step* alternative);
  void PrevSelectionsFromHits(gdy_CompositeHitSet const& hits);
  // Earlier selections for the pick step: excluded entities as its
  // excluded picks.
  void GivePickStep(gdy_CompositeHitSet const& hits);

  gdy_Scene* scene_;
  int regionType_;
  // The list at construction; a command sent while the step lives replaces
  // it, so the queries read the object the scene shows instead.
  ftr_FeatureList const* list_ = nullptr;
  rgnK_SelectSetStep* setStep_;
  rgnK_PickRegionStep* pickStep_;

private:
  static rgnK_RegionStepEnm primaryStep_;
  static rgnK_SelectRegionStep* liveStep_;
};

class rgnK_BasicSelectRgnStep : public rgnK_SelectRegionStep {
public:
  rgnK_BasicSelectRgnStep(modC_Procedure* procedure, int id, int regionType, bool flipA, bool flipB, bool askType);
  ~rgnK_BasicSelectRgnStep() override;

  modC_BasicStep& OptionsStep() { return options_; }
  // Runs the options step before the region step.
  void SetOptionsFirst(bool on) { optionsFirst_ = on; }
  bool OptionsChanged() const { return optionsChanged_; }
  modC_StepReceiver* Owner() const { return owner_; }

  void Execute(modC_StepReceiver* receiver) override;
  void Done() override;
  void ValueChanged() override;
  void Cancel() override;
  void Suspend() override;
  void Resume() override;
  void ClearAll() override;

  void StepTerminated(modC_Step* step) override;
  void StepValueChanged(modC_Step* step) override;
  void StepAbort(modC_Step* step) override;
  void SuspendOption() override;
  void ResumeOption() override;
  void EndMode() override;
  bool FirstStep(modC_Step* step) override;

private:
  modC_StepReceiver* owner_ = nullptr;
  modC_BasicStep options_;
  bool optionsChanged_ = false;
  bool optionsFirst_ = false;
  bool terminating_ = false;
};
