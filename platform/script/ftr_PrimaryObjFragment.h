#pragma once
// The base of each module's Fragment of methods on parts and the root
// assembly, and the kind word of a primary object.
//
// The primary object itself (ftr_PrimaryObject) and its scripting object
// (ftr_PrimaryIntObj) belong to the feature framework; it implements
// ftr_PrimaryObjectKind, and before a call on a part or the assembly it
// hands the object and its shortcut to the Fragments, for instance through
// ftr_PrimaryObjFragment::Dispatch.
#include "cow_List.h"
#include "omu_Fragment.h"
#include "omu_Shortcut.h"

class ftr_PrimaryObject;
class ftr_PrimaryIntObj;

// Kinds of primary object.
enum ftr_PrimaryObjectKindEnm {
  ftr_ROOT_ASSEMBLY_KIND = 128,   // entities reached through instance transforms
  ftr_PART_KIND = 129,            // a part with geometry
  ftr_ORPHAN_MESH_PART_KIND = 131 // a part whose content is a mesh without geometry
};

// An object that has a primary-object kind (implemented by ftr_PrimaryObject).
class ftr_PrimaryObjectKind {
public:
  virtual ~ftr_PrimaryObjectKind() = default;
  virtual int PrimaryObjectKind() const = 0;
  bool IsRootAssembly() const { return PrimaryObjectKind() == ftr_ROOT_ASSEMBLY_KIND; }
};

class ftr_PrimaryObjFragment : public omu_Fragment<ftr_PrimaryIntObj> {
public:
  ftr_PrimaryObjFragment() = default;
  ftr_PrimaryObjFragment(ftr_PrimaryObjFragment const&) = default;

  // The object the current call runs on, and its shortcut.
  void SetPrimaryObject(ftr_PrimaryObjectKind* object, bas_Shortcut<ftr_PrimaryObject> const& shortcut);
  ftr_PrimaryObjectKind* PrimaryObject() const { return primaryObject_; }
  template <class T>
  T* PrimaryObjectAs() const {
    return dynamic_cast<T*>(primaryObject_);
  }
  bas_Shortcut<ftr_PrimaryObject> PrimaryObjShortcut() const { return shortcut_; }
  omu_Shortcut const& BaseShortcut() const override { return shortcut_; }
  bool IsAssemblyObject() const { return primaryObject_ && primaryObject_->IsRootAssembly(); }
  // "Assembly" on the root assembly, "Part" otherwise (translated).
  cow_String KindName() const;

  // Methods and members this Fragment does not offer on the current
  // object's kind.
  virtual cow_List<cow_String> ExclusionList() const { return cow_List<cow_String>(); }
  cow_List<cow_String> MethodList() const override;
  cow_List<cow_String> MemberList() const override;
  // An excluded name throws "'<kind>' object has no attribute '<name>'".
  omu_Owned CallMethod(cow_String const& name, omu_Arguments& args, bool& found) override;
  omu_Owned GetMember(cow_String const& name, bool& found) override;

  // Over every registered Fragment, in order: the first that has the name
  // serves the call (or the member).
  static omu_Owned Dispatch(ftr_PrimaryObjectKind* object, bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                 cow_String const& name, omu_Arguments& args, bool& found);
  static omu_Owned DispatchMember(ftr_PrimaryObjectKind* object, bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                       cow_String const& name, bool& found);
  static cow_List<cow_String> FragmentMethodList(ftr_PrimaryObjectKind* object,
                                                 bas_Shortcut<ftr_PrimaryObject> const& shortcut);
  static cow_List<cow_String> FragmentMemberList();
  // Whether a Fragment offers the method on that object, hidden names
  // (those that begin with an underscore) included.
  static bool FragmentHasMethod(ftr_PrimaryObjectKind* object, bas_Shortcut<ftr_PrimaryObject> const& shortcut,
                                cow_String const& name);
  // The members the Fragments offer on that object.
  static cow_List<cow_String> FragmentMemberList(ftr_PrimaryObjectKind* object,
                                                 bas_Shortcut<ftr_PrimaryObject> const& shortcut);
  static methodTable const* FragmentMethodEntry(cow_String const& name);

private:
  [[noreturn]] void RefuseExcluded(cow_String const& name) const;
  cow_String name_;
  bas_Shortcut<ftr_PrimaryObject> shortcut_;
  ftr_PrimaryObjectKind* primaryObject_ = nullptr;
  void* further_ = nullptr;
};
