#pragma once
// Point and vector arguments of the scripting sketch object's methods: a
// sequence of exactly two reals (x, y), taken as (x, y, 0) in the sketch
// plane.
#include "cow_String.h"
#include "gsl_Geometry.h"
#include "omu_Arguments.h"

// Reads the sequence by keyword (the next positional value when the keyword
// is empty) and fills `point` from it. Answers false, leaving `point` as it
// was, when the sequence is absent or of another type (the argument list
// keeps its pending error, raised at its End). A sequence that is not two
// reals raises a type error naming the argument at once, unless an earlier
// argument's error is already pending: the first error of the call stands.
bool sktK_ReadPoint(cow_String const& keyword, gsl_Point& point, omu_Arguments& args);
bool sktK_ReadVector(cow_String const& keyword, gsl_Vector& vector, omu_Arguments& args);
