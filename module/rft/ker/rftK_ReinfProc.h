#pragma once
// The interactive skin and stringer procedures of the mode factory "rft".
// Each works on the part of the current scene: it checks that the part can
// carry reinforcements (refusals go to the error form, whose closing ends
// the mode), offers one selection step (a mesh pick on a part of an orphan
// mesh, else a viewport pick with a list of sets), keeps the picks that fit
// the part's modelling space, and has rftK_CommandObj deliver the command.
// A native mesh on the part is deleted, after asking the first time, once
// the command has run without error.
//
//   rftK_ReinfProc            what both kinds share
//     rftK_ReinfCreateProc    goes round until cancelled; "Multiple" layers
//       rftK_SkinCreateProc, rftK_StringerCreateProc
//     rftK_ReinfEditProc      the reinforcement named by the mode's argument;
//                             ends after its one command
//       rftK_SkinEditProc, rftK_StringerEditProc
//
// The module-wide flags (ask before deleting the mesh, per kind of
// procedure; the state of the "Multiple" toggle) last for the session.
#include "atr_Translate.h"
#include "cow_String.h"
#include "gdy_CompositeHit.h"
#include "modC_Procedure.h"
#include "modC_Step.h"
#include "psl_PickStep.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_Editor;
class gdy_GeomEditor;
class rftK_CommandObj;
class rgnK_BasicSelectRgnStep;
class rgnK_SelectRegionStep;
class rgnF_Set;

// The mesh pick step of the procedures, with its options area (the
// "Multiple" toggle of the create procedures).
class rftK_MeshPickStep : public psl_BasicPickStep {
public:
  rftK_MeshPickStep(modC_Procedure* procedure, gdy_Editor* editor, int id, bool flag);
  modC_BasicStep& OptionsStep() { return options_; }

private:
  modC_BasicStep options_;
};

class rftK_ReinfProc : public modC_PickProcedure {
public:
  enum StepId { SELECTION_STEP = 101, COUNT_STEP = 201, INFO_STEP = 301, DIALOG_STEP = 401, ERROR_STEP = 501 };

  // Checks the part and shows why it cannot carry a reinforcement.
  bool CheckPartForReinforcement();
  // The check, then the selection step of the part, configured and run.
  void SetupSelectionStep();
  void ShowError(atr_String const& message);
  // The picks of the selection step become the kept hits.
  void GatherSelection();
  bool PartHasNativeMesh() const;
  void AskDeleteMesh();
  void ReadDeleteMeshAnswer();
  void DeleteNativeMesh();

  // What a test reads.
  ftr_PrimaryObject const* Part() const;
  int Space() const { return space_; }
  cow_String const& Name() const { return name_; }
  gdy_CompositeHitSet const& KeptHits() const { return kept_; }
  int KeptHitCount() const { return keptCount_; }
  int NumberToCreate() const { return numberToCreate_; }
  rftK_MeshPickStep* MeshPickStep() const { return meshStep_; }
  rgnK_BasicSelectRgnStep* RegionStep() const { return regionStep_; }
  // The options area of the selection step (the "Multiple" toggle).
  modC_BasicStep* OptionsStep() const;
  modC_ErrorStep* ErrorStep() const { return errorStep_; }
  modC_IntStep* CountStep() const { return countStep_; }
  modC_DialogStep* DialogStep() const { return dialogStep_; }
  // The module-wide flags as the session starts them.
  static void ResetSessionFlags();

protected:
  explicit rftK_ReinfProc(bool skin);
  ~rftK_ReinfProc() override;

  bool IsSkin() const { return skin_; }
  virtual bool IsCreate() const = 0;
  virtual void ConfigureSelectionStep() = 0;
  // Keeps the hits of the kinds the space allows; false when none is kept.
  virtual bool FilterSelection() = 0;
  // Writes the command; false when nothing was written.
  virtual bool WriteCommand(rftK_CommandObj& writer) = 0;
  // The ask flag of this kind of procedure.
  virtual bool& AskFlag() const = 0;
  // Keeps the hits whose kind is one of the two (0: none).
  void KeepKinds(int kind1, int kind2);
  // Keeps the kinds a reinforcement of this kind takes in the part's space:
  // a skin faces and element faces (3D), faces and elements (2D planar),
  // edges and element edges (axisymmetric); a stringer edges and element
  // edges (3D, 2D planar), nothing on an axisymmetric part.
  void KeepFittingKinds();
  // What the pick steps offer in the part's space (0: nothing).
  unsigned MeshPickFlags() const;
  unsigned GeomPickFlags() const;
  // Prompts, many picks and the offered kinds of the selection step made.
  void ConfigurePicks(atr_String const& meshPrompt, atr_String const& pickPrompt, atr_String const& setPrompt);
  // Native mesh handling before a command: false when the dialog is posted.
  bool HandleNativeMesh();
  // The command, then the mesh deletion decided before it, once the
  // command has run without error.
  void WriteAndDeleteMesh();
  // The dialog was answered: the mesh goes once the command has run.
  void DeleteMeshAfterCommand() { deleteMesh_ = true; }

  // Steps of the procedure (owned by the procedure's step stack).
  rftK_MeshPickStep* meshStep_ = nullptr;
  rgnK_BasicSelectRgnStep* regionStep_ = nullptr;
  modC_ErrorStep* errorStep_ = nullptr;
  modC_IntStep* countStep_ = nullptr;
  modC_DialogStep* dialogStep_ = nullptr;

  ftr_FeatureList const* list_ = nullptr;
  gdy_Editor* editor_ = nullptr;
  gdy_GeomEditor* displayEditor_ = nullptr;
  gdy_GeomEditor* meshEditor_ = nullptr;
  cow_String name_;
  int space_ = 2000;
  int keptCount_ = 0;
  int numberToCreate_ = 1;
  gdy_CompositeHitSet kept_;

  static bool askCreate_;
  static bool askEdit_;
  static bool createSeveral_;

private:
  bool HasOrphanMesh() const;
  bool skin_;
  bool deleteMesh_ = false;
};

class rftK_ReinfCreateProc : public rftK_ReinfProc {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  using rftK_ReinfProc::rftK_ReinfProc;
  bool IsCreate() const override { return true; }
  bool& AskFlag() const override { return askCreate_; }
  // The toggle's key and label ("Multiple Skins", "Multiple skins").
  char const* ToggleKey() const;
  atr_String ToggleLabel() const;
  // Shows why nothing was kept and answers false.
  bool NothingKept(char const* message);
  void PromptForCount();
  void WarnSetNotAssociated();
  // The "Multiple" toggle on the selection step made.
  void AddToggle();
  // Writes, then starts a fresh selection.
  void IssueCommand();
  bool WriteCommand(rftK_CommandObj& writer) override;
};

class rftK_SkinCreateProc : public rftK_ReinfCreateProc {
public:
  rftK_SkinCreateProc() : rftK_ReinfCreateProc(true) {}

protected:
  void ConfigureSelectionStep() override;
  bool FilterSelection() override;
};

class rftK_StringerCreateProc : public rftK_ReinfCreateProc {
public:
  rftK_StringerCreateProc() : rftK_ReinfCreateProc(false) {}

protected:
  void ConfigureSelectionStep() override;
  bool FilterSelection() override;
};

class rftK_ReinfEditProc : public rftK_ReinfProc {
public:
  // The argument (a string) names the reinforcement.
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  using rftK_ReinfProc::rftK_ReinfProc;
  bool IsCreate() const override { return false; }
  bool& AskFlag() const override { return askEdit_; }
  bool WriteCommand(rftK_CommandObj& writer) override;
  // Answers whether any hit is kept; nothing is said when none is.
  bool FilterSelection() override;
  // The set of the reinforcement of this kind named by the argument, or
  // null when there is none.
  rgnF_Set const* EditedSet() const;
  // Its entities are where the selection step starts.
  void PreSelect(rgnF_Set const& set);
};

class rftK_SkinEditProc : public rftK_ReinfEditProc {
public:
  rftK_SkinEditProc() : rftK_ReinfEditProc(true) {}

protected:
  void ConfigureSelectionStep() override;
};

class rftK_StringerEditProc : public rftK_ReinfEditProc {
public:
  rftK_StringerEditProc() : rftK_ReinfEditProc(false) {}

protected:
  void ConfigureSelectionStep() override;
};
