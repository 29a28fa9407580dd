#pragma once
// Mesh editing: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act: the first makes the
// Fragment of mesh-edit methods and the toolset, the last removes them.
void edtK_formalize();
void edtK_initialize(int& count);
void edtK_finalize(int& count);
// Whether the Fragment and the toolset exist.
bool edtK_IsUp();
