#pragma once
// Rigid placements of instances as the assembly's results keep them, and
// the matrix steps the collector and the solver compose. "Concatenating" B
// onto A gives the placement that applies A first, then B.
#include "ftr_EvaluatedRep.h"
#include "gsl_Geometry.h"

// The placement of `id` in the results (the identity when none was set).
gsl_Matrix asoF_GetTransform(ftr_EvaluatedRep const& rep, int id);
void asoF_SetTransform(ftr_EvaluatedRep& rep, int id, gsl_Matrix const& m);

// A then B.
gsl_Matrix asoF_Concatenate(gsl_Matrix const& a, gsl_Matrix const& b);
// Rotation by `angle` radians about the axis through `point` along `axis`
// (a zero axis gives the identity).
gsl_Matrix asoF_AxisRotation(gsl_Point const& point, gsl_Vector const& axis, double angle);
