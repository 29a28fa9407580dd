#pragma once
// Read-only questions about the element types that meshing gives a face's
// elements, for editors that make elements of one shape on a meshed face.
class gml_GeometricComponent;

// Whether the element-type data that applies to the face (its own, else
// the defaults that suit its part) names a triangle element type: a name
// neither empty nor "NOT_APPLICABLE".
bool mms_FaceHasTriElemType(gml_GeometricComponent const* face);
// The same for quadrilaterals.
bool mms_FaceHasQuadElemType(gml_GeometricComponent const* face);
