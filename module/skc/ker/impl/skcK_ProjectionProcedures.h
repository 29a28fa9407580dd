#pragma once
// The projection procedures of the constrained sketcher: edges of the part
// shown (and, for references, its vertices) picked in the model's own
// display and projected onto the open sketch, selection after selection,
// up to the feature whose sketch is being edited.
#include "psl_PickStep.h"
#include "skcK_BaseProcedure.h"

// The session's projectingReferences is 1 from the start until the
// procedure goes.
class skcK_ProjectionProcedure : public skcK_BaseProcedure {
public:
  ~skcK_ProjectionProcedure() override;
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;
  void StepAbortHook(modC_Step*) override {}

protected:
  virtual psl_BasicPickStep* NewPickStep() = 0;
  virtual void Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits,
                     unsigned feature) = 0;
  psl_BasicPickStep* pick_ = nullptr;
};

// Edges as fixed copies tied to the part, or as free copies with the
// toggle "Constrain to background" off; the choice carries over to the next
// selection of the run (each run starts with it on).
class skcK_ProjectEdgesProcedure : public skcK_ProjectionProcedure {
public:
  bool ConstrainToBackground() const { return constrain_; }

protected:
  psl_BasicPickStep* NewPickStep() override;
  void Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits, unsigned feature) override;

private:
  bool constrain_ = true;
};

// Edges and vertices as reference geometry.
class skcK_ProjectReferencesProcedure : public skcK_ProjectionProcedure {
protected:
  psl_BasicPickStep* NewPickStep() override;
  void Issue(skcK_SketchCmd const& cmd, int count, gdy_HitRecord const* const* hits, unsigned feature) override;
};
