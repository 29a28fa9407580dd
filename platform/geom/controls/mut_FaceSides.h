#pragma once
// The sides of a face's loops as runs of coedges on one curve.
#include <vector>

#include "gml_GeometricComponent.h"
#include "gml_Lists.h"

// The face's first loop split into sides, each a run of consecutive
// coedges on one curve, in loop order. A run that goes on across the
// loop's start joins the first side, ahead of it. Empty without a loop.
std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurve(gml_FaceGI const* face);
// The face's first two loops, each one side (empty unless it has two).
std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurveTwoLoops(gml_FaceGI const* face);
