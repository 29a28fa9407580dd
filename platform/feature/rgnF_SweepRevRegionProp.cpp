#include "rgnF_SweepRevRegionProp.h"

#include "gml_GeometricComponent.h"
#include "gml_SweepPathProp.h"
#include "typ_ArchCompTable.h"

unsigned rgnF_SweepRevRegionProp::TypeId() {
  return unsigned(typ_ArchCompTable::TypeId(769, rgnF_SweepRevRegionPropClassNumber));
}

rgnF_SweepRevRegionProp::rgnF_SweepRevRegionProp(ftr_FeatureList* list, gml_InstanceGC const& cell,
                                                 gml_InstanceGC const& coedge, bool reversed, int cellMigration,
                                                 int coedgeMigration, int propertyKind, int count)
    : ftr_Feature(list),
      cell_(cell),
      coedge_(coedge),
      reversed_(reversed),
      cellMigration_(cellMigration),
      coedgeMigration_(coedgeMigration),
      propertyKind_(propertyKind),
      count_(count) {
  SetDescription("Sweep path");
}

bool rgnF_SweepRevRegionProp::Regenerate(ftr_FeatureList&) {
  gml_GeometricComponent const* cell = cell_.GC();
  gml_GeometricComponent const* coedge = coedge_.GC();
  ok_ = cell && coedge && coedge->Kind() == gml_CoedgeKind;
  if (ok_) gml_SetSweepPathProp(cell, static_cast<gml_CoedgeGI const*>(coedge), !reversed_);
  return ok_;
}
