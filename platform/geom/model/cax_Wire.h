#pragma once
// Kernel operations on planar wires.
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include "gsl_Geometry.h"

// The offset of a planar wire by `distance` to its left as seen against
// `normal` (the side normal x tangent points to; a negated normal gives the
// other side); `corners` non-zero rounds convex corners, zero extends the
// neighbouring curves until they meet. 0 with the offset wire in `result`,
// else the kernel's error number (the kernel guarded, nothing printed).
int cax_Wire_MakeOffsetCurve(TopoDS_Wire const& wire, double distance, gsl_Vector const& normal, int corners,
                             TopoDS_Shape& result);
