#pragma once
// A line given by a datum axis of the part: it carries the datum's feature
// and the feature it depends on in its two words, and sptF_UpdateLine takes
// it from the datum again at each regeneration. A line whose first word is
// 0 (a plain line, or one stored before) stays where it is.
#include <memory>

#include "gsl_Geometry.h"

class dtu_DatumAxis;

std::unique_ptr<gsl_StLine> sptF_MakeDatumLine(dtu_DatumAxis const& axis);
// The feature a line depends on: the owner of its edge, or the datum's
// feature; 0 for none.
int sptF_LineParent(gsl_StLine const* line);
