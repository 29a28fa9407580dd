#pragma once
// Display groups: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void dgpK_initialize(int& count);
void dgpK_finalize(int& count);
