#pragma once
// Set scripting objects: one set of a part or of the assembly, kept as the
// set's feature id, the owner's shortcut and, for a set seen through a part
// instance, the instance id and a path name. Every request resolves the set
// afresh in the current database; a set that is gone gives None members
// and an empty region.
//
// rgnK_BaseSetIntObj ("Base Set", members "edges" and "elements") holds the
// data; rgnK_SetIntObj ("Set") adds "faces", "vertices", "cells", "nodes",
// "instances" and "referencePoints".
#include "ftr_OwnerId.h"
#include "omu_InterfaceObj.h"
#include "rgnK_Region.h"

class rgnK_BaseSetIntObj : public omu_InterfaceObj {
public:
  rgnK_BaseSetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, unsigned setId);
  rgnK_BaseSetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                     cow_String const& pathName, unsigned setId);
  rgnK_BaseSetIntObj(rgnK_BaseSetIntObj const&) = default;
  omu_Owned Copy() const override { return std::make_unique<rgnK_BaseSetIntObj>(*this); }
  static char const* TypeName() { return "Base Set"; }

  rgnF_Set const* GetSet() const;
  rgnK_Region CreateRegionObject() const;
  bas_Shortcut<ftr_PrimaryObject> Owner() const { return owner_; }
  int InstanceId() const { return instanceId_; }
  unsigned SetId() const { return setId_; }
  cow_String const& PathName() const { return pathName_; }
  void GetCompositeHits(gdy_CompositeHitSet& hits) const;

  omu_Owned GetEdges();
  omu_Owned GetElements();
  omu_Owned GetFaces();
  omu_Owned GetVertices();
  omu_Owned GetCells();
  omu_Owned GetNodes();
  omu_Owned GetInstances();
  omu_Owned GetReferencePoints();
  static memberTable const members[];

private:
  omu_Owned GeomArray(int hitKind) const;
  omu_Owned MeshArray(int hitKind) const;
  // The shortcut of the entities of an instance id (the owner for 1000).
  omu_Shortcut EntityOwner(ftr_FeatureList const& list, int id) const;

  int instanceId_ = ftr_OWNER_ID;
  unsigned setId_ = 0;
  cow_String pathName_;
  bas_Shortcut<ftr_PrimaryObject> owner_;
};

class rgnK_SetIntObj : public rgnK_BaseSetIntObj {
public:
  rgnK_SetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, unsigned setId);
  rgnK_SetIntObj(omu_Shortcut const& self, bas_Shortcut<ftr_PrimaryObject> const& owner, int instanceId,
                 cow_String const& pathName, unsigned setId);
  rgnK_SetIntObj(rgnK_SetIntObj const&) = default;
  omu_Owned Copy() const override { return std::make_unique<rgnK_SetIntObj>(*this); }
  static char const* TypeName() { return "Set"; }
  static memberTable const members[];
};
