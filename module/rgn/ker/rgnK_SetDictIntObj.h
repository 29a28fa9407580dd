#pragma once
// The set and surface repositories of a part or of the assembly ("sets",
// "surfaces"), or of a part seen through one of its instances. Keys are the
// names of the listed features, sorted; internal ones are hidden unless
// debug flag 597 is raised, yet found by name. Renames and deletions change
// a working copy of the database and make it current only at the end, so a
// refused call leaves the model as it was. Python sees them as mappings
// (keys(), values(), items(), [], in, len, del) with
// changeKey(fromName=..., toName=...).
#include "omu_DictIntObjABC.h"
#include "omu_PrimTuple.h"
#include <vector>

#include "ftr_PrimaryObject.h"
#include "rgnF_Set.h"

// Which sets a set repository lists: 0 geometry, 1 node sets, 2 element
// sets, any other value every set.
using rgnC_SetType = int;

// What the two repositories share: the owner, the instance and the path
// name, and the source feature list.
class rgnK_RegionDictBase : public omu_DictIntObjABC<cow_String> {
public:
  rgnK_RegionDictBase(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                      cow_String const& pathName);
  bas_Shortcut<ftr_PrimaryObject> const& Owner() const { return owner_; }
  int InstanceId() const { return instanceId_; }
  cow_String const& PathName() const { return pathName_; }

  // Python: number of listed keys, deletion, and changeKey.
  int Count() const override { return Length(); }
  void DeleteKey(cow_String const& key) override { Remove(key); }
  omu_Owned changeKey(omu_Arguments& args);
  static methodTable const methods[];

  virtual int Length() const = 0;
  virtual int Remove(cow_String const& key) = 0;
  virtual omu_Owned ChangeKey(cow_String const& oldKey, cow_String const& newKey) = 0;
  virtual omu_Owned Summary() const = 0;
  virtual omu_Owned SummaryRow(cow_String const& key, int& rowFlag) const = 0;
  virtual int Assign(cow_String const&, omu_Primitive const&) { return 0; }
  virtual bool ProcessDeltaQuery() const { return false; }

protected:
  // "Unknown key %s", as Subscript raises it.
  atr_String MissingKeyText(cow_String const& key) const override;
  // The list that holds the sets (the instance's part's for an instance),
  // or null.
  ftr_FeatureList const* SourceList() const;
  cow_String ModelName() const;
  // Renames or removes in a working copy; `surfaces` chooses the kind.
  omu_Owned Rename(cow_String const& oldKey, cow_String const& newKey, bool surfaces);
  int Delete(cow_String const& key, bool surfaces);
  cow_String CommandPathFor(cow_String const& path, char const* member, char const* all) const;

private:
  bas_Shortcut<ftr_PrimaryObject> owner_;
  int instanceId_;
  cow_String pathName_;
};

class rgnK_SetDictIntObj : public rgnK_RegionDictBase {
public:
  rgnK_SetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, rgnC_SetType type);
  rgnK_SetDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                     cow_String const& pathName, rgnC_SetType type);
  omu_Owned Copy() const override { return std::make_unique<rgnK_SetDictIntObj>(*this); }
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  int Length() const override { return CollectSetIds().Length(); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override { return FindSet(key) != nullptr; }
  // A new Set object; "Unknown key %s" for a name with no set.
  omu_Owned Subscript(cow_String const& key) override;
  // Set objects, and (name, Set object) tuples, of the listed sets in the
  // reverse of the feature list's order.
  std::unique_ptr<omu_PrimList> Values() const;
  std::unique_ptr<omu_PrimList> Items() const;
  std::unique_ptr<omu_PrimTuple> ValueList() const override { return Values(); }
  std::unique_ptr<omu_PrimTuple> ItemList() const override { return Items(); }
  int Remove(cow_String const& key) override { return Delete(key, false); }
  omu_Owned ChangeKey(cow_String const& oldKey, cow_String const& newKey) override {
    return Rename(oldKey, newKey, false);
  }
  omu_Owned Summary() const override;
  omu_Owned SummaryRow(cow_String const& key, int& rowFlag) const override;

private:
  rgnF_Set const* FindSet(cow_String const& key) const;
  cow_List<int> CollectSetIds() const;
  bool MatchesSetType(rgnF_Set const& set) const;
  omu_Owned MakeEntry(cow_String const& key, rgnF_Set const& set) const;
  rgnC_SetType type_;
};

class rgnK_SurfDictIntObj : public rgnK_RegionDictBase {
public:
  rgnK_SurfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner);
  rgnK_SurfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                      cow_String pathName);
  omu_Owned Copy() const override { return std::make_unique<rgnK_SurfDictIntObj>(*this); }
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  int Length() const override { return CollectSurfaceIds().Length(); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override { return FindSurface(key) != nullptr; }
  // A new Surface object; "Unknown key %s" for a name with no surface.
  omu_Owned Subscript(cow_String const& key) override;
  int Remove(cow_String const& key) override { return Delete(key, true); }
  omu_Owned ChangeKey(cow_String const& oldKey, cow_String const& newKey) override {
    return Rename(oldKey, newKey, true);
  }
  omu_Owned Summary() const override;
  omu_Owned SummaryRow(cow_String const& key, int& rowFlag) const override;

private:
  rgnF_Set const* FindSurface(cow_String const& key) const;
  cow_List<int> CollectSurfaceIds() const;
  cow_List<cow_String> Row(cow_String const& key, rgnF_Set const& surface, bool marks) const;
};

// The summary cells of a set (nine) and of a surface (five); `list` is the
// owner's list for the analytic rigid mark, `defaultKind` the set kind
// label when the flags give none.
cow_List<cow_String> rgnK_SetSummaryRow(cow_String const& key, rgnF_Set const& set, cow_String const& defaultKind);
cow_List<cow_String> rgnK_SurfaceSummaryRow(cow_String const& key, rgnF_Set const& surface,
                                            ftr_FeatureList const& ownerList);
// A table (list of rows) of summary rows.
omu_Owned rgnK_SummaryTable(std::vector<cow_List<cow_String>> const& rows);
