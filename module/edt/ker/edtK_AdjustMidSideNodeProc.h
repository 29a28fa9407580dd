#pragma once
// edtK_AdjustMidSideNodeProc ("edtK_AdjustMidSideNode"): picked corner
// nodes of a mesh-only part's second-order elements pull the midside nodes
// next to them to a typed parameter along their edges (0.5 the first time,
// then the last value). The midside nodes that will move are highlighted
// while the parameter is asked for. Step ids: 1 the selection (and the
// refusals that send the user back to it), 2 the parameter, 99 a refusal
// that ends the mode.
#include "edtK_MeshEditProc.h"
#include "gdy_CompositeHit.h"

class rgnK_SelectRegionStep;

class edtK_AdjustMidSideNodeProc : public edtK_MeshEditProc {
public:
  edtK_AdjustMidSideNodeProc() = default;
  ~edtK_AdjustMidSideNodeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

  gdy_CompositeHitSet const& MidsideNodes() const { return midside_; }
  static void ResetLastParameter();

private:
  void Select();
  void Refuse(char const* text);
  void HighlightMidside(bool on);
  rgnK_SelectRegionStep* select_ = nullptr;
  gdy_CompositeHitSet midside_;
};
