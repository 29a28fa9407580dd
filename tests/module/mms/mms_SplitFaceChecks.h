#pragma once
// Checks shared by the tests of split faces: the seeds a propagation would
// give their rectangle regions, and what a conforming quadrilateral mesh of
// the face they were split from looks like.
#include "gml_GeometricComponent.h"
#include "msh_Mesh.h"

// Every rectangle split face gets as many elements on each side as on the
// side across, the side with fewer raised on its longest edge. False when
// a split face has no rectangle region or the counts do not settle.
bool mms_BalancePieceSeeds(gml_FaceGI const* const* pieces, int count);

// Quadrilaterals only, each inner element edge shared by two elements (no
// crack along a former cut: the element edges used once are the face's
// boundary elements, by the propagated counts of its edges), the nodes on
// the face, one discrete face for it, the areas adding up to `area`.
void mms_ExpectQuadMeshOfFace(msh_Mesh const& mesh, gml_FaceGI const* face, double area);
