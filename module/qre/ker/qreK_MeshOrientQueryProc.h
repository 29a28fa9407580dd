#pragma once
// qreK_MeshOrientQueryProc: shows how the elements of deformable meshes
// are stacked for continuum shell or gasket analysis. Elements are
// coloured by their stack orientation (brown tops, purple bottoms),
// quadrilaterals get arrows along their stacking direction, and the places
// where neighbours' orientations disagree are highlighted. It works on the
// part's mesh or on every deformable meshed instance of the assembly, asks
// first whether to ignore elements that cannot stack, changes no mesh, and
// puts the viewport's colours back when it ends. The show-arrows choice is
// kept from run to run.
#include <vector>

#include "mgt_StackOrientationDisplay.h"
#include "qreK_QueryProc.h"
#include "sesC_DisplayOptions.h"

class bme_Mesh;
class ftr_FeatureList;
class modC_BasicStep;

class qreK_MeshOrientQueryProc : public qreK_QueryProc {
public:
  enum StepId { IGNORE_STEP = 1, CLOSING_STEP = 2, FLIPS_STEP = 3, START_ERROR_STEP = 4 };
  qreK_MeshOrientQueryProc();
  ~qreK_MeshOrientQueryProc() override;

  void CancelHook() override {}
  void ValueChangedHook(modC_Step* step) override;

  static bool ShowsArrows();
  static void SetShowsArrows(bool on);

  std::vector<int> const& QueriedIds() const { return ids_; }
  std::vector<bmg_StackArrow> const& ArrowList() const { return display_.Arrows(); }
  bool HexOrWedgePresent() const { return solids_; }
  bool FlipsPresent() const { return display_.FlipsFound(); }

protected:
  void OnFirstStep() override;
  void OnStepDone(modC_Step* step) override;

private:
  void ShowOrientation();
  void ShowClosingStep();
  void Redraw();

  sesC_DisplayOptions options_;
  ftr_PrimaryObject const* object_ = nullptr;
  std::vector<int> ids_;
  std::vector<bme_Mesh const*> meshes_;
  mgt_StackOrientationDisplay display_;
  modC_BasicStep* closing_ = nullptr;
  bool solids_ = false;
};
