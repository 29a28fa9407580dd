#pragma once
// The repairs that change which faces and cells a part has: a face made
// on picked edges, picked faces removed with the part's cells (a shell
// left), picked cells turned into shells, and a closed shell turned into
// a solid.
#include <vector>

#include "gdy_HitRecordList.h"
#include "repK_EdgeProcedures.h"

class gml_FaceGI;
class modC_PickStep;
class modC_YesNoStep;

class repK_AddFacesProcedure : public repK_SelectionRepairProc {
public:
  // The toggle's last state (false at load).
  static bool tryAnalyticalFit;
  repK_AddFacesProcedure();
  void SetupSelectStep() override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  // A part with cells is warned of; otherwise the edges must close one
  // loop, several loops are warned of.
  bool ConfirmSelection() override;

  // The loops the edges of the hits form (a loop: edges joined at their
  // vertices); `closed` when every vertex of them joins exactly two of the
  // edges. -1 when a hit is no edge of the model, 0 without edges.
  static int CountLoops(brp_HitRecord const* const* hits, int count, bool& closed);

protected:
  // Any failure shows the add-face text for the toggle's state.
  void ReportFailure(atr_String const& report) override;
  atr_String ClosingNotice() const override;
};

class repK_ShellingProcedure : public repK_SelectionRepairProc {
public:
  repK_ShellingProcedure();
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  bool ConfirmSelection() override;
  int MeshWarningKind() const override { return 2; }
};

class repK_RemoveCellsProcedure : public repK_SelectionRepairProc {
public:
  repK_RemoveCellsProcedure();
  // The base's tests, then "Geometry does not contain cells" for an object
  // that models no solid space or holds no cell.
  bool CheckPreRequisites(atr_String& message) override;
  void SendCommand() override;
  bool AcceptHit(brp_HitRecord const& hit) const override;
  atr_String ResultMessage() const override;
};

// Faces picked (step 0); one face: an arrow shows the inward direction and
// a question (step 1) lets the user flip it; then, after the delete-mesh
// dialog (step 3) when the shell is meshed, one AddCells command.
class repK_AddCellsProcedure : public repK_SelectTargetProcedure {
public:
  enum { FACE_PICK_STEP = 0, FLIP_STEP = 1, MESH_DIALOG_STEP = 3 };
  static bool showAddCellsMeshWarning;
  repK_AddCellsProcedure();

  void Start(omu_Primitive const* argument) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;
  void StepDoneHook(modC_Step* step) override;
  void SetupSelectStep() override {}
  void SendCommand() override {}
  bool AcceptHit(brp_HitRecord const& hit) const override;
  bool AffectsMesh() const override;
  void DeleteAffectedMesh() override;

  bool Flipped() const { return flipped_; }

private:
  void StartFacePick();
  void CollectFaceHits();
  void ShowDirectionArrow();
  void AskDirection();
  void ClearDirectionArrow();
  void ShowAddCellsMeshWarning();
  void IssuePath();
  void CreateSolid();

  modC_PickStep* facePickStep_ = nullptr;
  modC_YesNoStep* flipStep_ = nullptr;
  modC_Step* meshDialogStep_ = nullptr;
  gml_FaceGI const* singleFace_ = nullptr;
  gdy_HitRecordList faceList_;
  bool flipped_ = true;
  bool deleteMesh_ = false;
};
