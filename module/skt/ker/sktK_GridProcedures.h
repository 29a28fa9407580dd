#pragma once
// One-step procedures on the grid and on points: the grid turned parallel
// to a picked line (once), the grid origin moved to a point (once), and
// isolated points placed one per pick until Done.
#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"

class sktK_ShiftGridAngleProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PickStep* lineStep = nullptr;
};

// One free-point step ("pointStep", id 1) with the procedure's prompt.
class sktK_OnePointProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
protected:
  virtual char const* Prompt() const = 0;
  sktK_PointStep* pointStep = nullptr;
  gsl_Point point;
};

class sktK_ShiftGridOriginProcedure : public sktK_OnePointProcedure {
public:
  void StepDoneHook(modC_Step* step) override;
protected:
  char const* Prompt() const override { return "Pick a location for the grid origin--or enter X,Y:"; }
};

class sktK_SpotProcedure : public sktK_OnePointProcedure {
public:
  void StepDoneHook(modC_Step* step) override;
protected:
  char const* Prompt() const override { return "Pick a point--or enter X,Y:"; }
};

// The grid angle that makes the grid's X direction parallel to the line
// from `first` to `second`, in degrees within (-90, 90].
double sktK_GridAngleOfLine(gsl_Point const& first, gsl_Point const& second);
