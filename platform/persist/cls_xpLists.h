#pragma once
// The stored containers of plain values: lists of ints, unsigned ints,
// doubles and strings (type id 2293761) and the string-to-string and
// string-to-unsigned maps (2293762). Each writes itself as a container record
// through a member visitor and reads itself from a member reader. A list made
// only for writing keeps its identity in a uid of its owner, so that the same
// identity is written each time.
#include "cls_ReadVisitor.h"
#include "cls_WriteVisitor.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "mem_AllocationOperators.h"

class cls_ClassRegistrar;
// Registers the containers' metadata (done by every registrar).
void cls_RegisterContainers(cls_ClassRegistrar& registrar);

template <class T, int Collection>
class cls_xpValueList : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return cls_ListTypeId; }

  cls_xpValueList() = default;
  explicit cls_xpValueList(cow_List<T> const& values) : values_(values) {}
  // An empty list (or one pre-sized for `count` elements) keeping its identity in `owner`.
  explicit cls_xpValueList(cls_Uid* owner, int count = 0) : uid_(owner ? *owner : cls_Uid()), owner_(owner) {
    values_.Initialize(count);
  }
  cls_xpValueList(cls_ReadVisitor const& r, cls_Uid* owner = nullptr) : uid_(r.GetUid()), owner_(owner) {
    cls_ListReader lr = r.GetListReader();
    values_.Initialize(lr.Count());
    while (lr.HasNext()) {
      lr.Next();
      values_.Append(Get(lr));
    }
  }
  cls_xpValueList(cls_xpValueList const& o) : values_(o.values_), uid_(o.uid_), owner_(nullptr) {}
  cls_xpValueList& operator=(cls_xpValueList const& o) {
    values_ = o.values_;
    return *this;
  }
  ~cls_xpValueList() {
    if (owner_) *owner_ = uid_;
  }

  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(cls_ListTypeId, uid_)) return;
    w.CheckCollectionType(Collection);
    cls_ListWriter lw = w.GetListWriter();
    for (T const& v : values_) Put(lw, v);
  }

  cow_List<T> const& Values() const { return values_; }
  cow_List<T>& Values() { return values_; }
  int Length() const { return values_.Length(); }
  void Append(T const& v) { values_.Append(v); }
  cls_Uid const& Uid() const { return uid_; }

private:
  static T Get(cls_ListReader const& lr);
  static void Put(cls_ListWriter& lw, T const& v);
  cow_List<T> values_;
  cls_Uid uid_;
  cls_Uid* owner_ = nullptr;
};

template <>
inline int cls_xpValueList<int, cls_CollIntList>::Get(cls_ListReader const& lr) { return lr.Int(); }
template <>
inline void cls_xpValueList<int, cls_CollIntList>::Put(cls_ListWriter& lw, int const& v) { lw.WriteInt(v); }
template <>
inline unsigned cls_xpValueList<unsigned, cls_CollUIntList>::Get(cls_ListReader const& lr) { return lr.UInt(); }
template <>
inline void cls_xpValueList<unsigned, cls_CollUIntList>::Put(cls_ListWriter& lw, unsigned const& v) { lw.WriteUInt(v); }
template <>
inline double cls_xpValueList<double, cls_CollDoubleList>::Get(cls_ListReader const& lr) { return lr.Double(); }
template <>
inline void cls_xpValueList<double, cls_CollDoubleList>::Put(cls_ListWriter& lw, double const& v) { lw.WriteDouble(v); }
template <>
inline cow_String cls_xpValueList<cow_String, cls_CollStringList>::Get(cls_ListReader const& lr) { return lr.String(); }
template <>
inline void cls_xpValueList<cow_String, cls_CollStringList>::Put(cls_ListWriter& lw, cow_String const& v) {
  lw.WriteString(v);
}

using cls_xp1DArrayListInt = cls_xpValueList<int, cls_CollIntList>;
using cls_xp1DArrayListUint = cls_xpValueList<unsigned, cls_CollUIntList>;
using cls_xp1DArrayListDouble = cls_xpValueList<double, cls_CollDoubleList>;
using cls_xp1DArrayListString = cls_xpValueList<cow_String, cls_CollStringList>;
using cls_xpListInt = cls_xp1DArrayListInt;
using cls_xpListString = cls_xp1DArrayListString;

// The stored string map (collection 65).
class cls_xpMapString2String : public mem_AllocationOperators {
public:
  static unsigned TypeId() { return cls_StringMapTypeId; }
  cls_xpMapString2String() = default;
  explicit cls_xpMapString2String(cow_Map<cow_String, cow_String> const& m) : map_(m) {}
  explicit cls_xpMapString2String(cls_ReadVisitor const& r) : uid_(r.GetUid()) {
    cls_ListReader lr = r.GetListReader();
    while (lr.HasNext()) {
      lr.Next();
      map_.Set(lr.Key(), lr.String());
    }
  }
  void DBWrite(cls_WriteVisitor const& w) const {
    if (!w.StartWrite(cls_StringMapTypeId, uid_)) return;
    w.CheckCollectionType(cls_CollStringMap);
    cls_ListWriter lw = w.GetListWriter();
    for (auto const& kv : map_) lw.WriteKeyedString(kv.first, kv.second);
  }
  cow_Map<cow_String, cow_String> const& Map() const { return map_; }

private:
  cow_Map<cow_String, cow_String> map_;
  cls_Uid uid_;
};
