#pragma once
// Diagnostic lines of the part features: printed to the error stream when
// debug flag 607 is at level 2 or more, never shown to the user.
#include "gsl_Geometry.h"

bool prtF_DebugOn(int level = 2);
void prtF_DebugLine(char const* file, int line, char const* text);
void prtF_DebugPosition(char const* file, int line, char const* text, gsl_Point const& p);
