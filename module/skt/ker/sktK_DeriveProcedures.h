#pragma once
// Procedures that derive curves from picked ones: a fillet of a given
// radius between two curves near their picked ends (or a new radius for a
// fillet picked), and an offset of curves shown as a preview, flipped on
// request and sent once the user agrees to its side.
#include <vector>

#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"

class sktK_BlendProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  // The radius last accepted, below zero before any.
  static double lastRadius;
private:
  modC_FloatStep* radiusStep = nullptr;
  sktK_PickStep* firstStep = nullptr;
  sktK_PickStep* secondStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  int firstCurve = 0, secondCurve = 0;
  gsl_Point firstNear, secondNear;
  double radius = -1.0;
};

class sktK_OffsetProcedure : public sktK_BaseProcedure {
public:
  sktK_OffsetProcedure() : distance(lastDistance) {}
  ~sktK_OffsetProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void BackupHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}

  // Remembered for the life of the process.
  static double lastDistance;
  static int lastSketchId;
  static bool side;
  static bool filletCorners;
  static bool retry;

private:
  sktK_PickStep* NewPickStep();
  void BuildPreview();
  sktK_PickStep* pickStep = nullptr;
  modC_FloatStep* distanceStep = nullptr;
  modC_YesNoStep* choiceStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  std::vector<int> objects;
  double distance;
};
