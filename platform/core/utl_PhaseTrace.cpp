#include "utl_PhaseTrace.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Span {
  char const* name;
  std::thread::id thread;
  long long begin, end, cpu;  // nanoseconds; cpu: the thread's own time in it
  int depth;
  long waits, preempted;  // the thread's voluntary and involuntary switches in it
  long faults;            // the thread's page faults in it
};

std::atomic<bool> on{false};
std::mutex lock;
std::vector<Span> spans;
std::thread::id owner;
thread_local int depth = 0;

// The calling thread's voluntary and involuntary context switches and its
// page faults so far.
void Switches(long& waits, long& preempted, long& faults) {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  waits = u.ru_nvcsw;
  preempted = u.ru_nivcsw;
  faults = u.ru_minflt + u.ru_majflt;
}

long long Clock(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

}  // namespace

void utl_PhaseTrace::Start() {
  std::lock_guard<std::mutex> hold(lock);
  spans.clear();
  owner = std::this_thread::get_id();
  on.store(true, std::memory_order_release);
}

bool utl_PhaseTrace::On() { return on.load(std::memory_order_acquire); }

std::string utl_PhaseTrace::Stop() {
  if (!on.exchange(false)) return std::string();
  std::vector<Span> kept;
  {
    std::lock_guard<std::mutex> hold(lock);
    kept.swap(spans);
  }
  std::vector<Span> mine, loops;
  for (Span const& s : kept) (s.thread == owner ? mine : loops).push_back(s);
  std::sort(mine.begin(), mine.end(), [](Span const& a, Span const& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.depth < b.depth;
  });
  // The other threads' loop spans by their start, for the overlaps.
  std::sort(loops.begin(), loops.end(), [](Span const& a, Span const& b) { return a.begin < b.begin; });
  long long const zero = mine.empty() ? 0 : mine.front().begin;
  std::string text = "phase trace (start ms, wall ms, cpu ms, threads busy, page faults, phase)\n";
  char line[256];
  for (Span const& s : mine) {
    long long const wall = s.end - s.begin;
    long long others = 0;
    // The span's own faults and the loops' share by their overlap.
    double faults = double(s.faults);
    for (Span const& l : loops) {
      if (l.begin >= s.end) break;
      long long const from = std::max(l.begin, s.begin), to = std::min(l.end, s.end);
      if (to <= from) continue;
      others += to - from;
      faults += double(l.faults) * double(to - from) / double(l.end - l.begin);
    }
    double const busy = wall > 0 ? 1.0 + double(others) / double(wall) : 1.0;
    std::snprintf(line, sizeof line, "%9.3f %9.3f %9.3f %5.2f %7.0f  %*s%s\n", double(s.begin - zero) * 1e-6,
                  double(wall) * 1e-6, double(s.cpu) * 1e-6, busy, faults, 2 * s.depth, "", s.name);
    text += line;
  }
  // Each other thread's loops: how many, their wall and processor time.
  std::vector<std::thread::id> threads;
  for (Span const& l : loops)
    if (std::find(threads.begin(), threads.end(), l.thread) == threads.end()) threads.push_back(l.thread);
  for (std::size_t t = 0; t < threads.size(); ++t) {
    long long wall = 0, cpu = 0;
    long waits = 0, preempted = 0, faults = 0;
    int count = 0;
    for (Span const& l : loops)
      if (l.thread == threads[t]) {
        wall += l.end - l.begin;
        cpu += l.cpu;
        waits += l.waits;
        preempted += l.preempted;
        faults += l.faults;
        ++count;
      }
    std::snprintf(line, sizeof line,
                  "thread %zu: %d loops, %.3f ms wall, %.3f ms cpu, %ld waits, %ld preempted, %ld page faults\n", t + 1,
                  count, double(wall) * 1e-6, double(cpu) * 1e-6, waits, preempted, faults);
    text += line;
  }
  return text;
}

utl_TraceSpan::utl_TraceSpan(char const* name) : name_(name) {
  if (!on.load(std::memory_order_relaxed)) return;
  kept_ = true;
  depth_ = depth++;
  Switches(waits_, preempted_, faults_);
  wall_ = Clock(CLOCK_MONOTONIC);
  cpu_ = Clock(CLOCK_THREAD_CPUTIME_ID);
}

void utl_TraceSpan::End() {
  if (!kept_) return;
  kept_ = false;
  --depth;
  long long const end = Clock(CLOCK_MONOTONIC);
  long long const cpu = Clock(CLOCK_THREAD_CPUTIME_ID) - cpu_;
  long waits = 0, preempted = 0, faults = 0;
  Switches(waits, preempted, faults);
  if (!on.load(std::memory_order_acquire)) return;
  try {
    std::lock_guard<std::mutex> hold(lock);
    spans.push_back(
        Span{name_, std::this_thread::get_id(), wall_, end, cpu, depth_, waits - waits_, preempted - preempted_,
             faults - faults_});
  } catch (...) {
    // A span that finds no room is lost; the traced work goes on.
  }
}
