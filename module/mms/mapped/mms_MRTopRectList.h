#pragma once
// The structured rectangle regions that together cover one logical face of
// a structured block, one a geometric face, and the walk of a composite
// side of the patch across them from corner to corner. Does not own the
// regions.
#include "mms_MeshRegionList.h"
#include "mms_SideCurve.h"

class mms_MRTopRect;

class mms_MRTopRectList : public mms_MeshRegionList {
public:
  mms_MRTopRectList() = default;
  // The first region other than `skip` with the vertex among its corners.
  bool FindRegionWithCorner(mms_MRTopRect const* skip, gml_VertexGI const& vertex, mms_MRTopRect*& found) const;
  // The composite side beginning with `startSide` of `start` that runs on
  // through neighbouring regions while the walking vertex is a corner of
  // another region; reports the last region, the side turning at the patch
  // corner there and that side's far end. A walk of more steps than regions
  // throws mut_MesException "mms_MRTopRectList:Error: cannot create side of
  // region".
  mms_SideCurve CreateSide(mms_MRTopRect* start, mms_SideCurve const& startSide, mms_SideCurve const& turningSide,
                           gml_VertexGI const* walkingVertex, mms_MRTopRect*& last, mms_SideCurve& nextSide,
                           gml_VertexGI const*& nextVertex) const;
};
