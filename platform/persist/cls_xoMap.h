#pragma once
// A stored map from string keys to objects held by value: a cow_Map<K, T>
// with its own uid, stored as a keyed container (type id 2293762,
// collection 2). T provides DBWrite(cls_WriteVisitor const&) and
// T(cls_ReadVisitor const&). Only string keys are stored.
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cow_Map.h"
#include "mem_AllocationOperators.h"

template <class K, class T>
class cls_xoMap : public cow_Map<K, T>, public mem_AllocationOperators {
public:
  static unsigned TypeId() { return cls_StringMapTypeId; }

  cls_xoMap() = default;
  cls_xoMap(cls_xoMap const&) = default;
  cls_xoMap& operator=(cls_xoMap const&) = default;
  // Reads the entries in stored order; a later entry of a key replaces an earlier one.
  explicit cls_xoMap(cls_ReadVisitor const& r) : uid_(r.GetUid()) {
    cls_ListReader lr = r.GetListReader();
    while (lr.HasNext()) {
      lr.Next();
      T value(lr.Element());
      this->Set(K(lr.Key()), value);
    }
  }

  // Writes nothing more when the writer declines the map (already written).
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(cls_StringMapTypeId, uid_)) return;
    w.CheckCollectionType(cls_CollStringObjectMap);
    cls_ListWriter lw = w.GetListWriter();
    for (auto const& e : *this) {
      cls_WriteRequestListObj request(lw, cow_String(e.first));
      e.second.DBWrite(cls_WriteVisitor(request));
    }
  }

  cls_Uid const& Uid() const { return uid_; }
  bool operator==(cls_xoMap const& o) const { return cow_Map<K, T>::operator==(o); }

private:
  cls_Uid uid_;
};
