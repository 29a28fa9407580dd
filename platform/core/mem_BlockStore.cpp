#include "mem_BlockStore.h"

#include <cstdlib>
#include <new>

#include "mem_ForkGate.h"

#ifdef MEM_FORK_GATE
std::mutex mem_forkGate;
#endif

mem_BlockStore::mem_BlockStore(std::size_t bound, std::size_t least) : bound_(bound), least_(least ? least : 1) {}

mem_BlockStore::~mem_BlockStore() { Release(); }

void mem_BlockStore::Drop(BySize::iterator block) {
  kept_ -= block->first;
  byAge_.erase(block->second.age);
  bySize_.erase(block);
}

void* mem_BlockStore::Take(std::size_t bytes, std::size_t slack) {
  std::lock_guard<std::mutex> hold(lock_);
  auto const best = bySize_.lower_bound(bytes);
  if (best == bySize_.end() || best->first > bytes + bytes / 4 + slack) return nullptr;
  void* const at = best->second.at;
  Drop(best);
  return at;
}

bool mem_BlockStore::Keep(void* block, std::size_t bytes) noexcept {
  if (!block || bytes < least_ || bytes > bound_) return false;
  std::lock_guard<std::mutex> hold(lock_);
  while (kept_ + bytes > bound_) {
    void* const oldest = byAge_.begin()->second->second.at;
    Drop(byAge_.begin()->second);
    mem_SystemCall const call;
    std::free(oldest);
  }
  try {
    uint64_t const age = ages_++;
    auto const at = bySize_.emplace(bytes, Block{block, age});
    try {
      byAge_.emplace(age, at);
    } catch (std::bad_alloc const&) {
      bySize_.erase(at);
      return false;
    }
  } catch (std::bad_alloc const&) {
    // No room to note the block: the caller frees it.
    return false;
  }
  kept_ += bytes;
  return true;
}

void mem_BlockStore::Release() noexcept {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto const& b : bySize_) {
    mem_SystemCall const call;
    std::free(b.second.at);
  }
  bySize_.clear();
  byAge_.clear();
  kept_ = 0;
}

std::size_t mem_BlockStore::KeptBytes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return kept_;
}

std::size_t mem_BlockStore::KeptBlocks() const {
  std::lock_guard<std::mutex> hold(lock_);
  return bySize_.size();
}
