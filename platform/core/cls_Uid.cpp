#include "cls_Uid.h"

#include <atomic>

namespace {
// Identifiers are handed to threads in blocks, so that drawing one costs no
// shared write; a reservation starts a new era, which makes every thread
// take a fresh block above the reserved value before its next draw.
constexpr uint64_t kBlock = 4096;
std::atomic<uint64_t> counter{0};
std::atomic<uint64_t> era{0};

struct Block {
  uint64_t next = 0, end = 0, era = ~uint64_t(0);
};
// Initial-exec: a draw reads the block without a call into the loader; the
// block is small enough for the static room kept for late-loaded libraries.
thread_local Block block __attribute__((tls_model("initial-exec")));
}  // namespace

uint64_t cls_Uid::Next() {
  uint64_t const now = era.load(std::memory_order_acquire);
  if (block.next == block.end || block.era != now) {
    block.next = counter.fetch_add(kBlock, std::memory_order_relaxed) + 1;
    block.end = block.next + kBlock;
    block.era = now;
  }
  return block.next++;
}

void cls_Uid::Reserve(uint64_t value) {
  uint64_t now = counter.load(std::memory_order_relaxed);
  while (now < value && !counter.compare_exchange_weak(now, value, std::memory_order_relaxed)) {
  }
  era.fetch_add(1, std::memory_order_release);
}
