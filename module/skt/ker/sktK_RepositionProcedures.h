#pragma once
// Procedures that reposition sketch geometry by translate, rotate, mirror
// or scale, chosen from buttons: copy picked curves once and then move the
// copy's vertices, or move picked vertices, transformation after
// transformation until "Done".
#include <vector>

#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"
#include "sktK_PointStep.h"

class sktK_RepositionProcedure : public sktK_BaseProcedure {
public:
  enum Mode { DONE = 0, TRANSLATE = 1, ROTATE = 2, MIRROR = 3, SCALE = 4 };
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}

protected:
  // What one procedure remembers for the life of the process.
  struct Remembered {
    int firstButton = 1;
    double angle = 45.0;
    double factor = 1.0;
  };
  virtual Remembered& Memory() const = 0;
  virtual char const* ChoicePrompt() const = 0;
  // The pick of step 1 done (not empty).
  virtual void Picked() = 0;
  // The choice "Done": back to a new step 1.
  virtual void StartOver() = 0;
  // Before the second input is read (step 5).
  virtual void BeforeSecondInput() = 0;
  // After a command: true when the procedure goes on at the repeat choice.
  virtual bool AfterCommand() = 0;
  virtual void AfterTranslateStart() = 0;
  void Choose(bool first);
  void SendCommand(sktK_SketchCmd const& cmd);
  void GroupTheVertices(bool clearFirst);

  sktK_PickStep* pickStep = nullptr;
  modC_YesNoStep* choiceStep = nullptr;
  sktK_PointStep* pointStep = nullptr;
  sktK_PointStep* endStep = nullptr;
  sktK_PickStep* mirrorStep = nullptr;
  modC_FloatStep* angleStep = nullptr;
  modC_FloatStep* scaleStep = nullptr;
  gsl_Point referencePoint, endPoint, mirrorPoint, scaleCentre;
  int mode = DONE;
  std::vector<int> objects;
  std::vector<int> vertices;
  int mirrorLine = 0;
  double value = 0.0;
};

class sktK_CopyProcedure : public sktK_RepositionProcedure {
public:
  ~sktK_CopyProcedure() override;
  void Start(omu_Primitive const*) override;
  void BackupHook(modC_Step* step) override;
  static Remembered remembered;
protected:
  Remembered& Memory() const override { return remembered; }
  char const* ChoicePrompt() const override { return "How do you want to reposition the copy ?"; }
  void Picked() override;
  void StartOver() override;
  void BeforeSecondInput() override;
  bool AfterCommand() override;
  void AfterTranslateStart() override;
private:
  sktK_PickStep* NewPickStep();
  modC_ErrorStep* errorStep = nullptr;
  int verticesBefore = 0, geomsBefore = 0;
  bool copied = false;
};

class sktK_ModifyVtxProcedure : public sktK_RepositionProcedure {
public:
  ~sktK_ModifyVtxProcedure() override;
  void Start(omu_Primitive const*) override;
  void BackupHook(modC_Step* step) override;
  static Remembered remembered;
protected:
  Remembered& Memory() const override { return remembered; }
  char const* ChoicePrompt() const override { return "How do you want to reposition the vertices ?"; }
  void Picked() override;
  void StartOver() override;
  void BeforeSecondInput() override;
  bool AfterCommand() override;
  void AfterTranslateStart() override;
private:
  sktK_PickStep* NewPickStep();
};
