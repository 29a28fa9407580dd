#pragma once
// New geometry from a selection of a sketch's curves: a copy holding only
// the selection (no dimensions), linear and radial patterns of it (the
// instances only), and the fuse of coincident vertices of regular lines and
// arcs. Each returned sketch belongs to the caller. A selection holding an
// isolated blend is refused with nex_TextException "Selection must not
// contain isolated blends", the source unchanged.
#include <memory>

#include "gsl_Geometry.h"

class ske_Sketch;

std::unique_ptr<ske_Sketch> sktK_CopyGeomsToNewSketch(ske_Sketch* sketch, int count, int const* ids);
// The selected curves' offset by `distance` to their left (right with
// `flip`), rounded corners unless `corners` is 0, without the selection:
// null when the curves make no path (nothing reported), or after the
// verbose report "Can't build wire", "Can't offset wire" or "Can't build
// wire from offset body".
std::unique_ptr<ske_Sketch> sktK_OffsetCurves(ske_Sketch* sketch, int count, int const* ids, bool flip,
                                              double distance, int corners);
// number1 x number2 - 1 instances, the k-th at i spacings along the first
// direction and j along the second (angles in degrees, flips negate).
std::unique_ptr<ske_Sketch> sktK_LinearPattern(ske_Sketch* sketch, int count, int const* ids, int number1,
                                               double spacing1, double angle1, bool flip1, int number2,
                                               double spacing2, double angle2, bool flip2);
// n - 1 instances turned about the centre: by totalAngle / n when the angle
// is a whole turn (360 or -360), else by totalAngle / (n - 1).
std::unique_ptr<ske_Sketch> sktK_RadialPattern(ske_Sketch* sketch, int count, int const* ids, int n,
                                               double totalAngle, gsl_Point const& centre);
// Regular lines without blends and regular arcs that end on a vertex
// coincident with another are made again so that they share it; other
// curves stay. Interesting points are on afterwards.
void sktK_FuseCoincidentVertices(ske_Sketch* sketch);
