#pragma once
// Mesh tools: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void mgt_initialize(int& count);
void mgt_finalize(int& count);
