#pragma once
// asoF_ContactSolver: the distance by which a component of the movable
// instance must move along a direction to touch a component of a fixed
// instance. It brings both into the movable instance's own frame and hands
// them to the geometry's distance queries: faces against faces, a planar
// movable face against the fixed face's edges (the face-edges flag), or
// edges against edges. Components that already touch are measured again
// with the fixed one pushed away by its own size, which is then taken off.
// One solver for the process (omi_Singleton); calls must not overlap.
#include "ftr_FeatureList.h"
#include "gml_InstanceGC.h"
#include "gsl_Geometry.h"
#include "omi_Singleton.h"

class asoF_ContactSolver {
public:
  // True when a contact nearer than `distance` (the best so far) was found
  // along `direction` (assembly frame); `distance` then holds it.
  bool ComputeDistance(gml_InstanceGC const& movable, gml_InstanceGC const& fixed, ftr_FeatureList const& list,
                       gsl_Vector const& direction, bool isFace, bool isFaceEdges, double& distance);

  // Kernel queries asked since the last reset (a retry counts again).
  long NumQueries() const { return queries_; }
  void ResetCount() { queries_ = 0; }

private:
  ftr_FeatureList const* list_ = nullptr;
  bool isFace_ = true;
  bool isFaceEdges_ = false;
  gsl_Vector direction_;
  long queries_ = 0;
};

using asoF_TheContactSolver = omi_Singleton<asoF_ContactSolver>;
