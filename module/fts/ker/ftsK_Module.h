#pragma once
// Feature-list tools: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void ftsK_initialize(int& count);
void ftsK_finalize(int& count);
