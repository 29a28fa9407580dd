#pragma once
// vtcK_VirtualTopoProc: what the module's interactive procedures share. It
// checks that the object in the viewport can take virtual topology,
// refuses picks on instances that cannot, runs the error, warning and
// delete-mesh dialogs with the sequence numbers its subclasses give,
// deletes meshes a change of topology would spoil, highlights picks and
// proposals, keeps a copy of a pick step's selections, and owns the
// procedure's command writer. Subclasses supply the steps and decisions.
#include <memory>

#include "gdy_HitRecordList.h"
#include "modC_Procedure.h"
#include "modC_Step.h"
#include "vtcK_CommandObj.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_GeomEditor;
class rgnK_PickRegionStep;

// True while the procedures ask before deleting meshes (true when the
// library is loaded; the delete-mesh dialog's answer sets it for the rest
// of the session).
extern bool vtcK_askBeforeDeletingMesh;

class vtcK_VirtualTopoProc : public modC_PickProcedure {
public:
  ~vtcK_VirtualTopoProc() override;

  // The current scene's primary object, its feature list and the geometry
  // editor "brp_DisplayEditor" (each null when missing).
  ftr_PrimaryObject* GetPrimaryObject() const;
  ftr_FeatureList const* GetFeatureList() const;
  gdy_GeomEditor* GetDisplayEditor() const;
  void RefreshScene() const;

  void ShowError(atr_String const& message, int sequence, bool modal = true);
  void ShowWarning(atr_String const& message, int sequence, bool flag = false);
  void ShowDeleteMeshDialog(int sequence);
  // The delete-mesh dialog's first integer sets the module switch (0: do
  // not ask again); without a dialog the switch goes off.
  void ReadDeleteMeshChoice();

  // Geometry records (hit type 1000) highlighted in colour 1 (ordinary) or
  // 2 (magenta); other records are passed over.
  void HighlightHits(gdy_HitRecordList const& hits, int colour);
  void SaveSelections(rgnK_PickRegionStep const& step);
  // Clears the step's picks and pre-selects the saved ones.
  void RestoreSelections(rgnK_PickRegionStep& step);
  gdy_HitRecordList const& SavedSelections() const { return saved_; }

  // True when the procedure must not run: an error with the sequence shows
  // why.
  bool CheckPrerequisites(int sequence);
  // True when a picked instance cannot take virtual topology (an error with
  // the sequence says why); false on a part.
  bool CheckLockedInstances(gdy_HitRecordList const& hits, int sequence);

  // Back to the state before the first step: the dialogs forgotten and the
  // step stack cleared.
  virtual void Reset();
  virtual void HighlightSelections(bool) {}
  virtual void ClearHighlights();
  // True when it opened the delete-mesh dialog; with the question off the
  // meshes around the entities go at once.
  virtual bool CheckMeshAroundEntities(gdy_HitRecordList const& hits, int sequence);
  virtual void DeleteMeshAroundEntities(gdy_HitRecordList const& hits);
  void BackupHook(modC_Step* step) override;

  modC_ErrorStep* ErrorStep() const { return error_; }
  modC_WarningStep* WarningStep() const { return warning_; }
  modC_DialogStep* DeleteMeshStep() const { return deleteMesh_; }
  vtcK_CommandObj& Command() { return *command_; }

  // Copies of the records; geometry records as composite hits.
  static void CopyHits(gdy_HitRecordList const& from, gdy_HitRecordList& to);
  static gdy_CompositeHitSet ToHitSet(gdy_HitRecordList const& records);

protected:
  vtcK_VirtualTopoProc();
  bool HasCorruptedGeometry(int id) const;
  bool HasCorruptedGeometry() const;

private:
  modC_ErrorStep* error_ = nullptr;
  modC_WarningStep* warning_ = nullptr;
  modC_DialogStep* deleteMesh_ = nullptr;
  std::unique_ptr<vtcK_CommandObj> command_;
  gdy_HitRecordList saved_;
};
