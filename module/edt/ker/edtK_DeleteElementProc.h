#pragma once
// edtK_DeleteElementProc ("edtK_DeleteElement"): picks elements of a mesh
// (orphan, or generated bottom-up) in a part or one instance and deletes
// them. On a mesh-only part a toggle chooses whether the nodes left without
// elements go too (they are shown while it is on); elsewhere they always
// go. Skin elements and elements of other meshes generated on geometry
// are refused. Step ids: 0 the selection, 1 a refusal that backs up, 2 one
// that ends the mode, 3 the attachment question.
#include <memory>

#include "edtK_HighlightOptions.h"
#include "edtK_MeshEditProc.h"

class rgnK_BasicSelectRgnStep;

class edtK_DeleteElementProc : public edtK_MeshEditProc {
public:
  edtK_DeleteElementProc();
  ~edtK_DeleteElementProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void ValueChangedHook(modC_Step* step) override;

  // The toggle's name and its state kept for the next selection.
  static char const* ToggleName() { return "selectStep"; }
  static bool RememberedToggle();
  static void ResetRememberedToggle();

private:
  void Select();
  void SetPreview(bool on);
  // True when an error step was shown.
  bool RefuseSkinElements(gdy_CompositeHitSet const& hits);
  bool RefuseNativeElements(gdy_CompositeHitSet const& hits);
  rgnK_BasicSelectRgnStep* select_ = nullptr;
  bool toggle_ = false;
  std::unique_ptr<edtK_DeleteElementOpts> preview_;
};
