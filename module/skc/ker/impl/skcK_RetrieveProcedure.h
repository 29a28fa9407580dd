#pragma once
// Adds a stored sketch's entities to the open sketch, then moves, turns,
// mirrors or scales the added entities in place until "Done".
#include "cow_List.h"
#include "cow_String.h"
#include "gsl_Geometry.h"
#include "modC_Step.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"

class skcK_RetrieveProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // Pastes the named sketch; true when geometry was added, which becomes
  // the selection.
  bool AddStoredSketch(cow_String const& name);
  cow_List<int> const& NewGeometries() const { return geoms_; }
  cow_List<int> const& NewSpots() const { return spots_; }

  // Shared by every run of the process.
  static int defaultButton;
  static double processAngle;
  static double processFactor;

private:
  modC_YesNoStep* Choice(int button);
  void SelectNew();
  void FitView();
  void Transformed();
  modC_DialogStep* list_ = nullptr;
  modC_ErrorStep* error_ = nullptr;
  modC_YesNoStep* choice_ = nullptr;
  skcK_PointStep* first_ = nullptr;
  skcK_PointStep* end_ = nullptr;
  skcK_PickStep* mirror_ = nullptr;
  modC_FloatStep* value_ = nullptr;
  cow_List<int> geoms_, spots_;
  gsl_Point firstPoint_;
  int mode_ = 0;
};
