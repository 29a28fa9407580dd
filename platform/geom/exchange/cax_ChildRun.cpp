#include "cax_ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define CAX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CAX_UNDER_ASAN 1
#endif
#endif

namespace {
// The address space the process uses now, in bytes.
std::size_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

std::atomic_flag finishing = ATOMIC_FLAG_INIT;

[[noreturn]] void Finish(int out, std::string const& result) {
  // The first to finish writes; another thread finishing too waits for its end.
  if (finishing.test_and_set()) {
    for (;;) ::pause();
  }
  std::size_t done = 0;
  while (done < result.size()) {
    ssize_t n = ::write(out, result.data() + done, result.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(4);
    done += std::size_t(n);
  }
  ::_exit(0);
}

[[noreturn]] void RunChild(int out, std::function<std::string(cax_ChildFinish const&)> const& work,
                           cax_ChildLimits const& limits) {
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
  }
#ifndef CAX_UNDER_ASAN
  // The sanitizer reserves its shadow memory up front: no address-space bound there.
  if (limits.memory > 0) {
    rlimit r;
    r.rlim_cur = r.rlim_max = rlim_t(AddressSpace() + limits.memory);
    ::setrlimit(RLIMIT_AS, &r);
  }
#endif
  std::string result;
  try {
    result = work([out](std::string const& early) { Finish(out, early); });
  } catch (...) {
    ::_exit(3);
  }
  Finish(out, result);
}
}  // namespace

cax_ChildLimits cax_FileReadLimits(std::size_t bytes) {
  cax_ChildLimits l;
  double megabytes = double(bytes) / (1024.0 * 1024.0);
  l.seconds = 8.0 + 20.0 * megabytes;
  l.memory = (std::size_t(2) << 30) + 200 * bytes;
  return l;
}

cax_ChildOutcome cax_RunInChild(std::function<std::string(cax_ChildFinish const&)> const& work,
                                cax_ChildLimits const& limits) {
  cax_ChildOutcome outcome;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    outcome.reason = std::string("no pipe to a reader process (") + std::strerror(errno) + ")";
    return outcome;
  }
  // Nothing buffered may be written twice, by the child too.
  std::cout.flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    outcome.reason = std::string("no reader process could be started (") + std::strerror(errno) + ")";
    ::close(fds[0]);
    ::close(fds[1]);
    return outcome;
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], work, limits);
  }
  ::close(fds[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.seconds);
  bool timedOut = false;
  char buffer[65536];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.output.append(buffer, std::size_t(n));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f s", limits.seconds);
    outcome.ending = cax_ChildOutcome::TIMED_OUT;
    outcome.reason = std::string("the reader did not finish within ") + text;
    outcome.output.clear();
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.ending = cax_ChildOutcome::FINISHED;
  } else {
    outcome.ending = cax_ChildOutcome::ABNORMAL;
    outcome.reason = WIFSIGNALED(status) ? std::string("the reader ended abnormally (signal ") +
                                               std::to_string(WTERMSIG(status)) + ")"
                                         : std::string("the reader ended abnormally");
    outcome.output.clear();
  }
  return outcome;
}
