#pragma once
// Typing the elements of meshed geometry again after an edit (the crack
// tools' degenerate elements): the element classes of the component's
// elements in the mesh take the element types and control records of the
// component's data.
class gml_GeometricComponent;
class msh_Mesh;

void mms_SetElemTypeFromAttribs(msh_Mesh* mesh, gml_GeometricComponent const* gc);
