#pragma once
// Sketcher toolset: the module's entry points. Each keeps its own use counter; only
// the first initialise and the balancing finalise act.
#include "typ_ArchCompTable.h"

void sktK_initialize(int& count);
void sktK_finalize(int& count);
// The module's type table: the empty entry, "sktK_SketchRepository" and
// "sktK_Sketch".
typ_ArchCompEntry sktK_ArchEntry();
