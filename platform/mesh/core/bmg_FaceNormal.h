#pragma once
// The unit normal of an element face, from its corners in the face's order
// (Newell's normal, sound for a warped quadrilateral too).
class bme_Mesh;

// False when the mesh has no such element or face; a degenerate face gives
// the zero vector and true.
bool bmg_GetFaceNormal(bme_Mesh const& mesh, unsigned element, unsigned face, float (&normal)[3]);
