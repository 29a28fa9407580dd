#include "rftK_SkinIntObj.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
}  // namespace

omu_InterfaceObj::memberTable const rftK_SkinIntObj::members[] = {
    {"faces", OMU_GETTER(rftK_SkinIntObj, GetFaces), nullptr}, {nullptr, nullptr, nullptr}};

rftK_SkinIntObj::rftK_SkinIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                 unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, setId) {
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rftK_SkinIntObj::rftK_SkinIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                 int instanceId, cow_String name, unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, instanceId, name, setId) {
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rftK_StringerIntObj::rftK_StringerIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                         unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, setId) {
  DescribeType(TypeName(), noMethods, noMembers, nullptr, noMembers);
}

rftK_StringerIntObj::rftK_StringerIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                         int instanceId, cow_String name, unsigned setId)
    : rgnK_BaseSetIntObj(self, owner, instanceId, name, setId) {
  DescribeType(TypeName(), noMethods, noMembers, nullptr, noMembers);
}
