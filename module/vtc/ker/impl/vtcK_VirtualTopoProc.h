#pragma once
// vtcK_VirtualTopoProc: what the module's interactive procedures share. It
// checks that the object in the viewport can take virtual topology,
// refuses picks on instances that cannot, runs the error, warning and
// delete-mesh dialogs with the sequence numbers its subclasses give,
// deletes meshes a change of topology would spoil, highlights picks and
// proposals, keeps a copy of a pick step's selections, and owns the
// procedure's command writer. Subclasses supply the steps and decisions.
#include <memory>
#include <vector>

#include "cow_List.h"
#include "gdy_HitRecordList.h"
#include "gml_InstanceGC.h"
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
  // The components (a virtual one by its first child) highlighted on or
  // off in the colour, then the scene refreshed; nothing without an editor.
  void HighlightComponents(cow_List<gml_InstanceGC> const& components, bool on, int colour);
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

  // Back to the state before the first step: the pick step's and the
  // editor's highlights cleared, the steps forgotten, the stack cleared.
  virtual void Reset();
  // The pick step's selections (the pick procedures hold one).
  virtual void HighlightSelections(bool on);
  // The pick step's highlights, then every highlight of the editor.
  virtual void ClearHighlights();
  // The steps go with a cancel: highlights cleared, steps forgotten.
  void CancelHook() override;
  // True when it opened the delete-mesh dialog; with the question off the
  // meshes around the entities go at once.
  virtual bool CheckMeshAroundEntities(gdy_HitRecordList const& hits, int sequence);
  virtual void DeleteMeshAroundEntities(gdy_HitRecordList const& hits);
  // Meshes in the way: the delete-mesh dialog when the module asks (true),
  // else they go at once and the picks are highlighted again.
  bool AskOrDeleteMesh(gdy_HitRecordList const& hits, int sequence);
  void BackupHook(modC_Step* step) override;

  rgnK_PickRegionStep* PickStep() const { return pick_; }
  modC_YesNoStep* YesNoStep() const { return yesNo_; }
  modC_ErrorStep* ErrorStep() const { return error_; }
  modC_WarningStep* WarningStep() const { return warning_; }
  modC_DialogStep* DeleteMeshStep() const { return deleteMesh_; }
  vtcK_CommandObj& Command() { return *command_; }

  // Copies of the records; geometry records as composite hits.
  static void CopyHits(gdy_HitRecordList const& from, gdy_HitRecordList& to);
  static gdy_CompositeHitSet ToHitSet(gdy_HitRecordList const& records);

protected:
  // The child faces a combined face may hold without a warning.
  static constexpr unsigned maxChildFaces = 50;
  vtcK_VirtualTopoProc();
  // The picks of the finished pick step, saved for backing up: false when
  // there are none (the mode ends) or an instance refuses them (an error
  // with the sequence shows why).
  bool TakePicks(gdy_HitRecordList& selections, int sequence);
  // Runs a new pick step "selectPickStep" (sequence 202) of the hit kinds
  // and pick settings, with the prompt.
  void StartPickStep(std::vector<int> const& kinds, unsigned flags, char const* prompt);
  // The pick step's picks replaced by the records, its sequences written.
  void Reselect(gdy_HitRecordList const& hits);
  // Runs the procedure's pick step afresh.
  virtual void StartPicking() = 0;
  // The answered warning taken off the stack; declined, picking starts
  // again and the answer is false.
  bool WarningConfirmed();
  // The valid entities become the selection, highlighted alone.
  void KeepValid(gdy_HitRecordList const& valid);
  // Runs the yes/no step "autoCombineStep" (Yes, then No).
  void AskYesNo(int sequence, char const* prompt);
  // Sends the pick step's entities and ignoreEntity. Out of memory leaves
  // as nex_OutOfMemoryException (from `source`); any other failure answers
  // the message to show: `inconsistentKey`'s text when the kernel reports
  // inconsistent normals (none given: never), else "Failed to make entity
  // soft."; "" on success.
  atr_String SendIgnore(char const* source, char const* inconsistentKey);
  // A warning of "vtcK_CombinedFaceTooComplex" with the sequence when the
  // child-face count is over 50.
  bool WarnTooComplex(int childFaces, int sequence);

  rgnK_PickRegionStep* pick_ = nullptr;
  modC_YesNoStep* yesNo_ = nullptr;

private:
  modC_ErrorStep* error_ = nullptr;
  modC_WarningStep* warning_ = nullptr;
  modC_DialogStep* deleteMesh_ = nullptr;
  std::unique_ptr<vtcK_CommandObj> command_;
  gdy_HitRecordList saved_;
};
