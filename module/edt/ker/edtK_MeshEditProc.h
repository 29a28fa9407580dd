#pragma once
// edtK_MeshEditProc: the base of the interactive mesh-edit procedures. It
// keeps the object shown in the current scene (a part or the assembly),
// checks before a procedure starts that it holds a mesh the procedure may
// edit, checks picks against their instance, asks before a topology edit
// when attachment features depend on the mesh, and offers the viewport
// services the procedures share. Each procedure owns a command writer;
// commands come back through the scripting methods.
//
// Step protocol: Start runs CheckMeshPreRequisites (an error step whose
// dismissal ends the mode) and, for topology edits, WarnAboutAttachments;
// StepDoneHook hands the warning's answer to AttachmentAnswer, then picks,
// checks, confirms and sends, and starts its first selection again; the
// steps every procedure shares (backing up, ending, the warning) are
// answered by SharedStepDone.
#include <functional>
#include <memory>

#include "cow_String.h"
#include "cow_List.h"
#include "g3d_Values.h"
#include "edtK_CommandObj.h"
#include "modC_Procedure.h"

class ftr_FeatureList;
class ftr_PrimaryObject;
class gdy_CompositeHit;
class gdy_CompositeHitSet;
class gdy_DisplayRep;
class gdy_Editor;
class gdy_GeomEditor;
class gme_Mesh;
class modC_Step;
class modC_WarningStep;
class rgnK_BasicSelectRgnStep;

class edtK_MeshEditProc : public modC_PickProcedure {
public:
  edtK_MeshEditProc();
  ~edtK_MeshEditProc() override;

  // Reads the current object and its feature list again (null without a
  // scene or an object); returns the list.
  ftr_FeatureList const* RefreshCurrentObject();
  bool IsAssembly();
  bool IsMeshOnlyPart();
  // The mesh of a mesh-only part, else null.
  gme_Mesh const* GetMeshOnlyPartMesh();
  gdy_DisplayRep const* GetDisplayRep() const;
  gdy_Editor* GetGdyEditor() const;
  gdy_GeomEditor* GetMeshEditor() const;
  void UpdateSceneTimestamp() const;
  void RefreshScene() const;
  // Whether the current object's results hold a datum coordinate system.
  bool AnyCsysExists();
  // The mesh editor's node display: 1 on a mesh-only part, 3 on any other
  // object, 0 off.
  void SetNodeDisplay(bool on);
  // The node procedures' pick translucency, not on a mesh-only part: on,
  // picked entities drawn translucent and highlights as usual; off, as
  // rgnK_ApplyPickTranslucency(false) leaves it (only after on).
  void SetNodePickTranslucency(bool on);
  // An error step on "modG_ErrorForm" with an empty prompt; its id tells
  // StepDoneHook what its dismissal does.
  void ShowError(atr_String const& message, int stepId, bool modal = true);

  // The confirmation of the step protocol: a question "confirmStep" with
  // the prompt and the buttons Yes (0) and No (1), executed.
  void AskConfirmation(int stepId, char const* prompt);
  // The first composite hit of the pick when it is of the kind and holds
  // an entity; null otherwise.
  static gdy_CompositeHit const* FirstHit(gdy_CompositeHitSet const* hits, int kind);
  // A point of the instance's mesh where the instance stands (single
  // precision, as the viewport draws it).
  g3d_Point PlacedPoint(int instanceId, double const* p) const;

  // The node selection of the edit and project procedures: a region step
  // of nodes ("selectPickStep", "selectSetStep"), native picks permitted,
  // faces by angle allowed, both prompts the given one; executed.
  rgnK_BasicSelectRgnStep* SelectNodes(int stepId, char const* prompt);

  // True when an error step was shown and the procedure must not start.
  bool CheckMeshPreRequisites(int errorStepId, bool nativeAllowed);
  // True when an error step about the pick's instance was shown.
  bool CheckHitInstance(gdy_CompositeHit const* hit, int errorStepId);
  bool CheckHitSetInstance(gdy_CompositeHitSet const* hits, int errorStepId);
  // Shows the attachment warning when attachments depend on the mesh; the
  // procedure then waits for the answer (PendingWarning is set).
  void WarnAboutAttachments(int warningStepId);
  // The answer of the pending warning: true to go on to the first
  // selection (no warning, or Yes, after clearing the step stack); false
  // when the mode has ended (No).
  bool AttachmentAnswer();
  modC_WarningStep* PendingWarning() const { return warning_; }

  // The ids of the steps the procedures share; one a procedure lacks stays
  // kNoStep.
  struct SharedSteps {
    static constexpr int kNoStep = -1;
    int backUp = kNoStep;       // an error step whose dismissal backs up
    int end = kNoStep;          // an error step whose dismissal ends the mode
    int attachments = kNoStep;  // the attachment warning
  };
  // Answers a shared step: backs up, ends the mode, or takes the warning's
  // answer and, on Yes, calls restart (the procedure's first selection).
  // False when the step is the procedure's own.
  bool SharedStepDone(int stepId, SharedSteps const& steps, std::function<void()> const& restart);
  bool HasAttachments() const { return hasAttachments_; }
  // The ids of meshed instances of the assembly, of analysis type 4001
  // only when asked.
  void CollectMeshedInstances(cow_List<int>& ids, bool only4001);

  edtK_CommandObj& CommandObj() { return *command_; }
  ftr_PrimaryObject const* CurrentObject() const { return object_; }
  ftr_FeatureList const* FeatureList() const { return list_; }

  // The attachment warning's text.
  static char const* AttachmentWarningText();

private:
  // The prerequisite message, or empty when the procedure may start.
  atr_String PrerequisiteMessage(bool nativeAllowed);
  ftr_PrimaryObject const* object_ = nullptr;
  ftr_FeatureList const* list_ = nullptr;
  modC_WarningStep* warning_ = nullptr;
  bool hasAttachments_ = false;
  bool nodePickTranslucent_ = false;
  std::unique_ptr<edtK_CommandObj> command_;
};
