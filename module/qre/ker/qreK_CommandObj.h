#pragma once
// qreK_CommandObj: the query procedures' command writer. It binds to the
// current scene's primary object and hands command text on that object's
// temporary variable to the host: a plain call, the instance position
// command ("pi = ...instances['I']" then "pi.getPosition()") and the
// assembly's contact search ("_findContact").
#include "cow_List.h"
#include "cow_String.h"
#include "gcu_GeomCommandObj.h"

class gdy_Scene;

class qreK_CommandObj : public gcu_GeomCommandObj {
public:
  qreK_CommandObj() = default;
  // The current scene and its primary object; false without either.
  bool Bind();
  // "<variable>.<method>(<arguments>)" to the host; nothing when unbound.
  void IssueCall(cow_String const& method, omu_Arguments const& args);
  // The instance's position: one command of two lines.
  void InstancePosition(cow_String const& instanceName);
  // "pi = <assembly>.instances['<name>']" then the call on "pi", as one
  // command; nothing when unbound.
  void InstanceCall(cow_String const& instanceName, cow_String const& method, omu_Arguments const& args);
  // Mode 1 searches the geometry, 2 the mesh, any other both; the angle
  // goes in only when it is not exactly 0.
  void ContactSearch(int mode, cow_List<cow_String> const& instances, double tolerance, double angle);

  gdy_Scene* Scene() const { return scene_; }
  ftr_PrimaryObject const* BoundObject() const { return object_; }

private:
  cow_String Path() const;
  gdy_Scene* scene_ = nullptr;
  ftr_PrimaryObject const* object_ = nullptr;
};
