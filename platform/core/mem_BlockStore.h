#pragma once
// Large blocks given back, kept with their pages resident to be handed out
// again, up to a bound of bytes: the next run's arrays of the same sizes
// then find their pages in place instead of faulting fresh ones in. When a
// block would pass the bound, the blocks kept longest go back to the
// system first. Blocks come from and go back to std::aligned_alloc and
// std::free; every call may come from any thread.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

class mem_BlockStore {
public:
  // Keeps blocks of `least` bytes or more, `bound` bytes in all at most.
  mem_BlockStore(std::size_t bound, std::size_t least);
  ~mem_BlockStore();
  mem_BlockStore(mem_BlockStore const&) = delete;
  mem_BlockStore& operator=(mem_BlockStore const&) = delete;

  // The kept block closest in size of at least `bytes` and at most a
  // quarter more, plus `slack`, taken out of the store; null if none fits.
  void* Take(std::size_t bytes, std::size_t slack);
  // Keeps `block`, which holds `bytes`; false when it is not kept (too
  // small, or larger than the bound), the caller then frees it.
  bool Keep(void* block, std::size_t bytes) noexcept;
  // Hands every kept block back to the system.
  void Release() noexcept;
  std::size_t KeptBytes() const;
  std::size_t KeptBlocks() const;
  // Holds the store's lock across a fork and lets it go after, in the
  // parent and in the child, so that no child starts with it held by a
  // thread it lacks.
  void HoldForFork() { lock_.lock(); }
  void LetGoAfterFork() { lock_.unlock(); }

private:
  struct Block {
    void* at;
    uint64_t age;  // the order kept
  };
  using BySize = std::multimap<std::size_t, Block>;  // equal sizes oldest first
  void Drop(BySize::iterator block);
  mutable std::mutex lock_;
  BySize bySize_;
  std::map<uint64_t, BySize::iterator> byAge_;
  std::size_t const bound_, least_;
  std::size_t kept_ = 0;
  uint64_t ages_ = 0;
};
