#include "utl_Threads.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "mem_AllocationOperators.h"
#include "utl_PhaseTrace.h"
#include "utl_ThreadCaches.h"

namespace {
std::atomic<int> chosen{0};

// Set on the threads the pool keeps; the caches each dropped after a loop.
thread_local bool keptForLoops = false;
// The threads taken by the loops the calling thread works in (0 outside
// any): a loop's own threads, the calling one counted once.
thread_local int held = 0;
thread_local std::vector<void (*)()> drops;

void DropCaches() {
  for (auto drop : drops) drop();
}

int FromEnvironment() {
  char const* text = std::getenv("TREVLIN_THREADS");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  long n = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || n < 1) return 0;
  return int(std::min(n, 1024L));
}

// One loop's jobs, taken in increasing order by its caller and the workers
// that join it.
struct Loop {
  Loop(int count, int threads, std::function<void(int)> const& f)
      : n(count), holds(std::max(held, 1) - 1 + threads), job(f) {}
  void Work() {
    struct Holding {
      explicit Holding(int h) : before(held) { held = h; }
      ~Holding() { held = before; }
      int const before;
    } holding(holds);
    for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) job(i);
  }
  int const n;
  int const holds;  // the threads taken while its jobs run
  std::function<void(int)> const& job;
  std::atomic<int> next{0};
  int room = 0;     // workers it may still take (under the pool's lock)
  int helpers = 0;  // workers inside it (under the pool's lock)
  std::exception_ptr error;
};

// Threads kept for the loops of the process that made them: a loop wakes
// idle ones instead of starting threads of its own, which costs far more
// than its jobs when they are short. A worker takes the oldest loop that
// has room, works it until its jobs are taken and waits again. The pool is
// never freed (its workers wait on it until the process ends).
class Pool {
public:
  // The process's pool; null in a child forked from it, whose copies of the
  // workers do not run.
  static Pool* Get() {
    static Pool* const pool = new Pool;
    return pool->pid_ == getpid() ? pool : nullptr;
  }

  // Runs the loop on the calling thread and up to `helpers` workers, and
  // returns when every worker that joined it has left.
  void Run(Loop& loop, int helpers) {
    std::exception_ptr failed;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      loop.room = helpers;
      open_.push_back(&loop);
      try {
        for (int more = helpers - idle_; more > 0; --more) {
          std::thread(&Pool::Serve, this).detach();
          ++idle_;
          ++starting_;
        }
      } catch (std::system_error const&) {
        // The system gave fewer threads: those there and this one work.
      } catch (...) {
        // Out of memory: the workers finish what they took, then it goes up.
        failed = std::current_exception();
        loop.next.store(loop.n);
      }
    }
    wake_.notify_all();
    if (!failed) {
      try {
        loop.Work();
      } catch (...) {
        failed = std::current_exception();
        loop.next.store(loop.n);
      }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    auto at = std::find(open_.begin(), open_.end(), &loop);
    if (at != open_.end()) open_.erase(at);
    // Workers started for it are waited for too: one still starting may
    // hold the allocator's locks, which a child forked then would never see
    // released.
    left_.wait(lock, [&] { return loop.helpers == 0 && starting_ == 0; });
    if (!failed) failed = loop.error;
    lock.unlock();
    if (failed) std::rethrow_exception(failed);
  }

private:
  Pool() : pid_(getpid()) {}

  void Serve() {
    keptForLoops = true;
    std::unique_lock<std::mutex> lock(mutex_);
    if (--starting_ == 0) left_.notify_all();
    for (;;) {
      wake_.wait(lock, [&] { return !open_.empty(); });
      Loop* loop = open_.front();
      if (--loop->room <= 0) open_.pop_front();
      ++loop->helpers;
      --idle_;
      lock.unlock();
      std::exception_ptr error;
      try {
        utl_TraceSpan span("loop");
        loop->Work();
      } catch (...) {
        error = std::current_exception();
        loop->next.store(loop->n);
      }
      DropCaches();
      lock.lock();
      if (error && !loop->error) loop->error = error;
      ++idle_;
      if (--loop->helpers == 0) left_.notify_all();
    }
  }

  pid_t const pid_;
  std::mutex mutex_;
  std::condition_variable wake_, left_;
  std::deque<Loop*> open_;
  int idle_ = 0;      // workers waiting, and those being started
  int starting_ = 0;  // workers started that have not yet reached their wait
};

// The loop on threads of its own, joined at its end (in a forked child).
void RunOnOwnThreads(Loop& loop, int threads) {
  std::vector<std::thread> pool;
  pool.reserve(std::size_t(threads - 1));
  try {
    for (int t = 1; t < threads; ++t)
      pool.emplace_back([&loop] {
        utl_TraceSpan span("loop");
        loop.Work();
      });
  } catch (std::system_error const&) {
    // The system gave fewer threads than asked: they and this one do the work.
  } catch (...) {
    // Out of memory: the threads made finish what they take, then it goes up.
    loop.next.store(loop.n);
    for (std::thread& t : pool) t.join();
    throw;
  }
  loop.Work();
  for (std::thread& t : pool) t.join();
}
}  // namespace

int utl_Threads() {
  if (int n = chosen.load(std::memory_order_relaxed); n > 0) return n;
  if (int n = FromEnvironment(); n > 0) return n;
  unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? int(cores) : 1;
}

void utl_DropAfterLoops(void (*drop)()) {
  if (keptForLoops && std::find(drops.begin(), drops.end(), drop) == drops.end()) drops.push_back(drop);
}

int utl_SpareThreads() { return std::max(1, utl_Threads() - std::max(held, 1) + 1); }

void utl_SetThreads(int n) { chosen.store(n > 0 ? n : 0, std::memory_order_relaxed); }

int utl_ThreadsFor(std::size_t entries) {
  return entries < (std::size_t(1) << 16) || mem_FailAfterArmed() ? 1 : utl_Threads();
}

void utl_ParallelFor(int n, int threads, std::function<void(int)> const& job) {
  if (n <= 0) return;
  threads = std::max(1, std::min(threads, n));
  Loop loop(n, threads, job);
  if (threads == 1) {
    loop.Work();
    return;
  }
  if (Pool* pool = Pool::Get())
    pool->Run(loop, threads - 1);
  else
    RunOnOwnThreads(loop, threads);
}
