#include "edtK_MeshEditProc.h"

#include <algorithm>

#include "asoF_Instance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "brp_HitRecord.h"
#include "dtu_Datum.h"
#include "edtK_LabelMap.h"
#include "edtK_MeshEditFragment.h"
#include "ftr_CommandTable.h"
#include "ftr_EvalDatum.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_EvaluatedRep.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObjFragment.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "modC_Step.h"
#include "omi_Singleton.h"
#include "psl_PickStep.h"
#include "rgnK_DisplayRegion.h"
#include "rgnK_SelectRegionStep.h"
#include "sesC_PickOptions.h"

namespace {
atr_String Label(edtK_LabelEnm key) { return edtK_LabelMap::LabelString(key); }

atr_String DependentInstanceText() {
  std::string text = Label(edtK_DependentInstanceMsg).Std();
  text += "\n";
  text += Label(edtK_DependentInstanceHintMsg).Std();
  return atr_String(text.c_str());
}

gme_Mesh const* MeshOf(ftr_FeatureList const& list, int id) { return ftr_ConstGetGmeMesh(list, id); }

// Lock kinds as masks of the list's lock bits: 4 a dependent instance
// (asoF_DEPENDENT_LOCK_BIT), 8 an initial-state field, 3 a locked part or
// instance (the part's own and database locks, and the lock the scripting
// checks read).
constexpr unsigned kDependent = 1u << asoF_DEPENDENT_LOCK_BIT;
constexpr unsigned kInitialState = 8u;
constexpr unsigned kLocked = 3u | (1u << 11);

bool IsLocked(ftr_FeatureList const& list, int id, unsigned mask) {
  for (int bit = 0; bit < 32; ++bit)
    if ((mask >> bit & 1u) && list.IsLocked(id, bit)) return true;
  return false;
}
}  // namespace

edtK_MeshEditProc::edtK_MeshEditProc() : modC_PickProcedure(false), command_(new edtK_CommandObj) {
  RefreshCurrentObject();
}

edtK_MeshEditProc::~edtK_MeshEditProc() = default;

char const* edtK_MeshEditProc::AttachmentWarningText() {
  return "Any changes to the mesh topology may result in incorrect\nregeneration of attachment points/lines. Please "
         "verify the\nattachments after performing the mesh edit operation.\n\nPress Yes to continue or No to cancel.";
}

ftr_FeatureList const* edtK_MeshEditProc::RefreshCurrentObject() {
  object_ = nullptr;
  list_ = nullptr;
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  object_ = scene ? scene->PrimaryObject() : nullptr;
  list_ = object_ ? &object_->ConstGetFeatureList() : nullptr;
  return list_;
}

bool edtK_MeshEditProc::IsAssembly() {
  RefreshCurrentObject();
  return object_ && object_->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
}

bool edtK_MeshEditProc::IsMeshOnlyPart() {
  RefreshCurrentObject();
  return object_ && object_->PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND;
}

gme_Mesh const* edtK_MeshEditProc::GetMeshOnlyPartMesh() {
  return IsMeshOnlyPart() && list_ ? MeshOf(*list_, ftr_OWNER_ID) : nullptr;
}

gdy_DisplayRep const* edtK_MeshEditProc::GetDisplayRep() const {
  gdy_Scene const* scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetDisplayRepresentation() : nullptr;
}

gdy_Editor* edtK_MeshEditProc::GetGdyEditor() const {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  return scene ? scene->GetGdyEditor() : nullptr;
}

gdy_GeomEditor* edtK_MeshEditProc::GetMeshEditor() const {
  gdy_Editor* editor = GetGdyEditor();
  return editor ? editor->GetGeomEditorByType("bmg_MeshEditor") : nullptr;
}

void edtK_MeshEditProc::UpdateSceneTimestamp() const {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) scene->UpdateTimestamp();
}

void edtK_MeshEditProc::RefreshScene() const {
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->Refresh();
    scene->RefreshOverlay();
  }
}

bool edtK_MeshEditProc::AnyCsysExists() {
  if (!RefreshCurrentObject()) return false;
  ftr_EvaluatedRep const& rep = list_->ConstEvaluatedRep();
  for (int id : rep.Ids())
    if (ftr_EvalDatum const* datums = ftr_ConstGetEvalDatum(id, rep))
      for (auto const& d : datums->All())
        if (d.second && d.second->Type() == dtu_CsysDatum) return true;
  return false;
}

void edtK_MeshEditProc::SetNodeDisplay(bool on) {
  gdy_GeomEditor* editor = GetMeshEditor();
  if (!editor) return;
  editor->SetNodeDisplay(on ? (IsMeshOnlyPart() ? 1 : 3) : 0);
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->UpdateTimestamp();
    scene->Refresh();
  }
}

void edtK_MeshEditProc::SetNodePickTranslucency(bool on) {
  if (!on) {
    if (nodePickTranslucent_) rgnK_ApplyPickTranslucency(false);
    nodePickTranslucent_ = false;
    return;
  }
  if (nodePickTranslucent_ || IsMeshOnlyPart()) return;
  sesC_PickGC* gc = omi_Singleton<sesC_PickOptions>::Instance()->GetPickGC();
  gc->SetTranslucency(true);
  gc->SetHighlightTranslucency(false);
  nodePickTranslucent_ = true;
  if (gdy_Scene* scene = gcu_GetCurrentScene(false)) {
    scene->SetPickDisplayTranslucentPicksOnly();
    scene->Refresh();
    scene->ExposeVP();
  }
}

void edtK_MeshEditProc::ShowError(atr_String const& message, int stepId, bool modal) {
  auto step = std::make_unique<modC_ErrorStep>(this, "modG_ErrorForm", message, stepId);
  step->setPrompt(atr_String(""));
  (void)modal;  // every error dialog of the headless host waits for its answer
  ExecuteStep(std::move(step), true, true);
}

atr_String edtK_MeshEditProc::PrerequisiteMessage(bool nativeAllowed) {
  RefreshCurrentObject();
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!list_) {
    if (object_ && object_->IsRootAssembly()) return Label(edtK_NoPartOrAssemblyMsg);
    return Label(nativeAllowed ? edtK_NeedPartInViewportMsg : edtK_NeedMeshPartInViewportMsg);
  }
  bool const assembly = object_->IsRootAssembly();
  bool const orphan = edtK_MeshEditFragment::PrimaryObjHasOrphanMesh(object_);
  bool const native = edtK_MeshEditFragment::PrimaryObjHasNativeMesh(object_);
  bool const geometry = edtK_MeshEditFragment::PrimaryObjHasGeometry(object_);
  if (assembly && !nativeAllowed) {
    if (orphan && geometry) return Label(edtK_NeedMeshPartInViewportMsg);
    if (orphan) return Label(edtK_OrphanMeshInAssemblyMsg);
    if (geometry) return Label(edtK_GeometricPartMsg);
    return Label(edtK_NeedMeshPartInViewportMsg);
  }
  if (assembly) {
    if (orphan && !native) return Label(edtK_OrphanMeshInAssemblyMsg);
    if (!orphan && geometry && !native) return Label(edtK_NoMeshToEditMsg);
    if (!orphan && !geometry) return Label(edtK_EmptyAssemblyMsg);
  } else {
    if (!orphan && !nativeAllowed) return Label(edtK_GeometricPartMsg);
    if (!orphan && !native) return Label(edtK_NoMeshToEditMsg);
  }
  if (!scene || !scene->GetGdyEditor()) return Label(edtK_NoGeometryEditorMsg);

  std::vector<int> ids = list_->ConstEvaluatedRep().Ids();
  if (assembly) ids.erase(std::remove(ids.begin(), ids.end(), int(ftr_OWNER_ID)), ids.end());
  // Fails when every id from the first on is locked in that kind.
  auto allLocked = [&](unsigned kind) {
    std::size_t count = 0;
    while (count < ids.size() && IsLocked(*list_, ids[count], kind)) ++count;
    return count == ids.size();
  };
  if (assembly && allLocked(kDependent)) return DependentInstanceText();
  if (allLocked(kInitialState))
    return assembly ? psl_Errors::AllInstancesHaveInitialStateField() : psl_Errors::PartHasInitialStateField();
  if (allLocked(kLocked))
    return atr_Translate(assembly ? "All part instances in the assembly are locked."
                                  : "The current part is locked and cannot be modified.");
  return atr_String();
}

void edtK_MeshEditProc::AskConfirmation(int stepId, char const* prompt) {
  auto confirm = std::make_unique<modC_YesNoStep>(this, "confirmStep", stepId, 1, false);
  confirm->setPrompt(atr_Translate(prompt));
  confirm->appendButtonLabel(atr_Translate("Yes"), "Yes");
  confirm->appendButtonLabel(atr_Translate("No"), "No");
  ExecuteStep(std::move(confirm), true, true);
}

gdy_CompositeHit const* edtK_MeshEditProc::FirstHit(gdy_CompositeHitSet const* hits, int kind) {
  gdy_CompositeHit const* hit = hits && hits->NumCompositeHits() > 0 ? hits->GetCompositeHit(0) : nullptr;
  return hit && hit->Kind() == kind && !hit->Numbers().empty() ? hit : nullptr;
}

g3d_Point edtK_MeshEditProc::PlacedPoint(int instanceId, double const* p) const {
  ftr_Transform const t = list_ ? list_->ConstEvaluatedRep().GetTransform(instanceId) : ftr_IdentityTransform();
  double q[3];
  for (int r = 0; r < 3; ++r)
    q[r] = t[std::size_t(r * 4)] * p[0] + t[std::size_t(r * 4 + 1)] * p[1] + t[std::size_t(r * 4 + 2)] * p[2] +
           t[std::size_t(r * 4 + 3)];
  return g3d_Point{float(q[0]), float(q[1]), float(q[2])};
}

rgnK_BasicSelectRgnStep* edtK_MeshEditProc::SelectNodes(int stepId, char const* prompt) {
  auto* select = OwnedStep<rgnK_BasicSelectRgnStep>(this, stepId, 9, false, false, true);
  select->SetStepNames("selectPickStep", "selectSetStep");
  select->SetNativePickPermission(true);
  select->AllowPickFacesByAngle(true);
  atr_String const text = atr_Translate(prompt);
  select->setPrompts(text, text);
  ExecuteStep(select, true, true);
  return select;
}

bool edtK_MeshEditProc::CheckMeshPreRequisites(int errorStepId, bool nativeAllowed) {
  atr_String const message = PrerequisiteMessage(nativeAllowed);
  if (message.Std().empty()) return false;
  ShowError(message, errorStepId, true);
  return true;
}

bool edtK_MeshEditProc::CheckHitInstance(gdy_CompositeHit const* hit, int errorStepId) {
  if (!hit || !RefreshCurrentObject() || !object_->IsRootAssembly()) return false;
  int const id = hit->InstanceId();
  atr_String message;
  gme_Mesh const* mesh = MeshOf(*list_, id);
  if (mesh && mesh->Origin() == gme_Mesh::Orphan) message = Label(edtK_OrphanMeshInAssemblyMsg);
  else if (IsLocked(*list_, id, kDependent)) message = DependentInstanceText();
  else if (IsLocked(*list_, id, kInitialState))
    message = atr_Translate(
        "The selections belong to an instance that is locked because\nit is associated with an Initial State "
        "field.\nSuppress or delete Initial State fields to unlock instances.");
  else if (IsLocked(*list_, id, kLocked))
    message = atr_Translate("The selections belong to a locked instance that cannot be modified.");
  else
    return false;
  ShowError(message, errorStepId, true);
  return true;
}

bool edtK_MeshEditProc::CheckHitSetInstance(gdy_CompositeHitSet const* hits, int errorStepId) {
  if (!hits || !RefreshCurrentObject() || hits->HitCount() == 0) return false;
  if (hits->NumCompositeHits() < 2) return CheckHitInstance(hits->GetCompositeHit(0), errorStepId);
  // Hits of several kinds in one instance are one instance's picks.
  int const first = hits->GetCompositeHit(0)->InstanceId();
  bool same = true;
  for (int i = 1; i < hits->NumCompositeHits(); ++i) same = same && hits->GetCompositeHit(i)->InstanceId() == first;
  if (same) return CheckHitInstance(hits->GetCompositeHit(0), errorStepId);
  ShowError(Label(edtK_SameInstanceEditsMsg), errorStepId, true);
  return true;
}

void edtK_MeshEditProc::WarnAboutAttachments(int warningStepId) {
  warning_ = nullptr;
  if (!RefreshCurrentObject() || edtK_MeshEditFragment::PrimaryObjHasNativeMesh(object_)) return;
  hasAttachments_ = ftr_HasAttachments(*list_);
  if (!hasAttachments_ && !object_->IsRootAssembly()) {
    if (ftr_FeatureCommand const* command = ftr_CommandTable::Instance().GetCommand("mgnK_Command")) {
      cow_String const model = sesK_SessionState::Instance().CurrentModelName();
      ftr_FeatureList const* assembly = command->FeatureList(model);
      if (assembly && command->Ids(model, object_->GetName()).Length() > 0)
        hasAttachments_ = ftr_HasAttachments(*assembly);
    }
  }
  if (!hasAttachments_) return;
  warning_ = OwnedStep<modC_WarningStep>(this, warningStepId, atr_String(AttachmentWarningText()));
  ExecuteStep(warning_, true, false);
}

bool edtK_MeshEditProc::AttachmentAnswer() {
  modC_WarningStep* warning = warning_;
  warning_ = nullptr;
  if (!warning) return true;
  if (warning->GetChoice() == 0) {
    ClearStepStk();
    return true;
  }
  EndMode();
  return false;
}

bool edtK_MeshEditProc::SharedStepDone(int stepId, SharedSteps const& steps, std::function<void()> const& restart) {
  if (stepId == SharedSteps::kNoStep) return false;
  if (stepId == steps.backUp) {
    Backup();
  } else if (stepId == steps.end) {
    EndMode();
  } else if (stepId == steps.attachments) {
    if (AttachmentAnswer()) restart();
  } else {
    return false;
  }
  return true;
}

void edtK_MeshEditProc::CollectMeshedInstances(cow_List<int>& ids, bool only4001) {
  if (!RefreshCurrentObject() || !object_->IsRootAssembly()) return;
  for (int id : list_->ConstEvaluatedRep().Ids()) {
    if (only4001 && list_->GetTheory(id).type != ftr_Theory::DEFORMABLE) continue;
    if (list_->ConstGetMesh(id)) ids.Append(id);
  }
}
