#pragma once
// edtK_ProjectNodeProc ("edtK_ProjectNode"): picked nodes of one part or
// instance are projected onto a picked entity (a vertex, edge or face, a
// node, an element edge or face) once the user confirms. The pick filter
// the user chose for the target is offered again in the next target pick,
// in this procedure and the next. Step ids: 777 the nodes, 778 the target,
// 779 the question, 780 a refusal that ends the mode.
#include <memory>

#include "edtK_MeshEditProc.h"

class gdy_HitRecord;
class psl_BasicPickStep;
class rgnK_BasicSelectRgnStep;

class edtK_ProjectNodeProc : public edtK_MeshEditProc {
public:
  // Picks drawn translucent while the mode lasts (not on a mesh-only part).
  edtK_ProjectNodeProc();
  ~edtK_ProjectNodeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void CancelHook() override;

  // The filter mask kept for the next target pick (0 at load).
  static int RememberedFilterMask();
  static void ResetRememberedFilterMask();

private:
  void Select();
  rgnK_BasicSelectRgnStep* select_ = nullptr;
  psl_BasicPickStep* target_ = nullptr;
  std::unique_ptr<gdy_HitRecord> targetHit_;
};
