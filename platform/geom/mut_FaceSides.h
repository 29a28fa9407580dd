#pragma once
// The sides of a face's loops as runs of coedges on one curve, and the
// comparison of two coedges' curves that decides the runs.
#include <vector>

#include "gml_GeometricComponent.h"
#include "gml_Lists.h"

// Whether the two coedges' edges lie on one curve: the same edge or curve,
// or lines or circles that coincide within the model's tolerance.
bool gml_CoedgesOnSameCurve(gml_CoedgeGI const* a, gml_CoedgeGI const* b);
// The face's first loop split into sides, each a run of consecutive
// coedges on one curve, in loop order. A run that goes on across the
// loop's start joins the first side, ahead of it. Empty without a loop.
std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurve(gml_FaceGI const* face);
// The face's first two loops, each one side (empty unless it has two).
std::vector<gml_CoedgeList> mut_GetFaceSidesSameCurveTwoLoops(gml_FaceGI const* face);
