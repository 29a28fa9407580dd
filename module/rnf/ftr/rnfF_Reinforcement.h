#pragma once
// The reinforcement record of a part (a skin on faces or a stringer along
// edges): the reinforced region and the analysis properties, an offset and
// the names of its section and of its material and rebar orientations. Parts
// keep their records in a name-keyed stored map (rnfF_ReinforcementMap); the
// key is the only place where a reinforcement's name is kept.
#include <memory>

#include "cls_TypeAdapter.h"
#include "cls_xoMap.h"
#include "cow_String.h"
#include "dbc_OldClassVersion.h"
#include "mem_AllocationOperators.h"
#include "rgnC_Region.h"

// The region of a stored record or part attribute: an rgnC_Region, or the
// (owner, name, internal) string map that files written before records kept
// regions hold in its place (a set of that name in the owner).
rgnC_Region rnfF_ReadRegion(cls_ReadVisitor const& r);

class rnfF_Reinforcement : public mem_AllocationOperators {
public:
  static constexpr int Component = 771;
  static constexpr int Version = 1032;
  static unsigned TypeId();

  rnfF_Reinforcement() = default;
  rnfF_Reinforcement(rgnC_Region const& region, double offset, cow_String const& sectionName,
                     cow_String const& matOriName, cow_String const& rebarOriName);
  rnfF_Reinforcement(rnfF_Reinforcement const&) = default;
  rnfF_Reinforcement& operator=(rnfF_Reinforcement const&) = default;
  explicit rnfF_Reinforcement(cls_ReadVisitor const& r);
  virtual ~rnfF_Reinforcement() = default;

  // Slot 0: reserved; always an empty text.
  virtual cow_String Describe(cow_String const& first, cow_String const& second) const;
  virtual std::unique_ptr<rnfF_Reinforcement> Copy() const { return std::make_unique<rnfF_Reinforcement>(*this); }
  virtual rgnC_Region& GetRegion() { return region_; }
  virtual rgnC_Region const& ConstGetRegion() const { return region_; }
  virtual unsigned DynTypeId() const { return TypeId(); }
  virtual void DBWrite(cls_WriteVisitor const& w) const;

  double GetOffset() const { return offset_; }
  cow_String const& GetSectionName() const { return sectionName_; }
  cow_String const& GetMatOriName() const { return matOriName_; }
  cow_String const& GetRebarOriName() const { return rebarOriName_; }
  cls_Uid const& Uid() const { return uid_; }
  bool operator==(rnfF_Reinforcement const& o) const {
    return region_ == o.region_ && offset_ == o.offset_ && sectionName_ == o.sectionName_ &&
           matOriName_ == o.matOriName_ && rebarOriName_ == o.rebarOriName_;
  }

private:
  rgnC_Region region_;
  double offset_ = 0.0;
  cow_String sectionName_;
  cow_String matOriName_;
  cow_String rebarOriName_;
  cls_Uid uid_;
};

using rnfF_ReinforcementMap = cls_xoMap<cow_String, rnfF_Reinforcement>;

// The record whose region equals the given one (the first in key order), or null.
rnfF_Reinforcement const* rnfF_FindReinforcement(rnfF_ReinforcementMap const& map, rgnC_Region const& region);

// The metadata callback of the record (version 1032).
void rnfF_ReinforcementMD(cls_ClassRegistrar& registrar);

// The reader of version 800: the same five fields, read as they are.
class rnfF_Reinforcement_800 : public dbc_OldClassVersion {
public:
  void RegisterOldMetadata(cls_ClassRegistrar& registrar) override;
  void SchemaChanges(dbc_DatabaseConverter& converter) override;
};
