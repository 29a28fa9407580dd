#pragma once
// vtcK_CommandObj: the writer of the virtual-topology commands. Each
// operation binds to the current scene's command object and primary object
// and hands its text to command delivery (which runs and journals it); an
// operation whose binding fails sends nothing.
#include "cow_String.h"
#include "mem_AllocationOperators.h"

class ftr_PrimaryObject;
class gcu_GeomCommandObj;
class mgt_MeshPartArray;
class omu_Arguments;
class rgnK_PickRegionStep;
class rgnK_SelectRegionStep;
struct vtp_AutoVirtualTopoOptions;

class vtcK_CommandObj : public mem_AllocationOperators {
public:
  vtcK_CommandObj() = default;
  vtcK_CommandObj(vtcK_CommandObj const&) = delete;
  vtcK_CommandObj& operator=(vtcK_CommandObj const&) = delete;

  // The current scene's command object and primary object; false when the
  // scene or either is missing.
  bool Bind();
  // Whether the bound object is the assembly (or none is bound).
  bool IsAssembly() const;

  // The primary-object line and a line break.
  void SendObjectLine() const;
  // "<variable>.<method>(<arguments>)"; nothing while unbound.
  void SendMethodCall(cow_String const& method, omu_Arguments const& args) const;
  // "partInstances = (a.instances['I-1'],a.instances['I-2'],)", each name
  // written as a quoted subscript.
  void SendPartInstancesLine(mgt_MeshPartArray const& parts) const;

  // deleteMesh() on the part, or deleteMesh(regions=partInstances) on the
  // assembly; nothing for an empty array.
  void DeleteMesh(mgt_MeshPartArray const& parts);
  // createVirtualTopology with the switches (always) and the thresholds of
  // the switches raised (cornerAngleTolerance always), after regions= when
  // `regions` is given (as an expression).
  void CreateVirtualTopology(bool regionsGiven, cow_String const& regions, vtp_AutoVirtualTopoOptions const& o) const;
  // The same on the part, or on the assembly's instances (regions=
  // partInstances); nothing for an empty array.
  void CreateVirtualTopology(mgt_MeshPartArray const& parts, vtp_AutoVirtualTopoOptions const& o);
  // The same on the region step's picks or set: its geometry sequence
  // lines, then regions= its region text; nothing without a region.
  void CreateVirtualTopology(rgnK_SelectRegionStep const& step, vtp_AutoVirtualTopoOptions const& o);
  // "<variable>._previewCreateVirtualTopology()" after the object line, run
  // as an interruptible command and not journalled.
  void PreviewCreateVirtualTopology();
  // The pick step's geometry sequence lines, then "pickedEntities = " and
  // its entities as a tuple; nothing while unbound or without picks.
  void SendPickedEntities(rgnK_PickRegionStep const& step);
  // ignoreEntity(entities=pickedEntities), restoreIgnoredEntity(...).
  void IgnoreEntity();
  void RestoreIgnoredEntity();

private:
  gcu_GeomCommandObj* command_ = nullptr;
  ftr_PrimaryObject const* primary_ = nullptr;
};
