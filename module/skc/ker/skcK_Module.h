#pragma once
// Sketch commands and scripting: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void skcK_initialize(int& count);
void skcK_finalize(int& count);
