#pragma once
// An owning list of hit records, handed between pick steps, regions and the
// commands that build sets from them. The list owns every record it holds and
// frees them on every path out of its scope; it moves and never copies, so a
// record has one owner at a time. Mesh picks travel as their composite hits,
// which are hit records too.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "cow_RemoveOwned.h"
#include "gdy_CompositeHit.h"

class gdy_HitRecordList {
  using Store = std::vector<std::unique_ptr<gdy_HitRecord>>;

public:
  // Visits the records as references.
  template <class It, class Ref>
  class Iterator {
  public:
    explicit Iterator(It it) : it_(it) {}
    Ref operator*() const { return **it_; }
    auto operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(Iterator const& o) const { return it_ != o.it_; }
    bool operator==(Iterator const& o) const { return it_ == o.it_; }
  private:
    It it_;
  };
  using iterator = Iterator<Store::iterator, gdy_HitRecord&>;
  using const_iterator = Iterator<Store::const_iterator, gdy_HitRecord const&>;

  gdy_HitRecordList() = default;
  gdy_HitRecordList(gdy_HitRecordList&&) noexcept = default;
  gdy_HitRecordList& operator=(gdy_HitRecordList&&) noexcept = default;
  gdy_HitRecordList(gdy_HitRecordList const&) = delete;
  gdy_HitRecordList& operator=(gdy_HitRecordList const&) = delete;

  int Length() const { return int(records_.size()); }
  bool IsEmpty() const { return records_.empty(); }
  gdy_HitRecord& operator[](int i);
  gdy_HitRecord const& operator[](int i) const;
  iterator begin() { return iterator(records_.begin()); }
  iterator end() { return iterator(records_.end()); }
  const_iterator begin() const { return const_iterator(records_.begin()); }
  const_iterator end() const { return const_iterator(records_.end()); }

  void Add(std::unique_ptr<gdy_HitRecord> record);
  // Makes a record in place and returns it.
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    static_assert(std::is_base_of<gdy_HitRecord, T>::value, "a hit record");
    auto record = std::make_unique<T>(std::forward<Args>(args)...);
    T& made = *record;
    records_.push_back(std::move(record));
    return made;
  }
  // A copy of the record, owned here.
  void AddCopy(gdy_HitRecord const& record);
  // Moves every record of `other` to the end of this list.
  void Append(gdy_HitRecordList&& other);
  // Takes the composite hits of the set, in order, as records.
  void AddCompositeHits(gdy_CompositeHitSet&& hits);
  void Clear() { records_.clear(); }

  // Frees the records for which `drop` answers true, keeping the order of
  // the others; answers how many went. A `drop` that throws leaves the list
  // as it was.
  template <class Pred>
  int RemoveIf(Pred drop) {
    return cow_RemoveIf(records_, drop);
  }

  // The composite hits among the records, copied into one set.
  gdy_CompositeHitSet CompositeHits() const;
  // Entities over every composite hit among the records.
  int CompositeHitCount() const;

private:
  Store records_;
};
