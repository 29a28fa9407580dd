#pragma once
// The library's thread count for the life of a test scope, back to the
// default (the environment's or the machine's) when it ends.
#include "utl_Threads.h"

struct tst_ThreadsFor {
  explicit tst_ThreadsFor(int n) { utl_SetThreads(n); }
  ~tst_ThreadsFor() { utl_SetThreads(0); }
  tst_ThreadsFor(tst_ThreadsFor const&) = delete;
  tst_ThreadsFor& operator=(tst_ThreadsFor const&) = delete;
};
