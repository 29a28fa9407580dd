#pragma once
// Partition features: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void sptF_initialize(int& count);
void sptF_finalize(int& count);
