#include "plt_Libraries.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct Library {
  int uses = 0;
  std::vector<std::pair<plt_Hook, plt_Hook>> hooks;
};

std::map<std::string, Library>& Libraries() {
  static std::map<std::string, Library> libraries;
  return libraries;
}

void Initialize(char const* name, int& count) {
  Library& lib = Libraries()[name];
  if (lib.uses++ != 0) return;
  ++count;
  for (auto& h : lib.hooks)
    if (h.first) h.first();
}

void Finalize(char const* name, int& count) {
  Library& lib = Libraries()[name];
  if (--lib.uses != 0) return;
  --count;
  for (auto it = lib.hooks.rbegin(); it != lib.hooks.rend(); ++it)
    if (it->second) it->second();
}

}  // namespace

void plt_RegisterLibraryHooks(char const* library, plt_Hook initialize, plt_Hook finalize) {
  Libraries()[library].hooks.emplace_back(initialize, finalize);
}

int plt_LibraryUseCount(char const* library) {
  auto it = Libraries().find(library);
  return it == Libraries().end() ? 0 : it->second.uses;
}

#define PLT_DEFINE_LIBRARY(name)                                   \
  void name##_initialize(int& count) { Initialize(#name, count); } \
  void name##_finalize(int& count) { Finalize(#name, count); }
PLT_LIBRARY_LIST(PLT_DEFINE_LIBRARY)
#undef PLT_DEFINE_LIBRARY
