#pragma once
// Regions, sets and surfaces: the module's entry points. Each keeps its own
// use counter; only the first initialise and the balancing finalise act.
void rgnK_initialize(int& count);
void rgnK_finalize(int& count);
