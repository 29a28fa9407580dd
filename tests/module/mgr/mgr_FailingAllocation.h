#pragma once
// Failed standard allocations on demand, for the out-of-memory paths of
// the mesh generator's steps. The test binary that links this replaces the
// global operator new and delete (malloc and free beneath): armed, the
// n-th allocation from now throws std::bad_alloc, and only that one.
// Allocations of classes with their own operators (mem_AllocationOperators)
// do not pass here.
#include <new>
#include <string>

#include "nex_Exception.h"
#include "tst_Threads.h"

// Arms the failure of the n-th allocation from now (1 the next one); 0
// disarms.
void mgr_FailAllocation(long n);
// The same, the failure thrown as an exception of another kind.
void mgr_FailAllocationWithForeignException(long n);
// Whether the armed failure has been thrown.
bool mgr_AllocationFailed();
// Counts the allocations from now on (and answers the count so far).
void mgr_StartCountingAllocations();
long mgr_CountedAllocations();

// What a run ended with when its k-th allocation failed.
struct mgr_AllocationEnding {
  bool failed = false;  // the armed allocation was reached
  int line = 0;         // line of the out-of-memory exception, 0 without
  std::string what;     // how it ended otherwise
};

// Runs `run` with its k-th allocation armed to fail. Armed and counted
// runs stay on one thread: a worker's first use of a thread-local cache
// allocates, so which allocation is the k-th would hang on which thread
// took which job.
template <class Run>
mgr_AllocationEnding mgr_RunFailingAllocation(long k, Run const& run) {
  tst_ThreadsFor const one(1);
  mgr_AllocationEnding end;
  mgr_FailAllocation(k);
  try {
    run();
    end.what = "no exception";
  } catch (nex_OutOfMemoryException const& e) {
    end.line = e.Line();
    end.what = std::string("out of memory at ") + e.File().Std() + " " + std::to_string(e.Line());
  } catch (std::bad_alloc const&) {
    end.what = "a standard failed allocation";
  } catch (...) {
    end.what = "another exception";
  }
  end.failed = mgr_AllocationFailed();
  mgr_FailAllocation(0);
  return end;
}

// The allocations of one run of `run` on a state `fresh` made: both once
// first (caches made on first use), then counted.
template <class Fresh, class Run>
long mgr_CountAllocations(Fresh const& fresh, Run const& run) {
  tst_ThreadsFor const one(1);
  fresh();
  run();
  fresh();
  mgr_StartCountingAllocations();
  run();
  return mgr_CountedAllocations();
}
