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

omu_Primitive* rgnK_SurfIntObj::Delegate(char const* member) {
  omu_Shortcut shortcut(omu_SimpleMemShortcutImpl(BaseShortcut(), cow_String(member)));
  rgnK_SetIntObj set(shortcut, owner_, instanceId_, pathName_, setId_);
  bool found = false;
  return set.GetMember(cow_String(member), found);
}

omu_Primitive* rgnK_SurfIntObj::GetSides() {
  rgnK_Region region = CreateRegionObject();
  if (!region.IsValid()) return nullptr;
  omu_Varray<void*> records;
  region.GetHitRecords(records, true);
  auto* tuple = new omu_PrimTuple(0, '(');
  auto side = [](int code) { return new omu_PrimEnum<gdy_SurfType, 2>(static_cast<gdy_SurfType>(rgnK_GetSurfType(code))); };
  try {
    if (region.IsGeomRegion()) {
      for (void* p : records)
        if (auto const* r = dynamic_cast<brp_HitRecord const*>(static_cast<gdy_HitRecord const*>(p)))
          tuple->Put(side(r->Context().surfType));
    } else {
      for (void* p : records) {
        auto const* set = static_cast<gdy_CompositeHitSet const*>(p);
        for (int i = 0; i < set->NumCompositeHits(); ++i) {
          gdy_CompositeHit const* hit = set->GetCompositeHit(i);
          for (int n = hit->HitCount(); n > 0; --n) tuple->Put(side(hit->SurfType()));
        }
      }
    }
  } catch (...) {
    delete tuple;
    if (region.IsGeomRegion()) rgnK_DeleteHitRecords(records);
    else for (void* p : records) delete static_cast<gdy_CompositeHitSet*>(p);
    throw;
  }
  if (region.IsGeomRegion())
    rgnK_DeleteHitRecords(records);
  else
    for (void* p : records) delete static_cast<gdy_CompositeHitSet*>(p);
  return tuple;
}
