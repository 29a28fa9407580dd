#pragma once
// Partition commands: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void sptK_initialize(int& count);
void sptK_finalize(int& count);
