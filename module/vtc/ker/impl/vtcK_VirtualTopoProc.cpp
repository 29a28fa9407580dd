#include "vtcK_VirtualTopoProc.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "brp_HitRecord.h"
#include "brp_MeshQueryDelete.h"
#include "ftr_CorruptedGeometry.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "mgt_MeshPartArray.h"
#include "nex_Exception.h"
#include "omi_Singleton.h"
#include "omu_PrimTuple.h"
#include "psl_PickStep.h"
#include "ptoK_Part.h"
#include "rgnK_PickRegionStep.h"
#include "vtcF_Shared.h"
#include "vtcK_LabelMap.h"
#include "vtcK_VirtualTopoToolset.h"
#include "vtp_Builders.h"

bool vtcK_askBeforeDeletingMesh = true;

namespace {
constexpr int kAssemblyKind = 128;
// Lock bits of the feature list: locked (by the user or the database),
// dependent instance, initial state.
constexpr int kLockBit = 0, kDatabaseLockBit = 1, kDependentBit = 2, kInitialStateBit = 3;

bool Locked(ftr_FeatureList const& list, int id) {
  return list.IsLocked(id, kLockBit) || list.IsLocked(id, kDatabaseLockBit);
}

gdy_Scene* Scene() { return gcu_GetCurrentScene(true); }

atr_String DependentText() {
  atr_String text = vtcK_LabelMap::Text("vtcK_Part_LW");
  text << "\n" << vtcK_LabelMap::Text("vtcK_Part_LW2");
  return text;
}

brp_MeshQueryDelete* MeshService() {
  auto* toolset = omi_Singleton<vtcK_VirtualTopoToolset>::Peek();
  return toolset ? toolset->MeshQueryDelete() : nullptr;
}

brp_HitRecord const* Geometric(gdy_HitRecord const& h) {
  return h.HitRecType() == gdy_GEOM_HITREC ? dynamic_cast<brp_HitRecord const*>(&h) : nullptr;
}

// The coedges around each geometric record's entity, owner by owner in
// order of first appearance (a face by its loops, an edge by its coedges,
// a vertex by those of its edges).
std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> CoedgesAround(ftr_FeatureList const& list,
                                                                       gdy_HitRecordList const& hits) {
  std::vector<std::pair<int, std::vector<gml_CoedgeGI*>>> owners;
  std::unordered_map<int, std::size_t> slot;
  for (gdy_HitRecord const& h : hits) {
    brp_HitRecord const* r = Geometric(h);
    if (!r) continue;
    gml_GeometricModel const* m = brp_ConstGetGM(list.ConstEvaluatedRep(), r->InstanceId());
    int kind = r->EntityType() == brp_HitRecord::brp_FACE     ? gml_FaceKind
               : r->EntityType() == brp_HitRecord::brp_EDGE   ? gml_EdgeKind
               : r->EntityType() == brp_HitRecord::brp_VERTEX ? gml_VertexKind
                                                              : 0;
    gml_GeometricComponent* gc = m && kind ? m->GetComponent(kind, r->EntityNumber()) : nullptr;
    if (!gc) continue;
    auto [at, added] = slot.emplace(r->InstanceId(), owners.size());
    if (added) owners.push_back({r->InstanceId(), {}});
    std::vector<gml_CoedgeGI*>& out = owners[at->second].second;
    if (auto* face = gml_Cast<gml_FaceGI>(gc)) {
      for (gml_CoedgeGI* c : face->Coedges()) out.push_back(c);
    } else if (auto* edge = gml_Cast<gml_EdgeGI>(gc)) {
      out.insert(out.end(), edge->Coedges().begin(), edge->Coedges().end());
    } else if (auto* vertex = gml_Cast<gml_VertexGI>(gc)) {
      for (gml_EdgeGI* e : vertex->Edges()) out.insert(out.end(), e->Coedges().begin(), e->Coedges().end());
    }
  }
  return owners;
}
}  // namespace

vtcK_VirtualTopoProc::vtcK_VirtualTopoProc() : modC_PickProcedure(false), command_(new vtcK_CommandObj) {}

vtcK_VirtualTopoProc::~vtcK_VirtualTopoProc() = default;

ftr_PrimaryObject* vtcK_VirtualTopoProc::GetPrimaryObject() const {
  gdy_Scene* scene = Scene();
  return scene ? scene->PrimaryObject() : nullptr;
}

ftr_FeatureList const* vtcK_VirtualTopoProc::GetFeatureList() const {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  return primary ? &primary->ConstGetFeatureList() : nullptr;
}

gdy_GeomEditor* vtcK_VirtualTopoProc::GetDisplayEditor() const {
  gdy_Scene* scene = Scene();
  return scene && scene->GetGdyEditor() ? scene->GetGdyEditor()->GetGeomEditorByType("brp_DisplayEditor") : nullptr;
}

void vtcK_VirtualTopoProc::RefreshScene() const {
  if (gdy_Scene* scene = Scene()) scene->Refresh();
}

void vtcK_VirtualTopoProc::ShowError(atr_String const& message, int sequence, bool) {
  error_ = OwnedStep<modC_ErrorStep>(this, "modG_ErrorForm", message, sequence);
  ExecuteStep(error_, true, true);
}

void vtcK_VirtualTopoProc::ShowWarning(atr_String const& message, int sequence, bool) {
  warning_ = OwnedStep<modC_WarningStep>(this, sequence, message);
  warning_->SetStepName("modG_ModelessWarningForm");
  ExecuteStep(warning_, true, true);
}

void vtcK_VirtualTopoProc::ShowDeleteMeshDialog(int sequence) {
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(6);
  deleteMesh_ = OwnedStep<modC_DialogStep>("modG_DeleteMeshWarningForm", values, sequence, this);
  deleteMesh_->setPrompt(atr_Translate("Select an option from the dialog."));
  ExecuteStep(deleteMesh_, true, true);
}

void vtcK_VirtualTopoProc::ReadDeleteMeshChoice() {
  if (!deleteMesh_) {
    vtcK_askBeforeDeletingMesh = false;
    return;
  }
  auto const& values = deleteMesh_->GetValues();
  if (!values || values->Length() < 1) return;
  omu_Primitive const* answer = values->ItemAt(0);
  if (auto const* number = dynamic_cast<omu_PrimNumber const*>(answer))
    vtcK_askBeforeDeletingMesh = number->AsInteger() != 0;
  else if (auto const* flag = dynamic_cast<omu_PrimBoolean const*>(answer))
    vtcK_askBeforeDeletingMesh = flag->Value();
}

void vtcK_VirtualTopoProc::CopyHits(gdy_HitRecordList const& from, gdy_HitRecordList& to) {
  for (gdy_HitRecord const& h : from) to.AddCopy(h);
}

gdy_CompositeHitSet vtcK_VirtualTopoProc::ToHitSet(gdy_HitRecordList const& records) {
  gdy_CompositeHitSet hits;
  for (gdy_HitRecord const& h : records) {
    brp_HitRecord const* r = Geometric(h);
    if (!r) continue;
    gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_COMPOSITE_HITREC, brp_HitRecord::KindOf(r->EntityType()),
                            gdy_NO_SIDE, r->InstanceId());
    ctx.ignored = r->Ignored();
    hits.AddHit(ctx, r->EntityNumber());
  }
  return hits;
}

void vtcK_VirtualTopoProc::HighlightHits(gdy_HitRecordList const& hits, int colour) {
  gdy_GeomEditor* editor = GetDisplayEditor();
  if (!editor) return;
  gdy_CompositeHitSet set = ToHitSet(hits);
  if (!set.IsEmpty()) editor->Highlight(set, true, colour);
}

void vtcK_VirtualTopoProc::HighlightComponents(cow_List<gml_InstanceGC> const& components, bool on, int colour) {
  gdy_GeomEditor* editor = GetDisplayEditor();
  if (!editor) return;
  gdy_HitRecordList records;
  for (gml_InstanceGC const& c : components)
    if (auto record = brp_CreateHitRecord(c.Owner(), c.GC())) records.Add(std::move(record));
  gdy_CompositeHitSet set = ToHitSet(records);
  if (!set.IsEmpty()) editor->Highlight(set, on, colour);
  RefreshScene();
}

void vtcK_VirtualTopoProc::SaveSelections(rgnK_PickRegionStep const& step) {
  saved_.Clear();
  CopyHits(step.GetSelections(), saved_);
}

void vtcK_VirtualTopoProc::RestoreSelections(rgnK_PickRegionStep& step) {
  step.EntityPickStep()->SetPicks(gdy_CompositeHitSet());
  step.AddPrevSelections(ToHitSet(saved_));
}

bool vtcK_VirtualTopoProc::CheckPrerequisites(int sequence) {
  auto refuse = [&](atr_String const& text) {
    ShowError(text, sequence, true);
    return true;
  };
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  bool const assembly = primary && primary->PrimaryObjectKind() == kAssemblyKind;
  if (!primary || mgt_MeshPartArray(primary, true).IsEmpty()) {
    if (assembly)
      return refuse(atr_Translate("The assembly does not contain any part instances.\n\nYou must instance at least "
                                  "one part into the\nassembly before you can access this function."));
    return refuse(atr_Translate("This function requires a part to be displayed\nin the current viewport."));
  }
  ftr_FeatureList const* list = GetFeatureList();
  if (!list) return refuse(vtcK_LabelMap::Text("vtcK_NoFeatureList"));
  cow_List<int> ids;
  if (assembly) ids = ftr_Accessor<asoF_PartInstance>::GetActiveIds(*list);
  else ids.Append(ftr_OWNER_ID);
  auto every = [&](auto locked) {
    if (ids.IsEmpty()) return false;
    for (int id : ids)
      if (!locked(id)) return false;
    return true;
  };
  if (assembly && every([&](int id) { return list->IsLocked(id, kDependentBit); })) return refuse(DependentText());
  if (every([&](int id) { return Locked(*list, id); }))
    return refuse(assembly ? atr_Translate("All part instances in the assembly are locked.")
                           : psl_Errors::PartIsLocked());
  if (assembly && every([&](int id) { return list->IsLocked(id, kInitialStateBit); }))
    return refuse(psl_Errors::AllInstancesHaveInitialStateField());
  if (!assembly) {
    // An instance of this part in the current model with an initial state.
    auto const* part = dynamic_cast<ptoK_Part const*>(primary);
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(sesK_SessionState::Instance().CurrentModelName());
    if (part && m) {
      ftr_FeatureList const& root = m->ConstGetRootAssembly().ConstGetFeatureList();
      for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(root, false)) {
        auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(root, id, false);
        if (instance && instance->GetPartName().Compare(part->GetName()) == 0 && root.IsLocked(id, kInitialStateBit))
          return refuse(psl_Errors::PartHasInitialStateField());
      }
    }
  }
  bool geometry = false;
  for (int id : ids) {
    gml_GeometricModel const* m = brp_ConstGetGM(list->ConstEvaluatedRep(), id);
    if (m && m->NumberOfEdges() > 1) {
      geometry = true;
      break;
    }
  }
  if (!geometry) return refuse(vtcK_LabelMap::Text("vtcK_NoGeometry"));
  if (ftr_HasCorruptedGeometry(*list)) {
    if (!assembly) return refuse(psl_Errors::PartIsInvalid());
    if (ids.Length() == 1) return refuse(psl_Errors::InstanceIsInvalid());
  }
  return false;
}

bool vtcK_VirtualTopoProc::CheckLockedInstances(gdy_HitRecordList const& hits, int sequence) {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  ftr_FeatureList const* list = GetFeatureList();
  if (!primary || !list || primary->PrimaryObjectKind() != kAssemblyKind) return false;
  std::vector<int> ids;
  for (gdy_HitRecord const& h : hits) {
    int id = h.Context().instanceId;
    bool seen = false;
    for (int k : ids) seen = seen || k == id;
    if (!seen) ids.push_back(id);
  }
  for (int id : ids) {
    atr_String text;
    if (list->IsLocked(id, kDependentBit)) text = DependentText();
    else if (Locked(*list, id)) text = atr_Translate("Some of the selected regions belong to a locked part instance.");
    else if (list->IsLocked(id, kInitialStateBit)) text = psl_Errors::SomeInstancesHaveInitialStateField();
    else if (ftr_HasCorruptedGeometry(*list, id)) text = psl_Errors::InstanceIsInvalid();
    if (text.IsEmpty()) continue;
    ShowError(text, sequence, true);
    return true;
  }
  return false;
}

void vtcK_VirtualTopoProc::Reset() {
  if (pick_) {
    ClearHighlights();
    RefreshScene();
  }
  pick_ = nullptr;
  yesNo_ = nullptr;
  error_ = nullptr;
  warning_ = nullptr;
  ClearStepStk();
}

void vtcK_VirtualTopoProc::HighlightSelections(bool on) {
  if (pick_) pick_->EntityPickStep()->Highlight(on, true);
}

void vtcK_VirtualTopoProc::ClearHighlights() {
  if (pick_) pick_->EntityPickStep()->ClearHighlights();
  if (gdy_GeomEditor* editor = GetDisplayEditor()) editor->ClearAllHighlights();
}

void vtcK_VirtualTopoProc::CancelHook() {
  ClearHighlights();
  pick_ = nullptr;
  yesNo_ = nullptr;
  error_ = nullptr;
  warning_ = nullptr;
  deleteMesh_ = nullptr;
}

void vtcK_VirtualTopoProc::StartPickStep(std::vector<int> const& kinds, unsigned flags, char const* prompt) {
  pick_ = OwnedStep<rgnK_PickRegionStep>(this, "selectPickStep", 202, 5, gcu_GetCurrentScene(true), true, false, false);
  for (int kind : kinds) pick_->EntityPickStep()->AllowKind(kind);
  pick_->EntityPickStep()->AddPickFlags(flags);
  pick_->setPrompt(atr_Translate(prompt));
  ExecuteStep(pick_, true, true);
}

bool vtcK_VirtualTopoProc::TakePicks(gdy_HitRecordList& selections, int sequence) {
  if (!pick_ || pick_->GetSelections().IsEmpty()) {
    EndMode();
    return false;
  }
  SaveSelections(*pick_);
  CopyHits(pick_->GetSelections(), selections);
  return !CheckLockedInstances(selections, sequence);
}

void vtcK_VirtualTopoProc::Reselect(gdy_HitRecordList const& hits) {
  if (!pick_) return;
  pick_->EntityPickStep()->SetPicks(gdy_CompositeHitSet());
  pick_->AddPrevSelections(ToHitSet(hits));
  pick_->CreateGeometrySequences();
}

bool vtcK_VirtualTopoProc::WarningConfirmed() {
  PopStep();
  if (warning_ && warning_->Confirmed()) return true;
  StartPicking();
  return false;
}

void vtcK_VirtualTopoProc::KeepValid(gdy_HitRecordList const& valid) {
  Reselect(valid);
  ClearHighlights();
  HighlightHits(valid, 1);
  RefreshScene();
}

void vtcK_VirtualTopoProc::AskYesNo(int sequence, char const* prompt) {
  yesNo_ = OwnedStep<modC_YesNoStep>(this, "autoCombineStep", sequence, 1, false);
  yesNo_->setPrompt(atr_Translate(prompt));
  yesNo_->appendButtonLabel(atr_Translate("Yes"), "Yes");
  yesNo_->appendButtonLabel(atr_Translate("No"), "No");
  ExecuteStep(yesNo_, true, true);
}

atr_String vtcK_VirtualTopoProc::SendIgnore(char const* source, char const* inconsistentKey) {
  vtp_Outcome* outcome = omi_Singleton<vtp_Outcome>::Instance();
  outcome->ClearOutcomeFlags();
  try {
    command_->SendPickedEntities(*pick_);
    command_->IgnoreEntity();
  } catch (nex_OutOfMemoryException const&) {
    throw;
  } catch (std::bad_alloc const&) {
    nex_OutOfMemoryException(0).Throw(source, __LINE__);
  } catch (...) {
    bool const normals = inconsistentKey && outcome->InconsistentNormalFailure();
    return vtcK_LabelMap::Text(normals ? inconsistentKey : "vtcK_FailedToCreateSoftFtr");
  }
  return atr_String();
}

bool vtcK_VirtualTopoProc::WarnTooComplex(int childFaces, int sequence) {
  if (childFaces <= int(maxChildFaces)) return false;
  ShowWarning(vtcK_LabelMap::Text("vtcK_CombinedFaceTooComplex"), sequence);
  return true;
}

bool vtcK_VirtualTopoProc::CheckMeshAroundEntities(gdy_HitRecordList const& hits, int sequence) {
  ftr_PrimaryObject const* primary = GetPrimaryObject();
  brp_MeshQueryDelete* service = MeshService();
  if (!primary || !service) return false;
  bool meshed = false;
  for (auto const& [owner, coedges] : CoedgesAround(primary->ConstGetFeatureList(), hits))
    meshed = meshed || service->CoedgesBoundMeshedRegions(*primary, owner, coedges.data(), int(coedges.size()));
  return meshed && AskOrDeleteMesh(hits, sequence);
}

bool vtcK_VirtualTopoProc::AskOrDeleteMesh(gdy_HitRecordList const& hits, int sequence) {
  if (vtcK_askBeforeDeletingMesh) {
    ShowDeleteMeshDialog(sequence);
    return true;
  }
  DeleteMeshAroundEntities(hits);
  HighlightSelections(true);
  RefreshScene();
  return false;
}

void vtcK_VirtualTopoProc::DeleteMeshAroundEntities(gdy_HitRecordList const& hits) {
  ftr_PrimaryObject* primary = GetPrimaryObject();
  brp_MeshQueryDelete* service = MeshService();
  if (!primary || !service) return;
  // The coedges are read first: deleting a mesh leaves the models alone.
  auto const owners = CoedgesAround(primary->ConstGetFeatureList(), hits);
  for (auto const& [owner, coedges] : owners)
    service->DeleteMeshesAroundEdges(*primary, owner, coedges.data(), int(coedges.size()));
}

void vtcK_VirtualTopoProc::BackupHook(modC_Step* step) { modC_PickProcedure::BackupHook(step); }
