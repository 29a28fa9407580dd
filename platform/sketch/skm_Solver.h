#pragma once
// The seam between the sketch store and the constraint solver. The solver
// registers one function here; Evaluate of either sketch face calls it with
// the sketch and the evaluation mode. It writes the solved vertex positions
// and per-entity statuses back into the store and answers 0 when the sketch
// is solved (another number is the solver's failure code).
class skm_Sketch;

using skm_SolveFunction = int (*)(skm_Sketch& sketch, int mode);

void skm_SetSolver(skm_SolveFunction solve);
skm_SolveFunction skm_GetSolver();

// Evaluation without a solver: measures every dimension afresh; reference
// dimensions take the measured value, and a driving dimension that no longer
// matches its geometry makes the answer a failure (1). 0 otherwise.
int skm_EvaluateWithoutSolver(skm_Sketch& sketch);

// The evaluation both faces run: the registered solver, or the plain one.
int skm_Evaluate(skm_Sketch& sketch, int mode);
