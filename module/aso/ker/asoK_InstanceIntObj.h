#pragma once
// The root assembly's part instances in scripts:
//   mdb.models[m].rootAssembly.Instance(name=..., part=..., dependent=False)
//       a new instance of the part (with its collector); a part that may not
//       be instanced so is refused with the reason, and a name in use too
//   mdb.models[m].rootAssembly.instances        keys(), [name], len, in, del
//   ...instances[name].faces (cells, edges, vertices, referencePoints,
//       nodes, elements), .name, .partName, .dependent
// Calls work on a working copy of the database and change nothing when
// they raise.
#include "ftr_PrimaryObjFragment.h"
#include "omu_DictIntObjABC.h"

// mdb.models[m].rootAssembly.instances[name] ("PartInstance").
class asoK_InstanceIntObj : public omu_InterfaceObj {
public:
  asoK_InstanceIntObj(cow_String const& model, cow_String const& name, omu_Shortcut const& path);
  omu_Owned Copy() const override { return std::make_unique<asoK_InstanceIntObj>(*this); }
  bool IsMember(cow_String const& name) const override;
  omu_Owned GetMember(cow_String const& name, bool& found) override;
  cow_List<cow_String> MemberList() const override;
  omu_Owned GetName();
  omu_Owned GetPartName();
  omu_Owned GetDependent();
  static memberTable const members[];

private:
  cow_String model_, name_;
};

// mdb.models[m].rootAssembly.instances ("PartInstances").
class asoK_InstanceReposIntObj : public omu_DictIntObjABC<cow_String> {
public:
  asoK_InstanceReposIntObj(cow_String const& model, omu_Shortcut const& path);
  omu_Owned Copy() const override { return std::make_unique<asoK_InstanceReposIntObj>(*this); }
  cow_List<cow_String> Keys() const override;
  bool HasKey(cow_String const& key) const override;
  omu_Owned Subscript(cow_String const& key) override;
  // Deletes the instance and its collector.
  void DeleteKey(cow_String const& key) override;

private:
  cow_String model_;
};

// What the assembly module adds to the root assembly: Instance and
// instances (refused on parts).
class asoK_AssemblyFragment : public ftr_PrimaryObjFragment {
public:
  asoK_AssemblyFragment();
  asoK_AssemblyFragment(asoK_AssemblyFragment const& o) = default;
  omu_Owned Copy() const override { return std::make_unique<asoK_AssemblyFragment>(*this); }
  cow_List<cow_String> ExclusionList() const override;
  omu_Owned Instance(omu_Arguments& args);
  omu_Owned GetInstances();
  static methodTable const methods[];
  static memberTable const members[];
};

// Makes the Fragment (once per process; done by asoF_initialize).
void asoK_InstallAssemblyFragment();
