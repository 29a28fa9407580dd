#pragma once
// Queries: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void qreK_initialize(int& count);
void qreK_finalize(int& count);
