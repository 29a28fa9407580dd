#pragma once
// Geometry repair: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void repK_initialize(int& count);
void repK_finalize(int& count);
