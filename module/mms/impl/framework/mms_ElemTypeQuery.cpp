#include "mms_ElemTypeQuery.h"

#include "mms_ElemTypeAttribs.h"

namespace {
bool Names(cow_String const& type) { return !type.IsEmpty() && type != "NOT_APPLICABLE"; }
}  // namespace

bool mms_FaceHasTriElemType(gml_GeometricComponent const* face) {
  return face && Names(mms_GetElementTypeData(face, 0).GetTriWedgeElem());
}

bool mms_FaceHasQuadElemType(gml_GeometricComponent const* face) {
  return face && Names(mms_GetElementTypeData(face, 0).GetLineQuadHexElem());
}
