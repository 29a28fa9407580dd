#pragma once
// A part of the benchmarks in a working copy of a fresh database: the
// model as the part's geometry and the mesh part the generator is made on.
// The database is reset again when the part goes.
#include <memory>

#include "bas_Mdb.h"
#include "gml_GeometricModel.h"
#include "mgt_MeshPart.h"
#include "ptoK_Part.h"
#include "tst_Model.h"
#include "tst_Region.h"

struct bnc_FreshPart {
  bnc_FreshPart(char const* name, std::shared_ptr<gml_GeometricModel const> m) {
    tst_RegisterToyClasses();
    bas_Basis::Reset();
    mdb = bas_Basis::Fetch();
    scope = std::make_unique<bas_WorkingScope>(mdb);
    part = &dynamic_cast<ptoK_Part&>(tst_AddPart(mdb, name));
    part->GetFeatureList().RegenerateFeatureAndAppend(std::make_unique<tst_ModelFeature>(&part->GetFeatureList(), m));
    handle = mgt_MeshPart(part);
    model = m.get();
  }
  ~bnc_FreshPart() {
    scope.reset();
    bas_Basis::Reset();
  }
  bnc_FreshPart(bnc_FreshPart const&) = delete;
  bnc_FreshPart& operator=(bnc_FreshPart const&) = delete;

  bas_Mdb mdb;
  std::unique_ptr<bas_WorkingScope> scope;
  ptoK_Part* part = nullptr;
  mgt_MeshPart handle;
  gml_GeometricModel const* model = nullptr;
};
