#pragma once
// The seam between the sketch store and the constraint solver. Evaluate of
// either sketch face calls skm_Evaluate with the sketch and the evaluation
// mode; it solves through the sketch's solver link (skm_SolverLink), which
// writes the solved positions back into the store, and answers 0 when the
// sketch is solved, 1 when it is not (the store then is as it was). Another
// solve function may be registered in its place (null: the link again).
class skm_Sketch;

using skm_SolveFunction = int (*)(skm_Sketch& sketch, int mode);

void skm_SetSolver(skm_SolveFunction solve);
skm_SolveFunction skm_GetSolver();

// Evaluation without solving: measures every dimension afresh; reference
// dimensions take the measured value, and a driving dimension that no longer
// matches its geometry makes the answer a failure (1). 0 otherwise.
int skm_EvaluateWithoutSolver(skm_Sketch& sketch);

// The evaluation both faces run: the registered function, or the link.
int skm_Evaluate(skm_Sketch& sketch, int mode);
