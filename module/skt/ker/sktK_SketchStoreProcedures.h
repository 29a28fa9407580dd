#pragma once
// Procedures that move whole sketches between the session and the model:
// retrieve adds another stand-alone sketch's geometry to the session
// sketch and repositions the added vertices until "Done"; save-as stores
// the session sketch under a new name.
#include <vector>

#include "cow_String.h"
#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"

class sktK_RetrieveProcedure : public sktK_BaseProcedure {
public:
  ~sktK_RetrieveProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  // Adds the named sketch's geometry: true when something visible was
  // added; the added vertices become the group.
  bool Add(cow_String const& name);
  std::vector<int> const& AddedVertices() const { return vertices; }

  struct Remembered {
    int button = 1;
    double angle = 45.0;
    double factor = 1.0;
  };
  static Remembered remembered;

private:
  void Choose(int button);
  void Regroup();
  modC_DialogStep* listStep = nullptr;
  modC_YesNoStep* choiceStep = nullptr;
  sktK_PointStep* firstStep = nullptr;
  sktK_PointStep* secondStep = nullptr;
  sktK_PickStep* mirrorStep = nullptr;
  modC_FloatStep* angleStep = nullptr;
  modC_FloatStep* scaleStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  std::vector<int> vertices;
  gsl_Point firstPoint, scaleCentre, mirrorPoint;
  int mirrorLine = 0;
  int mode = 0;
};

class sktK_SaveAsProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  // "Sketch-n" for the first free n from the count of listed sketches + 1.
  static cow_String ProposedName();
private:
  void AskName();
  modC_StringStep* nameStep = nullptr;
  modC_WarningStep* warningStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  cow_String proposed;
  cow_String typed;
};
