#pragma once
// rgnF_SeamCrackCreateProp and rgnF_SeamCrackDelProp: the seam-crack
// property of listed edges and faces kept as features of the part or the
// assembly, so that the marks (gml_GCIsSeamCrack) are put on and taken off
// again on every replay. Each names its entities (with their instances),
// the two migration types, the property kind and a count, as the caller
// gives them. The entities are kept as (instance, kind, number) and found
// again in the list's evaluated geometry on each regeneration, so a replay
// that rebuilt the geometry, or an open, marks the new components.
#include "cow_List.h"
#include "ftr_Feature.h"
#include "gml_InstanceGC.h"

constexpr int rgnF_SeamCrackCreatePropClassNumber = 21;
constexpr int rgnF_SeamCrackDelPropClassNumber = 22;

// The common part: the entities and the values of the property.
class rgnF_SeamCrackProp : public ftr_Feature {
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
  rgnF_SeamCrackProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, int firstMigration,
                     int secondMigration, int propertyKind, unsigned count, char const* description);
  explicit rgnF_SeamCrackProp(cls_ReadVisitor const& r);
  // Writes the feature under `typeId`, the class being written.
  void Write(cls_WriteVisitor const& w, unsigned typeId) const;
  // Finds the entities in the list's geometry and marks (or clears) them;
  // fails when one is missing or is not an edge or a face.
  bool Mark(ftr_FeatureList& list, bool on);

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

// Puts the seam-crack mark on the entities.
class rgnF_SeamCrackCreateProp : public rgnF_SeamCrackProp {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  rgnF_SeamCrackCreateProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, int firstMigration,
                           int secondMigration, int propertyKind, unsigned count)
      : rgnF_SeamCrackProp(list, entities, firstMigration, secondMigration, propertyKind, count, "Seam crack") {}
  explicit rgnF_SeamCrackCreateProp(cls_ReadVisitor const& r) : rgnF_SeamCrackProp(r) {}
  ftr_Feature* Copy() const override { return new rgnF_SeamCrackCreateProp(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override { Write(w, TypeId()); }
  bool Regenerate(ftr_FeatureList& list) override { return Mark(list, true); }
};

// Takes the seam-crack mark off the entities.
class rgnF_SeamCrackDelProp : public rgnF_SeamCrackProp {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  rgnF_SeamCrackDelProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, int firstMigration,
                        int secondMigration, int propertyKind, unsigned count)
      : rgnF_SeamCrackProp(list, entities, firstMigration, secondMigration, propertyKind, count,
                           "Delete seam crack") {}
  explicit rgnF_SeamCrackDelProp(cls_ReadVisitor const& r) : rgnF_SeamCrackProp(r) {}
  ftr_Feature* Copy() const override { return new rgnF_SeamCrackDelProp(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override { Write(w, TypeId()); }
  bool Regenerate(ftr_FeatureList& list) override { return Mark(list, false); }
};

// Registers the stored form of both classes.
void rgnF_RegisterSeamCrackClasses(cls_ClassRegistrar& reg);
