#include "cls_Uid.h"

#include <atomic>

namespace {
// Drawn from on every thread that makes objects.
std::atomic<uint64_t> counter{0};
}  // namespace

uint64_t cls_Uid::Next() { return counter.fetch_add(1, std::memory_order_relaxed) + 1; }
void cls_Uid::Reserve(uint64_t value) {
  uint64_t now = counter.load(std::memory_order_relaxed);
  while (now < value && !counter.compare_exchange_weak(now, value, std::memory_order_relaxed)) {
  }
}
