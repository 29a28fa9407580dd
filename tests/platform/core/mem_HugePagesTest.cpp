// Blocks of huge pages, and their pages made resident ahead of a fill.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mem_HugePages.h"

namespace {
struct FreeBlock {
  void operator()(void* p) const noexcept { mem_FreePages(p); }
};
}  // namespace

// Making pages resident changes no byte, inside the range or beside it:
// ranges from a few bytes to several huge pages, starting on a page, inside
// one and just before a huge-page wall, on 1 to 8 threads; the entries
// written later land as written.
TEST(mem_HugePages, TouchingPagesKeepsWhatTheyHold) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  constexpr std::size_t kBytes = 5 * kHuge + 12345;
  std::unique_ptr<unsigned char, FreeBlock> block(static_cast<unsigned char*>(mem_AllocatePages(kBytes)));
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % kHuge, 0u);
  auto value = [](std::size_t i) { return static_cast<unsigned char>((i * 2654435761u) >> 13); };
  for (std::size_t i = 0; i < kBytes; i += 1) block.get()[i] = value(i);
  struct Range {
    std::size_t from, bytes;
  } const ranges[] = {{0, 0}, {0, 1}, {17, 4096}, {4095, 8193}, {kHuge - 5, 10}, {100, 3 * kHuge + 77},
                      {0, kBytes}, {kHuge, 2 * kHuge}, {kBytes - 3, 3}};
  for (int threads = 1; threads <= 8; ++threads)
    for (Range const& r : ranges) {
      mem_TouchPages(block.get() + r.from, r.bytes, threads);
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < kBytes; ++i) wrong += block.get()[i] != value(i);
      EXPECT_EQ(wrong, 0u) << threads << " threads, " << r.bytes << " bytes from " << r.from;
    }
  // Fresh room touched first, then filled.
  std::vector<int> room;
  room.reserve(3 * kHuge / sizeof(int) + 9);
  mem_TouchPages(room.data(), room.capacity() * sizeof(int), 8);
  room.resize(room.capacity(), 7);
  std::size_t sevens = 0;
  for (int x : room) sevens += x == 7;
  EXPECT_EQ(sevens, room.size());
}
