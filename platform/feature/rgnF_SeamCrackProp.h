#pragma once
// rgnF_SeamCrackCreateProp and rgnF_SeamCrackDelProp: the seam-crack
// property of listed edges and faces kept as features of the part or the
// assembly, so that the marks (gml_GCIsSeamCrack) are put on and taken off
// again on every replay. Each names its entities (with their instances),
// the two migration types, the property kind and a count, as the caller
// gives them.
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
  // Marks (or clears) every entity; fails when one is not an edge or a face.
  bool Mark(bool on);

private:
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
  ftr_Feature* Copy() const override { return new rgnF_SeamCrackCreateProp(*this); }
  bool Regenerate(ftr_FeatureList&) override { return Mark(true); }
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
  ftr_Feature* Copy() const override { return new rgnF_SeamCrackDelProp(*this); }
  bool Regenerate(ftr_FeatureList&) override { return Mark(false); }
};
