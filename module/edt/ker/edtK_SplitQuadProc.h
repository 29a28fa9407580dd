#pragma once
// edtK_SplitQuadProc ("edtK_SplitQuad"): the user selects quadrilaterals;
// the diagonals they will be cut along are drawn and, once asked, each is
// split into two triangles. Step ids: 0 the selection, 1 the
// confirmation, 2 a refusal that backs up, 3 one that ends the mode, 4 the
// attachment question.
#include "edtK_MeshEditProc.h"

class edtK_SplitQuadProc : public edtK_MeshEditProc {
public:
  edtK_SplitQuadProc() = default;
  ~edtK_SplitQuadProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

private:
  void Select();
  // True when an error step was shown.
  bool Refuse(gdy_CompositeHitSet const& hits);
  void Preview(gdy_CompositeHitSet const& hits);
  void ClearPreview();
  rgnK_BasicSelectRgnStep* select_ = nullptr;
};
