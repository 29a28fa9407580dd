#pragma once
// The map corners of a face taken from the structured cell beside it.
#include <vector>

#include "gml_GeometricComponent.h"

// The map corners of the face so that it meshes like the structured region
// of the cell on its other side (the corners of a block's rectangle on the
// face, or a midpoint cell's corners of it), else the face's map corners
// (the user's map-region corners, else up to five by angle). With
// `useOriginal` the neighbour is found through the face's original and the
// corners are given as the face's own vertices.
std::vector<gml_VertexGI const*> mms_GetFaceMapCornersFromNeighborCell(gml_CellGI const* cell, gml_FaceGI const* face,
                                                                       bool useOriginal);
