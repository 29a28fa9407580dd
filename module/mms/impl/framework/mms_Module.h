#pragma once
// Meshing: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void mms_initialize(int& count);
void mms_finalize(int& count);
