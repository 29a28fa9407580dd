#include "skm_Solver.h"

#include <cmath>

#include "skm_Sketch.h"
#include "skm_SolverLink.h"

namespace {
skm_SolveFunction& Solver() {
  static skm_SolveFunction solve = nullptr;
  return solve;
}
}  // namespace

void skm_SetSolver(skm_SolveFunction solve) { Solver() = solve; }
skm_SolveFunction skm_GetSolver() { return Solver(); }

int skm_EvaluateWithoutSolver(skm_Sketch& sketch) {
  int result = 0;
  for (auto const& d : sketch.Dims()) {
    double measured = sketch.Measure(*d);
    if (d->IsReference()) {
      d->TakeMeasure(measured);
    } else if (std::fabs(measured - d->GetValue()) > 1e-6 * std::max(1.0, std::fabs(measured))) {
      d->SetSolveStatus(1);
      result = 1;
    } else {
      d->SetSolveStatus(0);
    }
  }
  return result;
}

int skm_Evaluate(skm_Sketch& sketch, int mode) {
  if (Solver()) {
    int r = Solver()(sketch, mode);
    sketch.Touch();
    return r;
  }
  return sketch.SolverLink().Evaluate(sketch, mode) ? 0 : 1;
}
