#pragma once
// What the flip and query procedures share to show shell normals: mesh
// faces drawn by side in brown (positive) and purple (negative), the sided
// faces of a body by their element sense, and the element edges where
// neighbouring normals disagree as one hit.
#include "g3d_Values.h"
#include "gdy_CompositeHit.h"

class ftr_PrimaryObject;
class gme_Mesh;

extern g3d_Color const mgt_Brown;
extern g3d_Color const mgt_Purple;

// The current mesh editor's draft colours become brown, brown and purple
// with side colouring on; with `save`, the old ones go to `saved` first.
void mgt_ColorMeshSides(g3d_Color saved[3], bool save);
// The colours given back, side colouring off.
void mgt_RestoreMeshSides(g3d_Color const saved[3]);
// In the body display of the instance, shell faces drawn sided, those whose
// sense is false flipped; nothing on an orphan mesh part.
void mgt_SideFacesBySense(ftr_PrimaryObject const* object, int instance);
// Clears the sided faces of the instance's body display.
void mgt_ClearSidedFaces(int instance);
// Adds the mesh's conflicting element edges as one hit of the instance;
// false when there are none.
bool mgt_AddConflictHits(gme_Mesh const& mesh, int instance, gdy_CompositeHitSet& hits);
