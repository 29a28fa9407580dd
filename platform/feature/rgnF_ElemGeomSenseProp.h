#pragma once
// rgnF_ElemGeomSenseProp: the element-geometry sense of listed faces and
// edges (whether their elements follow the geometric orientation) kept as a
// feature of the part, so that the sense (gml_GetElemGeomSense) is set
// again on every replay and the native mesh follows it when regenerated.
#include "rgnF_EntityProp.h"

constexpr int rgnF_ElemGeomSensePropClassNumber = 23;

class rgnF_ElemGeomSenseProp : public rgnF_EntityProp {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  rgnF_ElemGeomSenseProp(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, bool sense,
                         int firstMigration, int secondMigration, int propertyKind, unsigned count)
      : rgnF_EntityProp(list, entities, firstMigration, secondMigration, propertyKind, count,
                        sense ? "Element normal" : "Reversed element normal"),
        sense_(sense) {}
  explicit rgnF_ElemGeomSenseProp(cls_ReadVisitor const& r);
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_ElemGeomSenseProp>(*this); }
  void DBWrite(cls_WriteVisitor const& w) const override;
  // Sets the sense on the entities; fails when one is missing.
  bool Regenerate(ftr_FeatureList& list) override;
  bool Sense() const { return sense_; }

private:
  bool sense_;
};

// Registers the stored form of the class.
void rgnF_RegisterElemGeomSenseClass(cls_ClassRegistrar& reg);
