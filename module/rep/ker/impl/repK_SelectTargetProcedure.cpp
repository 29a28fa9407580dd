#include "repK_SelectTargetProcedure.h"

#include <algorithm>
#include <memory>

#include "asoF_PartInstance.h"
#include "atr_Translate.h"
#include "bas_Mdb.h"
#include "bas_NewModel.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_Scene.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omu_PrimTuple.h"
#include "psl_PickStep.h"
#include "repK_RepairToolset.h"
#include "rgnK_SelectRegionStep.h"

bool repK_SelectTargetProcedure::showDeleteMeshWarning = true;
bool repK_SelectTargetProcedure::showStitchWarning = true;
bool repK_SelectTargetProcedure::showFaceNormalsWarning = true;
bool repK_SelectTargetProcedure::showConvertToPreciseWarning = true;
bool repK_SelectTargetProcedure::showConvertToAnalyticalWarning = true;

namespace {
// Lock kinds of a feature list entry.
constexpr int kPartLock = 3, kInitialState = 3;

// An instance of the part in the current model holds an initial state.
bool InstanceHasInitialState(ftr_PrimaryObject const& part) {
  bas_NewModel const* model = bas_Basis::Current().ConstGetModel(sesK_SessionState::Instance().CurrentModelName());
  if (!model) return false;
  ftr_FeatureList const& root = model->ConstGetRootAssembly().ConstGetFeatureList();
  for (int id : ftr_Accessor<asoF_PartInstance>::GetIds(root, false)) {
    auto const* instance = ftr_Accessor<asoF_PartInstance>::ConstGet(root, id, false);
    if (instance && instance->GetPartName() == part.GetName() && root.IsLocked(id, kInitialState)) return true;
  }
  return false;
}

// The object shown, as the working copy of the database holds it; the
// copy becomes current once `change` changed it.
template <class Change>
void ChangeCurrentObject(ftr_PrimaryObject const& shown, Change const& change) {
  bas_Mdb mdb = bas_Basis::Fetch();
  for (cow_String const& name : bas_Basis::Current().Models().Keys()) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(name);
    if (!m) continue;
    ftr_PrimaryObject* changing = nullptr;
    if (&m->ConstGetRootAssembly() == &shown)
      changing = &mdb.GetModel(name)->GetRootAssembly();
    else if (m->ConstGetPart(shown.GetName()) == &shown)
      changing = mdb.GetModel(name)->GetPart(shown.GetName());
    if (!changing) continue;
    // What the change reaches beyond the object (the dependent instances of
    // a part whose mesh changed) is found in the same copy.
    bas_WorkingScope const scope(mdb);
    if (change(*changing)) bas_Basis::Replace(mdb);
    return;
  }
}

// The coedges of an edge, or of the edges at a vertex.
void AddCoedges(gml_GeometricComponent const* gc, std::vector<gml_CoedgeGI*>& out) {
  if (auto const* edge = gml_Cast<gml_EdgeGI>(gc)) {
    out.insert(out.end(), edge->Coedges().begin(), edge->Coedges().end());
  } else if (auto const* vertex = gml_Cast<gml_VertexGI>(gc)) {
    for (gml_EdgeGI* e : vertex->Edges()) out.insert(out.end(), e->Coedges().begin(), e->Coedges().end());
  }
}
}  // namespace

repK_SelectTargetProcedure::repK_SelectTargetProcedure() : modC_PickProcedure(false) {}

bool repK_SelectTargetProcedure::HasGeometry(ftr_PrimaryObject const& object) {
  ftr_EvaluatedRep const& rep = object.ConstGetFeatureList().ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if (gm && !gm->IsEmpty()) return true;
  }
  return false;
}

atr_String repK_SelectTargetProcedure::ValidityNotice() {
  return atr_Translate(
      "The validity of the geometry may have changed after repair.\nSelect Update Validity on the part from the "
      "model tree.");
}

ftr_PrimaryObject const* repK_SelectTargetProcedure::CurrentPrimaryObject() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->PrimaryObject() : nullptr;
}

bool repK_SelectTargetProcedure::CheckPreRequisites(atr_String& message) {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) {
    message = atr_Translate("Part contains no geometry. Add a shell or solid feature first.");
    return false;
  }
  if (object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, kPartLock)) {
    message = psl_Errors::PartIsLocked();
    return false;
  }
  if (!HasGeometry(*object)) {
    message = atr_Translate("Part contains no geometry. Add a shell or solid feature first.");
    return false;
  }
  if (InstanceHasInitialState(*object)) {
    message = psl_Errors::PartHasInitialStateField();
    return false;
  }
  return true;
}

bool repK_SelectTargetProcedure::CheckPreRequisites() {
  atr_String message;
  if (CheckPreRequisites(message)) return true;
  cmdC_GetWIP()->Warning(message);
  return false;
}

void repK_SelectTargetProcedure::ShowError(atr_String const& message, int id) {
  auto step = std::make_unique<modC_ErrorStep>(this, "modG_ErrorForm", message, id);
  errorStep_ = step.get();
  ExecuteStep(std::move(step), true, true);
}

void repK_SelectTargetProcedure::ShowWarning(atr_String const& message, int id) {
  auto step = std::make_unique<modC_WarningStep>(this, id, message, "modG_WarningForm");
  warningStep_ = step.get();
  ExecuteStep(std::move(step), true, true);
}

void repK_SelectTargetProcedure::StartSelection() {
  selectStep_ = OwnedStep<rgnK_BasicSelectRgnStep>(this, SELECT_STEP, 5, false, false, true);
  SetupSelectStep();
  selectStep_->SetStepPickSetNames("pickStep", "selectStep");
  ExecuteStep(selectStep_, true, true);
}

void repK_SelectTargetProcedure::CollectAcceptedHits() {
  hits_.clear();
  for (gdy_HitRecord const& record : selectStep_->GetSelections()) {
    auto const* hit = dynamic_cast<brp_HitRecord const*>(&record);
    if (hit && AcceptHit(*hit)) hits_.push_back(hit);
  }
}

void repK_SelectTargetProcedure::ShowDeleteMeshWarning() {
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(MeshWarningKind());
  auto step = std::make_unique<modC_DialogStep>("modG_DeleteMeshWarningForm", values, DIALOG_STEP, this);
  meshWarningStep_ = step.get();
  ExecuteStep(std::move(step), true, true);
}

int repK_SelectTargetProcedure::FirstAnswer(modC_Step const* step, int otherwise) {
  auto const* dialog = dynamic_cast<modC_DialogStep const*>(step);
  if (!dialog || !dialog->GetValues() || dialog->GetValues()->Length() < 1) return otherwise;
  omu_PrimTuple values(*dialog->GetValues());
  int value = otherwise;
  values.Begin();
  values.Get(value);
  values.End("");
  return value;
}

void repK_SelectTargetProcedure::ReadDeleteMeshWarningAnswer() {
  showDeleteMeshWarning = FirstAnswer(meshWarningStep_, 1) != 0;
}

std::vector<int> repK_SelectTargetProcedure::HitOwners() const {
  std::vector<int> owners;
  for (brp_HitRecord const* hit : hits_)
    if (std::find(owners.begin(), owners.end(), hit->InstanceId()) == owners.end())
      owners.push_back(hit->InstanceId());
  return owners;
}

bool repK_SelectTargetProcedure::EdgesBoundMeshedRegions() const {
  touchedRegions_.clear();
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) return false;
  brp_MeshQueryDelete const& hook = repK_RepairToolset::Instance()->MeshQueryDelete();
  ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
  for (int owner : HitOwners()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, owner);
    if (!gm) continue;
    std::vector<gml_CoedgeGI*> coedges;
    for (brp_HitRecord const* hit : hits_) {
      if (hit->InstanceId() != owner) continue;
      if (hit->EntityType() == brp_HitRecord::brp_EDGE) AddCoedges(gm->GetEdge(hit->EntityNumber()), coedges);
      if (hit->EntityType() == brp_HitRecord::brp_VERTEX) AddCoedges(gm->GetVertex(hit->EntityNumber()), coedges);
    }
    if (coedges.empty() || !hook.CoedgesBoundMeshedRegions(*object, owner, coedges.data(), int(coedges.size())))
      continue;
    OwnerRegions touched{owner, {}};
    for (gml_GeometricComponent const* region :
         brp_MeshQueryDelete::RegionsAroundCoedges(coedges.data(), int(coedges.size())))
      touched.regions.emplace_back(region->Kind(), region->PersistentId());
    touchedRegions_.push_back(std::move(touched));
  }
  return !touchedRegions_.empty();
}

void repK_SelectTargetProcedure::DeleteMeshesAroundEdges() {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  std::vector<OwnerRegions> const touched = std::move(touchedRegions_);
  touchedRegions_.clear();
  if (!object) return;
  brp_MeshQueryDelete const& hook = repK_RepairToolset::Instance()->MeshQueryDelete();
  ChangeCurrentObject(*object, [&](ftr_PrimaryObject& changing) {
    ftr_EvaluatedRep const& rep = changing.ConstGetFeatureList().ConstEvaluatedRep();
    bool deleted = false;
    for (OwnerRegions const& owner : touched) {
      // The regions as the repaired geometry holds them (each piece of one
      // split); one the repair took away has lost its mesh already.
      gml_GeometricModel const* gm = brp_ConstGetGM(rep, owner.owner);
      if (!gm) continue;
      std::vector<gml_GeometricComponent const*> regions;
      for (auto const& [kind, id] : owner.regions)
        for (gml_GeometricComponent* found : gm->FindByPersistentId(kind, id)) regions.push_back(found);
      deleted = hook.DeleteMeshOfRegions(changing, owner.owner, regions) || deleted;
    }
    return deleted;
  });
}

bool repK_SelectTargetProcedure::OwnersHaveNativeMesh() const {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) return false;
  brp_MeshQueryDelete const& hook = repK_RepairToolset::Instance()->MeshQueryDelete();
  for (int owner : HitOwners())
    if (hook.PartInstHasNativeMesh(*object, owner)) return true;
  return false;
}

void repK_SelectTargetProcedure::DeleteOwnersNativeMesh() {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object) return;
  std::vector<int> const owners = HitOwners();
  brp_MeshQueryDelete const& hook = repK_RepairToolset::Instance()->MeshQueryDelete();
  ChangeCurrentObject(*object, [&](ftr_PrimaryObject& changing) {
    bool deleted = false;
    for (int owner : owners) deleted = hook.DeleteInstanceNativeMesh(changing, owner) || deleted;
    return deleted;
  });
}

void repK_SelectTargetProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case SELECT_STEP:
      CollectAcceptedHits();
      // The meshes are found now, while the picks still name entities of
      // the part; they go only once the repair succeeded.
      deleteMeshAfterRepair_ = AffectsMesh();
      if (deleteMeshAfterRepair_ && showDeleteMeshWarning) {
        ShowDeleteMeshWarning();
        break;
      }
      if (ConfirmSelection()) IssueRepair();
      break;
    case DIALOG_STEP:
      PopStep();
      ReadDeleteMeshWarningAnswer();
      if (ConfirmSelection()) IssueRepair();
      break;
    case ERROR_BACKUP_STEP: Backup(); break;
    case ERROR_END_STEP: EndMode(); break;
    case WARNING_STEP:
      if (warningStep_ && warningStep_->Confirmed()) {
        PopStep();
        IssueRepair();
      } else {
        Backup();
      }
      break;
    default: break;
  }
}

void repK_SelectTargetProcedure::IssueRepair() {
  if (hits_.empty()) {
    // Nothing of the procedure's kind: nothing changed, so no notice.
    deleteMeshAfterRepair_ = false;
    ClearStepStk();
    StartSelection();
    return;
  }
  try {
    SendCommand();
    atr_String const message = ResultMessage();
    if (!message.IsEmpty()) cmdC_GetWIP()->Verbose(message);
  } catch (nex_TextException const& e) {
    hits_.clear();
    deleteMeshAfterRepair_ = false;
    ReportFailure(e.UserReport());
    return;
  } catch (...) {
    hits_.clear();
    deleteMeshAfterRepair_ = false;
    ReportFailure(atr_Translate("Repair failed"));
    return;
  }
  if (deleteMeshAfterRepair_) {
    deleteMeshAfterRepair_ = false;
    DeleteAffectedMesh();
    if (gdy_Scene* scene = gcu_GetCurrentScene(true)) scene->Refresh();
  }
  hits_.clear();
  cmdC_GetWIP()->Display(ClosingNotice());
  ClearStepStk();
  StartSelection();
}

void repK_SelectTargetProcedure::ReportFailure(atr_String const& report) { ShowError(report, ERROR_BACKUP_STEP); }
