#pragma once
// edtK_OffsetMeshProc ("edtK_OffsetShellMesh", "edtK_OffsetSolidMesh"):
// element faces of an orphan mesh are picked, checked
// (edtK_OffsetFaceSelection), the offset values taken from the dialog
// "edtG_OffsetMeshForm", and one generateMeshByOffset call sent; then
// element sets of the new elements (all, or one per layer) and surfaces on
// their bottom and top, on request. Step ids: 0 the selection, 1 a refusal
// that backs up, 2 a refusal (or the set offer of branching elements) that
// ends the mode, 3 the dialog, 4 the opposite-stack question.
#include <memory>

#include "edtK_MeshEditProc.h"
#include "edtK_OffsetFaceSelection.h"
#include "gdy_CompositeHit.h"

class modC_DialogStep;
class rgnK_SelectRegionStep;

class edtK_OffsetMeshProc : public edtK_MeshEditProc {
public:
  explicit edtK_OffsetMeshProc(bool solid);
  ~edtK_OffsetMeshProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;
  void CancelHook() override;

  // The dialog's answer in its order.
  struct Answer {
    int direction = -1;
    double thickness = 1.0;
    int layers = 1;
    bool hasInitialOffset = false;
    double initialOffset = 0.0;
    bool constantThicknessCorners = false, shareNodes = false, deleteBaseElements = false, transferSurfaces = false;
    bool oneSet = false, setPerLayer = false, surfaces = false;
    cow_String prefix;
  };

private:
  void Select();
  // Highlight colour 2 of the scene: yellow for problems, magenta after.
  void SetHighlightColor(bool yellow);
  void HighlightElements(std::vector<int> const& elements);
  bool ReadAnswer(modC_DialogStep const& dialog, Answer& answer) const;
  // Sends the command, or asks the opposite-stack question first (false).
  bool Send(Answer const& answer);
  void MakeSetsAndSurfaces(Answer const& answer, int elementsAfter, int faces);
  bool solid_;
  bool selectionSolid_ = false;
  bool declined_ = false;
  rgnK_SelectRegionStep* select_ = nullptr;
  modC_DialogStep* dialog_ = nullptr;
  gdy_CompositeHitSet hits_;
  int instance_ = 0;
  std::unique_ptr<edtK_OffsetFaceSelection> check_;
};
