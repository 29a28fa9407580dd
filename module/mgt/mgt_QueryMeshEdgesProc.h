#pragma once
// The free and non-manifold element edge query: on the current part, or on
// instances of the assembly picked one round after another, the exterior
// element edges that do not bound exactly two exterior element faces are
// highlighted and counted, and the elements sharing them offered for a set.
// Only highlights, messages and the set step: the procedure sends no
// command of its own.
#include "gdy_CompositeHit.h"
#include "mgt_MeshQueryProc.h"

class modC_Step;
class modC_WarningStep;
class rgnK_ErrorCreateSetStep;

class mgt_QueryMeshEdgesProc : public mgt_MeshQueryProc {
public:
  // Step identifiers.
  enum { PICK = 1, SET = 2, WARNING = 3, NO_MESH = 4, OTHER = 99 };

  mgt_QueryMeshEdgesProc();
  ~mgt_QueryMeshEdgesProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

  gdy_CompositeHitSet const& EdgeHits() const { return edgeHits_; }
  gdy_CompositeHitSet const& ElementHits() const { return elementHits_; }

private:
  void PickInstances();
  void RefreshParts();
  void RunQuery();
  // The number of edges found over the queried meshes.
  int Query();
  void ShowSetStep();
  void ClearHighlights(bool refresh);

  modC_WarningStep* warning_ = nullptr;
  rgnK_ErrorCreateSetStep* set_ = nullptr;
  gdy_CompositeHitSet elementHits_;
  gdy_CompositeHitSet edgeHits_;
};
