// The thread count of library work and the loop over independent jobs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "utl_ThreadCaches.h"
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

namespace {
// A cache each thread fills from the jobs it runs, registered to be
// dropped after loops; what it holds is counted over all threads.
std::atomic<int> held{0};
struct Counted {
  Counted() { ++held; }
  Counted(Counted const&) { ++held; }
  ~Counted() { --held; }
};
thread_local std::vector<Counted> cache;
void Fill() {
  static thread_local bool const dropped = utl_DroppedAfterLoops(+[] { cache.clear(); });
  (void)dropped;
  cache.emplace_back();
}
}  // namespace

// What the pool's threads cached for a loop's jobs is gone once the loop
// returns (an idle thread holds nothing a job read), on every count of 2
// to 8 threads; the calling thread keeps its own cache.
TEST(utl_Threads, CachesOfThePoolsThreadsAreDroppedAfterEachLoop) {
  for (int threads = 2; threads <= 8; ++threads) {
    std::atomic<int> others{0};
    std::thread::id const caller = std::this_thread::get_id();
    utl_ParallelFor(64, threads, [&](int) {
      Fill();
      if (std::this_thread::get_id() != caller) ++others;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    EXPECT_EQ(held, int(cache.size())) << threads << " threads: only the caller's cache is left";
    EXPECT_EQ(int(cache.size()) + others, 64);
    cache.clear();
  }
  EXPECT_EQ(held, 0);
}

// Loops run at once from several threads, each job running loops of its
// own (which wait only on themselves): every job of every loop runs once,
// for every count of outer jobs 2..12.
TEST(utl_Threads, NestedLoopsFromSeveralThreadsRunEveryJobOnce) {
  for (int n = 2; n <= 12; ++n) {
    std::vector<std::atomic<int>> runs(std::size_t(4 * n * n));
    for (auto& r : runs) r = 0;
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
      callers.emplace_back([&, c] {
        utl_ParallelFor(n, 4, [&](int i) {
          utl_ParallelFor(n, 3, [&](int j) { ++runs[std::size_t((c * n + i) * n + j)]; });
        });
      });
    for (std::thread& t : callers) t.join();
    for (std::size_t k = 0; k < runs.size(); ++k) ASSERT_EQ(runs[k], 1) << n << " jobs, entry " << k;
  }
}

// A loop's jobs see the threads the loops around them leave, the calling
// one counted once; a loop of every thread leaves one, and none is held
// once the loop ends. Every count 1..8, every loop of 1..8 threads over 1..8
// jobs, and a loop of two inside each.
TEST(utl_Threads, LoopsLeaveTheirCallersTheThreadsTheyDoNotHold) {
  for (int count = 1; count <= 8; ++count) {
    utl_SetThreads(count);
    ASSERT_EQ(utl_SpareThreads(), count);
    for (int threads = 1; threads <= 8; ++threads)
      for (int jobs = 1; jobs <= 8; ++jobs) {
        int const taken = std::min(threads, jobs);
        std::vector<int> outer(std::size_t(jobs), -1), inner(std::size_t(jobs * 2), -1);
        utl_ParallelFor(jobs, threads, [&](int i) {
          outer[std::size_t(i)] = utl_SpareThreads();
          utl_ParallelFor(2, 2, [&](int j) { inner[std::size_t(i * 2 + j)] = utl_SpareThreads(); });
        });
        for (int v : outer) ASSERT_EQ(v, std::max(1, count - taken + 1)) << count << " " << threads << " " << jobs;
        for (int v : inner) ASSERT_EQ(v, std::max(1, count - taken)) << count << " " << threads << " " << jobs;
        ASSERT_EQ(utl_SpareThreads(), count);
      }
  }
  utl_SetThreads(0);
}

// What a job throws reaches the caller once every thread left the loop
// (the jobs not yet taken are not run), and the next loops run whole.
TEST(utl_Threads, AJobsExceptionReachesTheCallerAfterTheLoop) {
  for (int threads = 2; threads <= 8; ++threads) {
    // Run whole, the loop would take 100,000 jobs of a millisecond.
    std::atomic<int> ran{0};
    EXPECT_THROW(utl_ParallelFor(100000, threads,
                                 [&](int i) {
                                   ++ran;
                                   if (i == 5) throw std::runtime_error("job 5");
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 }),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 100000);
    std::atomic<int> all{0};
    utl_ParallelFor(100, threads, [&](int) { ++all; });
    EXPECT_EQ(all, 100);
  }
}

// A child forked after loops ran (its copies of the waiting threads do not
// run) still runs its loops whole.
TEST(utl_Threads, AForkedChildRunsItsLoops) {
  std::atomic<int> before{0};
  utl_ParallelFor(64, 8, [&](int) { ++before; });
  ASSERT_EQ(before, 64);
  pid_t const child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> runs{0};
    utl_ParallelFor(64, 8, [&](int) { ++runs; });
    _exit(runs == 64 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
