#include "plt_Libraries.h"

#include <map>
#include <string>
#include <vector>

namespace {

struct Library {
  explicit Library(char const* name = "") : counter(name) {}
  plt_UseCounter counter;
  std::vector<std::pair<plt_Hook, plt_Hook>> hooks;
};

bool tracing = false;
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

std::map<std::string, Library>& Libraries() {
  static std::map<std::string, Library> libraries;
  return libraries;
}

Library& Find(char const* name) {
  auto it = Libraries().find(name);
  if (it == Libraries().end()) it = Libraries().emplace(name, Library(name)).first;
  return it->second;
}

void Initialize(char const* name, int& count) {
  Library& lib = Find(name);
  if (!lib.counter.Initialize(count)) return;
  for (auto& h : lib.hooks)
    if (h.first) h.first();
}

void Finalize(char const* name, int& count) {
  Library& lib = Find(name);
  if (!lib.counter.Finalize(count)) return;
  for (auto it = lib.hooks.rbegin(); it != lib.hooks.rend(); ++it)
    if (it->second) it->second();
}

}  // namespace

void plt_RegisterLibraryHooks(char const* library, plt_Hook initialize, plt_Hook finalize) {
  Find(library).hooks.emplace_back(initialize, finalize);
}

int plt_LibraryUseCount(char const* library) {
  auto it = Libraries().find(library);
  return it == Libraries().end() ? 0 : it->second.counter.Uses();
}

bool plt_UseCounter::Initialize(int& count) {
  if (tracing) Trace().push_back(std::string(name_) + "_initialize");
  if (uses_++ != 0) return false;
  ++count;
  return true;
}

bool plt_UseCounter::Finalize(int& count) {
  if (tracing) Trace().push_back(std::string(name_) + "_finalize");
  if (--uses_ != 0) return false;
  --count;
  return true;
}

void plt_TraceCalls(bool on) {
  tracing = on;
  if (on) Trace().clear();
}

std::vector<std::string> const& plt_TracedCalls() { return Trace(); }

#define PLT_DEFINE_LIBRARY(name)                                   \
  void name##_initialize(int& count) { Initialize(#name, count); } \
  void name##_finalize(int& count) { Finalize(#name, count); }
PLT_LIBRARY_LIST(PLT_DEFINE_LIBRARY)
#undef PLT_DEFINE_LIBRARY
