#pragma once
// The mesh tools' command writer: binds to the current scene's writer and
// object at every command and sends the procedures' commands through it.
#include "gcu_GeomCommandObj.h"

class gdy_CompositeHit;
class omu_Arguments;
class rgnK_SelectRegionStep;

class mgt_CommandObj : public gcu_GeomCommandObj {
public:
  mgt_CommandObj() = default;
  ~mgt_CommandObj() override;

  // The current scene's writer and object; false without a scene, a
  // writer or an object.
  bool BindCurrentScene();
  // "<scene variable>.<method>(<arguments>)" through the scene's writer;
  // nothing when not bound.
  void IssueMethod(char const* method, omu_Arguments const& arguments);
  // The step's temporaries, then "regions = <the step's region>", handed
  // to command delivery (no binding).
  void SetRegions(rgnK_SelectRegionStep const* step);
  // flipNormal(regions=regions) on the scene's object; with a reference
  // element (a hit of one element), first the object's line and the
  // temporaries, and referenceRegion=<the element>. An element that
  // cannot be written throws "Unexpected error retrieving reference
  // region." after the object's line went.
  void FlipNormal(gdy_CompositeHit const* reference);
  // flipTangent(regions=regions) on the scene's object.
  void FlipTangent();
  // The scene's object line, then "<variable>._queryMeshProximity()", run
  // as an interruptible command (not journalled). False when it could not
  // bind or the run was interrupted.
  bool QueryMeshProximity();

  gcu_GeomCommandObj* SceneWriter() const { return scene_; }

private:
  // Option flags of the temporaries the reference element needs.
  static constexpr int kReferenceTemporaries = 0x40;
  gcu_GeomCommandObj* scene_ = nullptr;
  ftr_PrimaryObject* object_ = nullptr;
};
