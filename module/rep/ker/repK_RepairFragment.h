#pragma once
// The repair methods on parts and the root assembly ("RemoveRedundantEntities"
// ... "RemoveWireEdges"). Each reads and checks its keywords and picks,
// creates one repair feature on the object's feature list, has the list
// regenerate and append it, and returns the new feature's scripting object.
// Every refusal and failure is thrown with the method's text before the
// list changes, so a refused call leaves the object as it was.
#include <memory>

#include "ftr_PrimaryObjFragment.h"

class ftr_EvaluatedRep;
class ftr_Feature;
class ftr_FeatureList;

class repK_RepairFragment : public ftr_PrimaryObjFragment {
public:
  repK_RepairFragment();
  repK_RepairFragment(repK_RepairFragment const&) = default;
  omu_Owned Copy() const override { return std::make_unique<repK_RepairFragment>(*this); }
  // The path of the object's features: "<path>.features".
  cow_String CommandPath(cow_String const& path, cow_String const& method, omu_Arguments& args) const override;

  omu_Owned RemoveRedundantEntities(omu_Arguments& args);
  omu_Owned RepairSmallEdges(omu_Arguments& args);
  omu_Owned MergeEdges(omu_Arguments& args);
  omu_Owned RemoveFaces(omu_Arguments& args);
  omu_Owned RemoveFacesAndStitch(omu_Arguments& args);
  omu_Owned RemoveCells(omu_Arguments& args);
  omu_Owned AddFaces(omu_Arguments& args);
  omu_Owned AddCells(omu_Arguments& args);
  omu_Owned Stitch(omu_Arguments& args);
  omu_Owned RepairSliver(omu_Arguments& args);
  omu_Owned RepairSmallFaces(omu_Arguments& args);
  omu_Owned RepairFaceNormals(omu_Arguments& args);
  omu_Owned RepairInvalidEdges(omu_Arguments& args);
  omu_Owned ConvertToPrecise(omu_Arguments& args);
  omu_Owned ConvertToAnalytical(omu_Arguments& args);
  omu_Owned ReplaceFaces(omu_Arguments& args);
  omu_Owned RemoveWireEdges(omu_Arguments& args);
  static methodTable const methods[];

private:
  // Clears the kernel's error state and keeps the object's feature list
  // and its evaluated results; "Feature creation failed." without them.
  void PreCheck();
  // Regenerates and appends the feature (taken over); the new feature's
  // scripting object, else the failure text thrown (followed by the
  // kernel's reason when `withReason`).
  omu_Owned Append(std::unique_ptr<ftr_Feature> feature, char const* failure, bool withReason = false);

  ftr_EvaluatedRep* rep_ = nullptr;
  ftr_FeatureList* list_ = nullptr;
};
