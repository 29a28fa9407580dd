#pragma once
// Queries: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act: the first makes the
// Fragment of query methods and the toolset, the last removes them.
void qreK_formalize();
void qreK_initialize(int& count);
void qreK_finalize(int& count);
// Whether the Fragment and the toolset exist.
bool qreK_IsUp();
