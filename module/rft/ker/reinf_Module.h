#pragma once
// Reinforcement library: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void reinf_initialize(int& count);
void reinf_finalize(int& count);
