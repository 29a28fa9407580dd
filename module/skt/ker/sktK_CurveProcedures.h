#pragma once
// Procedures that draw curves through points picked or typed: a spline
// through three or more points (Done after the third), an ellipse from its
// centre and two axis points, and a construction circle from its centre
// and a perimeter point. Each starts over after its statement.
#include "cow_List.h"
#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PointStep.h"

class sktK_SplineProcedure : public sktK_BaseProcedure {
public:
  ~sktK_SplineProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step* step) override;
  cow_List<gsl_Point> const& Points() const { return points; }
private:
  void NextPointStep();
  sktK_PointStep* firstStep = nullptr;
  sktK_PointStep* secondStep = nullptr;
  sktK_PointStep* pointStep = nullptr;
  cow_List<gsl_Point> points;
};

class sktK_EllipseProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PointStep* steps[3] = {nullptr, nullptr, nullptr};
  gsl_Point centre, axis1, axis2;
  gsl_Vector vector;
};

class sktK_CircleConsProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PointStep* steps[2] = {nullptr, nullptr};
  gsl_Point centre, perimeter;
};
