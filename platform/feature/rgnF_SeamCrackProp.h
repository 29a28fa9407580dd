#pragma once
// rgnF_SeamCrackCreateProp and rgnF_SeamCrackDelProp: the seam-crack
// property of listed edges and faces kept as features of the part or the
// assembly, so that the marks (gml_GCIsSeamCrack) are put on and taken off
// again on every replay.
#include "rgnF_EntityProp.h"

constexpr int rgnF_SeamCrackCreatePropClassNumber = 21;
constexpr int rgnF_SeamCrackDelPropClassNumber = 22;

// The common part: marks (or clears) the seam-crack mark on the entities.
class rgnF_SeamCrackProp : public rgnF_EntityProp {
protected:
  rgnF_SeamCrackProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, int firstMigration,
                     int secondMigration, int propertyKind, unsigned count, char const* description)
      : rgnF_EntityProp(list, entities, firstMigration, secondMigration, propertyKind, count, description) {}
  explicit rgnF_SeamCrackProp(cls_ReadVisitor const& r) : rgnF_EntityProp(r, "seam crack") {}
  // Finds the entities in the list's geometry and marks (or clears) them;
  // fails when one is missing or is not an edge or a face.
  bool Mark(ftr_FeatureList& list, bool on);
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
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_SeamCrackCreateProp>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override { (void)Write(w, TypeId()); }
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
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_SeamCrackDelProp>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override { (void)Write(w, TypeId()); }
  bool Regenerate(ftr_FeatureList& list) override { return Mark(list, false); }
};

// Registers the stored form of both classes.
void rgnF_RegisterSeamCrackClasses(cls_ClassRegistrar& reg);
