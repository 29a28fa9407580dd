#pragma once
// rgnF_EntityProp: the common part of the properties that mark listed
// edges and faces of a part or the assembly (seam cracks, element sense):
// the entities with their instances, the two migration types, the
// property kind and a count, as the caller gives them. The entities are
// kept as (instance, kind, number) and found again in the list's evaluated
// geometry on each regeneration, so a replay that rebuilt the geometry, or
// an open, marks the new components.
#include "cow_List.h"
#include "ftr_Feature.h"
#include "gml_InstanceGC.h"

class cls_ClassRegistrar;

class rgnF_EntityProp : public ftr_Feature {
public:
  cow_List<gml_InstanceGC> const& Entities() const { return entities_; }
  int FirstMigration() const { return firstMigration_; }
  int SecondMigration() const { return secondMigration_; }
  int PropertyKind() const { return propertyKind_; }
  unsigned Count() const { return count_; }

  bool IsOk() const override { return ok_; }
  bool WillRegenerateChangeGeometry() const override { return false; }
  void UpdateTimeStamps() override {}

protected:
  rgnF_EntityProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, int firstMigration,
                  int secondMigration, int propertyKind, unsigned count, char const* description);
  // `what` names the property in the corrupt-file messages.
  rgnF_EntityProp(cls_ReadVisitor const& r, char const* what);
  // Writes the feature under `typeId`, the class being written, and the
  // fields of the property; false when the object was written before.
  bool Write(cls_WriteVisitor const& w, unsigned typeId) const;
  // Finds the entities in the list's geometry, each an edge or a face of a
  // model the list's owner may change; false (and nothing kept) when one
  // is missing.
  bool Find(ftr_FeatureList& list);

public:
  // The stored fields, for the classes' metadata; the next free field
  // number follows them.
  static void AddFields(cls_ClassRegistrar& reg);
  static constexpr int NextField = 6;

private:
  // (instance, kind, number) of each entity, in the given order.
  cow_List<int> refs_;
  cow_List<gml_InstanceGC> entities_;
  int firstMigration_;
  int secondMigration_;
  int propertyKind_;
  unsigned count_;
  bool ok_ = false;
};
