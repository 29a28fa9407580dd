#pragma once
// rgnC_Region: the persistent reference to a set or surface. It names the
// set, the owner path through which it is reached (the owner's name, or the
// owner's name and a part-instance name), the set's type code, its kind
// flags and its internal mark, with a shortcut to the set's data. Copies
// share the name, the path and the shortcut until one of them changes.
#include "cls_ReadVisitor.h"
#include "cls_Uid.h"
#include "cls_WriteVisitor.h"
#include "cow_List.h"
#include "cow_String.h"
#include "ddr_Shortcut.h"
#include "mem_AllocationOperators.h"

// Kind flags of sets and regions (the flag word of rgnF_Set).
enum rgnC_RegionFlags {
  rgnC_GEOMETRY = 0x1,
  rgnC_ELEMENTS = 0x2,
  rgnC_NODES = 0x4,
  rgnC_SURFACE = 0x8,
  rgnC_SKIN = 0x10,
  rgnC_STRINGER = 0x20
};

// The data of a set or surface in the model database, as region values
// reach it through their shortcut.
class rgnC_SetData;

class rgnC_Region : public mem_AllocationOperators {
public:
  static unsigned TypeId();

  rgnC_Region();
  explicit rgnC_Region(cls_ReadVisitor const& r);
  rgnC_Region(cow_String const& name, cow_List<cow_String> const& path, int space, int flags, bool internal);
  rgnC_Region(cow_String const& name, cow_String const& ownerName, int space, int flags, bool internal);
  rgnC_Region(rgnC_Region const& o) = default;
  rgnC_Region& operator=(rgnC_Region const& o);
  virtual ~rgnC_Region() = default;

  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  cow_String const& GetName() const { return name_; }
  bool IsInternal() const { return internal_; }
  ddr_Shortcut<rgnC_SetData> const& GetSetData() const { return setData_; }
  void SetSetData(ddr_Shortcut<rgnC_SetData> const& s) { setData_ = s; }
  cow_List<cow_String> const& GetPath() const { return path_; }
  int PathLength() const { return path_.Length(); }
  // The first name of the path (the owner of a part's region), or empty.
  cow_String GetOwnerName() const;
  // Makes `owner` the first name of the path.
  void SetOwnerName(cow_String const& owner);
  // The second name of a two-name path (the instance), or empty.
  cow_String GetInstanceName() const { return path_.Length() >= 2 ? path_[1] : cow_String(); }
  int GetSpace() const { return space_; }
  int GetFlags() const { return flags_; }
  bool IsGeom() const { return (flags_ & rgnC_GEOMETRY) != 0; }
  bool IsMesh() const { return (flags_ & (rgnC_ELEMENTS | rgnC_NODES)) != 0; }
  cls_Uid const& Uid() const { return uid_; }

  // The name qualified by its path: "Part-1.Set-1", "Assembly.Part-1-1.Set-1".
  cow_String FullName() const;
  // Same name, path, type code, flags and internal mark.
  bool operator==(rgnC_Region const& o) const;
  bool operator!=(rgnC_Region const& o) const { return !(*this == o); }

private:
  cow_String name_;
  bool internal_ = false;
  ddr_Shortcut<rgnC_SetData> setData_;
  cow_List<cow_String> path_;
  cls_Uid pathUid_;
  int space_ = 0;
  int flags_ = 0;
  cls_Uid uid_;
};

// A pair of region references (old and new, as mappers give them).
struct rgnC_RegionPair {
  rgnC_Region first;
  rgnC_Region second;
};
