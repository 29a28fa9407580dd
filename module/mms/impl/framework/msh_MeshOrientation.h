#pragma once
// Consistent orientation of a face mesh: every element turned the way of
// its neighbours across shared edges, and the whole mesh the way of the
// face's normal (or against it when `reverse`). Discrete coedges get
// their edge codes again after elements are turned.
class gml_FaceGI;
class msh_Mesh2D;

void msh_SetConsistentOrientation(msh_Mesh2D& mesh, gml_FaceGI const* face, bool reverse);
