#pragma once
// Part object: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void ptoK_initialize(int& count);
void ptoK_finalize(int& count);
