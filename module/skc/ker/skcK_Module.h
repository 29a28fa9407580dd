#pragma once
// Constrained sketches: the module's entry points. Each keeps its own use
// counter; only the first initialise and the balancing finalise act. The
// first makes the model fragment, then the session fragment; the last
// deletes the model fragment, the sketcher session and the session
// fragment, in that order.
class skcK_ModelFragment;
class skcK_SessionFragment;

void skcK_initialize(int& count);
void skcK_finalize(int& count);
// The fragments while the module runs (null outside).
skcK_ModelFragment const* skcK_GetModelFragment();
skcK_SessionFragment const* skcK_GetSessionFragment();
