#include "rgnK_SetProc.h"

#include <algorithm>

#include "cmdC_WIP.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "nex_Exception.h"
#include "omu_PrimTuple.h"
#include "omu_ZentroName.h"
#include "rgnK_CommandObj.h"
#include "rgnK_Owner.h"
#include "rgnK_Region.h"

void rgnK_ApplyGeometryPickSettings(modC_PickStep& step) {
  for (int kind : {gdy_VERTEX_HIT, gdy_REFPOINT_HIT, gdy_EDGE_HIT, gdy_FACE_HIT, gdy_CELL_HIT}) step.AllowKind(kind);
}

void rgnK_ApplyNodePickSettings(modC_PickStep& step, bool nativePick) {
  step.AllowKind(gdy_NODE_HIT);
  step.SetNativePickPermission(nativePick);
}

void rgnK_ApplyElementPickSettings(modC_PickStep& step, bool nativePick) {
  step.AllowKind(gdy_ELEMENT_HIT);
  step.SetNativePickPermission(nativePick);
}

gdy_CompositeHitSet rgnK_SetHits(ftr_FeatureList const& list, cow_String const& name, std::vector<int> const& kinds) {
  gdy_CompositeHitSet all, out;
  rgnF_Set const* set = rgnK_FindSet(list, name);
  if (!set) return out;
  rgnK_Region region(list, cow_String(), set);
  region.GetCompositeHits(all, false, true, false, true);
  for (int i = 0; i < all.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = all.GetCompositeHit(i);
    if (kinds.empty() || std::find(kinds.begin(), kinds.end(), h->Kind()) != kinds.end())
      out.AddCompositeHit(h->Copy());
  }
  return out;
}

void rgnK_SplitExcludedHits(gdy_CompositeHitSet const& hits, gdy_CompositeHitSet& kept,
                            gdy_CompositeHitSet& excluded) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (!h->Context().ignored) {
      kept.AddCompositeHit(h->Copy());
      continue;
    }
    gdy_CompositeHitCTX ctx = h->Context();
    ctx.ignored = false;
    for (int n : h->Numbers()) excluded.AddHit(ctx, n);
  }
}

bool rgnK_ValidAnalyticalRigidSelection(ftr_FeatureList const& list, gdy_CompositeHitSet const& hits) {
  for (int i = 0; i < hits.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits.GetCompositeHit(i);
    if (list.GetTheory(h->InstanceId()).type != ftr_Theory::ANALYTIC_RIGID) continue;
    if (h->Kind() != gdy_REFPOINT_HIT && h->Kind() != gdy_EDGE_HIT && h->HitCount() > 0) return false;
  }
  return true;
}

namespace {
// Reads the name and the type that a create dialog returned.
void ReadDialog(modC_DialogStep const& dialog, cow_String& name, int& type) {
  std::shared_ptr<omu_PrimTuple const> values = dialog.GetValues();
  if (!values) return;
  omu_PrimTuple t(*values);
  t.Begin();
  t.Get(name);
  t.Get(type);
}
}  // namespace

// ---------------------------------------------------------------- create

void rgnK_CreateSetProc::Start(omu_Primitive const*) {
  if (!CheckRegionPrerequisites()) {
    EndMode();
    return;
  }
  dialog_ = MakeCreateDialog("rgnG_RegionCreateForm", true, atr_Translate("Fill out the Create Set dialog"));
  ExecuteStep(dialog_, true, true);
}

void rgnK_CreateSetProc::ExecutePickStep() {
  pick_ = OwnedStep<modC_PickStep>(this, 1);
  switch (setType_) {
    case 0:
      rgnK_ApplyGeometryPickSettings(*pick_);
      pick_->setPrompt(atr_Translate("Select the geometry for the set"));
      break;
    case 1:
      rgnK_ApplyNodePickSettings(*pick_, HasNativeMesh());
      pick_->setPrompt(atr_Translate("Select the nodes for the set"));
      break;
    case 2:
      rgnK_ApplyElementPickSettings(*pick_, HasNativeMesh());
      pick_->setPrompt(atr_Translate("Select the elements for the set"));
      break;
    default:
      DiscardStep(pick_);
      pick_ = nullptr;
      return;
  }
  ExecuteStep(pick_, true, true);
  if (setType_ != 0 && HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
}

void rgnK_CreateSetProc::ExecuteErrorStep(atr_String const& message, int id) {
  error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, id);
  error_->setPrompt(atr_String());
  ExecuteStep(error_, true, true);
}

void rgnK_CreateSetProc::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case 0: {
      cow_String name;
      ReadDialog(*dialog_, name, setType_);
      // The name enters command text; refuse names the model would refuse.
      if (!omu_ZentroName::IsValid(name, omu_OBJECT_NAME)) {
        atr_String message("Invalid set name: ");
        message << atr_String(name);
        ExecuteErrorStep(message, 900);
        return;
      }
      name_ = atr_String(name);
      ExecutePickStep();
      return;
    }
    case 1: {
      gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
      if (setType_ == 0) {
        if (!rgnK_ValidAnalyticalRigidSelection(*list_, hits)) {
          ExecuteErrorStep(atr_Translate("Only reference points or point-to-point\nwires can be selected on a rigid body."),
                           900);
          return;
        }
        writer_->Set(name_, &hits, pick_->ExcludedHitSet());
        ReportSetResult(name_, hits, false);
      } else if (setType_ == 1 || setType_ == 2) {
        writer_->Set(name_, &hits, nullptr);
        ReportSetResult(name_, hits, false);
      }
      EndMode();
      return;
    }
    case 900:
      Backup();
      return;
    default:
      return;
  }
}

void rgnK_CreateSetProc::BackupHook(modC_Step* step) {
  if (step && step->StepId() == 1) SetMeshDisplay(false);
  modC_Procedure::BackupHook(step);
}

// ---------------------------------------------------------------- edit

bool rgnK_EditSetProcBase::Begin(omu_Primitive const* argument) {
  if (auto const* s = dynamic_cast<omu_PrimString const*>(argument)) name_ = atr_String(s->Value());
  if (!CheckRegionPrerequisites()) return false;
  if (!rgnK_FindSet(*list_, name_)) {
    cmdC_GetWIP()->Warning(atr_Translate("The set %1$s was not found.", name_.Text()));
    return false;
  }
  return true;
}

void rgnK_EditGeomSetProc::Start(omu_Primitive const* argument) {
  if (!Begin(argument)) {
    EndMode();
    return;
  }
  pick_ = OwnedStep<modC_PickStep>(this, 0);
  rgnK_ApplyGeometryPickSettings(*pick_);
  // The entities the set excludes start as the step's excluded picks, so a
  // confirmed pick keeps them excluded.
  gdy_CompositeHitSet kept, excluded;
  rgnK_SplitExcludedHits(rgnK_SetHits(*list_, name_, {gdy_CELL_HIT, gdy_FACE_HIT, gdy_EDGE_HIT, gdy_VERTEX_HIT,
                                                      gdy_REFPOINT_HIT}),
                         kept, excluded);
  pick_->AddPrevSelections(kept);
  pick_->SetExcludedPicks(excluded);
  pick_->setPrompt(atr_Translate("Reselect the geometry for the set"));
  ExecuteStep(pick_, true, true);
}

void rgnK_EditGeomSetProc::StepDoneHook(modC_Step* step) {
  if (step->StepId() != 0) return;
  gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
  writer_->Set(name_, &hits, pick_->ExcludedHitSet());
  ReportSetResult(name_, hits, true);
  EndMode();
}

void rgnK_EditNodeSetProc::Start(omu_Primitive const* argument) {
  if (!Begin(argument)) {
    EndMode();
    return;
  }
  pick_ = OwnedStep<modC_PickStep>(this, 0);
  rgnK_ApplyNodePickSettings(*pick_, HasNativeMesh());
  pick_->AddPrevSelections(rgnK_SetHits(*list_, name_, {gdy_NODE_HIT}));
  pick_->setPrompt(atr_Translate("Reselect the nodes for the set"));
  ExecuteStep(pick_, true, true);
  if (HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
}

void rgnK_EditNodeSetProc::StepDoneHook(modC_Step* step) {
  if (step->StepId() != 0) return;
  gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
  writer_->Set(name_, &hits, nullptr);
  ReportSetResult(name_, hits, true);
  EndMode();
}

void rgnK_EditElementSetProc::Start(omu_Primitive const* argument) {
  if (!Begin(argument)) {
    EndMode();
    return;
  }
  pick_ = OwnedStep<modC_PickStep>(this, 0);
  rgnK_ApplyElementPickSettings(*pick_, HasNativeMesh());
  pick_->SetPickOne(false);
  pick_->AddPrevSelections(rgnK_SetHits(*list_, name_, {gdy_ELEMENT_HIT}));
  pick_->setPrompt(atr_Translate("Reselect the elements for the set"));
  ExecuteStep(pick_, true, true);
  if (HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
}

void rgnK_EditElementSetProc::StepDoneHook(modC_Step* step) {
  if (step->StepId() != 0) return;
  gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
  writer_->Set(name_, &hits, nullptr);
  ReportSetResult(name_, hits, true);
  EndMode();
}

rgnK_EditElementAndNodeSetProc::~rgnK_EditElementAndNodeSetProc() {
  // The command sent may have replaced the object the procedure started on:
  // take the one the viewport shows now.
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  if (!object || !editor_) return;
  ftr_FeatureList const& list = object->ConstGetFeatureList();
  if (rgnK_FindSet(list, name_)) editor_->Highlight(rgnK_SetHits(list, name_, {}), false, 1);
}

void rgnK_EditElementAndNodeSetProc::Start(omu_Primitive const* argument) {
  if (!Begin(argument)) {
    EndMode();
    return;
  }
  editor_->Highlight(rgnK_SetHits(*list_, name_, {}), true, 1);
  choice_ = OwnedStep<modC_YesNoStep>(this, "rgnTypeStep", 0, 1, false);
  choice_->setPrompt(atr_Translate("Choose type to edit:"));
  choice_->appendButtonLabel(atr_Translate("Nodes"), "Nodes");
  choice_->appendButtonLabel(atr_Translate("Elements"), "Elements");
  ExecuteStep(choice_, true, true);
  if (HasNativeMesh() && !HasOrphanMesh()) SetMeshDisplay(true);
}

void rgnK_EditElementAndNodeSetProc::StepDoneHook(modC_Step* step) {
  if (step->StepId() == 0) {
    nodes_ = choice_->GetChoice() == 0;
    editor_->Highlight(rgnK_SetHits(*list_, name_, {}), false, 1);
    pick_ = OwnedStep<modC_PickStep>(this, 1);
    pick_->SetNativePickPermission(HasNativeMesh());
    pick_->SetPickOne(false);
    pick_->AddPrevSelections(rgnK_SetHits(*list_, name_, {nodes_ ? gdy_NODE_HIT : gdy_ELEMENT_HIT}));
    if (nodes_) {
      rgnK_ApplyNodePickSettings(*pick_, HasNativeMesh());
      pick_->setPrompt(atr_Translate("Reselect the nodes for the set"));
    } else {
      rgnK_ApplyElementPickSettings(*pick_, HasNativeMesh());
      pick_->setPrompt(atr_Translate("Reselect the elements for the set"));
    }
    ExecuteStep(pick_, true, true);
    return;
  }
  if (step->StepId() != 1) return;
  gdy_CompositeHitSet hits(*pick_->ConstPickHitSet());
  hits.AddCompositeHitSet(rgnK_SetHits(*list_, name_, {nodes_ ? gdy_ELEMENT_HIT : gdy_NODE_HIT}));
  writer_->Set(name_, &hits, nullptr);
  ReportSetResult(name_, hits, true);
  EndMode();
}
