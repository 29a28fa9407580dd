#include "tet_Backend.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "tet_Wire.h"

extern char** environ;

namespace {

// The folder of the library that holds this code, with its slash.
std::string LibraryFolder() {
  Dl_info self;
  if (dladdr(reinterpret_cast<void*>(&tet_RunBackend), &self) && self.dli_fname) {
    std::string here = self.dli_fname;
    std::size_t slash = here.rfind('/');
    if (slash != std::string::npos) return here.substr(0, slash + 1);
  }
  return "";
}

// A descriptor closed on every path.
struct Fd {
  int fd = -1;
  Fd() = default;
  Fd(Fd const&) = delete;
  Fd& operator=(Fd const&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

bool Pair(Fd& a, Fd& b) {
  int s[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s) != 0) return false;
  a.fd = s[0];
  b.fd = s[1];
  return true;
}

void NonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// What the mesher wrote on its standard streams, kept in the log up to
// this many bytes a run.
std::size_t const kSaidLimit = 1 << 16;

using Clock = std::chrono::steady_clock;

// One worker process serving one module: started on the first fill,
// kept for the next ones (the libraries beneath load once), started again
// after it ended. A process that forked from the one that started it
// starts its own.
class Worker {
public:
  ~Worker() { Stop(false); }

  // One fill: the request out, the reply back. False with the reason in
  // `log` when the worker could not be started, ended or ran out of time
  // (it is then gone); `reply` holds the reply's bytes otherwise.
  bool Run(std::string const& module, std::string const& request, double seconds, std::string& reply,
           std::string& log) {
    if (pid_ > 0 && owner_ != getpid()) Forget();
    if (pid_ <= 0 && !Start(module, log)) return false;
    std::string frame;
    std::uint64_t length = request.size();
    frame.append(reinterpret_cast<char const*>(&length), sizeof length);
    frame += request;
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::size_t sent = 0;
    std::string got, text;
    char buffer[1 << 16];
    bool late = false, ended = false;
    for (;;) {
      if (got.size() >= sizeof(std::uint64_t)) {
        std::uint64_t want;
        std::memcpy(&want, got.data(), sizeof want);
        if (got.size() - sizeof want >= want) break;
      }
      pollfd watch[3];
      int n = 0;
      if (sent < frame.size()) watch[n++] = {toChild_.fd, POLLOUT, 0};
      watch[n++] = {fromChild_.fd, POLLIN, 0};
      if (said_.fd >= 0) watch[n++] = {said_.fd, POLLIN, 0};
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        late = true;
        break;
      }
      int ready = poll(watch, nfds_t(n), int(std::min<long long>(left, 1000)));
      if (ready < 0 && errno != EINTR) {
        ended = true;
        break;
      }
      if (ready <= 0) continue;
      for (int i = 0; i < n && !ended; ++i) {
        if (!watch[i].revents) continue;
        int fd = watch[i].fd;
        if (fd == toChild_.fd) {
          ssize_t w = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
          if (w > 0) sent += std::size_t(w);
          else if (w < 0 && errno != EAGAIN && errno != EINTR) ended = true;
          continue;
        }
        ssize_t r = read(fd, buffer, sizeof buffer);
        if (r > 0) {
          if (fd == fromChild_.fd) got.append(buffer, std::size_t(r));
          else if (text.size() < kSaidLimit) text.append(buffer, std::min(std::size_t(r), kSaidLimit - text.size()));
        } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
          if (fd == fromChild_.fd) ended = true;
          else said_.Close();
        }
      }
      if (ended) break;
    }
    // What the worker wrote on its streams before it answered or ended.
    for (ssize_t r; said_.fd >= 0 && (r = read(said_.fd, buffer, sizeof buffer)) > 0;)
      if (text.size() < kSaidLimit) text.append(buffer, std::min(std::size_t(r), kSaidLimit - text.size()));
    if (!text.empty()) log += text + (text.back() == '\n' ? "" : "\n");
    if (late) {
      Stop(true);
      log += "the mesher did not finish within " + std::to_string(int(seconds)) + " s and was stopped\n";
      return false;
    }
    if (ended) {
      int status = 0;
      pid_t waited = Stop(false, &status);
      if (waited > 0 && WIFSIGNALED(status))
        log += std::string("the mesher ended its process with signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")\n";
      else if (waited > 0 && WIFEXITED(status))
        log += "the mesher ended its process with exit status " + std::to_string(WEXITSTATUS(status)) + "\n";
      else
        log += "the mesher's worker gave no result\n";
      return false;
    }
    reply = got.substr(sizeof(std::uint64_t));
    return true;
  }

private:
  bool Start(std::string const& module, std::string& log) {
    std::string folder = LibraryFolder();
    std::string worker = folder + "trevlin_tet_worker", path = folder + module;
    Fd childIn, childOut, childSaid;
    if (!Pair(toChild_, childIn) || !Pair(fromChild_, childOut) || !Pair(said_, childSaid)) {
      log += std::string("cannot open the pipes of the mesher's worker: ") + std::strerror(errno) + "\n";
      Forget();
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childIn.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, childSaid.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, childSaid.fd, 2);
    posix_spawn_file_actions_adddup2(&actions, childOut.fd, 3);
    // The worker starts with the default signal actions and mask, whatever
    // the host set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {&worker[0], &path[0], nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, worker.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
      log += "cannot start " + worker + ": " + std::strerror(spawned) + "\n";
      Forget();
      return false;
    }
    pid_ = pid;
    owner_ = getpid();
    NonBlocking(toChild_.fd);
    NonBlocking(fromChild_.fd);
    NonBlocking(said_.fd);
    return true;
  }

  // Ends the worker (killed when `kill`, else it ends on its closed
  // input) and reaps it; the reaped pid, with its status.
  pid_t Stop(bool kill, int* status = nullptr) {
    pid_t pid = pid_;
    Forget();
    if (pid <= 0) return -1;
    if (kill) ::kill(pid, SIGKILL);
    int s = 0;
    pid_t waited;
    do waited = waitpid(pid, &s, 0);
    while (waited < 0 && errno == EINTR);
    if (status) *status = s;
    return waited;
  }

  // Drops the descriptors without waiting (a forked copy leaves its
  // parent's worker alone).
  void Forget() {
    toChild_.Close();
    fromChild_.Close();
    said_.Close();
    pid_ = -1;
  }

  Fd toChild_, fromChild_, said_;
  pid_t pid_ = -1;
  pid_t owner_ = -1;
};

std::atomic<double> peakMegabytes{0.0};

struct Workers {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<Worker>> byModule;
};

Workers& TheWorkers() {
  static Workers* workers = new Workers;  // lives to the end of the process
  return *workers;
}

}  // namespace

double tet_WorkerPeakMegabytes() { return peakMegabytes.load(); }

bool tet_RunBackend(char const* module, std::vector<double> const& xyz,
                    std::vector<std::array<int, 3>> const& triangles, std::vector<std::array<int, 3>> const& inside,
                    bool optimize, double setting, double seconds,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) {
  nodes.clear();
  tets.clear();
  tet_Wire::Writer request;
  request.PutVector(xyz);
  request.PutVector(triangles);
  request.PutVector(inside);
  request.Put(std::uint8_t(optimize ? 1 : 0));
  request.Put(setting);
  request.Put(tet_Wire::kEnd);

  std::string reply;
  {
    Workers& workers = TheWorkers();
    std::lock_guard<std::mutex> hold(workers.lock);
    std::unique_ptr<Worker>& worker = workers.byModule[module];
    if (!worker) worker = std::make_unique<Worker>();
    if (!worker->Run(module, request.Data(), seconds, reply, log)) return false;
  }
  std::uint8_t ok = 0;
  std::string written;
  double peak = 0.0;
  tet_Wire::Reader in(reply);
  bool whole = in.Get(ok) && in.GetString(written) && in.GetVector(nodes) && in.GetVector(tets) && in.Get(peak) &&
               in.Ended();
  for (double was = peakMegabytes.load(); whole && peak > was && !peakMegabytes.compare_exchange_weak(was, peak);) {
  }
  if (whole) log += written;
  else log += "the mesher's worker gave a broken result\n";
  if (!whole || !ok) {
    nodes.clear();
    tets.clear();
    return false;
  }
  return true;
}
