#pragma once
// Sketcher toolset: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void sktK_initialize(int& count);
void sktK_finalize(int& count);
