#include "repK_EdgeProcedures.h"

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gme_Mesh.h"
#include "psl_PickStep.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "modC_PickFilters.h"
#include "modC_Step.h"
#include "repK_CommandObj.h"
#include "rgnK_SelectRegionStep.h"

namespace {
char const* const removeVerticesToggle = "Remove Redundant Edge Vertices";
char const* const extendToggle = "Extend Selection";
}  // namespace

bool repK_RemoveRedundantEntsProc::removeEdgeVerticesOption = true;
bool repK_MergeEdgesProcedure::extendEdgeSelectionOption = true;

void repK_SelectionRepairProc::SetupSelectStep() {
  selectStep_->setPrompts(atr_Translate(setup_.pickPrompt), atr_Translate(setup_.setPrompt));
  selectStep_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport ..."),
                               "Select In Viewport");
  if (modC_PickStep* pick = selectStep_->GetPickEntityStep())
    for (int kind : setup_.pickKinds) pick->AllowKind(kind);
}

bool repK_SelectionRepairProc::AffectsMesh() const {
  switch (setup_.mesh) {
    case repK_MeshHandling::EDGES: return EdgesBoundMeshedRegions();
    case repK_MeshHandling::NATIVE: return OwnersHaveNativeMesh();
    default: return false;
  }
}

void repK_SelectionRepairProc::DeleteAffectedMesh() {
  if (setup_.mesh == repK_MeshHandling::EDGES) DeleteMeshesAroundEdges();
  if (setup_.mesh == repK_MeshHandling::NATIVE) DeleteOwnersNativeMesh();
}

repK_RemoveRedundantEntsProc::repK_RemoveRedundantEntsProc()
    : repK_SelectionRepairProc({"Select entities from which redundant edges and vertices will be removed",
                                "Select a set that contains redundant edges or vertices to be removed",
                                {gdy_EDGE_HIT, gdy_VERTEX_HIT}}) {}

void repK_RemoveRedundantEntsProc::SetupSelectStep() {
  repK_SelectionRepairProc::SetupSelectStep();
  selectStep_->OptionsStep().AddToggle(removeVerticesToggle, atr_Translate("Remove redundant edge vertices"),
                                       removeEdgeVerticesOption);
}

void repK_RemoveRedundantEntsProc::SendCommand() {
  removeEdgeVerticesOption = selectStep_->OptionsStep().Toggle(removeVerticesToggle);
  repK_CommandObj().RemoveRedundantEntitiesCmd(Hits(), HitCount(), removeEdgeVerticesOption);
}

bool repK_RemoveRedundantEntsProc::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_VERTEX || hit.EntityType() == brp_HitRecord::brp_EDGE;
}

atr_String repK_RemoveRedundantEntsProc::ResultMessage() const {
  return atr_Translate("\nThe redundant entities from the selection were removed.");
}

repK_InvalidEdgesProcedure::repK_InvalidEdgesProcedure()
    : repK_SelectionRepairProc(
          {"Select the edges to be repaired", "Select a set that contains edges to be repaired", {gdy_EDGE_HIT}}) {}

void repK_InvalidEdgesProcedure::SendCommand() { repK_CommandObj().RepairInvalidEdgesCmd(Hits(), HitCount()); }

bool repK_InvalidEdgesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_EDGE;
}

repK_RemoveSmallEdgesProcedure::repK_RemoveSmallEdgesProcedure()
    : repK_SelectionRepairProc({"Select the small edges to be repaired",
                                "Select a set that contains small edges to be repaired",
                                {gdy_EDGE_HIT}}) {}

void repK_RemoveSmallEdgesProcedure::SendCommand() { repK_CommandObj().RepairSmallEdgesCmd(Hits(), HitCount()); }

bool repK_RemoveSmallEdgesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_EDGE;
}

repK_RemoveSmallFacesProcedure::repK_RemoveSmallFacesProcedure()
    : repK_SelectionRepairProc({"Select the small faces to be repaired",
                                "Select a set that contains small faces to be removed",
                                {gdy_FACE_HIT},
                                repK_MeshHandling::NATIVE}) {}

void repK_RemoveSmallFacesProcedure::SendCommand() { repK_CommandObj().RepairSmallFacesCmd(Hits(), HitCount()); }

bool repK_RemoveSmallFacesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_FACE;
}

repK_MergeEdgesProcedure::repK_MergeEdgesProcedure()
    : repK_SelectionRepairProc(
          {"Select the edges to be merged", "Select a set that contains edges to be merged", {gdy_EDGE_HIT}}) {}

void repK_MergeEdgesProcedure::SetupSelectStep() {
  repK_SelectionRepairProc::SetupSelectStep();
  selectStep_->OptionsStep().AddToggle(extendToggle, atr_Translate("Extend selection"), extendEdgeSelectionOption);
}

void repK_MergeEdgesProcedure::SendCommand() {
  repK_CommandObj().MergeEdgesCmd(Hits(), HitCount(), extendEdgeSelectionOption);
}

bool repK_MergeEdgesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_EDGE;
}

atr_String repK_MergeEdgesProcedure::ResultMessage() const {
  return atr_Translate(extendEdgeSelectionOption ? "\nRelevant edges have been added to the selection and merged."
                                                 : "\nSelected edges have been merged.");
}

bool repK_MergeEdgesProcedure::ConfirmSelection() {
  if (HitCount() == 0) return false;
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  int wires = 0;
  bool shells = false;
  if (object) {
    ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
    for (int i = 0; i < HitCount() && !shells; ++i) {
      gml_GeometricModel const* gm = brp_ConstGetGM(rep, Hits()[i]->InstanceId());
      gml_EdgeGI const* edge = gm ? gm->GetEdge(Hits()[i]->EntityNumber()) : nullptr;
      if (!edge) continue;
      if (edge->IsWire()) {
        ++wires;
        continue;
      }
      for (gml_FaceGI const* face : edge->Faces())
        if (!face->PtrFrontCell() && !face->PtrBackCell()) shells = true;
    }
  }
  extendEdgeSelectionOption = selectStep_->OptionsStep().Toggle(extendToggle);
  char const* refusal = nullptr;
  if (wires == HitCount())
    refusal = "All the selected edges are wires.\nMerge edges will not work for wire entities.";
  else if (shells && extendEdgeSelectionOption)
    refusal = "Extend selection option cannot be used with edges of shells faces.\nPlease unselect this option and "
              "try again.";
  else if (HitCount() == 1 && !extendEdgeSelectionOption)
    refusal = "Select more than one edge or use the extend selection option.";
  if (!refusal) return true;
  ShowError(atr_Translate(refusal), ERROR_BACKUP_STEP);
  return false;
}

repK_RemoveWireEdgesProc::repK_RemoveWireEdgesProc(bool forAssembly)
    : repK_RemoveWireEdgesProc(
          forAssembly, {"Select wires to remove ", "Select a set that contains wires to be removed", {gdy_EDGE_HIT}}) {}

repK_RemoveWireEdgesProc::repK_RemoveWireEdgesProc(bool forAssembly, repK_SelectionSetup setup)
    : repK_SelectionRepairProc(std::move(setup)), forAssembly_(forAssembly) {}

bool repK_RemoveWireEdgesProc::HasWiresToRemove(ftr_PrimaryObject const& object) {
  if (HasGeometry(object) || object.PrimaryObjectKind() == ftr_ORPHAN_MESH_PART_KIND) return true;
  ftr_FeatureList const& list = object.ConstGetFeatureList();
  std::vector<int> owners = list.ConstEvaluatedRep().Ids();
  owners.push_back(ftr_OWNER_ID);
  for (int owner : owners) {
    gme_Mesh const* mesh = ftr_ConstGetGmeMesh(list, owner);
    if (mesh && mesh->Origin() == gme_Mesh::Orphan && mesh->NumNodes() > 0) return true;
  }
  return false;
}

bool repK_RemoveWireEdgesProc::CheckPreRequisites(atr_String& message) {
  if (!forAssembly_) return repK_SelectionRepairProc::CheckPreRequisites(message);
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object || !HasWiresToRemove(*object)) {
    message = atr_Translate("This functionality requires a wire to be present in the assembly.");
    return false;
  }
  if (object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, 3)) {
    message = psl_Errors::AssemblyIsLocked();
    return false;
  }
  return true;
}

void repK_RemoveWireEdgesProc::SetupSelectStep() {
  repK_SelectionRepairProc::SetupSelectStep();
  modC_PickStep* pick = selectStep_->GetPickEntityStep();
  if (!pick) return;
  modC_PickFilters::SetPickWireEdges(*pick, !forAssembly_);
  modC_PickFilters::AllowNonMeshableEdges(*pick, forAssembly_);
}

void repK_RemoveWireEdgesProc::SendCommand() { repK_CommandObj().RemoveWireEdgesCmd(Hits(), HitCount()); }

bool repK_RemoveWireEdgesProc::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_EDGE;
}

atr_String repK_RemoveWireEdgesProc::ResultMessage() const {
  return atr_Translate("Selected wires have been removed.");
}

char const* repK_RemoveWireEdgesProc::ConfirmationText() const {
  return "This function will create a Remove Wire Edges feature\nin the assembly feature list.\n\nIf you wish to "
         "delete all the wires previously created with\nan assembly Wire feature, you should instead delete that\n"
         "Wire feature.\n\nOK to continue?";
}

bool repK_RemoveWireEdgesProc::ConfirmSelection() {
  if (!forAssembly_) return true;
  ShowWarning(atr_Translate(ConfirmationText()), WARNING_STEP);
  return false;
}

repK_RemoveAttachmentsProc::repK_RemoveAttachmentsProc()
    : repK_RemoveWireEdgesProc(false, {"Select attachments to remove ",
                                       "Select a set that contains attachments to be removed",
                                       {gdy_EDGE_HIT, gdy_VERTEX_HIT}}) {
  if (ftr_PrimaryObject const* object = CurrentPrimaryObject())
    forAssembly_ = object->PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND;
}

bool repK_RemoveAttachmentsProc::CheckPreRequisites(atr_String& message) {
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  if (!object || !HasWiresToRemove(*object)) {
    message = atr_Translate("This functionality requires attachments to be present.");
    return false;
  }
  if (object->ConstGetFeatureList().IsLocked(ftr_OWNER_ID, 3)) {
    message = forAssembly_ ? psl_Errors::AssemblyIsLocked() : psl_Errors::PartIsLocked();
    return false;
  }
  return repK_SelectTargetProcedure::CheckPreRequisites(message);
}

void repK_RemoveAttachmentsProc::SetupSelectStep() {
  repK_SelectionRepairProc::SetupSelectStep();
  modC_PickStep* pick = selectStep_->GetPickEntityStep();
  if (!pick) return;
  modC_PickFilters::AllowAttachmentLines(*pick, forAssembly_);
  modC_PickFilters::AllowAttachmentPoints(*pick, forAssembly_);
  pick->SetPickOne(false);
  modC_PickFilters::AllowNonMeshableVertices(*pick, true);
  modC_PickFilters::AllowAttachmentPoints(*pick, true);
}

atr_String repK_RemoveAttachmentsProc::ResultMessage() const {
  return atr_Translate("Selected attachments have been removed.");
}

char const* repK_RemoveAttachmentsProc::ConfirmationText() const {
  return "This function will create a Remove Attachments feature\nin the part\\assembly feature list.\n\nIf you "
         "wish to delete all the attachments previously created,\nyou should instead delete the individual "
         "attachment features.\n\nOK to continue?";
}
