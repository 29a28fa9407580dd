#pragma once
// Datums: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void dtmK_initialize(int& count);
void dtmK_finalize(int& count);
