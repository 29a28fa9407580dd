#include "cax_KernelSignals.h"

#include <csignal>
#include <mutex>

#include <OSD.hxx>

namespace {
int const kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kCount = int(sizeof kSignals / sizeof kSignals[0]);

struct sigaction earlier[kCount];  // what handled each signal before us
struct sigaction kernel[kCount];   // the kernel's handler, which jumps to the nearest guard
thread_local int depth = 0;

void Call(struct sigaction const& a, int sig, siginfo_t* info, void* context) {
  if (a.sa_flags & SA_SIGINFO) {
    a.sa_sigaction(sig, info, context);
    return;
  }
  if (a.sa_handler == SIG_IGN) return;
  if (a.sa_handler == SIG_DFL) {
    // Back to the default action; the faulting instruction runs again and
    // ends the process the way it would have without us.
    struct sigaction d {};
    d.sa_handler = SIG_DFL;
    sigemptyset(&d.sa_mask);
    sigaction(sig, &d, nullptr);
    if (info && info->si_code <= 0) raise(sig);  // sent, not raised by an instruction
    return;
  }
  a.sa_handler(sig);
}

void Dispatch(int sig, siginfo_t* info, void* context) {
  int k = 0;
  while (k < kCount && kSignals[k] != sig) ++k;
  if (k == kCount) return;
  if (depth > 0) {
    // The kernel's handler leaves by a long jump: let the signal be raised again later.
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
    Call(kernel[k], sig, info, context);
    return;
  }
  Call(earlier[k], sig, info, context);
}

void Install() {
  // The kernel sets handlers for more signals than it needs here: keep every
  // other signal's handler as it was.
  struct sigaction before[NSIG];
  for (int s = 1; s < NSIG; ++s) sigaction(s, nullptr, &before[s]);
  OSD::SetSignal(OSD_SignalMode_Set, false);
  for (int k = 0; k < kCount; ++k) {
    earlier[k] = before[kSignals[k]];
    sigaction(kSignals[k], nullptr, &kernel[k]);
  }
  for (int s = 1; s < NSIG; ++s)
    if (s != SIGKILL && s != SIGSTOP) sigaction(s, &before[s], nullptr);
  for (int k = 0; k < kCount; ++k) {
    struct sigaction a {};
    a.sa_sigaction = &Dispatch;
    a.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&a.sa_mask);
    sigaction(kSignals[k], &a, nullptr);
  }
}
}  // namespace

void cax_InstallKernelSignals() {
  static std::once_flag once;
  std::call_once(once, &Install);
}

cax_GuardedScope::cax_GuardedScope() { ++depth; }
cax_GuardedScope::~cax_GuardedScope() { --depth; }
