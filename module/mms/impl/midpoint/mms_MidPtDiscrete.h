#pragma once
// The discrete entities of a merged mesh made on the pieces of a
// subdivided face or cell, mapped back to the components the pieces were
// cut from (PtrOriginalGC).
#include "msh_Mesh.h"

// One discrete face for the face, one discrete coedge per coedge of the
// face with its pieces joined in order, the face's vertices; those on the
// cuts go.
void mms_SetOrgDiscreteEntMPS(msh_Mesh2D& mesh, gml_FaceGI const* face);
// The same, then the nodes that lay on the pieces' cuts (now inside the
// face) are moved onto the face's surface.
void mms_AssociateMergedWithFace(msh_Mesh2D& mesh, gml_FaceGI const* face);
// One discrete cell, one discrete face per face of the cell (its pieces'
// elements joined), the cell's coedges and vertices; those inside go.
void mms_SetOrgDiscreteEntMPS(msh_Mesh3D& mesh, gml_CellGI const* cell);
