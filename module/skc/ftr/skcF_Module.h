#pragma once
// Sketch features: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void skcF_initialize(int& count);
void skcF_finalize(int& count);
