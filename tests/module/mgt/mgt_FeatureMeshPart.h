#pragma once
// A part of the orphan-mesh feature beside the mesh tools' fixture.
#include <gtest/gtest.h>

#include "bas_Mdb.h"
#include "prtF_OrphanMesh.h"
#include "tst_Mesh.h"
#include "tst_Region.h"

// Adds to "Model-1", and makes current, a part "Made" whose orphan-mesh
// feature holds two hexahedra, and its instance "Made-1"; gives the
// instance's id (0 when it could not be made).
inline int mgt_AddFeatureMeshPart() {
  bas_Mdb mdb = bas_Basis::Fetch();
  ftr_FeatureList& made = tst_AddPart(mdb, "Made", ftr_ORPHAN_MESH_PART_KIND).GetFeatureList();
  EXPECT_TRUE(made.RegenerateFeatureAndAppend(
      std::make_unique<prtF_OrphanMesh>(ftr_OWNER_ID, &made, ftr_OWNER_ID, tst_HexBlock(2, 1, 1))));
  int const instance = tst_AddInstance(mdb, "Made-1", "Made");
  bas_Basis::Replace(mdb);
  return instance;
}
