#pragma once
// Sketcher toolset: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act. The first makes the
// model fragment and registers the type table and the sketches repository;
// the last deletes the fragment and, when there is one, the session.
#include "typ_ArchCompTable.h"

class sktK_ModelFragment;

void sktK_initialize(int& count);
void sktK_finalize(int& count);
// The module's type table: the empty entry, "sktK_SketchRepository" and
// "sktK_Sketch".
typ_ArchCompEntry sktK_ArchEntry();
// The module's model fragment while it is initialised, else null.
sktK_ModelFragment const* sktK_GetModelFragment();
