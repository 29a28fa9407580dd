// The thread count of library work and the loop over independent jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "utl_Threads.h"

namespace {
int MachineCores() {
  unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? int(n) : 1;
}
}  // namespace

// Every job count from 0 to 12 on 1 to 8 threads: each job runs exactly
// once, and on no more threads than asked.
TEST(utl_Threads, EveryJobRunsOnce) {
  for (int n = 0; n <= 12; ++n)
    for (int threads = 1; threads <= 8; ++threads) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(n));
      for (auto& r : runs) r = 0;
      std::atomic<int> running{0}, most{0};
      utl_ParallelFor(n, threads, [&](int i) {
        int now = ++running;
        for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
        }
        ++runs[std::size_t(i)];
        --running;
      });
      for (int i = 0; i < n; ++i) EXPECT_EQ(runs[std::size_t(i)], 1) << n << " jobs, " << threads << " threads, job " << i;
      EXPECT_LE(most, threads);
    }
}

// The count set wins over the environment's, which wins over the machine's;
// what the environment gives that is not a whole number from 1 is ignored.
TEST(utl_Threads, SetCountThenEnvironmentThenMachine) {
  char const* before = std::getenv("TREVLIN_THREADS");
  std::string const kept = before ? before : "";
  struct Case {
    char const* env;
    int expected;  // 0: the machine's cores
  };
  for (Case c : {Case{"3", 3}, Case{"1", 1}, Case{"0", 0}, Case{"-2", 0}, Case{"four", 0}, Case{"2x", 0},
                 Case{"", 0}, Case{nullptr, 0}}) {
    if (c.env)
      setenv("TREVLIN_THREADS", c.env, 1);
    else
      unsetenv("TREVLIN_THREADS");
    utl_SetThreads(0);
    EXPECT_EQ(utl_Threads(), c.expected ? c.expected : MachineCores()) << (c.env ? c.env : "(unset)");
    utl_SetThreads(5);
    EXPECT_EQ(utl_Threads(), 5);
    utl_SetThreads(-1);
    EXPECT_EQ(utl_Threads(), c.expected ? c.expected : MachineCores());
  }
  if (before)
    setenv("TREVLIN_THREADS", kept.c_str(), 1);
  else
    unsetenv("TREVLIN_THREADS");
  utl_SetThreads(0);
}
