#pragma once
// Entry points of the in-house libraries the system stands on, in their
// order of initialisation. Each pair keeps its own use counter: only the
// first initialise and the balancing finalise act, and each adds one to (or
// takes one from) the caller's count when it acts.
#include <memory>
#include <string>
#include <vector>

#define PLT_LIBRARY_LIST(X) \
  X(UTI_CoreUtils)          \
  X(Zav_API)                \
  X(UTI_BasicUtils)         \
  X(UTI_CaeUtils)           \
  X(UTI_RfmInterface)       \
  X(DDB_ROM)                \
  X(DDB_CoreGeometry)       \
  X(DDB_NonGeometricAttributes) \
  X(DDB_GeometricAttributes) \
  X(DDB_Core)               \
  X(PyUtils)                \
  X(Viewer_PyUtils)         \
  X(ZavForZentroCom)        \
  X(Viewer_SessionCom)      \
  X(Viewer_Com)             \
  X(Viewer_Command)         \
  X(CAE_ModCom)             \
  X(CAE_StableTime)         \
  X(Graphics_and_Printing)  \
  X(Viewer_Scene)           \
  X(Model_Database)         \
  X(Viewer_Ker)             \
  X(Viewer_ModKer)          \
  X(CAE_Module)

#define PLT_DECLARE_LIBRARY(name)   \
  void name##_initialize(int& count); \
  void name##_finalize(int& count);
PLT_LIBRARY_LIST(PLT_DECLARE_LIBRARY)
#undef PLT_DECLARE_LIBRARY

// A library's one-time set-up and tear-down. An area that needs work done at
// start-up registers it here for its library (before the library starts).
using plt_Hook = void (*)();
void plt_RegisterLibraryHooks(char const* library, plt_Hook initialize, plt_Hook finalize);

// An object of type T made when the library starts and freed when it
// finishes (a scripting Fragment or module registered while it lives):
//   plt_LibraryObject<smg_ViewportsFragment> const fragment("Viewer_Scene");
template <class T>
class plt_LibraryObject {
public:
  explicit plt_LibraryObject(char const* library) { plt_RegisterLibraryHooks(library, &Make, &Free); }

private:
  static std::unique_ptr<T>& Held() {
    static std::unique_ptr<T> held;
    return held;
  }
  static void Make() {
    if (!Held()) Held() = std::make_unique<T>();
  }
  static void Free() { Held().reset(); }
};

// Use counter of a library, by name (for tests).
int plt_LibraryUseCount(char const* library);

// The use counter of one library or module entry pair. Initialize answers
// true only on the call that finds the counter at zero, Finalize only on the
// call that brings it back to zero; each then adds one to (or takes one from)
// the caller's count. The counter is never clamped: balancing the calls is
// the host's contract.
class plt_UseCounter {
public:
  explicit plt_UseCounter(char const* name) : name_(name) {}
  bool Initialize(int& count);
  bool Finalize(int& count);
  int Uses() const { return uses_; }
private:
  char const* name_;
  int uses_ = 0;
};

// Records every entry-point call by name while on (for tests of the order).
void plt_TraceCalls(bool on);
std::vector<std::string> const& plt_TracedCalls();
