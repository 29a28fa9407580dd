#include "cax_ChildRun.h"

#include <unistd.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "utl_GuardedChild.h"

namespace {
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
  utl_GuardedChild child;
  auto run = [&](int out) { Finish(out, work([out](std::string const& early) { Finish(out, early); })); };
  if (!child.Fork(run, limits.memory)) {
    std::string why = std::strerror(child.StartError());
    outcome.reason = child.StartFailure() == utl_GuardedChild::NO_CHANNELS
                         ? "no pipe to a reader process (" + why + ")"
                         : "no reader process could be started (" + why + ")";
    return outcome;
  }
  utl_GuardedChild::Exchange x = child.Talk("", limits.seconds);
  int status = 0;
  if (x.ending == utl_GuardedChild::TIMED_OUT) {
    child.Stop(true);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f s", limits.seconds);
    outcome.ending = cax_ChildOutcome::TIMED_OUT;
    outcome.reason = std::string("the reader did not finish within ") + text;
  } else {
    child.Stop(false, &status);  // 0, taken as finished, when it could not be reaped
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      outcome.ending = cax_ChildOutcome::FINISHED;
      outcome.output = std::move(x.reply);
    } else {
      outcome.ending = cax_ChildOutcome::ABNORMAL;
      outcome.reason = WIFSIGNALED(status) ? std::string("the reader ended abnormally (signal ") +
                                                 std::to_string(WTERMSIG(status)) + ")"
                                           : std::string("the reader ended abnormally");
    }
  }
  return outcome;
}
