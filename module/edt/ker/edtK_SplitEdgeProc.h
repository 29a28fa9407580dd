#pragma once
// edtK_SplitEdgeProc ("edtK_SplitEdge"): the user picks an element edge;
// the split point (the edge's middle, or the picked location: "Split
// Type") and the new edges are drawn, and the pick is offered again with
// a "Split Edge" button that sends the pending split. A pick within a
// hundredth of an edge end is passed over for the picked location. Step
// ids: 0 the pick, 2 a refusal that backs up, 3 one that ends the mode, 4
// the attachment question.
#include <memory>

#include "edtK_MeshEditProc.h"

class psl_BasicPickStep;

class edtK_SplitEdgeProc : public edtK_MeshEditProc {
public:
  edtK_SplitEdgeProc() = default;
  ~edtK_SplitEdgeProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

  static char const* ComboName() { return "Split Type"; }
  static char const* ButtonName() { return "SplitEdge"; }
  // 1 at the middle, 2 at the picked location: kept for the session.
  static int SplitType();
  static void ResetSplitType();
  bool SplitPending() const { return !noSplitPending_; }

private:
  void Pick();
  // True when an error step was shown.
  bool Refuse(gdy_CompositeHit const& edge);
  void Preview();
  void ClearPreview();
  void SendSplit();
  psl_BasicPickStep* pick_ = nullptr;
  std::unique_ptr<gdy_CompositeHit> current_, previous_;
  bool noSplitPending_ = true;
  bool sent_ = false;
};
