#pragma once
// Where a side of coedges is cut for midpoint subdivision: k elements from
// the side's start, on the coedge that holds that seed, at that seed's
// curve parameter. Shared by the face and cell regions.
#include <vector>

class gml_CoedgeGI;

struct mms_MidPtCut {
  gml_CoedgeGI const* coedge = nullptr;
  double parameter = 0.0;
  // Elements of the whole side.
  int numElem = 0;
};

// The cut k elements into the side (the seeds of each coedge counted from
// the coedge's own start). False when a coedge has no density or k is
// outside 1 .. the side's element count.
bool mms_CutSide(std::vector<gml_CoedgeGI*> const& side, int k, mms_MidPtCut& cut);
// True when the coedge runs the way its density counts its elements.
bool mms_CoedgeAlongDensity(gml_CoedgeGI const* coedge);
// The seed parameter i elements from the coedge's start.
double mms_SeedFromStart(gml_CoedgeGI const* coedge, int i);
