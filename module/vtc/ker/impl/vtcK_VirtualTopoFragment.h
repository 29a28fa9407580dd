#pragma once
// vtcK_VirtualTopoFragment: the virtual-topology methods of parts and the
// root assembly. ignoreEntity(entities) makes the given vertices and edges
// soft through a soften feature (the meshes around them are deleted
// first); restoreIgnoredEntity(entities) makes those of them that are soft
// ordinary again through a restore feature. Both take a sequence of geometry
// of the object (or of its instances) or region objects, and answer None; an
// empty sequence changes nothing. createVirtualTopology makes the automatic
// feature. A call runs on the working copy that the object's method call
// makes current only when it succeeds, so a failure leaves the part, its
// meshes included, as it was.
#include "ftr_PrimaryObjFragment.h"
#include "omu_PrimTuple.h"

class ftr_EvaluatedRep;
class ftr_FeatureList;
class ftr_PrimaryObject;

class vtcK_VirtualTopoFragment : public ftr_PrimaryObjFragment {
public:
  vtcK_VirtualTopoFragment();
  vtcK_VirtualTopoFragment(vtcK_VirtualTopoFragment const& o);
  omu_Owned Copy() const override { return std::make_unique<vtcK_VirtualTopoFragment>(*this); }

  omu_Owned IgnoreEntity(omu_Arguments& args);
  omu_Owned RestoreIgnoredEntity(omu_Arguments& args);
  // createVirtualTopology(regions=..., the six switches, the thresholds):
  // the automatic feature over the part, the instances named by `regions`
  // (every instance without it) or the faces of `regions`. A threshold left
  // out takes the dialog's default.
  omu_Owned CreateVirtualTopology(omu_Arguments& args);
  // _previewCreateVirtualTopology(): the search of the manager the preview
  // cache holds (nothing without one); a search that throws sets the
  // cache's previewFailed instead.
  omu_Owned PreviewCreateVirtualTopology(omu_Arguments& args);
  static methodTable const methods[];

private:
  // The object of the call, its feature list and evaluated representation;
  // refuses without a list or with nothing evaluated.
  void TakeObject();
  // The keyword's tuple, or one sequence object as a tuple of it.
  static omu_PrimTuple Picks(omu_Arguments const& args, char const* keyword);
  // The checks and reads both entity methods share; false when there are
  // no entities (nothing is to change).
  bool Prepare(omu_Arguments& args, class gdy_HitRecordList& hits);
  ftr_PrimaryObject* object_ = nullptr;
  ftr_FeatureList* list_ = nullptr;
  ftr_EvaluatedRep const* rep_ = nullptr;
};
