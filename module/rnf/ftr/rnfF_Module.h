#pragma once
// Reinforcement records: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void rnfF_initialize(int& count);
void rnfF_finalize(int& count);
