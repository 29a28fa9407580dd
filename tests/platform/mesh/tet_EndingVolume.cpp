// A mesher module that does to its process what libraries beneath may do:
// by the setting, 1 calls exit(1), 2 aborts, 3 dereferences null, 4 never
// returns, 5 writes on the standard streams and fails, 6 writes on them
// and returns a fill of one tetrahedron over the first four nodes, 7
// returns that fill at once with the worker's process id in the log.
// Built with TET_SLOW_START, its worker takes kStartSeconds to start.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#ifdef TET_SLOW_START
double const kStartSeconds = 4.0;
extern "C" void trevlin_tet_start() { std::this_thread::sleep_for(std::chrono::duration<double>(kStartSeconds)); }
#endif

extern "C" bool trevlin_tet_volume(std::vector<double> const& xyz, std::vector<std::array<int, 3>> const&,
                                   std::vector<std::array<int, 3>> const&, bool,
                                   double setting, std::vector<double>& nodes, std::vector<std::array<int, 4>>& tets,
                                   std::string& log) {
  int const what = int(setting);
  if (what == 1) std::exit(1);
  if (what == 2) std::abort();
  if (what == 3) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  }
  if (what == 4)
    for (;;) pause();
  if (what == 7) {
    nodes = xyz;
    tets = {{0, 1, 2, 3}};
    // Each fill runs in a child of its worker.
    log += "worker " + std::to_string(getppid()) + "\n";
    return true;
  }
  std::printf("said on standard output\n");
  std::fflush(stdout);
  std::cerr << "said on standard error" << std::endl;
  if (what == 5) return false;
  nodes = xyz;
  tets = {{0, 1, 2, 3}};
  log += "filled\n";
  return true;
}
