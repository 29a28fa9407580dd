// The worker process of the tetrahedral meshers (see tet_Backend.h): runs
// the volume fills of the mesher module named by its argument on the
// requests read from its standard input, and writes the replies on file
// descriptor 3. Whatever the mesher does to its process (exit, abort, a
// crash) ends this process only.
#include <dlfcn.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tet_Backend.h"
#include "tet_FillHeap.h"
#include "tet_Wire.h"

namespace {

// Reads n bytes; false at the end of the input or on an error.
bool ReadExactly(int fd, void* to, std::size_t n) {
  char* p = static_cast<char*>(to);
  while (n) {
    ssize_t r = read(fd, p, n);
    if (r > 0) {
      p += r;
      n -= std::size_t(r);
    } else if (r == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool WriteAll(int fd, std::string const& data) {
  std::size_t at = 0;
  while (at < data.size()) {
    ssize_t n = write(fd, data.data() + at, data.size() - at);
    if (n > 0) at += std::size_t(n);
    else if (n < 0 && errno != EINTR) return false;
  }
  return true;
}

bool WriteEmptyFrame() { return WriteAll(3, std::string(sizeof(std::uint64_t), '\0')); }

// Who goes first between a fill's child that has its reply and a cancel:
// kFilling until one of them takes the turn.
enum Turn : int { kFilling = 0, kReplying = 1, kCancelled = 2 };

// Waits for the fill's child to end while watching the request channel
// for a cancel, which kills the child unless its reply has begun. Once
// the reply is out the caller may send its next request before the child
// is reaped: only a cancel's word is taken here, anything else is left for
// the next request. False on a broken channel; `cancelled` tells whether a
// cancel was taken.
bool AwaitChild(pid_t child, std::atomic<int>* turn, int& status, bool& cancelled) {
  cancelled = false;
  long const pidfd = syscall(SYS_pidfd_open, child, 0);
  bool broken = false;
  if (pidfd >= 0) {
    bool watching = true;
    for (bool ended = false; !ended;) {
      pollfd watch[2] = {{int(pidfd), POLLIN, 0}, {0, POLLIN, 0}};
      int const ready = poll(watch, watching ? 2 : 1, -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (watch[0].revents) ended = true;
      if (!watching || !watch[1].revents) continue;
      std::uint64_t word = 0;
      ssize_t const seen = recv(0, &word, sizeof word, MSG_PEEK | MSG_DONTWAIT);
      if (seen == 0 || (seen < 0 && errno != EAGAIN && errno != EINTR)) {
        // The caller is gone, or the channel is no socket: wait as before.
        if (seen == 0) {
          broken = true;
          kill(child, SIGKILL);
        }
        watching = false;
        continue;
      }
      if (seen < ssize_t(sizeof word)) continue;
      if (word != tet_Wire::kCancel) {
        watching = false;  // the next request: the reply is out
        continue;
      }
      if (!ReadExactly(0, &word, sizeof word)) {
        broken = true;
        kill(child, SIGKILL);
        break;
      }
      cancelled = true;
      watching = false;
      int filling = kFilling;
      if (turn->compare_exchange_strong(filling, kCancelled)) kill(child, SIGKILL);
    }
    close(int(pidfd));
  }
  // Without a process descriptor a cancel is read after the fill ends.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return !broken;
}

// One fill: the reply to one request.
std::string Fill(tet_VolumeFill fill, std::string const& loadError, std::string const& request) {
  tet_Wire::Reader in(request);
  std::vector<double> xyz;
  std::vector<std::array<int, 3>> triangles, inside;
  std::uint8_t optimize = 0;
  double setting = 0.0;
  std::string log = loadError;
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  bool ok = false;
  if (!in.GetVector(xyz) || !in.GetVector(triangles) || !in.GetVector(inside) || !in.Get(optimize) || !in.Get(setting) || !in.Ended())
    log += "the mesher's worker got a broken request\n";
  else if (fill)
    ok = fill(xyz, triangles, inside, optimize != 0, setting, nodes, tets, log);
  tet_Wire::Writer out;
  // The reply in one block of its whole size: a fill of 10^6 tetrahedra
  // answers 20 MB, which grown step by step took twice that in fresh
  // pages and copies.
  out.Reserve(sizeof(std::uint8_t) + 3 * sizeof(std::uint64_t) + log.size() + nodes.size() * sizeof(double) +
              tets.size() * sizeof(tets[0]) + sizeof(double) + sizeof(std::uint64_t));
  out.Put(std::uint8_t(ok ? 1 : 0));
  out.PutString(log);
  out.PutVector(nodes);
  out.PutVector(tets);
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  out.Put(double(use.ru_maxrss) / 1024.0);
  out.Put(tet_Wire::kEnd);
  return out.TakeData();
}

}  // namespace

// Requests and replies are framed by their length (a 64-bit word); the
// worker serves requests until its input ends.
int main(int argc, char** argv) {
  // A mesher that aborts leaves no core file behind.
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  if (argc != 2) return 2;
  // A sanitizer's allocator preloaded into the caller (an uninstrumented
  // interpreter loading an instrumented library) is left out here: under it
  // a mesher's reads of freed memory go on where the plain allocator's
  // process crashes, and the fill kept would depend on the caller's build.
  if (char const* preload = std::getenv("LD_PRELOAD"); preload && std::strstr(preload, "libasan")) {
    unsetenv("LD_PRELOAD");
    execv("/proc/self/exe", argv);
  }
  std::string loadError;
  tet_VolumeFill fill = nullptr;
  if (void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) {
    fill = reinterpret_cast<tet_VolumeFill>(dlsym(module, "trevlin_tet_volume"));
    if (!fill) loadError = std::string(argv[1]) + " has no volume entry\n";
    // A module may bring its library up once, before the fills.
    if (void* start = dlsym(module, "trevlin_tet_start")) reinterpret_cast<void (*)()>(start)();
  } else {
    char const* why = dlerror();
    loadError = std::string("cannot load ") + argv[1] + ": " + (why ? why : "unknown") + "\n";
  }
  // Shared with each fill's child: whose turn it is at the fill's end.
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) _exit(1);
  std::atomic<int>* turn = new (shared) std::atomic<int>(kFilling);
  for (;;) {
    std::uint64_t length = 0;
    if (!ReadExactly(0, &length, sizeof length)) break;
    // A cancel that came after its fill had ended.
    if (length == tet_Wire::kCancel) {
      if (!WriteEmptyFrame()) break;
      continue;
    }
    std::string request(std::size_t(length), '\0');
    if (!ReadExactly(0, &request[0], request.size())) break;
    // Each fill runs in a child of this process, from the state it had
    // before any fill: what a mesher keeps between runs (HXT's generator
    // of random numbers) cannot change the next fill; on a heap of its own
    // (tet_FillHeap.h), what ran before the fill cannot either, and the
    // same request gives the same mesh. The child ends when this process
    // does.
    turn->store(kFilling);
    pid_t const child = fork();
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() == 1) _exit(1);
      tet_StartFillHeap();
      std::string reply = Fill(fill, loadError, request);
      int filling = kFilling;
      if (!turn->compare_exchange_strong(filling, kReplying)) _exit(0);
      std::uint64_t const size = reply.size();
      _exit(WriteAll(3, std::string(reinterpret_cast<char const*>(&size), sizeof size)) && WriteAll(3, reply) ? 0 : 1);
    }
    if (child < 0) break;
    int status = 0;
    bool cancelled = false;
    if (!AwaitChild(child, turn, status, cancelled)) _exit(1);
    // A fill stopped by its cancel leaves the worker as it was.
    if (cancelled && turn->load() == kCancelled) {
      if (!WriteEmptyFrame()) break;
      continue;
    }
    // A child that did not end cleanly ends this process the same way.
    if (WIFSIGNALED(status)) {
      std::signal(WTERMSIG(status), SIG_DFL);
      std::raise(WTERMSIG(status));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    if (cancelled && !WriteEmptyFrame()) break;
  }
  // The meshers' own clean-up at the end of a process is not needed.
  _exit(0);
}
