#include "mem_HugePages.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "mem_BlockStore.h"
#include "mem_Capacity.h"
#include "mem_ForkGate.h"
#include "utl_Threads.h"

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLargeBlock = 2 * kHugePage;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kMidBlock = std::size_t(64) << 10;
constexpr std::size_t kKeptAtMost = std::size_t(1) << 30;
constexpr std::size_t kMidKeptAtMost = std::size_t(256) << 20;

// The blocks given back, kept for the arrays that follow: large ones
// (aligned to a huge page) up to an eighth of the memory the process can
// use, 1 GB at most, and those from 64 kB up to a quarter of that. Never
// destroyed, so that blocks freed while the process ends still find them.
struct Stores {
  mem_BlockStore large, mid;
  Stores()
      : large(std::size_t(std::min<uint64_t>(mem_UsableBytes() / 8, kKeptAtMost)), kLargeBlock),
        mid(std::size_t(std::min<uint64_t>(mem_UsableBytes() / 32, kMidKeptAtMost)), kMidBlock) {}
};

void HoldForFork();
void LetGoAfterFork();

Stores& TheStores() {
  static typename std::aligned_storage<sizeof(Stores), alignof(Stores)>::type room;
  static Stores* const stores = [] {
    Stores* made = ::new (&room) Stores;
    pthread_atfork(HoldForFork, LetGoAfterFork, LetGoAfterFork);
    return made;
  }();
  return *stores;
}

void HoldForFork() {
  TheStores().large.HoldForFork();
  TheStores().mid.HoldForFork();
  mem_SystemCall::HoldForFork();
}

void LetGoAfterFork() {
  mem_SystemCall::LetGoAfterFork();
  TheStores().mid.LetGoAfterFork();
  TheStores().large.LetGoAfterFork();
}

void* SystemBlock(std::size_t align, std::size_t bytes) {
  mem_SystemCall const call;
  return std::aligned_alloc(align, bytes);
}

// Made while the library loads, before any of its threads runs: a child
// forked while another thread was making them would wait for ever on a
// making that never ends in it.
[[maybe_unused]] Stores& storesAtLoad = TheStores();

mem_BlockStore& LargeStore() { return TheStores().large; }
mem_BlockStore& MidStore() { return TheStores().mid; }
}  // namespace

void* mem_AllocatePages(std::size_t bytes) {
  bool const large = bytes >= kLargeBlock;
  std::size_t const align = large ? kHugePage : kCacheLine;
  std::size_t const rounded = bytes ? (bytes + align - 1) / align * align : align;
  mem_BlockStore* const store = large ? &LargeStore() : rounded >= kMidBlock ? &MidStore() : nullptr;
  if (store)
    if (void* kept = store->Take(rounded, large ? kHugePage : 0)) return kept;
  void* p = SystemBlock(align, rounded);
  if (!p && store) {
    // What the stores keep may be what is missing.
    mem_ReleaseKeptPages();
    p = SystemBlock(align, rounded);
  }
  if (!p) throw std::bad_alloc();
  if (large) madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void mem_FreePages(void* block) noexcept {
  if (!block) return;
  // A block of 64 kB or more is kept for the next array: a large one only
  // where it is aligned to a huge page, as the large ones handed out are.
  std::size_t const bytes = [block] {
    mem_SystemCall const call;
    return malloc_usable_size(block);
  }();
  if (bytes >= kLargeBlock && reinterpret_cast<std::uintptr_t>(block) % kHugePage == 0) {
    if (LargeStore().Keep(block, bytes)) return;
  } else if (bytes >= kMidBlock && bytes < kLargeBlock) {
    if (MidStore().Keep(block, bytes)) return;
  }
  mem_SystemCall const call;
  std::free(block);
}

void mem_ReleaseKeptPages() noexcept {
  LargeStore().Release();
  MidStore().Release();
}

std::size_t mem_KeptPageBytes() { return LargeStore().KeptBytes() + MidStore().KeptBytes(); }

void mem_TouchPages(void* begin, std::size_t bytes, int threads) {
#ifdef MADV_POPULATE_WRITE
  constexpr std::uintptr_t kPage = 4096;
  std::uintptr_t const from = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) / kPage * kPage;
  std::uintptr_t const to = (reinterpret_cast<std::uintptr_t>(begin) + bytes) / kPage * kPage;
  if (to <= from || threads < 2) return;
  // Blocks of whole huge pages, so that no two threads fault one of them.
  std::uintptr_t const first = (from + kHugePage - 1) / kHugePage * kHugePage;
  std::size_t const blocks = first < to ? (to - first + kHugePage - 1) / kHugePage + 1 : 1;
  utl_ParallelFor(int(blocks), threads, [&](int b) {
    std::uintptr_t const lo = b == 0 ? from : std::min(to, first + std::uintptr_t(b - 1) * kHugePage);
    std::uintptr_t const hi = b == 0 ? std::min(to, first) : std::min(to, first + std::uintptr_t(b) * kHugePage);
    if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE);
  });
#else
  (void)begin;
  (void)bytes;
  (void)threads;
#endif
}
