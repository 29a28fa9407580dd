#pragma once
// Copy-on-write list that grows in blocks of 2^k elements, so appending never
// moves elements already stored. Copies share the storage until one changes.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "cow_COW.h"

[[noreturn]] void cow_RaiseOutOfRange(long index, long count);

template <class T>
class cow_List {
  struct Rep {
    int count = 0;
    int shift = 6;  // block size exponent
    int start = 0;  // offset added to every index
    std::vector<std::unique_ptr<std::vector<T>>> blocks;

    Rep() = default;
    Rep(Rep const& o) : count(0), shift(o.shift), start(0) {
      blocks.reserve(o.blocks.size());
      for (int i = 0; i < o.count; ++i, ++count) PushBack(o.At(i));
    }
    std::size_t BlockSize() const { return std::size_t(1) << shift; }
    T const& At(int i) const {
      std::size_t p = std::size_t(i) + std::size_t(start);
      return (*blocks[p >> shift])[p & (BlockSize() - 1)];
    }
    T& At(int i) {
      std::size_t p = std::size_t(i) + std::size_t(start);
      return (*blocks[p >> shift])[p & (BlockSize() - 1)];
    }
    void PushBack(T const& v) {
      std::size_t p = std::size_t(count) + std::size_t(start);
      if ((p >> shift) >= blocks.size()) {
        blocks.push_back(std::make_unique<std::vector<T>>());
        blocks.back()->reserve(BlockSize());
      }
      std::vector<T>& b = *blocks[p >> shift];
      std::size_t slot = p & (BlockSize() - 1);
      if (slot < b.size())
        b[slot] = v;
      else
        b.push_back(v);
      // count is raised by the caller, after.
    }
    // Appends n elements, a block at a time; raises count.
    void PushBackAll(T const* data, std::size_t n) {
      while (n > 0) {
        std::size_t p = std::size_t(count) + std::size_t(start);
        if ((p >> shift) >= blocks.size()) {
          blocks.push_back(std::make_unique<std::vector<T>>());
          blocks.back()->reserve(BlockSize());
        }
        std::vector<T>& b = *blocks[p >> shift];
        std::size_t const slot = p & (BlockSize() - 1);
        std::size_t const take = std::min(n, BlockSize() - slot);
        std::size_t const kept = b.size() > slot ? std::min(take, b.size() - slot) : 0;
        std::copy(data, data + kept, b.begin() + std::ptrdiff_t(slot));
        b.insert(b.end(), data + kept, data + take);
        data += take;
        n -= take;
        count += int(take);
      }
    }
  };

public:
  cow_List() = default;
  explicit cow_List(int capacity) { Initialize(capacity); }
  cow_List(std::initializer_list<T> values) {
    for (T const& v : values) Append(v);
  }
  // A list of one element.
  static cow_List Of(T const& v) {
    cow_List l(1);
    l.Append(v);
    return l;
  }

  // Chooses a block size for about `capacity` elements; keeps the contents.
  void Initialize(int capacity) {
    if (Length() != 0) return;
    int shift = 6;
    while (shift < 16 && (1 << shift) < capacity) ++shift;
    rep_.Get()->shift = shift;
  }

  int Length() const { return rep_.IsNull() ? 0 : rep_.ConstGet()->count; }
  int Count() const { return Length(); }
  bool IsEmpty() const { return Length() == 0; }

  // Checked access: an index outside [0, Length()) raises the range error.
  T const& ConstGet(int index) const {
    CheckRange(index);
    return rep_.ConstGet()->At(index);
  }
  T const& operator[](int index) const { return ConstGet(index); }
  T& Get(int index) {
    CheckRange(index);
    return rep_.Get()->At(index);
  }
  void Set(int index, T const& v) { Get(index) = v; }
  T const& Last() const { return ConstGet(Length() - 1); }
  int CheckRange(int index) const {
    if (index < 0 || index >= Length()) cow_RaiseOutOfRange(index, Length());
    return index;
  }

  cow_List& Append(T const& v) {
    Rep* r = rep_.Get();
    r->PushBack(v);
    ++r->count;
    return *this;
  }
  cow_List& operator<<(T const& v) { return Append(v); }
  cow_List& Append(cow_List const& other) {
    int n = other.Length();
    for (int i = 0; i < n; ++i) Append(other.ConstGet(i));
    return *this;
  }
  void SetFromArray(T const* data, int n) {
    Resize(0);
    if (n > 0) rep_.Get()->PushBackAll(data, std::size_t(n));
  }
  void Insert(int index, T const& v) {
    if (index < 0 || index > Length()) cow_RaiseOutOfRange(index, Length());
    Rep* r = rep_.Get();
    if (index == 0 && r->start > 0) {
      --r->start;
      ++r->count;
      r->At(0) = v;
      return;
    }
    Append(v);
    for (int i = r->count - 1; i > index; --i) std::swap(r->At(i), r->At(i - 1));
  }
  void Remove(int index) {
    CheckRange(index);
    Rep* r = rep_.Get();
    if (index == 0) {
      r->At(0) = T();
      ++r->start;
      --r->count;
      return;
    }
    for (int i = index; i + 1 < r->count; ++i) std::swap(r->At(i), r->At(i + 1));
    r->At(r->count - 1) = T();
    --r->count;
  }
  // Removes the first element equal to v; true when there was one.
  bool RemoveValue(T const& v) {
    int i = Find(v);
    if (i < 0) return false;
    Remove(i);
    return true;
  }
  void Resize(int n) {
    if (n == Length()) return;
    if (n == 0) {
      int shift = rep_.IsNull() ? 6 : rep_.ConstGet()->shift;
      rep_ = cow_COW<Rep>();
      if (shift != 6) rep_.Get()->shift = shift;
      return;
    }
    while (Length() < n) Append(T());
    while (Length() > n) Remove(Length() - 1);
  }
  void Clear() { Resize(0); }

  int Find(T const& v) const {
    int n = Length();
    for (int i = 0; i < n; ++i)
      if (ConstGet(i) == v) return i;
    return -1;
  }
  bool Contains(T const& v) const { return Find(v) >= 0; }

  template <class Less = std::less<T>>
  void Sort(Less less = Less()) {
    std::vector<T> v = ToVector();
    std::stable_sort(v.begin(), v.end(), less);
    SetFromArray(v.data(), int(v.size()));
  }
  std::vector<T> ToVector() const {
    std::vector<T> v;
    v.reserve(std::size_t(Length()));
    for (int i = 0; i < Length(); ++i) v.push_back(ConstGet(i));
    return v;
  }
  static cow_List FromVector(std::vector<T> const& v) {
    cow_List l(int(v.size()));
    for (T const& x : v) l.Append(x);
    return l;
  }

  bool operator==(cow_List const& o) const {
    if (Length() != o.Length()) return false;
    if (rep_.SharesWith(o.rep_)) return true;
    for (int i = 0; i < Length(); ++i)
      if (!(ConstGet(i) == o.ConstGet(i))) return false;
    return true;
  }
  bool operator!=(cow_List const& o) const { return !(*this == o); }
  bool SharesWith(cow_List const& o) const { return rep_.SharesWith(o.rep_); }
  // How many lists share the storage (0 for a list that never held any).
  int32_t ShareCount() const { return rep_.ShareCount(); }
  int BlockShift() const { return rep_.IsNull() ? 6 : rep_.ConstGet()->shift; }

  class const_iterator {
  public:
    const_iterator(cow_List const* l, int i) : l_(l), i_(i) {}
    T const& operator*() const { return l_->rep_.ConstGet()->At(i_); }
    T const* operator->() const { return &**this; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const_iterator const& o) const { return i_ != o.i_; }
    bool operator==(const_iterator const& o) const { return i_ == o.i_; }
  private:
    cow_List const* l_;
    int i_;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, Length()); }

private:
  cow_COW<Rep> rep_;
};
