#pragma once
// Hardware signals raised inside the kernel (an access violation, an integer
// division by zero, a bus error) become kernel exceptions while a guarded
// kernel call runs; outside one they reach whoever handled them before (the
// system default, or a sanitizer's reporting handler in a sanitizer build).
//
// The kernel's own handlers are set once (OSD::SetSignal), captured, and put
// behind one dispatcher, so that the signals the kernel does not need
// (interrupt, hang-up, ...) keep the handlers they had.

// Sets the dispatcher up; called by the first guarded call, harmless after.
void cax_InstallKernelSignals();

// Marks the current thread as inside a guarded kernel call for its lifetime.
class cax_GuardedScope {
public:
  cax_GuardedScope();
  ~cax_GuardedScope();
  cax_GuardedScope(cax_GuardedScope const&) = delete;
  cax_GuardedScope& operator=(cax_GuardedScope const&) = delete;
};
