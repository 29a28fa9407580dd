#pragma once
// Part attributes: the entries of a part's section-assignment and
// orientation lists (each on a region of the part), the list that holds
// them, and the part's composite layups by name. Component 708: 1 the
// attribute base, 2 the list, 3 section assignments, 4 composite layups,
// 5 beam orientations.
#include <memory>

#include "cls_TypeAdapter.h"
#include "cls_xoMap.h"
#include "cow_List.h"
#include "rnfF_Reinforcement.h"

constexpr int ptoC_Component = 708;

// One attribute on a region of a part. Attributes are immutable once made:
// lists share them and replace them instead of changing them.
class ptoC_PartAttribute : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  explicit ptoC_PartAttribute(rgnC_Region const& region) : region_(region) {}
  ptoC_PartAttribute(ptoC_PartAttribute const&) = default;
  explicit ptoC_PartAttribute(cls_ReadVisitor const& r);
  virtual ~ptoC_PartAttribute() = default;
  virtual std::unique_ptr<ptoC_PartAttribute> Copy() const = 0;
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;
  virtual bool Equals(ptoC_PartAttribute const& o) const { return DynTypeId() == o.DynTypeId() && region_ == o.region_; }

  rgnC_Region const& Region() const { return region_; }
  void SetRegion(rgnC_Region const& region) { region_ = region; }

private:
  rgnC_Region region_;
  cls_Uid uid_;
};

// A section assigned to a region, with a real value (the thickness or offset
// the section takes there).
class ptoC_SectionAssignment : public ptoC_PartAttribute {
public:
  static unsigned TypeId();
  ptoC_SectionAssignment(rgnC_Region const& region, cow_String const& sectionName, double value = 0.0)
      : ptoC_PartAttribute(region), sectionName_(sectionName), value_(value) {}
  explicit ptoC_SectionAssignment(cls_ReadVisitor const& r);
  std::unique_ptr<ptoC_PartAttribute> Copy() const override { return std::make_unique<ptoC_SectionAssignment>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Equals(ptoC_PartAttribute const& o) const override;
  cow_String const& SectionName() const { return sectionName_; }
  double Value() const { return value_; }

private:
  cow_String sectionName_;
  double value_ = 0.0;
  cls_Uid uid_;
};

// A beam orientation: the region and its n vector.
class ptoC_BeamOrientation : public ptoC_PartAttribute {
public:
  static unsigned TypeId();
  ptoC_BeamOrientation(rgnC_Region const& region, double nx, double ny, double nz)
      : ptoC_PartAttribute(region), n_{nx, ny, nz} {}
  explicit ptoC_BeamOrientation(cls_ReadVisitor const& r);
  std::unique_ptr<ptoC_PartAttribute> Copy() const override { return std::make_unique<ptoC_BeamOrientation>(*this); }
  unsigned DynTypeId() const override { return TypeId(); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  bool Equals(ptoC_PartAttribute const& o) const override;
  double N(int i) const { return n_[i]; }

private:
  double n_[3];
  cls_Uid uid_;
};

using ptoC_AttributeHandle = std::shared_ptr<ptoC_PartAttribute const>;

// The ordered attributes of one kind of a part; later entries take
// precedence over earlier ones on the same region.
class ptoC_PartAttributeList : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  ptoC_PartAttributeList() = default;
  ptoC_PartAttributeList(ptoC_PartAttributeList const&) = default;
  ptoC_PartAttributeList& operator=(ptoC_PartAttributeList const&) = default;
  explicit ptoC_PartAttributeList(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;

  int Length() const { return items_.Length(); }
  // The entry at the index; the list's range error outside [0, Length()).
  ptoC_PartAttribute const& ConstGet(int index) const { return *items_.ConstGet(index); }
  void Append(ptoC_AttributeHandle const& attribute) { items_.Append(attribute); }
  cow_List<ptoC_AttributeHandle> const& GetArray() const { return items_; }
  void SetArray(cow_List<ptoC_AttributeHandle> const& items) { items_ = items; }
  // The entries on exactly this region, in order.
  cow_List<ptoC_AttributeHandle> GetAttributes(rgnC_Region const& region) const;
  // Makes `owner` the owner of every entry's region.
  void RewireRegionOwner(cow_String const& owner);
  bool operator==(ptoC_PartAttributeList const& o) const;

private:
  cow_List<ptoC_AttributeHandle> items_;
  cls_Uid uid_;
  cls_Uid itemsUid_;
};

// A composite layup of a part: its region and its description.
class ptoC_CompositeLayup : public mem_AllocationOperators {
public:
  static unsigned TypeId();
  ptoC_CompositeLayup() = default;
  ptoC_CompositeLayup(rgnC_Region const& region, cow_String const& description)
      : region_(region), description_(description) {}
  explicit ptoC_CompositeLayup(cls_ReadVisitor const& r);
  void DBWrite(cls_WriteVisitor const& w) const;
  rgnC_Region const& Region() const { return region_; }
  rgnC_Region& Region() { return region_; }
  cow_String const& Description() const { return description_; }
  bool operator==(ptoC_CompositeLayup const& o) const { return region_ == o.region_ && description_ == o.description_; }

private:
  rgnC_Region region_;
  cow_String description_;
  cls_Uid uid_;
};

// The composite layups of a part by name.
class ptoC_CompositeLayupContainer : public mem_AllocationOperators {
public:
  using Map = cls_xoMap<cow_String, ptoC_CompositeLayup>;
  ptoC_CompositeLayupContainer() = default;
  ptoC_CompositeLayupContainer(ptoC_CompositeLayupContainer const&) = default;
  ptoC_CompositeLayupContainer& operator=(ptoC_CompositeLayupContainer const&) = default;
  ptoC_CompositeLayupContainer(cls_ReadVisitor const& r, bool) : map_(r) {}

  int Size() const { return map_.Count(); }
  ptoC_CompositeLayup const* ConstGetValue(cow_String const& name) const { return map_.Find(name); }
  void SetValue(cow_String const& name, ptoC_CompositeLayup const& layup) { map_.Set(name, layup); }
  bool Remove(cow_String const& name) { return map_.Remove(name); }
  Map const& ConstGetMap() const { return map_; }
  void RewireRegionOwner(cow_String const& owner);
  bool operator==(ptoC_CompositeLayupContainer const& o) const { return map_ == o.map_; }

private:
  Map map_;
};

// Registers the attribute classes (component 708 and their metadata).
void ptoC_RegisterAttributeClasses();
