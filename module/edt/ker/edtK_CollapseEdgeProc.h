#pragma once
// edtK_CollapseEdgeProc ("edtK_CollapseEdge"): the user picks an element
// edge and collapses it, by direction (one end moves onto the other, shown
// by an arrow that Flip turns round) or to its middle ("Collapse By").
// Step ids: 0 the pick, 1 the question, 2 a refusal that backs up, 3 one
// that ends the mode, 4 the attachment question.
#include <memory>

#include "edtK_MeshEditProc.h"

class psl_BasicPickStep;

class edtK_CollapseEdgeProc : public edtK_MeshEditProc {
public:
  edtK_CollapseEdgeProc() = default;
  ~edtK_CollapseEdgeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

  static char const* ComboName() { return "Collapse By"; }
  // 1 by direction, 2 to the middle: the last choice of this procedure.
  int CollapseType() const { return type_; }
  bool Flipped() const { return flipped_; }

private:
  void Pick();
  // True when an error step was shown.
  bool Refuse(gdy_CompositeHit const& edge);
  void ShowArrow();
  void ClearArrows();
  psl_BasicPickStep* pick_ = nullptr;
  std::unique_ptr<gdy_CompositeHit> edge_;
  int type_ = 1;
  bool flipped_ = false;
};
