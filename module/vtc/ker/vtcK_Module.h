#pragma once
// Virtual-topology commands: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void vtcK_initialize(int& count);
void vtcK_finalize(int& count);
