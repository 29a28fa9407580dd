#pragma once
// Failed standard allocations on demand, for the out-of-memory paths of
// the mesh generator's steps. The test binary that links this replaces the
// global operator new and delete (malloc and free beneath): armed, the
// n-th allocation from now throws std::bad_alloc, and only that one.
// Allocations of classes with their own operators (mem_AllocationOperators)
// do not pass here.

// Arms the failure of the n-th allocation from now (1 the next one); 0
// disarms.
void mgr_FailAllocation(long n);
// Whether the armed failure has been thrown.
bool mgr_AllocationFailed();
// Counts the allocations from now on (and answers the count so far).
void mgr_StartCountingAllocations();
long mgr_CountedAllocations();
