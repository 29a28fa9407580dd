#pragma once
// Placements of sketches in a part: a sketch laid on a plane with its up
// edge along a line of the part, a profile laid across the start of a path
// sketch, a placed sketch brought back onto its plane after the part
// changed, and the sketch's ties to the model followed again. Each answers
// its success; a false answer leaves the sketch as it was.
#include "gml_BaseSketch.h"
#include "gsl_Plane.h"

class ftr_Feature;
class ftr_FeatureList;
class gml_BasePlacement;

// Where the sketch's up edge lies: the sketch's +x (right), -x (left), +y
// (top) or -y (bottom) axis points along the up line.
enum gml_SketchOrientation { gml_RIGHT = 0, gml_LEFT = 1, gml_TOP = 2, gml_BOTTOM = 3 };

// The transformation from sketch to part coordinates that lays the sketch
// on the plane: its origin at the plane's point, its normal the plane's and
// the up line (seen in the plane) along the axis the orientation names.
// False when the up line is parallel to the normal, the normal is zero or a
// value is not finite.
bool sktF_MakeTransform(gsl_Plane const& plane, gsl_StLine const& upLine, gml_SketchOrientation orientation,
                        skm_Matrix& matrix);
// The same on the plane across the start of the path sketch (through its
// start point, normal to its start tangent, both placed in the part); a cut
// turns the normal round. False when the path has no single start.
bool sktF_MakeTransformFromPath(gml_BaseSketch const& path, gsl_StLine const& upLine,
                                gml_SketchOrientation orientation, bool cut, skm_Matrix& matrix);
// Lays the feature's sketch on its plane again (after the plane moved with
// the part); the orientation keeps its value. When `place` is set the
// placement records the new transformation and so follows the plane
// (gml_BasePlacement::Place); a false answer leaves both as they were.
bool sktF_RealignSketch(ftr_Feature const* feature, ftr_FeatureList const* list, gml_BaseSketch& sketch,
                        gml_BasePlacement& placement, gsl_Plane const& plane, gsl_StLine const& upLine,
                        gml_SketchOrientation& orientation, bool place);
// Follows the sketch's ties to the model again: each reference curve and
// vertex tied to an entity of the list's evaluated models (or to a datum)
// is projected anew where that entity now lies, and the sketch is solved
// with them held, so that what is constrained to them follows. A tie whose
// entity is gone keeps its place. False (the sketch as it was) when the
// sketch cannot follow. Without a list nothing is to follow.
bool sktF_RecalculateBackground(ftr_Feature const* feature, ftr_FeatureList const* list, gml_BaseSketch& sketch);
