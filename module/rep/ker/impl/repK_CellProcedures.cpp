#include "repK_CellProcedures.h"

#include <cstdio>
#include <map>
#include <memory>
#include <numeric>

#include "atr_Translate.h"
#include "brp_HitRecord.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CompositeHit.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "gml_GeometricComponent.h"
#include "gml_GeometricModel.h"
#include "modC_Step.h"
#include "nex_Exception.h"
#include "omu_PrimTuple.h"
#include "repK_CommandObj.h"
#include "repK_RepairToolset.h"
#include "rgnK_SelectRegionStep.h"

namespace {
char const* const analyticalToggle = "Try Fitting An Analytical Surface";
char const* const cellsWarning =
    "This part has cells. Continuing with this operation\nwill cause the cells to be deleted.\n\nOK to continue?";
char const* const notClosed =
    "The selected edges are not part of a closed loop.\nThe face cannot be created.\n\nIf the selected edges or its "
    "vertices are invalid\nclosed loop check can fail.";

// The model the hit's entity belongs to, in the shown object.
gml_GeometricModel const* ModelOf(brp_HitRecord const& hit) {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  ftr_PrimaryObject const* object = scene ? scene->PrimaryObject() : nullptr;
  return object ? brp_ConstGetGM(object->ConstGetFeatureList().ConstEvaluatedRep(), hit.InstanceId()) : nullptr;
}

bool HasCells(brp_HitRecord const& hit) {
  gml_GeometricModel const* gm = ModelOf(hit);
  return gm && gm->NumberOfCells() > 0;
}
}  // namespace

bool repK_AddFacesProcedure::tryAnalyticalFit = false;
bool repK_AddCellsProcedure::showAddCellsMeshWarning = true;

// ---------------------------------------------------------------- add faces

repK_AddFacesProcedure::repK_AddFacesProcedure()
    : repK_SelectionRepairProc({"Select edges in the edge loop of the new face",
                                "Select a set that contains edges of the new face",
                                {gdy_EDGE_HIT},
                                repK_MeshHandling::NONE}) {}

void repK_AddFacesProcedure::SetupSelectStep() {
  repK_SelectionRepairProc::SetupSelectStep();
  selectStep_->OptionsStep().AddToggle(analyticalToggle, atr_Translate("Try fitting an analytical surface"),
                                       tryAnalyticalFit);
}

void repK_AddFacesProcedure::SendCommand() {
  tryAnalyticalFit = selectStep_->OptionsStep().Toggle(analyticalToggle);
  repK_CommandObj().AddFacesCmd(Hits(), HitCount(), tryAnalyticalFit);
}

bool repK_AddFacesProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_EDGE;
}

int repK_AddFacesProcedure::CountLoops(brp_HitRecord const* const* hits, int count, bool& closed) {
  closed = false;
  // Vertices joined by the edges (union-find), and the edges at each.
  std::map<gml_VertexGI const*, int> index;
  std::vector<int> parent, degree;
  auto find = [&](int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  auto at = [&](gml_VertexGI const* v) {
    auto [it, added] = index.emplace(v, int(parent.size()));
    if (added) {
      parent.push_back(it->second);
      degree.push_back(0);
    }
    return it->second;
  };
  int edges = 0;
  for (int i = 0; i < count; ++i) {
    gml_GeometricModel const* gm = hits[i] ? ModelOf(*hits[i]) : nullptr;
    gml_EdgeGI const* edge =
        gm && hits[i]->EntityType() == brp_HitRecord::brp_EDGE ? gm->GetEdge(hits[i]->EntityNumber()) : nullptr;
    if (!edge || !edge->StartVertex() || !edge->EndVertex()) return -1;
    ++edges;
    int const a = at(edge->StartVertex()), b = at(edge->EndVertex());
    ++degree[a];
    ++degree[b];
    parent[find(a)] = find(b);
  }
  if (edges == 0) return 0;
  int loops = 0;
  closed = true;
  for (int i = 0; i < int(parent.size()); ++i) {
    if (find(i) == i) ++loops;
    if (degree[i] != 2) closed = false;
  }
  return loops;
}

bool repK_AddFacesProcedure::ConfirmSelection() {
  if (HitCount() == 0) return false;
  if (HasCells(*Hits()[0])) {
    ShowWarning(atr_Translate(cellsWarning), WARNING_STEP);
    return false;
  }
  bool closed = false;
  int const loops = CountLoops(Hits(), HitCount(), closed);
  if (loops == 1 && closed) return true;
  if (loops == -1) {
    ShowError(atr_Translate("Wrong input, expecting edges."), ERROR_END_STEP);
  } else if (loops == 0 || !closed) {
    ShowError(atr_Translate(notClosed), ERROR_BACKUP_STEP);
  } else {
    char text[200];
    std::snprintf(text, sizeof text,
                  atr_Translate("The selected edges belong to %d distinct loops.\nOne face will be created for each "
                                "loop of edges.")
                      .Std()
                      .c_str(),
                  loops);
    ShowWarning(atr_String(text), WARNING_STEP);
  }
  return false;
}

void repK_AddFacesProcedure::ReportFailure(atr_String const&) {
  ShowError(atr_Translate(tryAnalyticalFit
                              ? "Add face failed.\n\nThe operation may fail if any of the selected\nedges are "
                                "imprecise. Try again without the try\nfitting an analytical surface option. "
                                "Other\ngeometry creation tools such as create shell\n(planar, extrude, loft) can "
                                "also be used."
                              : "Add face failed.\n\nThe operation may fail if any of the selected\nedges are "
                                "imprecise. Try again using the try\nfitting an analytical surface option if the "
                                "face\nto be created is four-sided or if some the selected\nedges are wires or "
                                "already shared by more than two\nfaces. Other geometry creation tools such "
                                "as\ncreate shell (planar, extrude, loft) can\nalso be used."),
            ERROR_BACKUP_STEP);
}

atr_String repK_AddFacesProcedure::ClosingNotice() const {
  return atr_Translate(
      "\nThe validity of the geometry may have changed after repair.\nSelect Update Validity on the part from the "
      "model tree.");
}

// ---------------------------------------------------------------- shelling

repK_ShellingProcedure::repK_ShellingProcedure()
    : repK_SelectionRepairProc({"Select the faces to be removed",
                                "Select a set that contains faces to be removed",
                                {gdy_FACE_HIT},
                                repK_MeshHandling::NATIVE}) {}

void repK_ShellingProcedure::SendCommand() { repK_CommandObj().RemoveFacesCmd(Hits(), HitCount(), false); }

bool repK_ShellingProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_FACE;
}

bool repK_ShellingProcedure::ConfirmSelection() {
  if (HitCount() == 0) return false;
  if (!HasCells(*Hits()[0])) return true;
  ShowWarning(atr_Translate(cellsWarning), WARNING_STEP);
  return false;
}

// ---------------------------------------------------------------- remove cells

repK_RemoveCellsProcedure::repK_RemoveCellsProcedure()
    : repK_SelectionRepairProc({"Select the cells to be removed",
                                "Select a set that contains cells to be removed",
                                {gdy_CELL_HIT},
                                repK_MeshHandling::NONE}) {}

bool repK_RemoveCellsProcedure::CheckPreRequisites(atr_String& message) {
  if (!repK_SelectionRepairProc::CheckPreRequisites(message)) return false;
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  bool cells = false;
  if (object && object->ContainsSpace(ftr_Theory::THREE_D)) {
    ftr_EvaluatedRep const& rep = object->ConstGetFeatureList().ConstEvaluatedRep();
    for (int id : rep.Ids()) {
      gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
      cells = cells || (gm && gm->NumberOfCells() > 0);
    }
  }
  if (cells) return true;
  message = atr_Translate("Geometry does not contain cells");
  return false;
}

void repK_RemoveCellsProcedure::SendCommand() { repK_CommandObj().RemoveCellsCmd(Hits(), HitCount()); }

bool repK_RemoveCellsProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_CELL;
}

atr_String repK_RemoveCellsProcedure::ResultMessage() const {
  return atr_Translate("\nOne shell per selected cell has been created from the cell's faces.");
}

// ---------------------------------------------------------------- add cells

repK_AddCellsProcedure::repK_AddCellsProcedure() = default;

void repK_AddCellsProcedure::Start(omu_Primitive const*) { StartFacePick(); }

void repK_AddCellsProcedure::StartFacePick() {
  facePickStep_ = OwnedStep<modC_PickStep>(this, FACE_PICK_STEP);
  facePickStep_->AllowKind(gdy_FACE_HIT);
  facePickStep_->setPrompt(atr_Translate("Select one or more faces from the shell to be converted to a solid"));
  ExecuteStep(facePickStep_, true, true);
}

bool repK_AddCellsProcedure::AcceptHit(brp_HitRecord const& hit) const {
  return hit.EntityType() == brp_HitRecord::brp_FACE;
}

void repK_AddCellsProcedure::CollectFaceHits() {
  faceList_ = gdy_HitRecordList();
  hits_.clear();
  singleFace_ = nullptr;
  gdy_HitRecordList all;
  brp_ConvertCompHitSetToBrp(*facePickStep_->ConstPickHitSet(), all);
  for (gdy_HitRecord const& record : all) {
    auto const* hit = dynamic_cast<brp_HitRecord const*>(&record);
    if (hit && AcceptHit(*hit)) faceList_.Add(hit->CopyRecord());
  }
  for (gdy_HitRecord const& record : faceList_) hits_.push_back(static_cast<brp_HitRecord const*>(&record));
  if (hits_.size() == 1) {
    gml_GeometricModel const* gm = ModelOf(*hits_[0]);
    singleFace_ = gm ? gm->GetFace(hits_[0]->EntityNumber()) : nullptr;
  }
}

void repK_AddCellsProcedure::ShowDirectionArrow() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene || !singleFace_) return;
  gdy_TransientEditor* transient = scene->GetGdyEditor() ? scene->GetGdyEditor()->GetTransientEditor() : nullptr;
  if (!transient) return;
  // The arrow points into the solid to be made: along the face's normal
  // when flipped, against it otherwise.
  gsl_Point const p = singleFace_->InteriorPoint();
  gsl_Vector const n = singleFace_->NormalAtPoint(p);
  double const sign = flipped_ ? 1.0 : -1.0;
  double const point[3] = {p.x(), p.y(), p.z()};
  double const vector[3] = {sign * n.x(), sign * n.y(), sign * n.z()};
  transient->ClearArrows();
  transient->AddArrow(point, vector);
  scene->Refresh();
}

void repK_AddCellsProcedure::AskDirection() {
  flipStep_ = OwnedStep<modC_YesNoStep>(this, "prtFlipStep", FLIP_STEP, 1, false);
  flipStep_->setPrompt(atr_Translate("Arrow shows the inward direction"));
  flipStep_->appendButtonLabel(atr_Translate("OK"), "OK");
  flipStep_->appendButtonLabel(atr_Translate("Flip"), "Flip");
  ExecuteStep(flipStep_, true, true);
}

void repK_AddCellsProcedure::ClearDirectionArrow() {
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  if (!scene || !scene->GetGdyEditor()) return;
  scene->GetGdyEditor()->GetTransientEditor()->ClearArrows();
  scene->Refresh();
}

void repK_AddCellsProcedure::BackupHook(modC_Step*) { ClearDirectionArrow(); }

void repK_AddCellsProcedure::CancelHook() { ClearDirectionArrow(); }

bool repK_AddCellsProcedure::AffectsMesh() const {
  if (hits_.empty()) return false;
  ftr_PrimaryObject const* object = CurrentPrimaryObject();
  return object && repK_RepairToolset::Instance()->MeshQueryDelete().PartInstHasNativeMesh(*object,
                                                                                            hits_[0]->InstanceId());
}

void repK_AddCellsProcedure::DeleteAffectedMesh() {
  // Only the first face's owner is asked about and cleared.
  hits_.resize(std::min<std::size_t>(hits_.size(), 1));
  DeleteOwnersNativeMesh();
}

void repK_AddCellsProcedure::ShowAddCellsMeshWarning() {
  auto values = std::make_shared<omu_PrimTuple>(1);
  values->Put(2);
  auto dialog = std::make_unique<modC_DialogStep>("modG_DeleteMeshWarningForm", values, MESH_DIALOG_STEP, this);
  dialog->setPrompt(atr_Translate("Select an option from the dialog box"));
  meshDialogStep_ = dialog.get();
  ExecuteStep(std::move(dialog), true, true);
}

void repK_AddCellsProcedure::StepDoneHook(modC_Step* step) {
  switch (step->StepId()) {
    case FACE_PICK_STEP:
      CollectFaceHits();
      if (!singleFace_) {
        IssuePath();
        break;
      }
      ShowDirectionArrow();
      if (singleFace_->PtrFrontCell() && singleFace_->PtrBackCell()) {
        ClearDirectionArrow();
        ShowError(atr_Translate("Cells exist on both sides of selected face."), ERROR_END_STEP);
      } else {
        // A face without cells, or whose cell is behind it (a face with a
        // cell in front only is oriented as a solid's already).
        AskDirection();
      }
      break;
    case FLIP_STEP:
      if (flipStep_ && flipStep_->GetChoice() == 1) {
        flipped_ = !flipped_;
        PopStep();
        ShowDirectionArrow();
        AskDirection();
      } else {
        IssuePath();
      }
      break;
    case 2: IssuePath(); break;
    case MESH_DIALOG_STEP: {
      PopStep();
      showAddCellsMeshWarning = FirstAnswer(meshDialogStep_, 1) != 0;
      deleteMesh_ = true;
      CreateSolid();
      break;
    }
    case 4:
    case ERROR_END_STEP:
      ClearDirectionArrow();
      EndMode();
      break;
    default: break;
  }
}

void repK_AddCellsProcedure::IssuePath() {
  ClearDirectionArrow();
  // The mesh is found now and deleted only after the solid was made.
  deleteMesh_ = AffectsMesh();
  if (deleteMesh_ && showAddCellsMeshWarning) {
    ShowAddCellsMeshWarning();
    return;
  }
  CreateSolid();
}

void repK_AddCellsProcedure::CreateSolid() {
  try {
    repK_CommandObj().AddCellsCmd(hits_.data(), int(hits_.size()), flipped_);
  } catch (nex_TextException const&) {
    flipped_ = false;
    ShowError(atr_Translate("Shell to solid conversion failed.\n\nSome possible causes of failure:\n - Free edges "
                            "exist and hence unable to compute closed volume.\n   Use the Query->Geometry "
                            "Diagnostics tool to identify free edges.\n - You selected more than one face and "
                            "the normals of the faces are\n   not aligned in the correct direction. Select one "
                            "single face and\n   specify the correct direction when prompted.\n"),
              ERROR_END_STEP);
    return;
  } catch (...) {
    // Reported, not passed over as a success.
    flipped_ = false;
    ShowError(atr_Translate("Repair failed."), ERROR_END_STEP);
    return;
  }
  if (deleteMesh_) {
    deleteMesh_ = false;
    DeleteAffectedMesh();
  }
  cmdC_GetWIP()->Verbose(atr_Translate("A solid has been created from the selected shells."));
  cmdC_GetWIP()->Display(atr_Translate("\nThe validity of the geometry may have changed after repair.\nSelect "
                                       "Update Validity on the part from the model tree."));
  singleFace_ = nullptr;
  hits_.clear();
  faceList_ = gdy_HitRecordList();
  flipped_ = false;
  EndMode();
}
