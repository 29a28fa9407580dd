#pragma once
// The block stores' calls of the system allocator against a fork coming
// while one is under way. The address sanitizer's allocator holds no lock
// of its own across fork, so a child forked while another thread was
// inside it can start with that lock held by a thread it lacks and wait
// for ever: there the calls pass one at a time through the gate, which the
// fork holds. The C library's allocator sees to this itself; elsewhere the gate
// does nothing.
#if defined(__SANITIZE_ADDRESS__)
#define MEM_FORK_GATE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEM_FORK_GATE 1
#endif
#endif

#ifdef MEM_FORK_GATE
#include <mutex>
extern std::mutex mem_forkGate;
#endif

// Held over one call of the system allocator.
class mem_SystemCall {
public:
#ifdef MEM_FORK_GATE
  mem_SystemCall() { mem_forkGate.lock(); }
  ~mem_SystemCall() { mem_forkGate.unlock(); }
  static void HoldForFork() { mem_forkGate.lock(); }
  static void LetGoAfterFork() { mem_forkGate.unlock(); }
#else
  mem_SystemCall() {}
  static void HoldForFork() {}
  static void LetGoAfterFork() {}
#endif
  mem_SystemCall(mem_SystemCall const&) = delete;
  mem_SystemCall& operator=(mem_SystemCall const&) = delete;
};
