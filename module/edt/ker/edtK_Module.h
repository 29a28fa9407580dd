#pragma once
// Mesh editing: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void edtK_initialize(int& count);
void edtK_finalize(int& count);
