#pragma once
// The Surface scripting object: one surface of a part or of the assembly,
// kept like a Set object (feature id, owner, instance id, path name). Its
// region and its members "edges", "faces", "elements", "nodes" and
// "instances" come from a temporary Set object of the same data; "sides"
// is the side of every entity of the surface.
#include "ftr_OwnerId.h"
#include "omu_InterfaceObj.h"
#include "rgnK_Region.h"

class rgnK_SurfIntObj : public omu_InterfaceObj {
public:
  rgnK_SurfIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, unsigned setId);
  rgnK_SurfIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                  cow_String const& pathName, unsigned setId);
  rgnK_SurfIntObj(rgnK_SurfIntObj const&) = default;
  omu_Owned Copy() const override { return std::make_unique<rgnK_SurfIntObj>(*this); }
  static char const* TypeName() { return "Surface"; }

  rgnK_Region CreateRegionObject() const;
  unsigned SetId() const { return setId_; }
  int InstanceId() const { return instanceId_; }
  bas_Shortcut<ftr_PrimaryObject> Owner() const { return owner_; }

  omu_Owned GetEdges() { return Delegate("edges"); }
  omu_Owned GetFaces() { return Delegate("faces"); }
  omu_Owned GetElements() { return Delegate("elements"); }
  omu_Owned GetNodes() { return Delegate("nodes"); }
  omu_Owned GetInstances() { return Delegate("instances"); }
  omu_Owned GetSides();
  static memberTable const members[];

private:
  omu_Owned Delegate(char const* member);
  unsigned setId_ = 0;
  int instanceId_ = ftr_OWNER_ID;
  bas_Shortcut<ftr_PrimaryObject> owner_;
  cow_String pathName_;
};
