#pragma once
// Planes, lines and points from scripting arguments that stand for entities
// of a part (a planar face, a straight edge, a vertex; a point also as a
// tuple of three numbers), for commands that take no primary object. Each
// gives the value and the text of its argument as a command writes it
// ("sketchPlane=mdb.models['M'].parts['P'].faces[3]"); none (and no text)
// when the argument is missing or stands for nothing usable (an entity of
// an instance among them: the values are the part's). An entity of
// geometry its owner has replaced throws the sequence's access error.
#include <memory>
#include <optional>

#include "cow_String.h"
#include "gsl_Plane.h"
#include "omu_Arguments.h"

// The plane of a planar face, at its centroid along its normal; against
// the normal when `sideKeyword` holds SIDE2 (written when given).
std::unique_ptr<gsl_Plane> gcu_CreateGslPlane(omu_Arguments& args, char const* keyword, char const* sideKeyword,
                                              cow_String& text);
// The line of a straight edge, from its start along its tangent.
std::unique_ptr<gsl_StLine> gcu_CreateGslLine(omu_Arguments& args, char const* keyword, cow_String& text);
// The point of a vertex, or of a tuple (x, y, z).
std::optional<gsl_Point> gcu_CreateGslDot(omu_Arguments& args, char const* keyword);
