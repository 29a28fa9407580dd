#pragma once
// Procedures that place construction lines: at a typed angle (the angle
// offered is the last one accepted, 45 at first), vertical, horizontal, or
// through two points. Angles carry the rotation of the sketch's axes.
#include "gsl_Geometry.h"
#include "modC_Step.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PointStep.h"

class ske_Sketch;

// The angle in degrees of the sketch's axes in its placement: the angle
// whose sine and cosine the first column of the placement holds.
double sktK_SketchRotation(ske_Sketch const& sketch);

class sktK_LineConsAngProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  // The angle offered by the next run, for the life of the process.
  static double offeredAngle;
private:
  modC_FloatStep* angleStep = nullptr;
  sktK_PointStep* pointStep = nullptr;
  gsl_Point anchor, point;
  float angle = 0.f;
};

// One point step of kind 14 or 15; each point places one line.
class sktK_LineConsAxisProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
protected:
  virtual int PointKind() const = 0;
  virtual char const* StepName() const = 0;
  virtual char const* Prompt() const = 0;
  virtual void Send(sktK_SketchCmd const& cmd, gsl_Point const& p, double angle) const = 0;
private:
 sktK_PointStep* NewStep();
 sktK_PointStep* pointStep = nullptr;
 gsl_Point point;
};

class sktK_LineConsVerProcedure : public sktK_LineConsAxisProcedure {
protected:
  int PointKind() const override { return 15; }
  char const* StepName() const override { return "verStep"; }
  char const* Prompt() const override { return "Pick a location for the vertical construction line--or enter X,Y:"; }
  void Send(sktK_SketchCmd const& cmd, gsl_Point const& p, double angle) const override {
    cmd.ConstructionLineVer(p, angle);
  }
};

class sktK_LineConsHorProcedure : public sktK_LineConsAxisProcedure {
protected:
  int PointKind() const override { return 14; }
  char const* StepName() const override { return "horStep"; }
  char const* Prompt() const override {
    return "Pick a location for the horizontal construction line--or enter X,Y:";
  }
  void Send(sktK_SketchCmd const& cmd, gsl_Point const& p, double angle) const override {
    cmd.ConstructionLineHor(p, angle);
  }
};

class sktK_LineCons2ptsProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step* step) override;
private:
  void EndWithTidy();
  void Tidied();
  sktK_PointStep* steps[2] = {nullptr, nullptr};
  gsl_Point start, end;
};
