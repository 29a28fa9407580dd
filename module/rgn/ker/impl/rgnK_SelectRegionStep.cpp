#include "rgnK_SelectRegionStep.h"

#include <memory>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "rgnK_Entities.h"
#include "rgnK_PickRegionStep.h"
#include "rgnK_RegionQueries.h"
#include "rgnK_SelectSetStep.h"
#include "rgnK_SetProc.h"

rgnK_RegionStepEnm rgnK_SelectRegionStep::primaryStep_ = rgnK_PICK_STEP;
rgnK_SelectRegionStep* rgnK_SelectRegionStep::liveStep_ = nullptr;

namespace {
// Dimension bits of picked entities: 1 solid, 2 shell, 4 wire, 8 points.
int DimensionOf(gdy_CompositeHitSet const* hits) {
  int dim = 0;
  if (!hits) return dim;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    switch (hits->GetCompositeHit(i)->Kind()) {
      case gdy_CELL_HIT: case gdy_ELEMENT_HIT: dim |= 1; break;
      case gdy_FACE_HIT: case gdy_ELEMFACE_HIT: dim |= 2; break;
      case gdy_EDGE_HIT: case gdy_ELEMEDGE_HIT: dim |= 4; break;
      case gdy_VERTEX_HIT: case gdy_REFPOINT_HIT: case gdy_NODE_HIT: dim |= 8; break;
      default: break;
    }
  }
  return dim;
}

// The name under which the set list offers a region: the set name, or the
// instance name, a dot and the set name.
cow_String ListName(rgnK_Region const& region) {
  rgnC_Region const& d = region.GetDescription();
  if (d.PathLength() == 2) {
    cow_String name = d.GetInstanceName();
    name << "." << d.GetName();
    return name;
  }
  return d.GetName();
}
}  // namespace

rgnK_SelectRegionStep::rgnK_SelectRegionStep(modC_Procedure* procedure, int id, int regionType, bool flipA,
                                             bool flipB, bool askType, bool extraPicks)
    : modC_FlipFlopStep(procedure, "pickStep", "setStep", nullptr, nullptr, id, flipA, flipB),
      scene_(gcu_GetCurrentScene(true)),
      regionType_(regionType) {
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (object) list_ = &object->ConstGetFeatureList();
  auto set = std::make_unique<rgnK_SelectSetStep>(id, regionType, scene_);
  auto pick =
      std::make_unique<rgnK_PickRegionStep>(procedure, "pickStep", id, regionType, scene_, askType, false, extraPicks);
  setStep_ = set.get();
  pickStep_ = pick.get();
  if (liveStep_) primaryStep_ = liveStep_->GetFlipped();
  if (setStep_->SetsOffered() && primaryStep_ != rgnK_PICK_STEP) {
    SetSteps(std::move(set), std::move(pick));
  } else {
    SetSteps(std::move(pick), std::move(set));
    primaryStep_ = rgnK_PICK_STEP;
  }
  liveStep_ = this;
  setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport..."), "Select In Viewport");
}

rgnK_SelectRegionStep::~rgnK_SelectRegionStep() {
  primaryStep_ = GetFlipped();
  if (liveStep_ == this) liveStep_ = nullptr;
  if (!setStep_->UnhighlightOnConfirm()) Unhighlight(rgnK_Region::NO_REFRESH);
}

rgnK_RegionStepEnm rgnK_SelectRegionStep::GetFlipped() const {
  bool pickFirst = First() == pickStep_;
  return pickFirst == FirstActive() ? rgnK_PICK_STEP : rgnK_SET_STEP;
}

void rgnK_SelectRegionStep::setOptBtnLabels(atr_String const& firstLabel, cow_String const& firstName,
                                            atr_String const& secondLabel, cow_String const& secondName) {
  // The first pair always describes the flip away from the first alternative.
  if (primaryStep_ == rgnK_PICK_STEP)
    modC_FlipFlopStep::setOptBtnLabels(firstLabel, firstName, secondLabel, secondName);
  else
    modC_FlipFlopStep::setOptBtnLabels(secondLabel, secondName, firstLabel, firstName);
}

void rgnK_SelectRegionStep::SetStepNames(char const* first, char const* second) {
  if (!setStep_->SetsOffered() || !setStep_->SetsExist()) second = "errorStep";
  modC_FlipFlopStep::SetStepNames(first, second);
  pickStep_->SetStepName(first ? first : "");
}

void rgnK_SelectRegionStep::SetStepPickSetNames(char const* pickName, char const* setName) {
  if (setStep_->SetsOffered() && setStep_->SetsExist()) {
    if (primaryStep_ == rgnK_PICK_STEP)
      modC_FlipFlopStep::SetStepNames(pickName, setName);
    else
      modC_FlipFlopStep::SetStepNames(setName, pickName);
  } else {
    modC_FlipFlopStep::SetStepNames(pickName, "errorStep");
  }
  pickStep_->SetStepName(pickName ? pickName : "");
}

// ---------------------------------------------------------------- settings

void rgnK_SelectRegionStep::SetUnhighlightOnConfirm(bool on) {
  pickStep_->SetUnhighlightOnConfirm(on);
  setStep_->SetUnhighlightOnConfirm(on);
}

void rgnK_SelectRegionStep::SetNativePickPermission(bool on) {
  pickStep_->SetNativePickPermission(on);
  setStep_->SetNativePickPermission(on);
}

void rgnK_SelectRegionStep::BypassSurfaceSideStep(bool bypass) {
  pickStep_->BypassSurfaceSideStep(bypass, true);
  setStep_->SetBypassSide(bypass);
}

void rgnK_SelectRegionStep::AllowAnalyticRigidPicks(bool on) { pickStep_->AllowAnalyticRigidPicks(on); }

void rgnK_SelectRegionStep::SetPickOne(bool on) {
  pickStep_->SetPickOne(on);
  setStep_->SetPickOne(on);
}

void rgnK_SelectRegionStep::SetHighlightLevel(int level) {
  setStep_->SetHighlightLevel(level);
  pickStep_->SetHighlightLevel(level);
}

void rgnK_SelectRegionStep::SetComputeSeq(bool on) {
  if (pickStep_) pickStep_->SetComputeSeq(on);
}

void rgnK_SelectRegionStep::SetCircumferentialButton(bool on) { pickStep_->SetCircumferentialButton(on); }

void rgnK_SelectRegionStep::AllowPickFacesByAngle(bool on) { pickStep_->AllowPickFacesByAngle(on); }

void rgnK_SelectRegionStep::setPrompts(atr_String const& pick, atr_String const& list) {
  pickStep_->setPrompt(pick);
  setStep_->setPrompt(list);
}

void rgnK_SelectRegionStep::setPrompts(atr_String const& geometry, atr_String const& mesh, atr_String const& list) {
  pickStep_->setPickPrompt(geometry, mesh);
  setStep_->setPrompt(list);
}

void rgnK_SelectRegionStep::setGeomMeshPrompt(atr_String const& prompt) { pickStep_->setGeomMeshPrompt(prompt); }

// ---------------------------------------------------------------- running

void rgnK_SelectRegionStep::Execute(modC_StepReceiver* receiver) {
  if (GetFlipped() == rgnK_SET_STEP && procedure_) procedure_->EnablePicking(false);
  modC_FlipFlopStep::Execute(receiver);
}

void rgnK_SelectRegionStep::Done() {
  Unhighlight(rgnK_Region::REFRESH);
  bool pickInFront = GetFlipped() == rgnK_PICK_STEP;
  if (!pickInFront) {
    // The pick step holds the chosen set's entities too.
    rgnK_Region region = setStep_->GetSelectedRegion();
    if (region.IsValid()) {
      gdy_CompositeHitSet hits;
      region.GetCompositeHits(hits, false, false, false, true);
      GivePickStep(hits);
    }
  }
  pickStep_->SetStepName(primaryStep_ == rgnK_PICK_STEP ? FirstName() : SecondName());
  if (procedure_) procedure_->EnablePicking(!pickInFront);
  modC_FlipFlopStep::Done();
}

int rgnK_SelectRegionStep::Backup() {
  if (GetFlipped() == rgnK_PICK_STEP) return modC_FlipFlopStep::Backup();
  // Backing out of the list completes the step with the choice made.
  Done();
  return 0;
}

void rgnK_SelectRegionStep::StepValueChanged(modC_Step* step) {
  pickStep_->Highlight(false);
  if (step == setStep_ && scene_) setStep_->RefreshHighlight(scene_->GetGdyEditor(), 1);
  modC_FlipFlopStep::StepValueChanged(step);
}

void rgnK_SelectRegionStep::Unhighlight(rgnK_Region::rgnK_DoRefreshEnm refresh) {
  if (GetFlipped() == rgnK_PICK_STEP)
    pickStep_->Highlight(false);
  else if (scene_)
    setStep_->Unhighlight(scene_->GetGdyEditor(), refresh);
}

void rgnK_SelectRegionStep::Highlight(rgnK_Region::rgnK_DoRefreshEnm refresh) {
  if (GetFlipped() == rgnK_PICK_STEP)
    pickStep_->Highlight(true);
  else if (scene_)
    setStep_->HighlightSelection(scene_->GetGdyEditor(), refresh);
}

void rgnK_SelectRegionStep::ClearAll() {
  pickStep_->ClearSideDisplay();
  Unhighlight(rgnK_Region::REFRESH);
}

// ---------------------------------------------------------------- queries

bool rgnK_SelectRegionStep::RegionsExist() const {
  if (GetFlipped() == rgnK_PICK_STEP) return true;
  return setStep_->SetsOffered() && setStep_->SetsExist();
}

modC_PickStep* rgnK_SelectRegionStep::GetPickEntityStep() const {
  return pickStep_ ? pickStep_->EntityPickStep() : nullptr;
}

gdy_HitRecordList const& rgnK_SelectRegionStep::GetSelections() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->GetSelections();
  return setStep_->GetSelections();
}

gdy_CompositeHitSet const* rgnK_SelectRegionStep::ConstPickHitSet() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->ConstPickHitSet();
  return setStep_->GetCompositeHits();
}

int rgnK_SelectRegionStep::HitCount() const {
  gdy_CompositeHitSet const* hits = ConstPickHitSet();
  return hits ? hits->HitCount() : 0;
}

cow_String rgnK_SelectRegionStep::GetCommandString() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->GetCommandString();
  return setStep_->GetCommandString();
}

cow_String rgnK_SelectRegionStep::GetTempCommandString() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->GetTempCommandString();
  return setStep_->GetTempCommandString();
}

cow_String rgnK_SelectRegionStep::RegionName() const {
  if (GetFlipped() == rgnK_PICK_STEP) return cow_String();
  rgnK_Region region = setStep_->GetSelectedRegion();
  return region.IsValid() ? region.GetDescription().FullName() : cow_String();
}

int rgnK_SelectRegionStep::RegionSpace() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->Space();
  rgnK_Region region = setStep_->GetSelectedRegion();
  return region.IsValid() ? region.GetDescription().GetSpace() : 0;
}

int rgnK_SelectRegionStep::RegionDim() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->Dimension();
  return DimensionOf(setStep_->GetCompositeHits());
}

int rgnK_SelectRegionStep::GetParentDim() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->GetParentDim();
  rgnK_Region region = setStep_->GetSelectedRegion();
  if (!region.IsValid()) return 0;
  return rgnK_GetRegionParentDim(region.GetAccessorList(), region.InstanceIds(true), region.IsGeomRegion());
}

cow_List<int> rgnK_SelectRegionStep::GetUniqueInstanceIds() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->GetUniqueInstanceIds();
  rgnK_Region region = setStep_->GetSelectedRegion();
  return region.IsValid() ? region.InstanceIds(true) : cow_List<int>();
}

bool rgnK_SelectRegionStep::IsDisjoint() const {
  if (GetFlipped() == rgnK_PICK_STEP) return pickStep_->IsDisjoint();
  rgnK_Region region = setStep_->GetSelectedRegion();
  return region.IsValid() && region.IsDisjoint();
}

bool rgnK_SelectRegionStep::HasBeamHit() const {
  // Beam-like: a wire edge (an edge that bounds no face).
  gdy_CompositeHitSet const* hits = ConstPickHitSet();
  // The object the scene shows now (a command sent since the step was made
  // replaces the one it started with).
  ftr_PrimaryObject const* object = scene_ ? static_cast<gdy_Scene const*>(scene_)->PrimaryObject() : nullptr;
  if (!hits || !object) return false;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (h->Kind() != gdy_EDGE_HIT) continue;
    gml_GeometricModel const* model = brp_ConstGetGM(list.ConstEvaluatedRep(), h->InstanceId());
    if (!model) continue;
    for (int n : h->Numbers()) {
      gml_EdgeGI const* edge = model->GetEdge(n);
      if (edge && !model->EdgeToCoedge(edge)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- pre-selection

void rgnK_SelectRegionStep::BringToFront(modC_Step* alternative) {
  if (ActiveAlternative() != alternative) SetFirstActive(!FirstActive());
}

void rgnK_SelectRegionStep::GivePickStep(gdy_CompositeHitSet const& hits) {
  // The entities a set excludes become the pick's excluded picks, not picks.
  gdy_CompositeHitSet kept, excluded;
  rgnK_SplitExcludedHits(hits, kept, excluded);
  pickStep_->AddPrevSelections(kept);
  if (excluded.NumCompositeHits() > 0 && pickStep_->EntityPickStep())
    pickStep_->EntityPickStep()->SetExcludedPicks(excluded);
}

void rgnK_SelectRegionStep::PrevSelectionsFromHits(gdy_CompositeHitSet const& hits) {
  BringToFront(pickStep_);
  GivePickStep(hits);
}

void rgnK_SelectRegionStep::AddPrevSelections(gdy_HitRecordList const& records, cow_String const& setName,
                                              bool useRecords) {
  if (setName.IsEmpty() || useRecords) {
    gdy_CompositeHitSet hits;
    for (gdy_HitRecord const& record : records) {
      auto const* r = &record;
      if (auto const* b = dynamic_cast<brp_HitRecord const*>(r)) {
        gdy_CompositeHitCTX ctx = b->Context();
        ctx.representation = gdy_BIT_VECTOR;
        ctx.kind = brp_HitRecord::KindOf(b->EntityType());
        hits.AddHit(ctx, b->EntityNumber());
      } else if (auto const* rp = dynamic_cast<rgnK_RefHitRecord const*>(r)) {
        gdy_CompositeHitCTX ctx = rp->Context();
        ctx.representation = gdy_BIT_VECTOR;
        ctx.kind = gdy_REFPOINT_HIT;
        hits.AddHit(ctx, rp->FeatureId());
      }
    }
    PrevSelectionsFromHits(hits);
    return;
  }
  if (!setStep_->SetsOffered()) return;
  Unhighlight(rgnK_Region::REFRESH);
  BringToFront(setStep_);
  setStep_->UpdateDialog(setName);
}

void rgnK_SelectRegionStep::AddPrevSelections(rgnK_Region const& region) {
  if (!region.IsValid() || !region.OriginalPartInstancesStillExist()) return;
  if (region.GetDescription().IsInternal()) {
    // The region's entities as composite hits (mesh regions hand out no
    // geometric records).
    gdy_CompositeHitSet hits;
    region.GetCompositeHits(hits, false, false, false, true);
    PrevSelectionsFromHits(hits);
    return;
  }
  AddPrevSelections(gdy_HitRecordList(), ListName(region), false);
}

// ---------------------------------------------------------------- with options

rgnK_BasicSelectRgnStep::rgnK_BasicSelectRgnStep(modC_Procedure* procedure, int id, int regionType, bool flipA,
                                                 bool flipB, bool askType)
    : rgnK_SelectRegionStep(procedure, id, regionType, flipA, flipB, askType, false), options_(procedure, id) {}

rgnK_BasicSelectRgnStep::~rgnK_BasicSelectRgnStep() = default;

void rgnK_BasicSelectRgnStep::Execute(modC_StepReceiver* receiver) {
  if (receiver) owner_ = receiver;
  if (optionsFirst_) {
    options_.Execute(this);
    rgnK_SelectRegionStep::Execute(nullptr);
  } else {
    rgnK_SelectRegionStep::Execute(nullptr);
    options_.Execute(this);
  }
}

void rgnK_BasicSelectRgnStep::Done() {
  if (!IsActive()) return;
  options_.Suspend();
  optionsChanged_ = false;
  if (owner_) owner_->StepValueChanged(ActiveAlternative());
  rgnK_SelectRegionStep::Done();
  options_.Resume();
  // Finished other than through an alternative (backing out of the list):
  // the owner still learns of it.
  if (!terminating_ && owner_) owner_->StepTerminated(this);
}

void rgnK_BasicSelectRgnStep::ValueChanged() {
  optionsChanged_ = false;
  modC_Step::ValueChanged();
  if (owner_) owner_->StepValueChanged(this);
}

void rgnK_BasicSelectRgnStep::Cancel() {
  if (optionsFirst_) {
    rgnK_SelectRegionStep::Cancel();
    options_.Cancel();
  } else {
    options_.Cancel();
    rgnK_SelectRegionStep::Cancel();
  }
}

void rgnK_BasicSelectRgnStep::Suspend() {
  options_.Suspend();
  rgnK_SelectRegionStep::Suspend();
}

void rgnK_BasicSelectRgnStep::Resume() {
  if (optionsFirst_) {
    options_.Resume();
    rgnK_SelectRegionStep::Resume();
  } else {
    rgnK_SelectRegionStep::Resume();
    options_.Resume();
  }
}

void rgnK_BasicSelectRgnStep::ClearAll() {
  rgnK_SelectRegionStep::ClearAll();
  options_.ResetLastChanged();
}

void rgnK_BasicSelectRgnStep::StepTerminated(modC_Step* step) {
  if (step == &options_) return;
  terminating_ = true;
  options_.Done();
  bool was = IsActive();
  rgnK_SelectRegionStep::StepTerminated(step);
  terminating_ = false;
  if (was && !IsActive() && owner_) owner_->StepTerminated(this);
}

void rgnK_BasicSelectRgnStep::StepValueChanged(modC_Step* step) {
  if (step == &options_) {
    optionsChanged_ = true;
    if (owner_) owner_->StepValueChanged(this);
    return;
  }
  // The region step's change reaches the owner through ValueChanged.
  rgnK_SelectRegionStep::StepValueChanged(step);
  optionsChanged_ = false;
}

void rgnK_BasicSelectRgnStep::StepAbort(modC_Step* step) {
  rgnK_SelectRegionStep::StepAbort(step);
  if (owner_) owner_->StepAbort(step);
}

void rgnK_BasicSelectRgnStep::SuspendOption() {
  rgnK_SelectRegionStep::SuspendOption();
  if (owner_) owner_->SuspendOption();
}

void rgnK_BasicSelectRgnStep::ResumeOption() {
  rgnK_SelectRegionStep::ResumeOption();
  if (owner_) owner_->ResumeOption();
}

void rgnK_BasicSelectRgnStep::EndMode() {
  rgnK_SelectRegionStep::EndMode();
  if (owner_) owner_->EndMode();
}

bool rgnK_BasicSelectRgnStep::FirstStep(modC_Step* step) {
  bool first = rgnK_SelectRegionStep::FirstStep(step);
  if (first || !owner_) return first;
  return owner_->FirstStep(this);
}
