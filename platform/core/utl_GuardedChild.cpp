#include "utl_GuardedChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define UTL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UTL_UNDER_ASAN 1
#endif
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The address space the process uses now, in bytes.
std::size_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

void NonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The parent's and the child's ends of one channel.
bool Pair(int& parent, int& child) {
  int s[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0) return false;
  parent = s[0];
  child = s[1];
  return true;
}

}  // namespace

utl_GuardedChild::~utl_GuardedChild() {
  ForgetIfInherited();
  if (pid_ > 0) Stop(true);
  Close();
}

void utl_GuardedChild::Close() {
  CloseFd(request_);
  CloseFd(reply_);
  CloseFd(said_);
}

void utl_GuardedChild::ForgetIfInherited() {
  // A forked copy of the starter leaves its parent's child alone.
  if (pid_ > 0 && owner_ != ::getpid()) {
    Close();
    pid_ = -1;
  }
}

bool utl_GuardedChild::Running() {
  ForgetIfInherited();
  return pid_ > 0;
}

// Channels for a new child, its ends in child: [0] request (with
// `request`, else -1), [1] reply, [2] said.
bool utl_GuardedChild::Channels(bool request, int child[3]) {
  child[0] = child[1] = child[2] = -1;
  ForgetIfInherited();
  if (pid_ > 0) Stop(true);
  Close();
  failure_ = NONE;
  error_ = 0;
  bool ok = (!request || Pair(request_, child[0])) && Pair(reply_, child[1]) && Pair(said_, child[2]);
  if (ok) return true;
  error_ = errno;
  failure_ = NO_CHANNELS;
  for (int i = 0; i < 3; ++i)
    if (child[i] >= 0) CloseFd(child[i]);
  Close();
  return false;
}

bool utl_GuardedChild::Fork(std::function<void(int reply)> const& work, std::size_t memory) {
  int child[3];
  if (!Channels(false, child)) return false;
  // Nothing buffered may be written twice, by the child too.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    error_ = errno;
    failure_ = NO_PROCESS;
    CloseFd(child[1]);
    CloseFd(child[2]);
    Close();
    return false;
  }
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::dup2(child[2], 1);
    ::dup2(child[2], 2);
#ifndef UTL_UNDER_ASAN
    if (memory > 0) {
      rlimit r;
      r.rlim_cur = r.rlim_max = rlim_t(AddressSpace() + memory);
      ::setrlimit(RLIMIT_AS, &r);
    }
#else
    (void)memory;
#endif
    try {
      work(child[1]);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  CloseFd(child[1]);
  CloseFd(child[2]);
  pid_ = pid;
  owner_ = ::getpid();
  NonBlocking(reply_);
  NonBlocking(said_);
  return true;
}

bool utl_GuardedChild::Spawn(std::string const& program, std::vector<std::string> const& arguments) {
  int child[3];
  if (!Channels(true, child)) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, child[2], 1);
  posix_spawn_file_actions_adddup2(&actions, child[2], 2);
  posix_spawn_file_actions_adddup2(&actions, child[1], 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<std::string> args(arguments);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (int i = 0; i < 3; ++i) CloseFd(child[i]);
  if (spawned != 0) {
    error_ = spawned;
    failure_ = NO_PROCESS;
    Close();
    return false;
  }
  pid_ = pid;
  owner_ = ::getpid();
  NonBlocking(request_);
  NonBlocking(reply_);
  NonBlocking(said_);
  return true;
}

utl_GuardedChild::Exchange utl_GuardedChild::Talk(std::string const& request, double seconds,
                                                 std::function<bool(std::string const&)> const& answered,
                                                 std::size_t saidLimit, std::function<bool()> const& abandon) {
  ForgetIfInherited();
  Exchange x;
  if (pid_ <= 0) return x;
  auto const begun = Clock::now();
  auto deadline = begun + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::size_t sent = request_ >= 0 ? 0 : request.size();
  char buffer[1 << 16];
  auto keep = [&](ssize_t r) {
    if (x.said.size() < saidLimit) x.said.append(buffer, std::min(std::size_t(r), saidLimit - x.said.size()));
  };
  bool ended = false;
  x.ending = TIMED_OUT;
  for (;;) {
    if (answered && answered(x.reply)) {
      x.ending = ANSWERED;
      break;
    }
    if (abandon && abandon()) {
      x.ending = ABANDONED;
      break;
    }
    pollfd watch[3];
    int n = 0;
    if (sent < request.size()) watch[n++] = {request_, POLLOUT, 0};
    watch[n++] = {reply_, POLLIN, 0};
    if (said_ >= 0) watch[n++] = {said_, POLLIN, 0};
    auto const now = Clock::now();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    if (left <= 0) break;
    // An exchange that may be abandoned looks again after a twentieth of
    // the time it has run, between a thousandth and a hundredth of a
    // second: a short one stops soon after it is no longer needed, a long
    // one wakes seldom.
    long long const look =
        abandon ? std::clamp<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - begun).count() / 20, 1, 10)
                : 1000;
    int ready = ::poll(watch, nfds_t(n), int(std::min<long long>(left, look)));
    if (ready < 0 && errno != EINTR) ended = true;
    for (int i = 0; i < n && ready > 0 && !ended; ++i) {
      if (!watch[i].revents) continue;
      int fd = watch[i].fd;
      if (fd == request_) {
        ssize_t w = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (w > 0)
          sent += std::size_t(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR)
          ended = true;
        continue;
      }
      ssize_t r = ::read(fd, buffer, sizeof buffer);
      if (r > 0) {
        if (fd == reply_)
          x.reply.append(buffer, std::size_t(r));
        else
          keep(r);
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        if (fd == reply_)
          ended = true;
        else
          CloseFd(said_);
      }
    }
    if (ended) {
      x.ending = CLOSED;
      break;
    }
  }
  // What the child said before it answered or ended.
  for (ssize_t r; said_ >= 0 && (r = ::read(said_, buffer, sizeof buffer)) > 0;) keep(r);
  return x;
}

bool utl_GuardedChild::Send(std::string const& bytes, double seconds) {
  ForgetIfInherited();
  if (pid_ <= 0 || request_ < 0) return false;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (std::size_t sent = 0; sent < bytes.size();) {
    ssize_t w = ::send(request_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (w > 0) {
      sent += std::size_t(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch{request_, POLLOUT, 0};
    if (::poll(&watch, 1, int(left)) < 0 && errno != EINTR) return false;
  }
  return true;
}

bool utl_GuardedChild::Stop(bool kill, int* status) {
  ForgetIfInherited();
  pid_t pid = pid_;
  Close();
  pid_ = -1;
  if (pid <= 0) return false;
  if (kill) ::kill(pid, SIGKILL);
  int s = 0;
  pid_t waited;
  do waited = ::waitpid(pid, &s, 0);
  while (waited < 0 && errno == EINTR);
  if (status) *status = s;
  return waited > 0;
}
