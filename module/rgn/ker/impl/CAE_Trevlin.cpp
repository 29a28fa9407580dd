#include "CAE_Trevlin.h"

#include <iterator>

#include "plt_Libraries.h"
#include "plt_Modules.h"

namespace {
plt_UseCounter uses("CAE_Trevlin");

using EntryPoint = void (*)(int&);
#define PLT_INIT(name) &name##_initialize,
#define PLT_FINI(name) &name##_finalize,
EntryPoint const libraryInitializers[] = {PLT_LIBRARY_LIST(PLT_INIT)};
EntryPoint const libraryFinalizers[] = {PLT_LIBRARY_LIST(PLT_FINI)};
EntryPoint const moduleInitializers[] = {PLT_MODULE_LIST(PLT_INIT)};
EntryPoint const moduleFinalizers[] = {PLT_MODULE_LIST(PLT_FINI)};
#undef PLT_INIT
#undef PLT_FINI
}  // namespace

int CAE_Trevlin_UseCount() { return uses.Uses(); }

void CAE_Trevlin_initialize(int& count) {
  if (!uses.Initialize(count)) return;
  for (EntryPoint init : libraryInitializers) init(count);
  for (EntryPoint init : moduleInitializers) init(count);
}

void CAE_Trevlin_finalize(int& count) {
  if (!uses.Finalize(count)) return;
  // Modules first, then libraries, each in reverse order of initialisation.
  for (auto it = std::rbegin(moduleFinalizers); it != std::rend(moduleFinalizers); ++it) (*it)(count);
  for (auto it = std::rbegin(libraryFinalizers); it != std::rend(libraryFinalizers); ++it) (*it)(count);
}
