#pragma once
// What a mesh holds, as the part checks ask before a change of modelling
// space or analysis type: surface elements, solid elements, and whether it
// lies in the X-Y plane; and the mesh-editing message texts by key.
#include "cow_String.h"
#include "gme_Mesh.h"

// Triangles, quadrilaterals and continuum shells.
bool gme_MeshHasShellElems(gme_Mesh const& mesh);
// Solid (three-dimensional continuum) elements.
bool gme_MeshHasSolidElems(gme_Mesh const& mesh);
// Solid elements and no others (a mesh without elements has no others).
bool gme_MeshHasSolidElemsOnly(gme_Mesh const& mesh);
// Whether some element's orientation can be flipped: with flip type 1 the
// normal of a shell or membrane element (and, in an axisymmetric model, of
// a line element), with flip type 2 the tangent of a beam or truss (a line
// element). Any other flip type: false.
bool gme_AnyElementFlippable(gme_Mesh const& mesh, bool axisymmetric, int flipType);
// Every node within the distance resolution of z = 0.
bool gme_MeshLiesInXY_Plane(gme_Mesh const& mesh);

// The mesh-editing texts by key.
class gme_LabelMap {
public:
  // The key's text, or an empty string for a key not in the table.
  static atr_String LabelString(char const* key);
};
