#include "mem_AllocationOperators.h"

#include <cstdlib>

#include "nex_Exception.h"

namespace {
long failAfter = -1;

void* Allocate(std::size_t size) {
  if (failAfter == 0) {
    failAfter = -1;
    NEX_THROW(nex_OutOfMemoryException(0));
  }
  if (failAfter > 0) --failAfter;
  void* p = std::malloc(size ? size : 1);
  if (!p) NEX_THROW(nex_OutOfMemoryException(0));
  return p;
}
}  // namespace

void* mem_OperatorNewThrow(std::size_t size) { return Allocate(size); }
void* mem_OperatorNewTinyThrow(std::size_t size) { return Allocate(size); }
void* mem_OperatorNewThrowBuiltin(std::size_t size) { return Allocate(size); }
void mem_Free(void* p) noexcept { std::free(p); }
void mem_SetFailAfter(long allocations) { failAfter = allocations; }
bool mem_FailAfterArmed() { return failAfter >= 0; }
