#pragma once
// Part features: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void prtF_initialize(int& count);
void prtF_finalize(int& count);
