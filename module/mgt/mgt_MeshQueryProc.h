#pragma once
// What the mesh tools' element-edge queries share: the current scene's
// object and the meshes queried (the part, or instances picked round after
// round), the instance pick step, and the thin highlight with tiny-edge
// markers that they set for their whole life and put back at the end.
#include "mgt_MeshPartArray.h"
#include "mgt_Procedure.h"

class ftr_PrimaryObject;
class modC_WarningStep;
class psl_BasicPickStep;

class mgt_MeshQueryProc : public mgt_Procedure {
public:
  mgt_MeshQueryProc();
  ~mgt_MeshQueryProc() override;

protected:
  // The object holds one entry (or is a part): no picks are asked.
  bool Single() const { return single_ || part_; }
  // A fresh pick step of several instances, bodies and meshes, under the
  // prompt, after the step stack is cleared.
  void PickInstances(char const* prompt, int stepId);
  // The entries again from the picks, when there is a pick step.
  void RefillFromPicks();
  // Every entry has a mesh.
  bool AllMeshed() const;
  // An orphan mesh, or meshes shown by the scene.
  bool MeshesVisible() const;
  // The visibility error ("modG_ErrorForm") under the identifier.
  void ShowVisibilityError(int stepId);
  // A modeless warning ("modG_ModelessWarningForm") under the identifier,
  // prompting "Select an option from the dialog".
  modC_WarningStep* ShowModelessWarning(atr_String const& message, int stepId);

  ftr_PrimaryObject* object_ = nullptr;
  mgt_MeshPartArray parts_;
  bool single_ = false;
  bool part_ = false;
  bool orphan_ = false;
  psl_BasicPickStep* pick_ = nullptr;

private:
  double oldThickness_ = 1.0;
};
