#pragma once
// Measures of a body that decide what a part may become: which kinds of
// entity it holds, whether it lies in one plane, and its box.
#include <TopoDS_Shape.hxx>

// Bits of a body's dimension type.
enum cax_DimensionBits {
  cax_HAS_POINTS_OR_WIRES = 1,  // vertices or edges that bound no face
  cax_HAS_FACES = 2,            // faces (of sheets or of solids)
  cax_HAS_SOLIDS = 4            // solid cells
};
// The body's dimension type (cax_DimensionBits added up); 0 for an empty body.
int cax_Body_GetDimensionType(TopoDS_Shape const& shape);
// True when every point of the body lies within `tolerance` of one plane
// (an empty body, a point and a straight wire lie in one plane).
bool cax_Body_IsPlanar(TopoDS_Shape const& shape, double tolerance);
// The body's tight box: minX, minY, minZ, maxX, maxY, maxZ. False (box
// untouched) for an empty body.
bool cax_Body_GetBodyBox(TopoDS_Shape const& shape, double box[6]);
