#pragma once
// Blocks for large tables and mesh arrays. A block of 4 MB or more is
// aligned to a huge page and asks the system for huge pages, so that a fresh
// array of millions of entries costs a fault per 2 MB rather than per 4 kB
// and a probe that misses the caches does not also miss the address
// translation. Smaller blocks come from the ordinary heap, aligned to a
// cache line. Either kind is
// given back with mem_FreePages; a failed allocation throws std::bad_alloc.
// Blocks of 64 kB or more given back are kept, their pages resident, within
// a bound (mem_BlockStore), and handed out again for blocks of about their
// size, so that a run after a run meets its arrays' pages in place. The
// contents of a block handed out are unset either way.
#include <cstddef>

void* mem_AllocatePages(std::size_t bytes);
void mem_FreePages(void* block) noexcept;
// Hands the kept blocks back to the system.
void mem_ReleaseKeptPages() noexcept;
// The bytes of the blocks kept.
std::size_t mem_KeptPageBytes();

// Makes the pages of a fresh range resident before a serial fill, in
// blocks on up to `threads` threads, so that the system's setup of each new
// page (the larger part of filling fresh memory) is shared out instead of
// falling to the filling thread. Only a hint: the contents do not change,
// and where the system cannot do it nothing happens.
void mem_TouchPages(void* begin, std::size_t bytes, int threads);
