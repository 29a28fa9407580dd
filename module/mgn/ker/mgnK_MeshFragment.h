#pragma once
// What meshing adds to parts and the root assembly in scripts:
//
//   p.generateMesh()                      the whole part
//   p.generateMesh(regions=p.cells[0:2])  those cells (faces, edges)
//   p.deleteMesh(), p.deleteMesh(regions=...)
//   a.generateMesh()                      every independent instance
//   a.generateMesh(regions=(a.instances['I-1'], a.instances['I-2'].cells[0]))
//
// Each returns None. The call runs on a working copy of the database, so a
// call that raises (a part that gets no mesh: the error names the failure
// kinds and components) leaves every mesh as it was. A dependent
// instance's mesh is its part's: it is meshed on the part.
#include "ftr_PrimaryObjFragment.h"

class mgnK_MeshFragment : public ftr_PrimaryObjFragment {
public:
  mgnK_MeshFragment();
  mgnK_MeshFragment(mgnK_MeshFragment const& o) = default;
  omu_Owned Copy() const override { return std::make_unique<mgnK_MeshFragment>(*this); }
  omu_Owned GenerateMesh(omu_Arguments& args);
  omu_Owned DeleteMesh(omu_Arguments& args);
  static methodTable const methods[];
};
