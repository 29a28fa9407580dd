#pragma once
// Read-only views of every set ("allSets", "allInternalSets") or surface
// ("allSurfaces", "allInternalSurfaces") of a part or the assembly together
// with those of the parts of all its instances: own names first (sorted),
// then "instance.name" keys (sorted). The internal-only flag chooses the
// internal entries or the others; renaming, deleting and assigning through
// a view do nothing.
#include "ftr_OwnerId.h"
#include "omu_DictIntObjABC.h"
#include "omu_PrimTuple.h"
#include "ftr_PrimaryObject.h"
#include "rgnF_Set.h"

class rgnK_AllRegionDictBase : public omu_DictIntObjABC<cow_String> {
public:
  rgnK_AllRegionDictBase(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, bool internalOnly,
                         bool surfaces);
  int Length() const;
  int Count() const override { return Length(); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override { return Keys().Contains(key); }
  omu_Owned Subscript(cow_String const& key) override;
  int Assign(cow_String const&, omu_Primitive const&) { return 0; }
  int Remove(cow_String const&) { return 0; }
  omu_Owned ChangeKey(cow_String const&, cow_String const&) { return nullptr; }
  bool ProcessDeltaQuery() const { return false; }
  omu_Owned Summary() const;
  omu_Owned SummaryRow(cow_String const& key, int& rowFlag) const;
  bool InternalOnly() const { return internalOnly_; }

private:
  cow_List<int> CollectIds(ftr_FeatureList const& list) const;
  // The entry of a key: its set and, for a qualified key, the instance id.
  rgnF_Set const* Find(cow_String const& key, int& instanceId) const;
  cow_List<cow_String> Row(cow_String const& key, rgnF_Set const& set) const;

  bas_Shortcut<ftr_PrimaryObject> owner_;
  int instanceId_ = ftr_OWNER_ID;
  bool internalOnly_;
  bool surfaces_;
};

class rgnK_AllSetDictIntObj : public rgnK_AllRegionDictBase {
public:
  rgnK_AllSetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, bool internalOnly);
  omu_Owned Copy() const override { return std::make_unique<rgnK_AllSetDictIntObj>(*this); }
};

class rgnK_AllSurfDictIntObj : public rgnK_AllRegionDictBase {
public:
  rgnK_AllSurfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, bool internalOnly);
  omu_Owned Copy() const override { return std::make_unique<rgnK_AllSurfDictIntObj>(*this); }
};
