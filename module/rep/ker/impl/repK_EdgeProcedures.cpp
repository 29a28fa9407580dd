#include "repK_EdgeProcedures.h"

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "gdy_CompositeHit.h"
#include "modC_Step.h"
#include "repK_CommandObj.h"
#include "rgnK_SelectRegionStep.h"

namespace {
char const* const removeVerticesToggle = "Remove Redundant Edge Vertices";
}  // namespace

bool repK_RemoveRedundantEntsProc::removeEdgeVerticesOption = true;

void repK_SelectionRepairProc::SetupSelectStep() {
  selectStep_->setPrompts(atr_Translate(setup_.pickPrompt), atr_Translate(setup_.setPrompt));
  selectStep_->setOptBtnLabels(atr_Translate("Sets..."), "Sets", atr_Translate("Select in viewport ..."),
                               "Select In Viewport");
  if (modC_PickStep* pick = selectStep_->GetPickEntityStep())
    for (int kind : setup_.pickKinds) pick->AllowKind(kind);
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
                                {gdy_FACE_HIT}}) {}

void repK_RemoveSmallFacesProcedure::SendCommand() { repK_CommandObj().RepairSmallFacesCmd(Hits(), HitCount()); }

bool repK_RemoveSmallFacesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_FACE;
}
