#pragma once
// The entity members of parts, the root assembly and part instances:
// "cells", "faces", "edges", "vertices" (brp_GeomSeqIntObj),
// "referencePoints" (brp_RefPointReposIntObj), "nodes" and "elements"
// (mes_SeqIntObj).
//
// Parts and the root assembly get them through the Fragment below, which
// the viewer library makes at start-up: a scripting object of a part or of
// the root assembly offers them by asking
// ftr_PrimaryObjFragment::DispatchMember(primary object, its shortcut,
// name, found). An instance's scripting object calls brp_MakeEntityMember
// with the assembly and the instance's feature id.
#include <functional>

#include "cow_List.h"
#include "ftr_PrimaryObjFragment.h"

class ftr_FeatureList;
class ftr_PrimaryObject;

// The member `name` of the entities that `list` holds under `ownerId`
// (1000: the owner itself, else an instance's feature id): a new object
// whose path is owner + "." + name, or null when `name` is not one of them.
//
// With `resolve` (the owner's list as it is now; it throws the access error
// once the owner is gone), the entities answer only while that list still
// holds the geometry (mesh) they were taken from, else they throw the
// access error.
omu_Owned brp_MakeEntityMember(ftr_FeatureList const& list, int ownerId, cow_String const& instanceName,
                                    omu_Shortcut const& owner, cow_String const& name,
                                    std::function<ftr_FeatureList const&()> const& resolve = {});
// The member names, in order.
cow_List<cow_String> brp_EntityMemberNames();

class brp_SeqFragment : public ftr_PrimaryObjFragment {
public:
  brp_SeqFragment();
  omu_Owned GetCells();
  omu_Owned GetFaces();
  omu_Owned GetEdges();
  omu_Owned GetVertices();
  omu_Owned GetReferencePoints();
  omu_Owned GetNodes();
  omu_Owned GetElements();
  omu_Owned GetIgnoredEdges();
  omu_Owned GetIgnoredVertices();
  static memberTable const members[];
  omu_Owned Copy() const override { return nullptr; }

  // The Fragment made at start-up (null before and after).
  static brp_SeqFragment* Instance();

private:
  omu_Owned Member(char const* name);
};
