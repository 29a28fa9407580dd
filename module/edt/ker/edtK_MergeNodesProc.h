#pragma once
// edtK_MergeNodesProc ("edtK_MergeNodes"): picked nodes of one part or
// instance are merged. Two nodes merge at once (once confirmed); three or
// more within a typed tolerance, after a preview that highlights the nodes
// that would merge. A tolerance above half the shortest element edge
// between the picked nodes is warned about. Step ids: 2 the selection, 3
// the tolerance, 4 the large-tolerance warning, 5 the confirmation, 6 an
// empty preview (back to the tolerance), 7 a refusal that starts the
// selection again, 8 the attachment question, 99 a refusal that ends the
// mode.
#include "cow_List.h"
#include "edtK_MeshEditProc.h"

class modC_BasicStep;
class rgnK_SelectRegionStep;
template <class T>
class omu_Varray;

class edtK_MergeNodesProc : public edtK_MeshEditProc {
public:
  edtK_MergeNodesProc();
  ~edtK_MergeNodesProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override;

  static char const* ToleranceName() { return "Merging Tolerance"; }
  static char const* ToggleName() { return "mergingTolStep"; }
  // The tolerance and the duplicate-elements choice of the session.
  static double Tolerance();
  static bool RemoveDuplicates();
  static void ResetSession();

private:
  void Select();
  void AskTolerance();
  void Confirm();
  // Highlights cleared, display options restored, the selection again.
  void Restart();
  void RestoreDisplayOptions();
  // False when there is no object to highlight in.
  bool HighlightNodes(omu_Varray<int> const& nodes);
  // Runs the preview; false when it failed (the selection starts again or
  // an error step was shown).
  bool Preview(bool clearSelection);
  void SendMerge();
  bool RefuseNativeNodes();
  rgnK_SelectRegionStep* select_ = nullptr;
  modC_BasicStep* tolerance_ = nullptr;
  cow_List<int> nodes_;
  // The selection's temporary lines and region text, kept for the merge.
  cow_String lines_, selection_;
  int instance_ = 0;
  int marker_ = 4;
  double markerSize_ = 1.0;
};
