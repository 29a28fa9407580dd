#pragma once
// The base of the repair procedures: checks that the current part can be
// repaired, lets the user pick entities (or sets), keeps those of the
// procedure's kind, has the derived procedure send its repair command and
// reports, then starts over for the next selection. The module's dialog
// switches live here, shared by every repair procedure.
#include <utility>
#include <vector>

#include "cow_String.h"
#include "modC_Procedure.h"

class brp_HitRecord;
class ftr_PrimaryObject;
class rgnK_BasicSelectRgnStep;
class modC_Step;
class modC_WarningStep;

class repK_SelectTargetProcedure : public modC_PickProcedure {
public:
  // Step identifiers.
  enum { SELECT_STEP = 97, DIALOG_STEP = 98, ERROR_BACKUP_STEP = 99, ERROR_END_STEP = 100, WARNING_STEP = 199 };

  // Whether the delete-mesh warning and each whole-part repair's warning
  // are shown (true at load; a user's answer turns one off).
  static bool showDeleteMeshWarning;
  static bool showStitchWarning;
  static bool showFaceNormalsWarning;
  static bool showConvertToPreciseWarning;
  static bool showConvertToAnalyticalWarning;

  repK_SelectTargetProcedure();
  ~repK_SelectTargetProcedure() override = default;

  // A locked part, a part without geometry, a part with an instance holding
  // an initial state: false with the reason in `message`.
  virtual bool CheckPreRequisites(atr_String& message);
  // The failed check's reason is shown as a warning.
  bool CheckPreRequisites() override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}
  void Start(omu_Primitive const*) override { StartSelection(); }
  void StepDoneHook(modC_Step* step) override;

  // What derived procedures supply.
  virtual void SetupSelectStep() = 0;
  virtual void SendCommand() = 0;
  virtual bool AcceptHit(brp_HitRecord const& hit) const = 0;
  virtual atr_String ResultMessage() const { return atr_String(); }
  // The last check before the command; false when it showed an error.
  virtual bool ConfirmSelection() { return true; }
  // The value the delete-mesh warning form is given.
  virtual int MeshWarningKind() const { return 1; }
  // Whether the accepted hits touch meshed geometry; asked before the
  // repair, whose result may no longer hold the picked entities.
  virtual bool AffectsMesh() const { return false; }
  // Deletes the meshes the repair invalidated; called only after the user
  // agreed and the repair command succeeded.
  virtual void DeleteAffectedMesh() {}

  // True when the object holds geometry (an orphan mesh holds none).
  static bool HasGeometry(ftr_PrimaryObject const& object);
  // The notice shown after every repair that ran.
  static atr_String ValidityNotice();

protected:
  void StartSelection();
  // The selection's hits that AcceptHit keeps, in order.
  void CollectAcceptedHits();
  // Sends the command for the accepted hits and reports; a selection
  // without any sends nothing and shows no notice. Starts over afterwards,
  // except after a failure, whose error step leads back to the selection.
  virtual void IssueRepair();
  // A failed command's report (its text, else "Repair failed") shown in an
  // error step back to the selection.
  virtual void ReportFailure(atr_String const& report);
  // The notice after a repair that ran.
  virtual atr_String ClosingNotice() const { return ValidityNotice(); }
  void ShowError(atr_String const& message, int id = ERROR_END_STEP);
  void ShowDeleteMeshWarning();
  // The first integer a dialog step returned (`otherwise` without one).
  static int FirstAnswer(modC_Step const* step, int otherwise);
  void ReadDeleteMeshWarningAnswer();
  // The mesh handling of the edge repairs: the hits' owners whose meshes
  // the coedges of the picked edges (and of the edges at picked vertices)
  // bound, the regions round those coedges kept by persistent id, and,
  // after the repair, the mesh of those regions deleted as the repaired
  // geometry holds them.
  bool EdgesBoundMeshedRegions() const;
  void DeleteMeshesAroundEdges();
  // The mesh handling of the face repairs: the hits' owners holding a
  // native mesh, and their deletion afterwards.
  bool OwnersHaveNativeMesh() const;
  void DeleteOwnersNativeMesh();
  // The hits' owners, each once, in first-appearance order.
  std::vector<int> HitOwners() const;
  void ShowWarning(atr_String const& message, int id);
  static ftr_PrimaryObject const* CurrentPrimaryObject();

  rgnK_BasicSelectRgnStep* selectStep_ = nullptr;
  // Point into the selection step's selections.
  std::vector<brp_HitRecord const*> hits_;
  modC_Step* meshWarningStep_ = nullptr;
  modC_Step* errorStep_ = nullptr;
  // Set when the accepted hits touch a mesh that goes once the repair
  // succeeded.
  bool deleteMeshAfterRepair_ = false;
  // The regions round the picked edges, by owner, as (kind, persistent
  // id): what EdgesBoundMeshedRegions found, for the deletion after the
  // repair, when the picked edges may be gone.
  struct OwnerRegions {
    int owner;
    std::vector<std::pair<int, int>> regions;
  };
  mutable std::vector<OwnerRegions> touchedRegions_;
  modC_WarningStep* warningStep_ = nullptr;
};
