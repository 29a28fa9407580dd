#pragma once
// rgnF_Property: a property assigned to a region, kept as a geometric set
// whose entities it finds again in the evaluated models at each
// regeneration (RecoverInput) and records afresh after (RegeneratePostRecover).
// Entities are handed over as instance components; a coedge stands for its
// edge. Besides the set it keeps two migration types, a property kind, an
// unsigned value and a flag.
#include <vector>

#include "cow_List.h"
#include "gml_InstanceGC.h"
#include "gml_SidedSet.h"
#include "rgnF_Set.h"

constexpr int rgnF_PropertyClassNumber = 14;

class rgnF_Property : public rgnF_GeomSet {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }
  // A property is named among the features, not among the sets.
  int NameScope() const override { return ftr_NAMES_FEATURE; }

  // The components recovered from a regeneration, in record order: the
  // component, its instance id, side code and kept mark, and its side names.
  struct Recovered {
    std::vector<gml_GeometricComponent const*> components;
    std::vector<int> instanceIds;
    std::vector<int> sides;
    std::vector<int> kept;
    gml_SideNameMap names;
  };

  // Finds the recorded entities again in the models of the feature list's
  // evaluated results; entities whose instance has no model now, or whose
  // model no longer has them, are left out. With `allInstances` every
  // instance of the set, otherwise only `instance`.
  void RecoverInput(Recovered& out, bool allInstances, int instance) const;
  // Records the recovered components as the set's entities.
  void RegeneratePostRecover(ftr_FeatureList& list, std::vector<gml_GeometricComponent const*> const& components,
                             std::vector<int> const& instanceIds);

  bool HasVertexRecords() const;
  bool HasEdgeRecords() const;
  // Raised while the property recovers its entities.
  bool Recovering() const { return recovering_; }
  void SetRecovering(bool on) { recovering_ = on; }

  cax_MigrationType FirstMigration() const { return first_; }
  cax_MigrationType SecondMigration() const { return second_; }
  int PropertyKind() const { return kind_; }
  unsigned Value() const { return value_; }
  bool LastFlag() const { return last_; }

  // Writes the set, the two migration types, the kind, the value and the flag.
  void DBWrite(cls_WriteVisitor const& w) const override;

protected:
  // Records the entities: vertices, edges (by a coedge), faces and cells of
  // the instance models; virtual components are the caller's to expand.
  rgnF_Property(ftr_FeatureList* list, cow_List<gml_InstanceGC> const& entities, cax_MigrationType first,
                cax_MigrationType second, int kind, unsigned value, bool last);
  // Reads what DBWrite wrote; a migration type the platform does not know is a corrupt file.
  explicit rgnF_Property(cls_ReadVisitor const& r);
  rgnF_Property(rgnF_Property const&) = default;
  rgnF_Property& operator=(rgnF_Property const&) = default;

private:
  void Record(gml_InstanceGC const& e);
  cax_MigrationType first_;
  cax_MigrationType second_;
  int kind_;
  unsigned value_;
  bool last_;
  bool recovering_ = false;
};
