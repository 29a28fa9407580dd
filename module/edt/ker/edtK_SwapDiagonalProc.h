#pragma once
// edtK_SwapDiagonalProc ("edtK_SwapDiagonal"): the user picks the element
// edge two triangles share and, once asked, the diagonal of the
// quadrilateral they form is swapped. Step ids: 0 the pick, 1 the
// confirmation, 2 a refusal that backs up to the pick, 3 one that ends
// the mode.
#include <memory>

#include "edtK_MeshEditProc.h"

class modC_PickStep;

class edtK_SwapDiagonalProc : public edtK_MeshEditProc {
public:
  edtK_SwapDiagonalProc() = default;
  ~edtK_SwapDiagonalProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  void Pick();
  // True when an error step was shown.
  bool Refuse(gdy_CompositeHit const& edge);
  modC_PickStep* pick_ = nullptr;
  std::unique_ptr<gdy_CompositeHit> edge_;
};
