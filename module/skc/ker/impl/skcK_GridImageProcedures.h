#pragma once
// The grid and image procedures of the constrained sketcher: the grid's
// origin moved to a point, its X direction turned along a line, the
// background image moved so that a picked point lies on the grid origin,
// and its scale calibrated from two points and their true distance. Each
// sends one option statement and ends.
#include "modC_Step.h"
#include "skcK_BaseProcedure.h"
#include "skcK_PickStep.h"
#include "skcK_PointStep.h"

// A single point step, then one statement.
class skcK_OnePointProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

protected:
  virtual char const* StepName() const = 0;
  virtual char const* Prompt() const = 0;
  virtual void Issue(skcK_SketchCmd const& cmd, gsl_Point const& p) const = 0;

private:
  skcK_PointStep* point_ = nullptr;
};

class skcK_ShiftGridOriginProcedure : public skcK_OnePointProcedure {
protected:
  char const* StepName() const override { return "pointStep"; }
  char const* Prompt() const override { return "Pick a location for the grid origin--or enter X,Y:"; }
  void Issue(skcK_SketchCmd const& cmd, gsl_Point const& p) const override { cmd.SetGridOrigin(p); }
};

class skcK_ImageOriginProc : public skcK_OnePointProcedure {
protected:
  char const* StepName() const override { return "startStep"; }
  char const* Prompt() const override {
    return "Pick a point on the image that will be moved to the grid origin--or enter X,Y:";
  }
  void Issue(skcK_SketchCmd const& cmd, gsl_Point const& p) const override;
};

class skcK_ShiftGridAngleProcedure : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // The angle of the grid's X direction along (dx, dy), in (-90, 90].
  static double GridAngle(double dx, double dy);

private:
  skcK_PickStep* pick_ = nullptr;
};

class skcK_ImageCalibrateProc : public skcK_BaseProcedure {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

private:
  skcK_PointStep* NewPoint(int id, char const* prompt);
  skcK_PointStep* first_ = nullptr;
  skcK_PointStep* second_ = nullptr;
  modC_FloatStep* distance_ = nullptr;
  gsl_Point p1_, p2_;
};
