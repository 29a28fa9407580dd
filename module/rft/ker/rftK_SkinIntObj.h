#pragma once
// A skin or stringer as scripting objects see it: the set that holds its
// entities ("_" + its name), reached through the owner's shortcut and the
// set's feature id (and, through an instance, the instance id). A skin
// answers "faces" beside the set's "edges" and "elements".
#include "rgnK_SetIntObj.h"

class rftK_SkinIntObj : public rgnK_BaseSetIntObj {
public:
  rftK_SkinIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, unsigned setId);
  rftK_SkinIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                  cow_String name, unsigned setId);
  omu_Owned Copy() const override { return std::make_unique<rftK_SkinIntObj>(*this); }
  static char const* TypeName() { return "Skin"; }
  static memberTable const members[];
};

class rftK_StringerIntObj : public rgnK_BaseSetIntObj {
public:
  rftK_StringerIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, unsigned setId);
  rftK_StringerIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                      cow_String name, unsigned setId);
  omu_Owned Copy() const override { return std::make_unique<rftK_StringerIntObj>(*this); }
  static char const* TypeName() { return "Stringer"; }
};
