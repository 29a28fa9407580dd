#pragma once
// Partition features: the module's entry points. The first initialise
// registers the component 603 with its type table, the label table and the
// class metadata (once per process); the finalise that brings the use
// counter back to zero destroys the label table and undoes nothing else.
#include "typ_ArchCompTable.h"

void sptF_initialize(int& count);
void sptF_finalize(int& count);
// The module's type table: the empty row and one row per class number.
typ_ArchCompEntry sptF_ArchEntry();
