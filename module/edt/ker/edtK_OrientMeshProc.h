#pragma once
// edtK_OrientMeshProc ("edtK_OrientMesh"): gives selected continuum shell
// or gasket elements one stack direction. While it runs the deformable
// meshes it works on are drawn by stack orientation (colours, arrows on
// quadrilaterals, flips highlighted, redone after each command). The user
// selects elements of one dimension, picks a reference top face (solids)
// or top edge (quadrilaterals) on the boundary of the selection, confirms,
// and the procedure sends orientElements; then it selects again. The
// show-arrows choice is kept from run to run.
//
// Step ids: 0 the selection, 1 the reference pick, 3 the confirmation;
// error steps 5 (end the mode) and 2 (back to the reference pick); a
// terminated step 4 backs up.
#include <vector>

#include "edtK_MeshEditProc.h"
#include "gdy_CompositeHit.h"
#include "mgt_StackOrientationDisplay.h"
#include "sesC_DisplayOptions.h"

class bme_Mesh;
class psl_BasicPickStep;
class rgnK_BasicSelectRgnStep;

class edtK_OrientMeshProc : public edtK_MeshEditProc {
public:
  enum StepId { SELECT = 0, REFERENCE = 1, REFERENCE_ERROR = 2, CONFIRM = 3, BACK_UP = 4, END_ERROR = 5 };
  edtK_OrientMeshProc();
  ~edtK_OrientMeshProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void CancelHook() override {}

  static bool ShowsArrows();
  static void SetShowsArrows(bool on);

  std::vector<int> const& WorkedInstances() const { return ids_; }
  bool ReferenceIsEdge() const { return referenceIsEdge_; }
  // The reference as one word: element in bits 0-25, face in 26-28, edge
  // in 29-30.
  unsigned EncodedReference() const { return encoded_; }
  mgt_StackOrientationDisplay const& Display() const { return display_; }

private:
  void TakeMeshes();
  void Select();
  void PickReference();
  // True when the selection may be oriented (sets the reference kind);
  // false after an error step or a failed check.
  bool CheckSelection();
  void ReferencePicked();
  void Redraw();

  sesC_DisplayOptions options_;
  std::vector<int> ids_;
  std::vector<bme_Mesh const*> meshes_;
  mgt_StackOrientationDisplay display_;
  rgnK_BasicSelectRgnStep* select_ = nullptr;
  psl_BasicPickStep* reference_ = nullptr;
  gdy_CompositeHitSet selection_;
  gdy_CompositeHitSet picked_;
  unsigned encoded_ = 0;
  bool referenceIsEdge_ = false;
  bool solidStack_ = false;
};
