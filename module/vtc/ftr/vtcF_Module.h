#pragma once
// Virtual-topology features: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void vtcF_initialize(int& count);
void vtcF_finalize(int& count);
