#pragma once
// The base of the mesh tools' interactive procedures: a pick procedure with
// its own command writer, the error-dialog step every prerequisite check
// shows, and access to the current scene's editors (the mesh editor's
// highlights and back faces).
#include <memory>

#include "cow_String.h"
#include "mgt_CommandObj.h"
#include "modC_Procedure.h"

class gdy_Editor;
class gdy_GeomEditor;
class modC_ErrorStep;
class ptoK_Part;

class mgt_Procedure : public modC_PickProcedure {
public:
  mgt_Procedure();
  ~mgt_Procedure() override;

  // An error dialog ("modG_ErrorForm") with the message, under the
  // procedure's own identifier for it, prompting "Select an option from
  // the dialog".
  void ShowErrorStep(atr_String const& message, int stepId);
  // The same dialog under another form ("modG_InfoForm"), not remembered
  // as the error step.
  modC_ErrorStep* ShowMessageStep(char const* formName, atr_String const& message, int stepId);
  // Forgets the error step, then the step stack.
  void ClearSteps();
  // Consulted before a procedure's own part checks; goes on (false).
  virtual bool RefusePart(ptoK_Part const*, int) { return false; }
  // Back faces told apart (or not) by the current mesh editor, when there
  // is one.
  void SetDistinguishBackfaces(bool on);
  // Shows the orientation arrows of the kind (0 none, 1 tangents, 2
  // axisymmetric normals) in the current scene, making their editor on
  // first use; the first showing, and the first after ResetDisplay, empties
  // the arrows kept. Nothing without a current scene.
  void ShowQueryProperty(int kind, bool refresh);
  // A command changed what the arrows show: the next showing builds them
  // again.
  void ResetDisplay() { resetDisplay_ = true; }
  modC_ErrorStep* ErrorStep() const { return errorStep_; }
  mgt_CommandObj& CommandObj() { return *command_; }

private:
  std::unique_ptr<mgt_CommandObj> command_;
  modC_ErrorStep* errorStep_ = nullptr;
  bool resetDisplay_ = true;
};

// The editor of the current scene, or null without a scene.
gdy_Editor* mgt_GetCurrentEditor();
// That editor's geometry editor of the type, or null.
gdy_GeomEditor* mgt_GetCurrentGeomEditor(char const* type);
// That editor's mesh editor ("bmg_MeshEditor"), or null.
gdy_GeomEditor* mgt_GetCurrentMeshEditor();
// Renews the current scene's time stamp, when there is a scene.
void mgt_UpdateCurrentSceneTimestamp();
// Hides the orientation arrows of the current scene (mode 0), when their
// editor exists; makes none.
void mgt_HideQueryProperty(bool refresh);
