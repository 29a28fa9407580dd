#include "mem_HugePages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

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
