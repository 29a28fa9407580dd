#pragma once
// Mesh generation: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void mgr_initialize(int& count);
void mgr_finalize(int& count);
