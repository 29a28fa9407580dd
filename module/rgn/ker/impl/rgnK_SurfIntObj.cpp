#include "rgnK_SurfIntObj.h"

#include <memory>

#include "brp_HitRecord.h"
#include "ftr_OwnerId.h"
#include "omu_PrimTuple.h"
#include "rgnK_Enums.h"
#include "rgnK_SetIntObj.h"
#include "rgnK_Utils.h"

omu_InterfaceObj::memberTable const rgnK_SurfIntObj::members[] = {
    {"edges", OMU_GETTER(rgnK_SurfIntObj, GetEdges), nullptr},
    {"faces", OMU_GETTER(rgnK_SurfIntObj, GetFaces), nullptr},
    {"elements", OMU_GETTER(rgnK_SurfIntObj, GetElements), nullptr},
    {"nodes", OMU_GETTER(rgnK_SurfIntObj, GetNodes), nullptr},
    {"instances", OMU_GETTER(rgnK_SurfIntObj, GetInstances), nullptr},
    {"sides", OMU_GETTER(rgnK_SurfIntObj, GetSides), nullptr},
    {nullptr, nullptr, nullptr}};

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
}  // namespace

rgnK_SurfIntObj::rgnK_SurfIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                 unsigned setId)
    : rgnK_SurfIntObj(self, owner, ftr_OWNER_ID, cow_String(), setId) {}

rgnK_SurfIntObj::rgnK_SurfIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner,
                                 int instanceId, cow_String const& pathName, unsigned setId)
    : setId_(setId), instanceId_(instanceId), owner_(owner), pathName_(pathName) {
  SetShortcut(self);
  DescribeType(TypeName(), noMethods, members, nullptr, noMembers);
}

rgnK_Region rgnK_SurfIntObj::CreateRegionObject() const {
  return rgnK_SetIntObj(BaseShortcut(), owner_, instanceId_, pathName_, setId_).CreateRegionObject();
}

omu_Owned rgnK_SurfIntObj::Delegate(char const* member) {
  omu_Shortcut shortcut(omu_SimpleMemShortcutImpl(BaseShortcut(), cow_String(member)));
  rgnK_SetIntObj set(shortcut, owner_, instanceId_, pathName_, setId_);
  bool found = false;
  return set.GetMember(cow_String(member), found);
}

omu_Owned rgnK_SurfIntObj::GetSides() {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid()) return nullptr;
  gdy_HitRecordList records;
  region.GetHitRecords(records, true);
  auto tuple = std::make_unique<omu_PrimTuple>(0, '(');
  auto side = [](int code) { return std::make_unique<omu_PrimEnum<gdy_SurfType, 2>>(static_cast<gdy_SurfType>(rgnK_GetSurfType(code))); };
  // A geometric entity has its side; a mesh hit one side per entity.
  for (gdy_HitRecord const& r : records) {
    if (auto const* hit = dynamic_cast<gdy_CompositeHit const*>(&r)) {
      for (int n = hit->HitCount(); n > 0; --n) tuple->Put(side(hit->SurfType()));
    } else if (dynamic_cast<brp_HitRecord const*>(&r)) {
      tuple->Put(side(r.Context().surfType));
    }
  }
  return tuple;
}
