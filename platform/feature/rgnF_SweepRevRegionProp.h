#pragma once
// rgnF_SweepRevRegionProp: the sweep path of a swept or revolved cell kept
// as a feature of the part, so that the path a mesh region really follows
// is the cell's sweep-path property after every replay. It names the cell
// and the path coedge (each with its instance), whether the sweep runs
// against the coedge, the migration types of the two entities, the
// property kind (8, sweep path) and the number of entities (1).
#include "ftr_Feature.h"
#include "gml_InstanceGC.h"

constexpr int rgnF_SweepRevRegionPropClassNumber = 13;

class rgnF_SweepRevRegionProp : public ftr_Feature {
public:
  static unsigned TypeId();
  unsigned DynTypeId() const override { return TypeId(); }

  rgnF_SweepRevRegionProp(ftr_FeatureList* list, gml_InstanceGC const& cell, gml_InstanceGC const& coedge,
                          bool reversed, int cellMigration, int coedgeMigration, int propertyKind, int count);
  rgnF_SweepRevRegionProp(rgnF_SweepRevRegionProp const&) = default;
  std::unique_ptr<ftr_Feature> Copy() const override { return std::make_unique<rgnF_SweepRevRegionProp>(*this); }

  bool IsOk() const override { return ok_; }
  // Puts the sweep-path property on the cell; fails without a cell or coedge.
  bool Regenerate(ftr_FeatureList& list) override;
  bool WillRegenerateChangeGeometry() const override { return false; }
  void UpdateTimeStamps() override {}

  gml_InstanceGC const& Cell() const { return cell_; }
  gml_InstanceGC const& Coedge() const { return coedge_; }
  bool Reversed() const { return reversed_; }
  int CellMigration() const { return cellMigration_; }
  int CoedgeMigration() const { return coedgeMigration_; }
  int PropertyKind() const { return propertyKind_; }
  int Count() const { return count_; }

private:
  gml_InstanceGC cell_;
  gml_InstanceGC coedge_;
  bool reversed_;
  int cellMigration_;
  int coedgeMigration_;
  int propertyKind_;
  int count_;
  bool ok_ = false;
};
