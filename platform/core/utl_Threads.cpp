#include "utl_Threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "mem_AllocationOperators.h"

namespace {
std::atomic<int> chosen{0};

int FromEnvironment() {
  char const* text = std::getenv("TREVLIN_THREADS");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || n < 1) return 0;
  return int(std::min(n, 1024L));
}
}  // namespace

int utl_Threads() {
  if (int n = chosen.load(std::memory_order_relaxed); n > 0) return n;
  if (int n = FromEnvironment(); n > 0) return n;
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? int(cores) : 1;
}

void utl_SetThreads(int n) { chosen.store(n > 0 ? n : 0, std::memory_order_relaxed); }

int utl_ThreadsFor(std::size_t entries) {
  return entries < (std::size_t(1) << 16) || mem_FailAfterArmed() ? 1 : utl_Threads();
}

void utl_ParallelFor(int n, int threads, std::function<void(int)> const& job) {
  if (n <= 0) return;
  threads = std::max(1, std::min(threads, n));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) job(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(std::size_t(threads - 1));
  try {
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (std::system_error const&) {
    // The system gave fewer threads than asked: they and this one do the work.
  } catch (...) {
    // Out of memory: the threads made finish what they take, then it goes up.
    next.store(n);
    for (std::thread& t : pool) t.join();
    throw;
  }
  work();
  for (std::thread& t : pool) t.join();
}
