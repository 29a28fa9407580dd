#include "prtF_Debug.h"

#include <cstdio>

#include "typ_DebugFlags.h"

bool prtF_DebugOn(int level) { return typ_DebugFlags::GetDebugFlags(607) >= level; }

void prtF_DebugLine(char const* file, int line, char const* text) {
  if (prtF_DebugOn()) std::fprintf(stderr, "%s:%d: %s\n", file, line, text);
}

void prtF_DebugPosition(char const* file, int line, char const* text, gsl_Point const& p) {
  if (prtF_DebugOn()) std::fprintf(stderr, "%s:%d: %s(%g, %g, %g)\n", file, line, text, p.x(), p.y(), p.z());
}
