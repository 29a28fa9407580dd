#include "omi_BlkBitVect.h"

#include <algorithm>
#include <cstring>

omi_BlkBitVect::omi_BlkBitVect(unsigned blockShift) : shift_(blockShift), mask_((1u << blockShift) - 1) {}

omi_BlkBitVect::omi_BlkBitVect(omi_BlkBitVect const& o) : shift_(o.shift_), mask_(o.mask_) { *this |= o; }

omi_BlkBitVect& omi_BlkBitVect::operator=(omi_BlkBitVect const& o) {
  if (this == &o) return *this;
  Clear();
  shift_ = o.shift_;
  mask_ = o.mask_;
  blocks_.clear();
  return *this |= o;
}

uint32_t* omi_BlkBitVect::Block(uint32_t block) {
  if (block >= blocks_.size()) blocks_.resize(std::max<std::size_t>(block + 1, blocks_.size() * 2));
  if (!blocks_[block]) {
    std::size_t words = std::size_t(1) << shift_;
    blocks_[block] = std::unique_ptr<uint32_t[]>(new uint32_t[words]());
    touched_.push_back(block);
  }
  return blocks_[block].get();
}

omi_BlkBitVect& omi_BlkBitVect::SetBit(uint32_t bit) {
  uint32_t w = bit >> 5;
  Block(w >> shift_)[w & mask_] |= 1u << (bit & 31);
  return *this;
}

omi_BlkBitVect& omi_BlkBitVect::OrWord(uint32_t w, uint32_t bits) {
  if (bits) Block(w >> shift_)[w & mask_] |= bits;
  return *this;
}

omi_BlkBitVect& omi_BlkBitVect::ClearBit(uint32_t bit) {
  uint32_t w = bit >> 5;
  uint32_t block = w >> shift_;
  if (block < blocks_.size() && blocks_[block]) blocks_[block][w & mask_] &= ~(1u << (bit & 31));
  return *this;
}

omi_BlkBitVect& omi_BlkBitVect::operator|=(omi_BlkBitVect const& o) {
  std::size_t words = std::size_t(1) << o.shift_;
  for (uint32_t b : o.touched_) {
    uint32_t const* src = o.blocks_[b].get();
    if (!src) continue;
    for (std::size_t i = 0; i < words; ++i) {
      if (!src[i]) continue;
      uint64_t w = (uint64_t(b) << o.shift_) + i;
      Block(uint32_t(w >> shift_))[w & mask_] |= src[i];
    }
  }
  return *this;
}

omi_BlkBitVect& omi_BlkBitVect::operator&=(omi_BlkBitVect const& o) {
  std::size_t words = std::size_t(1) << shift_;
  for (uint32_t b : touched_) {
    uint32_t* dst = blocks_[b].get();
    if (!dst) continue;
    for (std::size_t i = 0; i < words; ++i) {
      if (!dst[i]) continue;
      uint32_t const* ow = o.Word(uint32_t((uint64_t(b) << shift_) + i));
      dst[i] &= ow ? *ow : 0u;
    }
  }
  return *this;
}

omi_BlkBitVect& omi_BlkBitVect::Subtract(omi_BlkBitVect const& o) {
  std::size_t words = std::size_t(1) << shift_;
  for (uint32_t b : touched_) {
    uint32_t* dst = blocks_[b].get();
    if (!dst) continue;
    for (std::size_t i = 0; i < words; ++i) {
      if (!dst[i]) continue;
      uint32_t const* ow = o.Word(uint32_t((uint64_t(b) << shift_) + i));
      if (ow) dst[i] &= ~*ow;
    }
  }
  return *this;
}

void omi_BlkBitVect::Clear() {
  for (uint32_t b : touched_) blocks_[b].reset();
  touched_.clear();
}

bool omi_BlkBitVect::IsEmpty() const {
  std::size_t words = std::size_t(1) << shift_;
  for (uint32_t b : touched_)
    for (std::size_t i = 0; i < words; ++i)
      if (blocks_[b][i]) return false;
  return true;
}

std::size_t omi_BlkBitVect::Count() const {
  std::size_t words = std::size_t(1) << shift_, n = 0;
  for (uint32_t b : touched_)
    for (std::size_t i = 0; i < words; ++i) n += std::size_t(__builtin_popcount(blocks_[b][i]));
  return n;
}

bool omi_BlkBitVect::operator==(omi_BlkBitVect const& o) const {
  if (Count() != o.Count()) return false;
  for (Trav t(*this); t.More(); t.Next())
    if (!o.Test(t.Current())) return false;
  return true;
}

int64_t omi_BlkBitVect::NextSet(uint64_t from) const {
  std::size_t words = std::size_t(1) << shift_;
  uint64_t w = from >> 5;
  uint64_t block = w >> shift_;
  while (block < blocks_.size()) {
    uint32_t const* data = blocks_[block].get();
    if (data) {
      for (std::size_t i = std::size_t(w & mask_); i < words; ++i) {
        uint32_t word = data[i];
        uint64_t base = ((block << shift_) + i) << 5;
        if (base < from) word &= ~0u << (from - base);  // from lies in this word
        if (word) return int64_t(base + uint64_t(__builtin_ctz(word)));
      }
    }
    ++block;
    w = block << shift_;
  }
  return -1;
}
