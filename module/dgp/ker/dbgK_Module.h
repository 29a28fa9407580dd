#pragma once
// Debug view: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void dbgK_initialize(int& count);
void dbgK_finalize(int& count);
