#include "CAE_Trevlin.h"

#include <iterator>

#include "plt_Libraries.h"

namespace {
int libraryUses = 0;
}

int CAE_Trevlin_UseCount() { return libraryUses; }

void CAE_Trevlin_initialize(int& count) {
  if (libraryUses++ != 0) return;
  ++count;
#define PLT_INIT(name) name##_initialize(count);
  PLT_LIBRARY_LIST(PLT_INIT)
#undef PLT_INIT
}

void CAE_Trevlin_finalize(int& count) {
  if (--libraryUses != 0) return;
  --count;
  // Libraries in reverse order of their initialisation.
#define PLT_NAME(name) &name##_finalize,
  static void (*const finalizers[])(int&) = {PLT_LIBRARY_LIST(PLT_NAME)};
#undef PLT_NAME
  for (auto it = std::rbegin(finalizers); it != std::rend(finalizers); ++it) (*it)(count);
}
