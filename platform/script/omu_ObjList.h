#pragma once
// Lists of scripting objects (entity objects, reference points, mesh
// sequences) that argument readers collect and set creation reads.
//
// omu_ObjList owns its objects: it frees them on every path out of its
// scope, moves and never copies. omu_ObjRefs borrows objects that belong to
// someone else (the items of an argument tuple, the fields of a scripting
// object) and never frees them. Code that only reads a list takes
// omu_ObjRefs; an owned list reads as one.
#include <memory>
#include <utility>
#include <vector>

#include "cow_RemoveOwned.h"
#include "omu_Primitive.h"

// Objects that someone else owns and keeps alive while the list is read.
class omu_ObjRefs {
  using Store = std::vector<omu_Primitive const*>;

public:
  using const_iterator = Store::const_iterator;

  omu_ObjRefs() = default;
  // The list of one object; empty for null.
  static omu_ObjRefs Of(omu_Primitive const* object);

  int Length() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Checked: an index out of range throws.
  omu_Primitive const* operator[](int i) const;
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  void Add(omu_Primitive const& borrowed) { items_.push_back(&borrowed); }
  void Clear() { items_.clear(); }

private:
  Store items_;
};

// Objects this list owns.
class omu_ObjList {
  using Store = std::vector<std::unique_ptr<omu_Primitive>>;

public:
  // Visits the objects as pointers to const, never null.
  class const_iterator {
  public:
    explicit const_iterator(Store::const_iterator it) : it_(it) {}
    omu_Primitive const* operator*() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator!=(const_iterator const& o) const { return it_ != o.it_; }
    bool operator==(const_iterator const& o) const { return it_ == o.it_; }

  private:
    Store::const_iterator it_;
  };

  omu_ObjList() = default;
  omu_ObjList(omu_ObjList&&) noexcept = default;
  omu_ObjList& operator=(omu_ObjList&&) noexcept = default;
  omu_ObjList(omu_ObjList const&) = delete;
  omu_ObjList& operator=(omu_ObjList const&) = delete;

  int Length() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  // Checked: an index out of range throws.
  omu_Primitive const* operator[](int i) const;
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  // Takes the object over; null adds nothing.
  void Add(std::unique_ptr<omu_Primitive> owned);
  // A copy of the object, owned here.
  void AddCopy(omu_Primitive const& object);
  // Moves every object of `other` to the end of this list.
  void Append(omu_ObjList&& other);
  // A list of copies of every object.
  omu_ObjList Copy() const;
  void Clear() { items_.clear(); }
  // Hands every object over, leaving the list empty.
  std::vector<std::unique_ptr<omu_Primitive>> TakeAll() noexcept;

  // Frees the objects for which `drop` answers true, keeping the order of
  // the others; answers how many went. A `drop` that throws leaves the list
  // as it was.
  template <class Pred>
  int RemoveIf(Pred drop) {
    return cow_RemoveIf(items_, [&](omu_Primitive const& o) { return drop(&o); });
  }

  // The objects as a borrowed list, valid while this list holds them.
  omu_ObjRefs Refs() const;
  operator omu_ObjRefs() const { return Refs(); }

private:
  Store items_;
};
