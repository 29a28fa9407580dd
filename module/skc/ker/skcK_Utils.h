#pragma once
// Helpers the constrained sketch module shares: the error channel, the
// current scene's sketch editor and display object, and whether a sketch's
// orientation agrees with the model geometry it lies on.
#include "cow_String.h"
#include "gsl_Geometry.h"

class gml_GeometricModel;
class skc_PDO;
class skc_Sketch;
class skc_SketchEditor;

// The work-in-progress error channel at level 0: the scripting call ends
// with the message (a nex_TextException), nothing after it runs.
[[noreturn]] void skcK_ReportError(atr_String const& message);

class skcK_Utils {
public:
  // The current scene's "skc_SketchEditor" (added to the scene on first
  // use); null without a current scene.
  static skc_SketchEditor* GetCurrentSketchEditor();
  // The display object that editor holds; null without a current scene.
  static skc_PDO* GetCurrentSketchPDO();
  // Matches the point with a face of a three-dimensional model or an edge
  // of any other: false when nothing matches (`aligned` left alone); else
  // `aligned` tells whether the face's direction agrees with the left
  // normal (0, 0, 1) x vector, or the edge's with the vector.
  static bool NormalsAligned(gsl_Point const& point, gsl_Vector const& vector, gml_GeometricModel const* model,
                             bool& aligned);
  // The first geometry of the sketch's one profile that a model component
  // matches decides; true when no path can be made, the sketch has not
  // exactly one profile or nothing matches. The sketch is not changed.
  static bool NormalsAligned(skc_Sketch const* sketch, gml_GeometricModel const* model);
};
