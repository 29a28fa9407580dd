#include "tet_FillHeap.h"

#include <errno.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* block);
}

namespace {

// What precedes every block of the fill heap.
struct Head {
  void* start;           // where the block's memory begins (aligned blocks lie inside it)
  std::size_t kind;      // its size class, or kBig for a mapping of its own
  std::size_t size;      // bytes the caller may use
  std::uint64_t tag;     // kTag mixed with the block's address
};
std::size_t const kHead = sizeof(Head);
std::uint64_t const kTag = 0x54726576466c6c48ull;
std::size_t const kBig = ~std::size_t(0);

// Size classes: 16-byte steps to 1 KB, then 8 steps a doubling to 1 MB;
// larger blocks are mappings of their own.
std::size_t const kSmall = 1024, kLargest = std::size_t(1) << 20;
int const kClasses = 64 + 10 * 8;

std::size_t ClassSize(int kind) {
  if (kind < 64) return std::size_t(kind + 1) * 16;
  int const doubling = (kind - 64) / 8, step = (kind - 64) % 8;
  std::size_t const base = kSmall << doubling;
  return base + (base / 8) * std::size_t(step + 1);
}

int ClassOf(std::size_t size) {
  if (size <= kSmall) return int((size + 15) / 16) - (size ? 1 : 0);
  int kind = 64;
  while (ClassSize(kind) < size) ++kind;
  return kind;
}

std::atomic<bool> started{false};
std::atomic_flag busy = ATOMIC_FLAG_INIT;
void* freeList[kClasses];
char* next = nullptr;
char* end = nullptr;
std::size_t const kChunk = std::size_t(64) << 20;

// The lock of the free lists, taken only while the process has more than
// one thread: the fills run on one, and the lock's atomic exchange on
// every block taken and given back held about a millisecond of a Delaunay
// fill of 6,000 tetrahedra (mal_tige at a 40th of its diagonal: blocks
// taken and given back 4 ms of its 67, half of it on the exchange).
struct Hold {
  bool const locked = !__libc_single_threaded;
  Hold() {
    if (locked)
      while (busy.test_and_set(std::memory_order_acquire)) {
      }
  }
  ~Hold() {
    if (locked) busy.clear(std::memory_order_release);
  }
};

Head* HeadOf(void* block) { return reinterpret_cast<Head*>(static_cast<char*>(block) - kHead); }

bool Ours(void* block) {
  return block && HeadOf(block)->tag == (kTag ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(block)));
}

void* Map(std::size_t bytes) {
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
}

// From this size a block's memory is asked for in huge pages: a mesher
// that writes all of a large block it just took (Gmsh's Delaunay takes 24
// MB on every fill, however small the boundary) then takes a few faults
// instead of one a page. Its pages come zeroed either way.
std::size_t const kHugeFrom = std::size_t(4) << 20, kHugePage = std::size_t(2) << 20;

// A block of at least `size` bytes aligned to `align` (a power of two).
void* Take(std::size_t size, std::size_t align) {
  if (size > (std::size_t(1) << 46) || align > 4096) {
    errno = ENOMEM;
    return nullptr;
  }
  std::size_t const need = size + (align > 16 ? align + kHead : 0);
  char* start = nullptr;
  std::size_t kind = kBig, room = 0;
  if (need <= kLargest) {
    int const k = ClassOf(need);
    kind = std::size_t(k);
    room = ClassSize(k);
    Hold hold;
    if (void* f = freeList[k]) {
      std::memcpy(&freeList[k], f, sizeof(void*));
      start = static_cast<char*>(f);
      std::memset(start, 0, room);
    } else {
      std::size_t const whole = kHead + room;
      if (!next || std::size_t(end - next) < whole) {
        // A fresh chunk, its first bytes left unused: a read just before
        // the first block stays inside it.
        char* chunk = static_cast<char*>(Map(kChunk));
        if (!chunk) {
          errno = ENOMEM;
          return nullptr;
        }
        // Filled from its start on: in huge pages, a fault each 2 MB where
        // 4 KB pages took one a page (a fill of 300 k tetrahedra took 52,000
        // faults, 20,000 so).
        madvise(chunk, kChunk, MADV_HUGEPAGE);
        next = chunk + 64;
        end = chunk + kChunk;
      }
      start = next + kHead;
      next += whole;
    }
  } else if (std::size_t const bytes = (kHead + need + 4095) & ~std::size_t(4095); bytes < kHugeFrom) {
    char* mapped = static_cast<char*>(Map(bytes + 4096));
    if (!mapped) {
      errno = ENOMEM;
      return nullptr;
    }
    start = mapped + 4096;
    room = bytes + 4096 - 4096 - kHead;
  } else {
    // The block starts on a huge page, its head on the page before; the
    // whole mapping stays, so no hole of its own varying size opens for
    // later blocks, and goes back as one of the others.
    std::size_t const whole = bytes + 4096 + kHugePage;
    char* mapped = static_cast<char*>(Map(whole));
    if (!mapped) {
      errno = ENOMEM;
      return nullptr;
    }
    char* const huge =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(mapped) + 4096 + kHugePage - 1) & ~(kHugePage - 1));
    madvise(huge, std::size_t(mapped + whole - huge), MADV_HUGEPAGE);
    Head* h = HeadOf(huge);
    h->start = mapped + 4096;
    h->kind = kBig;
    // Give unmaps from the page before start through the page after the
    // block's last, the whole mapping.
    h->size = std::size_t(mapped + whole - 4096 - huge);
    h->tag = kTag ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(huge));
    return huge;
  }
  char* user = start;
  if (align > 16) user = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHead + align - 1) & ~(align - 1));
  Head* h = HeadOf(user);
  h->start = start;
  h->kind = kind;
  h->size = room - std::size_t(user - start);
  h->tag = kTag ^ std::uint64_t(reinterpret_cast<std::uintptr_t>(user));
  return user;
}

void Give(void* block) {
  Head* h = HeadOf(block);
  char* start = static_cast<char*>(h->start);
  std::size_t const kind = h->kind;
  h->tag = 0;
  if (kind == kBig) {
    std::size_t const bytes = (kHead + h->size + std::size_t(static_cast<char*>(block) - start) + 4095) & ~std::size_t(4095);
    munmap(start - 4096, bytes + 4096);
    return;
  }
  // The head of a block returned to its class's list is that of its start.
  Head* own = HeadOf(start);
  own->tag = 0;
  Hold hold;
  std::memcpy(start, &freeList[kind], sizeof(void*));
  freeList[kind] = start;
}

// Moves the pages of a mapping of its own that grows (`had` bytes from
// `block`) to the start of the larger one taken for it, `grown`, in place
// of copying them: a fill's growing arrays then take no fresh pages for
// what they held, nor a copy of it. The blocks of both lie on page starts,
// and what the move takes, `had` rounded up to whole pages, lies inside
// both mappings. False where nothing moved (the caller copies).
bool MovePages(void* block, void* grown, std::size_t had) {
  if (HeadOf(block)->kind != kBig || HeadOf(grown)->kind != kBig) return false;
  std::size_t const bytes = (had + 4095) & ~std::size_t(4095);
  if (HeadOf(grown)->size < bytes) return false;
  return mremap(block, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, grown) != MAP_FAILED;
}

}  // namespace

void tet_StartFillHeap() { started.store(true); }

extern "C" {

void* malloc(std::size_t size) noexcept {
  if (!started.load(std::memory_order_relaxed)) return __libc_malloc(size);
  return Take(size, 16);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  if (!started.load(std::memory_order_relaxed)) return __libc_calloc(count, size);
  std::size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return Take(bytes, 16);
}

void free(void* block) noexcept {
  if (!block) return;
  if (Ours(block)) Give(block);
  else __libc_free(block);
}

void* realloc(void* block, std::size_t size) noexcept {
  if (!started.load(std::memory_order_relaxed) && !Ours(block)) return __libc_realloc(block, size);
  if (!block) return malloc(size);
  bool const ours = Ours(block);
  std::size_t const had = ours ? HeadOf(block)->size : malloc_usable_size(block);
  if (ours && size <= had && size) return block;
  void* grown = Take(size, 16);
  if (!grown) return nullptr;
  if (!ours || !MovePages(block, grown, had)) std::memcpy(grown, block, had < size ? had : size);
  free(block);
  return grown;
}

void* memalign(std::size_t align, std::size_t size) noexcept {
  if (!started.load(std::memory_order_relaxed)) return __libc_memalign(align, size);
  if (align & (align - 1)) {
    errno = EINVAL;
    return nullptr;
  }
  return Take(size, align < 16 ? 16 : align);
}

void* aligned_alloc(std::size_t align, std::size_t size) noexcept { return memalign(align, size); }

int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
  if (align < sizeof(void*) || (align & (align - 1))) return EINVAL;
  void* block = memalign(align, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}

void* valloc(std::size_t size) noexcept { return memalign(4096, size); }

void* pvalloc(std::size_t size) noexcept { return memalign(4096, (size + 4095) & ~std::size_t(4095)); }

}  // extern "C"
