#pragma once
// A stored list of objects held by value: a cow_List<T>, its own uid and,
// optionally, a pointer to a uid of its owner that receives the list's uid
// when the list goes away (so that a list made for one write keeps its
// identity from one write to the next). T provides
// DBWrite(cls_WriteVisitor const&) and T(cls_ReadVisitor const&).
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cow_List.h"
#include "mem_AllocationOperators.h"

template <class T>
class cls_xo1DArrayList : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return cls_ListTypeId; }

  cls_xo1DArrayList() = default;
  explicit cls_xo1DArrayList(cow_List<T> const& items, cls_Uid* owner = nullptr)
      : items_(items), uid_(owner ? *owner : cls_Uid()), owner_(owner) {}
  cls_xo1DArrayList(cls_ReadVisitor const& r, cls_Uid* owner) : uid_(r.GetUid()), owner_(owner) {
    cls_ListReader lr = r.GetListReader();
    items_.Initialize(lr.Count());
    while (lr.HasNext()) {
      lr.Next();
      items_.Append(T(lr.Element()));
    }
  }
  explicit cls_xo1DArrayList(cls_ReadVisitor const& r) : cls_xo1DArrayList(r, nullptr) {}
  cls_xo1DArrayList(cls_xo1DArrayList const& o) : items_(o.items_), uid_(o.uid_), owner_(nullptr) {}
  cls_xo1DArrayList& operator=(cls_xo1DArrayList const& o) {
    items_ = o.items_;
    uid_ = o.uid_;
    return *this;
  }
  ~cls_xo1DArrayList() {
    if (owner_) *owner_ = uid_;
  }

  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(cls_ListTypeId, uid_)) return;
    w.CheckCollectionType(cls_CollObjectList);
    cls_ListWriter lw = w.GetListWriter();
    for (T const& item : items_) {
      cls_WriteRequestListObj request(lw);
      item.DBWrite(cls_WriteVisitor(request));
    }
  }

  cow_List<T> const& Items() const { return items_; }
  cow_List<T>& Items() { return items_; }
  int Length() const { return items_.Length(); }
  void Append(T const& v) { items_.Append(v); }
  cls_Uid const& Uid() const { return uid_; }
  bool operator==(cls_xo1DArrayList const& o) const { return items_ == o.items_; }

private:
  cow_List<T> items_;
  cls_Uid uid_;
  cls_Uid* owner_ = nullptr;
};
