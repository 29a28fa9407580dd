#pragma once
// Skins and stringers: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
void rftK_initialize(int& count);
void rftK_finalize(int& count);
