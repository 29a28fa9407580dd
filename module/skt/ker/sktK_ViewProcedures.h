#pragma once
// Procedures about the model around the sketch: reset the sketch view
// (one statement, no step), and project picked model edges (and, for
// references, vertices) onto the sketch, pick after pick.
#include "psl_PickStep.h"
#include "sktK_BaseProcedure.h"

class sktK_ResetViewProcedure : public sktK_BaseProcedure {
public:
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step*) override {}
};

// Both picks in the model's own display; the session's projection-pick
// flag is set while one runs.
class sktK_ProjectionProcedure : public sktK_BaseProcedure {
public:
  ~sktK_ProjectionProcedure() override;
  void Start(omu_Primitive const*) override;
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}
protected:
  virtual psl_BasicPickStep* NewPickStep() = 0;
  virtual void Send(sktK_SketchCmd const& cmd, int n, gdy_HitRecord const* const* hits) = 0;
  psl_BasicPickStep* pickStep = nullptr;
};

class sktK_ProjectReferencesProcedure : public sktK_ProjectionProcedure {
protected:
  psl_BasicPickStep* NewPickStep() override;
  void Send(sktK_SketchCmd const& cmd, int n, gdy_HitRecord const* const* hits) override;
};

class sktK_ProjectEdgesProcedure : public sktK_ProjectionProcedure {
public:
  bool ConstrainToBackground() const { return constrain; }
protected:
  psl_BasicPickStep* NewPickStep() override;
  void Send(sktK_SketchCmd const& cmd, int n, gdy_HitRecord const* const* hits) override;
private:
  bool constrain = true;
};
