#pragma once
// Type tests and casts of the cell regions the meshability graph works on.
#include "mms_MeshRegion.h"

class mms_MRBasicSweep2D;
class mms_MRRevolve2D;

bool mgr_IsRegion(mms_MeshRegion const* region, unsigned typeId);
// A sweep, general sweep or revolve region, else null.
mms_MRBasicSweep2D* mgr_SweptRegion(mms_MeshRegion* region);
mms_MRRevolve2D* mgr_RevolveRegion(mms_MeshRegion* region);
// A structured hexahedron or midpoint subdivision region.
bool mgr_IsMappedRegion(mms_MeshRegion const* region);
// A revolve with a vertex on its axis (its elements degenerate there).
bool mgr_IsDegenerateRevolve(mms_MeshRegion* region);
// The first face of the region's target faces, or null.
gml_FaceGI const* mgr_FirstTargetFace(mms_MRBasicSweep2D const* region);
int mgr_NumSourceFaces(mms_MRBasicSweep2D const* region);
