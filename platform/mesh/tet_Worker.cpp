// The worker process of the tetrahedral meshers (see tet_Backend.h): runs
// one volume fill of the mesher module named by its argument on the
// request read from its standard input, and writes the reply on file
// descriptor 3. Whatever the mesher does to its process (exit, abort, a
// crash) ends this process only.
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "tet_Backend.h"
#include "tet_Wire.h"

namespace {

bool ReadAll(int fd, std::string& data) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) data.append(buffer, std::size_t(n));
    else if (n == 0) return true;
    else if (errno != EINTR) return false;
  }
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

}  // namespace

int main(int argc, char** argv) {
  // A mesher that aborts leaves no core file behind.
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  if (argc != 2) return 2;
  std::string request;
  if (!ReadAll(0, request)) return 3;
  tet_Wire::Reader in(request);
  std::vector<double> xyz;
  std::vector<std::array<int, 3>> triangles;
  std::uint8_t optimize = 0;
  double setting = 0.0;
  if (!in.GetVector(xyz) || !in.GetVector(triangles) || !in.Get(optimize) || !in.Get(setting) || !in.Ended())
    return 4;
  std::string log;
  std::vector<double> nodes;
  std::vector<std::array<int, 4>> tets;
  bool ok = false;
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    char const* why = dlerror();
    log = std::string("cannot load ") + argv[1] + ": " + (why ? why : "unknown") + "\n";
  } else if (auto fill = reinterpret_cast<tet_VolumeFill>(dlsym(module, "trevlin_tet_volume"))) {
    ok = fill(xyz, triangles, optimize != 0, setting, nodes, tets, log);
  } else {
    log = std::string(argv[1]) + " has no volume entry\n";
  }
  tet_Wire::Writer out;
  out.Put(std::uint8_t(ok ? 1 : 0));
  out.PutString(log);
  out.PutVector(nodes);
  out.PutVector(tets);
  out.Put(tet_Wire::kEnd);
  bool sent = WriteAll(3, out.Data());
  // The meshers' own clean-up at the end of a process is not needed.
  _exit(sent ? 0 : 5);
}
