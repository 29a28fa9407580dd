// A mesher module that does to its process what libraries beneath may do:
// by the setting, 1 calls exit(1), 2 aborts, 3 dereferences null, 4 never
// returns, 5 writes on the standard streams and fails, 6 writes on them
// and returns a fill of one tetrahedron over the first four nodes, 7
// returns that fill at once with the worker's process id in the log, 8
// grows blocks with realloc as a mesher's arrays grow and returns that fill
// where each kept what it held and came with the rest zeroed (the log
// names the first that did not).
// Built with TET_SLOW_START, its worker takes kStartSeconds to start.
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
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
  if (what == 8) {
    // A word for each offset and block; 0 never written.
    auto word = [](std::size_t at, int block) { return std::uint32_t(at * 2654435761u + std::uint32_t(block)) | 1u; };
    // By half again to 48 MB: a plain block from 64 kB, past the sizes
    // where blocks take mappings of their own and then huge pages, and one
    // aligned to 64 bytes from 2 MB, which does not start on a page.
    for (int block = 0; block < 2; ++block) {
      std::size_t had = block == 0 ? std::size_t(16) << 10 : std::size_t(512) << 10;  // words
      auto* p = static_cast<std::uint32_t*>(block == 1 ? memalign(64, had * 4) : std::malloc(had * 4));
      for (std::size_t i = 0; p && i < had; ++i) p[i] = word(i, block);
      while (p && had < (std::size_t(12) << 20)) {
        std::size_t const grown = had + had / 2;
        p = static_cast<std::uint32_t*>(std::realloc(p, grown * 4));
        if (!p) break;
        for (std::size_t i = 0; i < grown; ++i)
          if (p[i] != (i < had ? word(i, block) : 0u)) {
            log += "block " + std::to_string(block) + " grown from " + std::to_string(had * 4) + " bytes lost word " +
                   std::to_string(i) + "\n";
            return false;
          }
        for (std::size_t i = had; i < grown; ++i) p[i] = word(i, block);
        had = grown;
      }
      if (!p) {
        log += "block " + std::to_string(block) + " could not grow\n";
        return false;
      }
      std::free(p);
    }
    nodes = xyz;
    tets = {{0, 1, 2, 3}};
    return true;
  }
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
