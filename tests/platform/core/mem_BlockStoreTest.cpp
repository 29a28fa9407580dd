// The store of large blocks given back: what it keeps within its bound,
// which block it hands out again, and the blocks of mem_AllocatePages that
// come back with their pages resident.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mem_BlockStore.h"
#include "mem_HugePages.h"

namespace {

// What the store should hold, kept by a plain list: oldest first.
struct Model {
  struct Kept {
    int id;
    std::size_t bytes;
  };
  std::size_t bound, least;
  std::vector<Kept> kept;
  bool Keep(int id, std::size_t bytes) {
    if (bytes < least || bytes > bound) return false;
    auto total = [&] {
      std::size_t t = 0;
      for (Kept const& k : kept) t += k.bytes;
      return t;
    };
    while (total() + bytes > bound) kept.erase(kept.begin());
    kept.push_back({id, bytes});
    return true;
  }
  int Take(std::size_t bytes, std::size_t slack) {
    int best = -1;
    for (int i = 0; i < int(kept.size()); ++i) {
      std::size_t const b = kept[std::size_t(i)].bytes;
      if (b < bytes || b > bytes + bytes / 4 + slack) continue;
      if (best < 0 || b < kept[std::size_t(best)].bytes) best = i;
    }
    if (best < 0) return -1;
    int const id = kept[std::size_t(best)].id;
    kept.erase(kept.begin() + best);
    return id;
  }
};

long Faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

}  // namespace

// Every bound from 1 to 12 units of 64 bytes: a run of gifts and takes of
// blocks of 0 to 7 units (each block marked with its own bytes) keeps,
// drops and hands out as the plain list does, never holds more than the
// bound, and each block handed out is one given, its marks intact.
TEST(mem_BlockStore, KeepsWithinTheBoundAndHandsOutTheClosestFit) {
  constexpr std::size_t kUnit = 64;
  for (std::size_t units = 1; units <= 12; ++units) {
    SCOPED_TRACE(units);
    mem_BlockStore store(units * kUnit, 2 * kUnit);
    Model model{units * kUnit, 2 * kUnit, {}};
    std::vector<void*> blocks;
    std::vector<std::size_t> sizes;
    for (int step = 0; step < 200; ++step) {
      std::size_t const size = std::size_t((step * 7 + step / 5) % 8) * kUnit;
      if (step % 3 != 2) {
        int const id = int(blocks.size());
        void* block = std::aligned_alloc(kUnit, std::max(size, kUnit));
        ASSERT_NE(block, nullptr);
        std::memset(block, id & 0xff, std::max(size, kUnit));
        blocks.push_back(block);
        sizes.push_back(size);
        bool const kept = store.Keep(block, size);
        ASSERT_EQ(kept, model.Keep(id, size)) << step;
        if (!kept) std::free(block);
      } else {
        std::size_t const slack = std::size_t(step % 2) * kUnit;
        void* got = store.Take(size, slack);
        int const id = model.Take(size, slack);
        if (id < 0) {
          ASSERT_EQ(got, nullptr) << step;
          continue;
        }
        ASSERT_EQ(got, blocks[std::size_t(id)]) << step;
        unsigned char const* p = static_cast<unsigned char const*>(got);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < sizes[std::size_t(id)]; ++i) wrong += p[i] != (id & 0xff);
        EXPECT_EQ(wrong, 0u) << step;
        std::free(got);
      }
      std::size_t total = 0;
      for (Model::Kept const& k : model.kept) total += k.bytes;
      ASSERT_EQ(store.KeptBytes(), total) << step;
      ASSERT_EQ(store.KeptBlocks(), model.kept.size()) << step;
      ASSERT_LE(total, units * kUnit);
    }
    store.Release();
    EXPECT_EQ(store.KeptBytes(), 0u);
    EXPECT_EQ(store.KeptBlocks(), 0u);
    EXPECT_EQ(store.Take(2 * kUnit, 100 * kUnit), nullptr);
  }
}

// A large array given back is handed out again for one of its size or a
// little smaller, its pages still resident (writing it all faults next to
// nothing, where fresh 64 MB fault once per 2 MB at least); one of twice
// the size gets a block of its own. Released, the kept blocks go back.
TEST(mem_BlockStore, LargePagesComeBackResident) {
  constexpr std::size_t kBytes = std::size_t(64) << 20;
  constexpr long kFreshAtLeast = long(kBytes >> 21);
  mem_ReleaseKeptPages();
  ASSERT_EQ(mem_KeptPageBytes(), 0u);
  auto writeAll = [](void* block, std::size_t bytes, unsigned char value) {
    long const before = Faults();
    std::memset(block, value, bytes);
    return Faults() - before;
  };
  void* first = mem_AllocatePages(kBytes);
  EXPECT_GE(writeAll(first, kBytes, 1), kFreshAtLeast);
  mem_FreePages(first);
  EXPECT_GE(mem_KeptPageBytes(), kBytes);
  for (std::size_t bytes : {kBytes, kBytes - (std::size_t(3) << 20)}) {
    SCOPED_TRACE(bytes);
    void* again = mem_AllocatePages(bytes);
    EXPECT_EQ(again, first);
    EXPECT_EQ(mem_KeptPageBytes(), 0u);
    EXPECT_LT(writeAll(again, bytes, 2), 8);
    mem_FreePages(again);
  }
  void* larger = mem_AllocatePages(2 * kBytes);
  EXPECT_NE(larger, first);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(larger) % (std::size_t(2) << 20), 0u);
  EXPECT_GE(mem_KeptPageBytes(), kBytes);
  EXPECT_GE(writeAll(larger, 2 * kBytes, 3), 2 * kFreshAtLeast);
  mem_FreePages(larger);
  EXPECT_GE(mem_KeptPageBytes(), 3 * kBytes);
  mem_ReleaseKeptPages();
  EXPECT_EQ(mem_KeptPageBytes(), 0u);
  void* fresh = mem_AllocatePages(kBytes);
  EXPECT_GE(writeAll(fresh, kBytes, 4), kFreshAtLeast);
  mem_FreePages(fresh);
  mem_ReleaseKeptPages();
  // Blocks from 64 kB are kept too and handed out again, smaller ones never.
  for (std::size_t bytes : {std::size_t(64) << 10, std::size_t(1) << 20, std::size_t(3) << 20}) {
    SCOPED_TRACE(bytes);
    void* mid = mem_AllocatePages(bytes);
    std::memset(mid, 5, bytes);
    mem_FreePages(mid);
    EXPECT_GE(mem_KeptPageBytes(), bytes);
    void* again = mem_AllocatePages(bytes);
    EXPECT_EQ(again, mid);
    EXPECT_EQ(mem_KeptPageBytes(), 0u);
    mem_FreePages(again);
    mem_ReleaseKeptPages();
  }
  for (std::size_t bytes : {std::size_t(64), std::size_t(4096), (std::size_t(64) << 10) - 64}) {
    void* small = mem_AllocatePages(bytes);
    mem_FreePages(small);
    EXPECT_EQ(mem_KeptPageBytes(), 0u) << bytes;
  }
}

// Children forked while other threads keep and take blocks all the time
// allocate and give back blocks of their own and end: none starts with a
// store's lock held by a thread it lacks.
TEST(mem_BlockStore, ForkedChildrenFindTheStoresFree) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int t = 0; t < 4; ++t)
    busy.emplace_back([&, t] {
      std::size_t const bytes = (std::size_t(128) << 10) * std::size_t(t + 1);
      while (!stop.load()) {
        void* a = mem_AllocatePages(bytes);
        void* b = mem_AllocatePages(std::size_t(5) << 20);
        mem_FreePages(a);
        mem_FreePages(b);
      }
    });
  int hung = 0, failed = 0;
  for (int child = 0; child < 40; ++child) {
    pid_t const pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      void* a = mem_AllocatePages(std::size_t(256) << 10);
      void* b = mem_AllocatePages(std::size_t(6) << 20);
      mem_FreePages(a);
      mem_FreePages(b);
      _exit(0);
    }
    int status = 0;
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ++hung;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    if (hung > 0) break;
  }
  stop = true;
  for (std::thread& t : busy) t.join();
  EXPECT_EQ(hung, 0);
  EXPECT_EQ(failed, 0);
  mem_ReleaseKeptPages();
}
