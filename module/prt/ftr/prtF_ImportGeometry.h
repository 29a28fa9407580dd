#pragma once
// A part's geometry from a body file: the host side of
// part.ImportGeometry(fileName=...). The file (STEP, IGES or BREP, by its
// extension) is read, an imported-geometry feature is appended to the
// part's feature list and regenerated. An unreadable or empty file, or a
// body that does not regenerate, throws an error naming the file and leaves
// the part unchanged.
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObjFragment.h"

// The id of the new feature.
int prtF_ImportGeometry(ftr_FeatureList& list, cow_String const& fileName);

// The method "ImportGeometry" on parts (served once the part's scripting
// object hands its calls to the Fragments).
class prtF_ImportFragment : public ftr_PrimaryObjFragment {
public:
  prtF_ImportFragment();
  prtF_ImportFragment(prtF_ImportFragment const& o) = default;
  omu_Owned Copy() const override { return std::make_unique<prtF_ImportFragment>(*this); }
  cow_List<cow_String> ExclusionList() const override;
  omu_Owned ImportGeometry(omu_Arguments& args);
  static methodTable const methods[];
};

// mdb.openGeometryFile(fileName=...): reads a body file as ImportGeometry
// does and answers a "GeometryFile" object holding its body, which also
// becomes the session's last imported geometry.
class prtF_GeometryFileFragment : public omu_InterfaceObj {
public:
  prtF_GeometryFileFragment();
  omu_Owned Copy() const override { return std::make_unique<prtF_GeometryFileFragment>(*this); }
  omu_Owned OpenGeometryFile(omu_Arguments& args);
  static methodTable const methods[];
};

// Makes the Fragments (once per process; done by prtF_initialize).
void prtF_InstallImportFragment();
