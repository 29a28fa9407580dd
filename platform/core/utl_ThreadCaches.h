#pragma once
// Caches kept on a thread: on the threads the process keeps for loops
// (utl_ParallelFor) they are dropped once the thread leaves each loop it
// worked in, so nothing a loop's jobs read (a model's geometry) stays held
// by an idle thread until the process ends. On other threads they live on.

// Registers `drop` (which empties a cache of the calling thread) to run on
// that thread after each loop it works in; once per thread and cache. Does
// nothing on a thread the process does not keep for loops.
void utl_DropAfterLoops(void (*drop)());

// Registers `drop` the first time the calling thread reaches it. Use as
//   static thread_local bool const dropped = utl_DroppedAfterLoops(+[] { cache.clear(); });
inline bool utl_DroppedAfterLoops(void (*drop)()) {
  utl_DropAfterLoops(drop);
  return true;
}
