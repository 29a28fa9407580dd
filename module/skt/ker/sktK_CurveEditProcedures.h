#pragma once
// Procedures that edit curves and vertices of the session sketch through
// one statement each: merge vertices within a tolerance, break a curve
// where a second crosses it, trim or extend a curve up to a second, and
// trim away the portion of a curve nearest the pick.
#include <vector>

#include "gsl_Geometry.h"
#include "sktK_BaseProcedure.h"
#include "sktK_PickStep.h"

class sktK_MergeVtxProcedure : public sktK_BaseProcedure {
public:
  ~sktK_MergeVtxProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}
  // The tolerance last confirmed, for the life of the process.
  static double tolerance;
private:
  sktK_PickStep* NewVertexStep();
  sktK_PickStep* vertexStep = nullptr;
  modC_FloatStep* toleranceStep = nullptr;
  std::vector<int> vertices;
};

// Break and extend: two curves picked one after the other, one statement.
class sktK_CurvePairProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
protected:
  struct Texts {
    char const* firstPrompt;
    char const* secondPrompt;
    char const* stepName;
    char const* fillet;
    char const* construction;
    int secondMode;
    int errorId;
    bool refuseClosed;
  };
  virtual Texts const& GetTexts() const = 0;
  virtual void Send(sktK_SketchCmd const& cmd) const = 0;
  sktK_PickStep* firstStep = nullptr;
  sktK_PickStep* secondStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
  int firstCurve = 0, secondCurve = 0;
  gsl_Point firstPoint, secondPoint;
private:
  bool Refused(int curve) const;
};

class sktK_BreakCurveProcedure : public sktK_CurvePairProcedure {
protected:
  Texts const& GetTexts() const override;
  void Send(sktK_SketchCmd const& cmd) const override;
};

class sktK_ExtendCurveProcedure : public sktK_CurvePairProcedure {
protected:
  Texts const& GetTexts() const override;
  void Send(sktK_SketchCmd const& cmd) const override;
};

class sktK_TrimCurveProcedure : public sktK_BaseProcedure {
public:
  ~sktK_TrimCurveProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
private:
  sktK_PickStep* NewStep();
  sktK_PickStep* pickStep = nullptr;
  modC_ErrorStep* errorStep = nullptr;
};
