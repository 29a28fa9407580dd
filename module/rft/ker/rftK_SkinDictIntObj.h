#pragma once
// The skin and stringer repositories of a part or of the root assembly
// ("skins", "stringers"). They keep no data of their own: a skin or
// stringer named N is the set "_" + N of the owner's feature list, flagged
// 0x10 (skin) or 0x20 (stringer), and the owner's reinforcement manager
// counts and names them. In the assembly's repository the key "I.N" names
// the set "_N" of the part that instance I places.
//
// Renames and deletions work on a copy of the database that is made
// current only at the end: a refusal (reported as an error message, with
// 0 or None for an answer) leaves the model as it was. Python sees the
// repositories as mappings (keys(), [], in, len, del) with
// changeKey(fromName=..., toName=...).
#include "bas_Shortcuts.h"
#include "ftr_PrimaryObject.h"
#include "omu_DictIntObjABC.h"
#include "rgnF_Set.h"

// What the two repositories share; `skin` chooses the kind.
class rftK_ReinfDictIntObj : public omu_DictIntObjABC<cow_String> {
public:
  // The set name of a key: "_" + key, or "I._N" for the key "I.N".
  static cow_String ReinforcementSetName(cow_String const& key);

  bas_Shortcut<ftr_PrimaryObject> const& Owner() const { return owner_; }
  int InstanceId() const { return instanceId_; }
  cow_String const& InstanceName() const { return instanceName_; }
  bool IsSkin() const { return skin_; }

  int Length() const;
  cow_List<cow_String> Keys() const override;
  omu_Owned Subscript(cow_String const& key) override;
  bool HasKey(cow_String const& key) const override;
  int Assign(cow_String const&, omu_Primitive const&) { return 0; }
  // 1 when the reinforcement was deleted, else 0.
  int Remove(cow_String const& key);
  // The number 1 on success, null when refused; a key of no set is the key
  // error.
  omu_Owned ChangeKey(cow_String const& oldKey, cow_String const& newKey);
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  // Python.
  int Count() const override { return Length(); }
  // Deleting reports its refusals itself: a key of no reinforcement is no
  // key error.
  void DeleteKeyValue(omu_Primitive const& key) override;
  omu_Owned changeKey(omu_Arguments& args);
  static methodTable const methods[];

  // The set of a set name in the owner (found in `mdb`): the owner's own,
  // or, for "I._N" in the assembly's repository, the part's of instance I.
  // `instanceId` gets the instance whose part holds it (the repository's
  // own id when the owner's). Null when there is none.
  rgnF_Set const* FindReinforcementSet(bas_Mdb const& mdb, ftr_PrimaryObject const& owner,
                                       cow_String const& setName, int& instanceId) const;

protected:
  rftK_ReinfDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                       cow_String const& instanceName, bool skin);
  virtual omu_Owned NewItem(cow_String const& key, int instanceId, unsigned setId) const = 0;

private:
  int KindBit() const;
  bool HasKindBit(rgnF_Set const& set) const { return (set.GetFlags() & KindBit()) != 0; }
  rgnF_Set const* FindCurrent(cow_String const& key, int& instanceId) const;
  cow_String ModelName() const;
  void AddCommandPaths() const;

  bas_Shortcut<ftr_PrimaryObject> owner_;
  int instanceId_;
  cow_String instanceName_;
  bool skin_;
};

class rftK_SkinDictIntObj : public rftK_ReinfDictIntObj {
public:
  rftK_SkinDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner);
  rftK_SkinDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                      cow_String instanceName);
  rftK_SkinDictIntObj(rftK_SkinDictIntObj const&) = default;
  omu_Owned Copy() const override { return std::make_unique<rftK_SkinDictIntObj>(*this); }

protected:
  omu_Owned NewItem(cow_String const& key, int instanceId, unsigned setId) const override;
};

class rftK_StringerDictIntObj : public rftK_ReinfDictIntObj {
public:
  rftK_StringerDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner);
  rftK_StringerDictIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                          cow_String instanceName);
  rftK_StringerDictIntObj(rftK_StringerDictIntObj const&) = default;
  omu_Owned Copy() const override { return std::make_unique<rftK_StringerDictIntObj>(*this); }

protected:
  omu_Owned NewItem(cow_String const& key, int instanceId, unsigned setId) const override;
};
