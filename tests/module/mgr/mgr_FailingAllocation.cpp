#include "mgr_FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {
std::atomic<long> countdown{0};
std::atomic<bool> failed{false};
std::atomic<long> counted{0};
std::atomic<bool> foreign{false};

void* Allocate(std::size_t size) {
  counted.fetch_add(1, std::memory_order_relaxed);
  if (countdown.load(std::memory_order_relaxed) > 0 && countdown.fetch_sub(1) == 1) {
    failed = true;
    if (foreign) throw std::runtime_error("not an allocation failure");
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void mgr_FailAllocation(long n) {
  failed = false;
  foreign = false;
  countdown = n > 0 ? n : 0;
}
void mgr_FailAllocationWithForeignException(long n) {
  mgr_FailAllocation(n);
  foreign = true;
}
bool mgr_AllocationFailed() { return failed; }
void mgr_StartCountingAllocations() { counted = 0; }
long mgr_CountedAllocations() { return counted; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }
