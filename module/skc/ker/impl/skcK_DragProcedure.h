#pragma once
// Drags a vertex, geometry or dimension of the open sketch: while the
// button is down a working copy follows the cursor through the solver
// (only the touched cluster solves), and when it is let go the open sketch
// takes the thinned path as one dragEntity statement (a dimension its text
// position alone). Each pass starts from a fresh copy.
#include <memory>

#include "cow_List.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"

class skcK_DragProcedure : public skcK_BaseProcedure {
public:
  ~skcK_DragProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step*) override {}
  void StepAbortHook(modC_Step*) override {}
  void PointerMotionHook(gsl_Point const& at, bool pressed) override;
  void PickMadeHook() override;
  bool SuppressRubberBandHook() override { return true; }

  // The points at index 0, then 1, 11, 21 ... below n - 2, then n - 1.
  static cow_List<gsl_Point> Thinned(cow_List<gsl_Point> const& path);
  skc_Sketch const* WorkingCopy() const { return copy_.get(); }
  cow_List<gsl_Point> const& Path() const { return path_; }
  // Set at the first accepted motion of a drag, cleared when one starts.
  static bool firstPathPointRecorded;

private:
  void NewPass();
  void IssueDrag();
  std::unique_ptr<skc_Sketch> copy_;
  int typeId_ = 0;
  int entity_ = 0;
  std::unique_ptr<gsl_Point> grab_;
  gsl_Point current_;
  cow_List<gsl_Point> path_;
  skc_HitRecord hit_;
  bool grabbed_ = false;
  skcK_PickStep* pick_ = nullptr;
};
