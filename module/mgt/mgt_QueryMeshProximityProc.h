#pragma once
// The mesh gaps and intersections query: on the current part, or on picked
// instances of the assembly, the boundary element edges closer than the
// proximity tolerance to unconnected boundary faces, or through them, are
// highlighted, and the elements sharing them offered for a set. The search
// runs as the command "._queryMeshProximity()" on the evaluator this
// procedure parks in the proximity cache.
#include "mgt_MeshQueryProc.h"

class modC_BasicStep;
class modC_Step;
class modC_WarningStep;
class rgnK_ErrorCreateSetStep;

// The tolerance every run of the query starts from: 1e-6 at load, then the
// last one entered.
double& mgt_ProximityTolerance();

class mgt_QueryMeshProximityProc : public mgt_MeshQueryProc {
public:
  // Step identifiers (7 is taken as 3).
  enum { PICK = 1, TOLERANCE = 2, SET = 3, TOLERANCE_WARNING = 4, MESH_WARNING = 5, NO_MESH = 6, SET2 = 7, OTHER = 99 };

  mgt_QueryMeshProximityProc();
  ~mgt_QueryMeshProximityProc() override;

  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

private:
  void PickInstances();
  void AskTolerance();
  void RefreshParts();
  bool ToleranceIsSmallEnough();
  // Shows or hides the cached evaluator's findings; `found` is left as it
  // was without an evaluator or after an interrupted search.
  void Highlights(bool show, bool refresh, bool& found);
  void ClearHighlights();
  // Runs the search; true when something was found. `failed` when the
  // command did not run to its end (interrupted or refused): its error
  // step is then on top.
  bool RunQuery(bool& failed);
  void FinishQuery();
  void ShowSetStep();

  modC_BasicStep* tolerance_ = nullptr;
  modC_WarningStep* warning_ = nullptr;
  rgnK_ErrorCreateSetStep* set_ = nullptr;
};
