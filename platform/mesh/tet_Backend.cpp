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
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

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
// this many bytes.
std::size_t const kSaidLimit = 1 << 16;

}  // namespace

bool tet_RunBackend(char const* module, std::vector<double> const& xyz,
                    std::vector<std::array<int, 3>> const& triangles, bool optimize, double setting, double seconds,
                    std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets, std::string& log) {
  nodes.clear();
  tets.clear();
  std::string folder = LibraryFolder();
  std::string worker = folder + "trevlin_tet_worker", path = folder + module;
  tet_Wire::Writer request;
  request.PutVector(xyz);
  request.PutVector(triangles);
  request.Put(std::uint8_t(optimize ? 1 : 0));
  request.Put(setting);
  request.Put(tet_Wire::kEnd);

  Fd toChild, childIn, fromChild, childOut, said, childSaid;
  if (!Pair(toChild, childIn) || !Pair(fromChild, childOut) || !Pair(said, childSaid)) {
    log += std::string("cannot open the pipes of the mesher's worker: ") + std::strerror(errno) + "\n";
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
  std::string argument = path;
  char* argv[] = {&worker[0], &argument[0], nullptr};
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, worker.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  childIn.Close();
  childOut.Close();
  childSaid.Close();
  if (spawned != 0) {
    log += "cannot start " + worker + ": " + std::strerror(spawned) + "\n";
    return false;
  }
  NonBlocking(toChild.fd);
  NonBlocking(fromChild.fd);
  NonBlocking(said.fd);

  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::string const& sending = request.Data();
  std::size_t sent = 0;
  std::string reply, text;
  bool late = false;
  char buffer[1 << 16];
  while (fromChild.fd >= 0 || said.fd >= 0) {
    pollfd watch[3];
    int n = 0;
    if (toChild.fd >= 0) watch[n++] = {toChild.fd, POLLOUT, 0};
    if (fromChild.fd >= 0) watch[n++] = {fromChild.fd, POLLIN, 0};
    if (said.fd >= 0) watch[n++] = {said.fd, POLLIN, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      late = true;
      break;
    }
    int ready = poll(watch, nfds_t(n), int(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < n; ++i) {
      if (!watch[i].revents) continue;
      int fd = watch[i].fd;
      if (fd == toChild.fd) {
        ssize_t w = send(fd, sending.data() + sent, sending.size() - sent, MSG_NOSIGNAL);
        if (w > 0) sent += std::size_t(w);
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || sent == sending.size()) toChild.Close();
        continue;
      }
      ssize_t r = read(fd, buffer, sizeof buffer);
      if (r > 0) {
        if (fd == fromChild.fd) reply.append(buffer, std::size_t(r));
        else if (text.size() < kSaidLimit) text.append(buffer, std::min(std::size_t(r), kSaidLimit - text.size()));
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        (fd == fromChild.fd ? fromChild : said).Close();
      }
    }
  }
  if (late) kill(pid, SIGKILL);
  int status = 0;
  pid_t waited;
  do waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (!text.empty()) log += text + (text.back() == '\n' ? "" : "\n");

  std::uint8_t ok = 0;
  std::string written;
  tet_Wire::Reader in(reply);
  bool whole = in.Get(ok) && in.GetString(written) && in.GetVector(nodes) && in.GetVector(tets) && in.Ended();
  if (whole) log += written;
  if (late) {
    log += "the mesher did not finish within " + std::to_string(int(seconds)) + " s and was stopped\n";
  } else if (!whole) {
    if (waited == pid && WIFSIGNALED(status))
      log += std::string("the mesher ended its process with signal ") + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")\n";
    else if (waited == pid && WIFEXITED(status))
      log += "the mesher ended its process with exit status " + std::to_string(WEXITSTATUS(status)) + "\n";
    else
      log += "the mesher's worker gave no result\n";
  }
  if (!whole || late || !ok) {
    nodes.clear();
    tets.clear();
    return false;
  }
  return true;
}
