#pragma once
// Seed propagation: the module's entry points. Each keeps its own use
// counter; only the first initialise and the balancing finalise act.
void mdp_initialize(int& count);
void mdp_finalize(int& count);
