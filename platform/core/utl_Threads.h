#pragma once
// The threads that library work may run on, and a loop over independent
// jobs that shares them out.
//
// The count is the one set by utl_SetThreads, else the environment's
// TREVLIN_THREADS (a whole number from 1), else the machine's cores.
#include <cstddef>
#include <functional>

int utl_Threads();
// The threads a loop started here may have, the calling one among them:
// utl_Threads() less those the loops the calling thread works in hold
// (the whole count outside any loop; one where they hold every thread).
int utl_SpareThreads();
// n <= 0 goes back to the environment's or the machine's count.
void utl_SetThreads(int n);
// The threads for one piece of work over `entries` entries: one below
// 65,536 entries, and one while a test counts allocations (threads
// allocate, so the counted allocation must fail on the calling thread).
int utl_ThreadsFor(std::size_t entries);

// Runs job(i) once for every i in [0, n), on up to `threads` threads (the
// calling one among them and threads the process keeps for such loops,
// started on first need), and returns when all are done. Jobs are taken in
// increasing order; what a job throws goes up once every thread left the
// loop (jobs then not started are not run). When the system gives fewer
// threads, the ones it gives do the work; out of memory in starting them
// goes up the same way.
void utl_ParallelFor(int n, int threads, std::function<void(int)> const& job);
