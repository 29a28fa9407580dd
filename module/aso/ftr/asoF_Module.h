#pragma once
// Assembly features: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void asoF_initialize(int& count);
void asoF_finalize(int& count);
