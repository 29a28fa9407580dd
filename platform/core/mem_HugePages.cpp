#include "mem_HugePages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "utl_Threads.h"

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kLargeBlock = 2 * kHugePage;
constexpr std::size_t kCacheLine = 64;
}  // namespace

void* mem_AllocatePages(std::size_t bytes) {
  std::size_t const align = bytes >= kLargeBlock ? kHugePage : kCacheLine;
  std::size_t const rounded = bytes ? (bytes + align - 1) / align * align : align;
  void* p = std::aligned_alloc(align, rounded);
  if (!p) throw std::bad_alloc();
  if (align == kHugePage) madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void mem_FreePages(void* block) noexcept { std::free(block); }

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
