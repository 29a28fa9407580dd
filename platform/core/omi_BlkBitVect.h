#pragma once
// Blocked bit vector over entity identifiers. Blocks of 2^s 32-bit words are
// allocated on first use; a missing block reads as zeros. Clearing frees only
// the blocks that were touched.
#include <cstdint>
#include <memory>
#include <vector>

#include "mem_AllocationOperators.h"

class omi_BlkBitVect : public mem_AllocationOperators {
public:
  explicit omi_BlkBitVect(unsigned blockShift = 5);
  omi_BlkBitVect(omi_BlkBitVect const& o);
  omi_BlkBitVect(omi_BlkBitVect&&) noexcept = default;
  omi_BlkBitVect& operator=(omi_BlkBitVect const& o);
  omi_BlkBitVect& operator=(omi_BlkBitVect&&) noexcept = default;

  bool Test(uint32_t bit) const {
    uint32_t w = bit >> 5;
    uint32_t block = w >> shift_;
    if (block >= blocks_.size() || !blocks_[block]) return false;
    return (blocks_[block][w & mask_] >> (bit & 31)) & 1u;
  }
  bool operator[](uint32_t bit) const { return Test(bit); }
  // The word holding word index w, or null when its block is absent.
  uint32_t const* Word(uint32_t w) const {
    uint32_t block = w >> shift_;
    if (block >= blocks_.size() || !blocks_[block]) return nullptr;
    return &blocks_[block][w & mask_];
  }

  omi_BlkBitVect& SetBit(uint32_t bit);
  // Sets the bits of `bits` in word w (bits 32 w to 32 w + 31).
  omi_BlkBitVect& OrWord(uint32_t w, uint32_t bits);
  omi_BlkBitVect& ClearBit(uint32_t bit);
  omi_BlkBitVect& Set(uint32_t bit, bool on) { return on ? SetBit(bit) : ClearBit(bit); }
  omi_BlkBitVect& operator|=(omi_BlkBitVect const& o);
  omi_BlkBitVect& operator&=(omi_BlkBitVect const& o);
  // Clears the bits set in o.
  omi_BlkBitVect& Subtract(omi_BlkBitVect const& o);
  void Clear();

  bool IsEmpty() const;
  std::size_t Count() const;
  bool operator==(omi_BlkBitVect const& o) const;
  bool operator!=(omi_BlkBitVect const& o) const { return !(*this == o); }
  // One past the highest bit that could be set (blocks allocated).
  uint64_t Capacity() const { return uint64_t(blocks_.size()) << (shift_ + 5); }
  unsigned BlockShift() const { return shift_; }
  std::size_t BlockCount() const { return blocks_.size(); }
  // First set bit at or after `from`, or -1.
  int64_t NextSet(uint64_t from) const;
  // Calls visit(bit) for every set bit in increasing order (a word at a
  // time); visit must not change this vector.
  template <class Visit>
  void ForEachSet(Visit&& visit) const {
    std::size_t const words = std::size_t(1) << shift_;
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
      uint32_t const* data = blocks_[block].get();
      if (!data) continue;
      for (std::size_t i = 0; i < words; ++i)
        for (uint32_t word = data[i]; word; word &= word - 1)
          visit(uint32_t((((block << shift_) + i) << 5) + unsigned(__builtin_ctz(word))));
    }
  }

  // Visits set bits in increasing order.
  class Trav {
  public:
    explicit Trav(omi_BlkBitVect const& v) : v_(&v), cur_(v.NextSet(0)) {}
    bool More() const { return cur_ >= 0; }
    uint32_t Current() const { return uint32_t(cur_); }
    void Next() { cur_ = v_->NextSet(uint64_t(cur_) + 1); }
  private:
    omi_BlkBitVect const* v_;
    int64_t cur_;
  };

private:
  uint32_t* Block(uint32_t block);
  unsigned shift_;
  uint32_t mask_;
  std::vector<std::unique_ptr<uint32_t[]>> blocks_;
  std::vector<uint32_t> touched_;
};

using omi_BlkBitVectTrav = omi_BlkBitVect::Trav;
