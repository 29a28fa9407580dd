#pragma once
// Mesh tools: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act. The module has no
// Fragment, Python module or persistent classes: its start-up only makes the
// atom its display editor is found by (kept once made).
constexpr char const* mgt_QUERY_PROPERTY_EDITOR = "mgt_QueryPropertyEditor";

void mgt_initialize(int& count);
void mgt_finalize(int& count);
