#pragma once
// Allocation entry points and the class allocation operators that most
// classes inherit. Allocation never returns null: exhausted memory throws.
#include <cstddef>
#include <new>

void* mem_OperatorNewThrow(std::size_t size);
void* mem_OperatorNewTinyThrow(std::size_t size);
void* mem_OperatorNewThrowBuiltin(std::size_t size);
void mem_Free(void* p) noexcept;

enum mem_BuiltInAlloc { mem_BuiltIn };

class mem_AllocationOperators {
public:
  static void* operator new(std::size_t size) { return mem_OperatorNewThrow(size); }
  static void* operator new[](std::size_t size) { return mem_OperatorNewThrow(size); }
  static void* operator new[](std::size_t size, mem_BuiltInAlloc) { return mem_OperatorNewThrowBuiltin(size); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void* p) noexcept { mem_Free(p); }
  static void operator delete[](void* p) noexcept { mem_Free(p); }
  static void operator delete[](void* p, mem_BuiltInAlloc) noexcept { mem_Free(p); }
  static void operator delete(void*, void*) noexcept {}
};

class mem_AllocationOperatorsTiny {
public:
  static void* operator new(std::size_t size) { return mem_OperatorNewTinyThrow(size); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void* p) noexcept { mem_Free(p); }
  static void operator delete(void*, void*) noexcept {}
};

// Sets how many further allocations succeed before one fails (negative: no
// limit). Used by tests of out-of-memory handling.
void mem_SetFailAfter(long allocations);
// True while a limit set by mem_SetFailAfter waits for its allocation: work
// that allocates must then run on one thread, so the same allocation fails.
bool mem_FailAfterArmed();
