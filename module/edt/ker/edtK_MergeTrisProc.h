#pragma once
// edtK_MergeTrisProc ("edtK_MergeTris"): the user picks two adjacent
// triangles and, once asked, they are combined into one quadrilateral.
// Step ids: 0 and 1 the picks, 2 the confirmation, 3 a refusal that
// starts again at the first pick, 4 one that ends the mode, 5 the
// attachment question.
#include <memory>

#include "edtK_MeshEditProc.h"

class modC_PickStep;

class edtK_MergeTrisProc : public edtK_MeshEditProc {
public:
  edtK_MergeTrisProc() = default;
  ~edtK_MergeTrisProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  void Pick(int which);
  void Restart();
  // True when an error step was shown.
  bool RefuseElement(gdy_CompositeHit const& hit);
  bool RefusePair();
  modC_PickStep* picks_[2] = {nullptr, nullptr};
  std::unique_ptr<gdy_CompositeHit> elements_[2];
};
