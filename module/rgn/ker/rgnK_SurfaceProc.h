#pragma once
// rgnK_SurfaceProc: creates a surface (dialog 0 with the name and the kind,
// then the region pick 1) or re-picks an existing one (pick 1, pre-selected
// with its regions), and sends a "Surface" command.
#include "modC_Step.h"
#include "rgnK_RegionProc.h"

class rgnK_PickRegionStep;

class rgnK_SurfaceProc : public rgnK_RegionProc {
public:
  explicit rgnK_SurfaceProc(bool edit);
  ~rgnK_SurfaceProc() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void CancelHook() override {}

  bool IsEdit() const { return edit_; }
  bool IsMeshSurface() const { return meshSurface_; }
  cow_String const& SurfaceName() const { return name_; }
  rgnK_PickRegionStep* PickStep() const { return pick_; }

private:
  void MakePickStep();
  void ExecutePickStep();
  void ExecuteErrorStep(atr_String const& message, int id);
  bool edit_;
  bool meshSurface_ = false;
  modC_DialogStep* dialog_ = nullptr;
  rgnK_PickRegionStep* pick_ = nullptr;
  cow_String name_;
  modC_ErrorStep* error_ = nullptr;
  bool savedPickFlag_ = false;
};
