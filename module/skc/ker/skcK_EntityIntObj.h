#pragma once
// Scripting objects of one entity of a constrained sketch: a geometry
// ("ConstrainedSketchGeometry"), a vertex ("ConstrainedSketchVertex"), a
// dimension ("ConstrainedSketchDimension") and a constraint
// ("ConstrainedSketchConstraint"). Each names its entity by model name,
// sketch id and entity id and looks the sketch up at each use.
#include "cow_String.h"
#include "omu_InterfaceObj.h"

class skc_Sketch;

class skcK_EntityIntObj : public omu_InterfaceObj {
public:
  cow_String const& ModelName() const { return modelName_; }
  unsigned SketchId() const { return sketchId_; }
  int EntityId() const { return entityId_; }
  // Whether the entity belongs to that sketch of that model.
  bool InSketch(cow_String const& modelName, unsigned sketchId) const {
    return sketchId == sketchId_ && modelName == modelName_;
  }
  // The sketch now; "Sketch does not exist." when it is gone.
  skc_Sketch const& ConstGetSketch() const;

protected:
  skcK_EntityIntObj(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int entityId);
  skcK_EntityIntObj(skcK_EntityIntObj const&) = default;

private:
  cow_String modelName_;
  unsigned sketchId_;
  int entityId_;
};

#define SKCK_ENTITY_CLASS(cls, typeName)                                                                    \
  class cls : public skcK_EntityIntObj {                                                                    \
  public:                                                                                                   \
    cls(omu_Shortcut const& shortcut, cow_String const& modelName, unsigned sketchId, int entityId);        \
    cls(cls const& o);                                                                                      \
    static char const* TypeName() { return typeName; }                                                      \
    omu_Primitive* Copy() const override { return new cls(*this); }                                         \
  };
SKCK_ENTITY_CLASS(skcK_GeomIntObj, "ConstrainedSketchGeometry")
SKCK_ENTITY_CLASS(skcK_VertIntObj, "ConstrainedSketchVertex")
SKCK_ENTITY_CLASS(skcK_DimIntObj, "ConstrainedSketchDimension")
SKCK_ENTITY_CLASS(skcK_ConIntObj, "ConstrainedSketchConstraint")
#undef SKCK_ENTITY_CLASS
